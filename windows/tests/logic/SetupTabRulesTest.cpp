/*
 * Checks the rules behind the set-up tabs. The constants and parameters grids take their shape,
 * cell texts and edits from a TTransferDataRec. The Monte Carlo and multi-fit helpers split data
 * file names, store tab values into the record, split title lines and probe files for titles and
 * configuration numbers. Grid cells are addressed as column then row, with row 0 the heading.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "core/FileError.h"
#include "core/testing/SeparatorScope.h"
#include "windows/tests/TempFolder.h"
#include "windows/logic/RecordGrids.h"
#include "windows/logic/SerialTabRules.h"

namespace kx {
namespace {

TEST(RecordGrids, ShapeFollowsMethodAndLimits)
{
    struct Case {
        int32_t method;
        bool limits;
        int32_t cols;
    };
    // Methods 0 and 1 show value, minimum and maximum columns with limits on and drop the limit
    // columns with limits off. Methods 2 and 3 show two columns either way, and the constants grid
    // always has three.
    for (const Case& c : {Case{0, true, 5}, Case{1, true, 5}, Case{0, false, 3}, Case{1, false, 3},
                          Case{2, true, 2}, Case{3, true, 2}, Case{2, false, 2}}) {
        TTransferDataRec rec;
        rec.AnalysisMethod = c.method, rec.ConstrainParameters = c.limits;
        EXPECT_EQ(RecordGridColCount(rec, TRecordGrid::Parameters), c.cols) << c.method << c.limits;
        EXPECT_EQ(RecordGridColCount(rec, TRecordGrid::Constants), 3);
    }
    TTransferDataRec rec;
    // Rows are the heading plus the count, capped at the array size. So 2 constants give 3 rows,
    // and 500 terms give the full 127.
    rec.NKonsts = 2, rec.NTerms = 500;  // a count beyond the arrays shows the arrays only
    EXPECT_EQ(RecordGridRowCount(rec, TRecordGrid::Constants), 3);
    EXPECT_EQ(RecordGridRowCount(rec, TRecordGrid::Parameters), 127);
}

TEST(RecordGrids, CellTextsUseFifteenDigitsAndTheUsersSeparator)
{
    testing::SeparatorScope comma(',');
    TTransferDataRec rec;
    rec.NKonsts = 1, rec.NTerms = 2, rec.KNames[0] = "kd", rec.K[0] = 2.5L, rec.PNames[1] = "slope";
    // Reals show 15 significant digits with the comma separator, and extremes such as -1E-20 and
    // 1E300 take E exponents.
    rec.P[1] = 1.0L / 3, rec.PLL[1] = -1e-20L, rec.PUL[1] = 1e300L;
    const auto p = [&](int32_t c, int32_t r) { return RecordGridCellText(rec, TRecordGrid::Parameters, c, r); };
    const auto k = [&](int32_t c, int32_t r) { return RecordGridCellText(rec, TRecordGrid::Constants, c, r); };
    EXPECT_EQ(k(0, 0) + "|" + k(1, 0) + "|" + k(2, 0), "Constant|Name|Value");
    EXPECT_EQ(k(0, 1) + "|" + k(1, 1) + "|" + k(2, 1), "K1|kd|2,5");
    EXPECT_EQ(p(0, 0) + "|" + p(1, 0) + "|" + p(2, 0) + "|" + p(3, 0) + "|" + p(4, 0),
              "Parameter|Name|Value (Est'd)|Minimum|Maximum");
    EXPECT_EQ(p(0, 2) + "|" + p(1, 2) + "|" + p(2, 2) + "|" + p(3, 2) + "|" + p(4, 2),
              "P2|slope|0,333333333333333|-1E-20|1E300");
    EXPECT_EQ(p(0, 3), "");  // beyond NTerms
}

// Only a changed text stores: leaving an editor that shows a rounded 80-bit value keeps its bits.
TEST(RecordGrids, AnEditStoresOnlyAChangedText)
{
    testing::SeparatorScope comma(',');
    TTransferDataRec rec;
    rec.NKonsts = 1, rec.NTerms = 1, rec.P[0] = 1.0L / 3, rec.K[0] = 7, rec.PLL[0] = 0, rec.PUL[0] = 1;
    const Extended third = rec.P[0];
    // The shown text is 1/3 rounded to 15 digits. Passing it back as both the old and the new text
    // must not overwrite the full-precision value.
    const std::string shown = RecordGridCellText(rec, TRecordGrid::Parameters, 2, 1);
    EXPECT_EQ(StoreRecordGridCell(rec, TRecordGrid::Parameters, 2, 1, shown, shown), TCellStore::Unchanged);
    EXPECT_EQ(rec.P[0], third);

    // A period is accepted here although the separator is a comma, and the value is not clamped to
    // the limits.
    EXPECT_EQ(StoreRecordGridCell(rec, TRecordGrid::Parameters, 2, 1, shown, "1.5E3"), TCellStore::Stored);
    EXPECT_EQ(rec.P[0], 1500);  // outside PLL..PUL: stored as typed
    // Text that does not parse, or an exponent the reader refuses, comes back Refused and leaves
    // the value as it was.
    EXPECT_EQ(StoreRecordGridCell(rec, TRecordGrid::Parameters, 2, 1, "1500", "abc"), TCellStore::Refused);
    EXPECT_EQ(StoreRecordGridCell(rec, TRecordGrid::Parameters, 2, 1, "1500", "1E4901"), TCellStore::Refused);
    EXPECT_EQ(rec.P[0], 1500);
    // Columns 3 and 4 edit the limits, and column 1 edits the name.
    EXPECT_EQ(StoreRecordGridCell(rec, TRecordGrid::Parameters, 3, 1, "0", "-2,5"), TCellStore::Stored);
    EXPECT_EQ(rec.PLL[0], -2.5L);
    EXPECT_EQ(StoreRecordGridCell(rec, TRecordGrid::Parameters, 4, 1, "1", "8"), TCellStore::Stored);
    EXPECT_EQ(rec.PUL[0], 8);
    EXPECT_EQ(StoreRecordGridCell(rec, TRecordGrid::Parameters, 1, 1, "", "rate"), TCellStore::Stored);
    EXPECT_EQ(rec.PNames[0], "rate");
    EXPECT_EQ(StoreRecordGridCell(rec, TRecordGrid::Constants, 2, 1, "7", "0,125"), TCellStore::Stored);
    EXPECT_EQ(rec.K[0], 0.125L);
    // A column past the constants grid, the label column and a row past NKonsts are not editable
    // and report Unchanged.
    EXPECT_EQ(StoreRecordGridCell(rec, TRecordGrid::Constants, 3, 1, "", "9"), TCellStore::Unchanged);
    EXPECT_EQ(StoreRecordGridCell(rec, TRecordGrid::Constants, 0, 1, "K1", "x"), TCellStore::Unchanged);
    EXPECT_EQ(StoreRecordGridCell(rec, TRecordGrid::Constants, 2, 2, "", "1"), TCellStore::Unchanged);
}

TEST(SerialTabRules, AMonteCarloFileNeedsATrailingNumber)
{
    std::string folder = "kept", name = "kept";
    // A name with no digits before its extension fails and leaves both outputs as they were.
    EXPECT_FALSE(SplitMCDataFile("/mc/results.dta", folder, name));
    EXPECT_EQ(folder + name, "keptkept");
    ASSERT_TRUE(SplitMCDataFile("/mc/Set0000001.dta", folder, name));
    EXPECT_EQ(folder, "/mc");
    EXPECT_EQ(name, "Set0000001.dta");
    // A file in the root keeps the root as its folder.
    ASSERT_TRUE(SplitMCDataFile("/x7.dta", folder, name));
    EXPECT_EQ(folder, "/");
}

TEST(SerialTabRules, TheMonteCarloTabStoresOnlyForMonteCarloWithAFolder)
{
    // The fields are, in order: folder, first file, last file, use-all flag, results file, title
    // and subtitle.
    const TMCTabValues values{"/mc", "set0000001.dta", "set0000040.dta", true, "/r.dta", "T", "S"};
    TTransferDataRec rec;
    rec.MCBaseName = "old";
    // Analysis types 0 and 2, or type 1 with an empty folder, store nothing, so the base name
    // stays old and the path stays empty.
    for (const auto& [type, folder] : {std::pair{0, "/mc"}, std::pair{2, "/mc"}, std::pair{1, ""}}) {
        rec.AnalysisType = type;
        TMCTabValues v = values;
        v.Folder = folder;
        StoreMonteCarloTab(rec, v);
        EXPECT_EQ(rec.MCBaseName, "old") << type << folder;
        EXPECT_TRUE(rec.MCDataPath.empty());
    }
    rec.AnalysisType = 1;
    // The base name is the first file without its trailing number and extension, and the first and
    // last numbers come from those digits, here 1 and 40.
    StoreMonteCarloTab(rec, values);
    EXPECT_EQ(rec.MCDataPath, "/mc");
    EXPECT_EQ(rec.MCBaseName, "set");
    EXPECT_EQ(rec.MCFirstFile, "set0000001.dta");
    EXPECT_EQ(rec.MCFirstNum, 1);
    EXPECT_EQ(rec.MCLastFile, "set0000040.dta");
    EXPECT_EQ(rec.MCLastNum, 40);
    EXPECT_TRUE(rec.UseAllDataInFit);
    EXPECT_EQ(rec.MCResultsFile + rec.MCResultsTitle + rec.MCResultsSubTitle, "/r.dtaTS");
}

TEST(SerialTabRules, TitleLinesSplitAtTheSubtitleSeparator)
{
    EXPECT_EQ(SplitTitleLine("Run A@SUBTITLE@series 2").Title, "Run A");
    EXPECT_EQ(SplitTitleLine("Run A@SUBTITLE@series 2").SubTitle, "series 2");
    EXPECT_EQ(SplitTitleLine("Whole line").Title, "Whole line");
    EXPECT_EQ(SplitTitleLine("Whole line").SubTitle, "");
}

TEST(SerialTabRules, FilesGiveTitleLinesAndConfigurationRanges)
{
    testing::TempFolder dir;
    const std::string base = dir.Path();
    const auto write = [&](const char* name, const char* text) {
        std::ofstream(base + "/" + name, std::ios::binary) << text;
        return base + "/" + name;
    };
    std::string line = "kept";
    // The title is the second line when the first line is a count. The tab-delimited file, a first
    // line holding no count and a missing file all fail, and each failure leaves the line
    // unchanged.
    EXPECT_TRUE(NativeDataTitleLine(write("r.dta", "3\r\nRun@SUBTITLE@two\r\nX\r\n"), line));
    EXPECT_EQ(line, "Run@SUBTITLE@two");
    EXPECT_FALSE(NativeDataTitleLine(write("t.tdf", "Title\tX\n1\t2\n"), line));
    EXPECT_FALSE(NativeDataTitleLine(write("cr.dta", "\r\r\nno count above\n"), line));
    EXPECT_FALSE(NativeDataTitleLine(base + "/missing.dta", line));
    EXPECT_EQ(line, "Run@SUBTITLE@two");
    // FirstLineOf drops the line ending.
    EXPECT_EQ(FirstLineOf(base + "/t.tdf"), "Title\tX");

    // Each configuration line starts with its number, and the numbers need not be in order.
    const std::string configs = write("c.fmc", "12\tx\n240\ty\n7\tz\n");
    EXPECT_TRUE(MFConfigFileExists(configs));
    EXPECT_FALSE(MFConfigFileExists(base));
    // The largest number, 240, is shown as last even though 7 comes last in the file, and an empty
    // file shows 1.
    EXPECT_EQ(MFLastConfigShown(configs), 240);
    EXPECT_EQ(MFLastConfigShown(write("e.fmc", "")), 1);
    int32_t first = 0, last = 0;
    // The range runs from the smallest number, 7, to the largest, 240.
    MFConfigRange(configs, first, last);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(last, 240);
    // A line whose number does not parse throws invalid_argument. A missing file throws FileError
    // and leaves first as it was.
    EXPECT_THROW(MFLastConfigShown(write("bad.fmc", "1\tx\nzz\ty\n")), std::invalid_argument);
    EXPECT_THROW(MFConfigRange(base + "/none.fmc", first, last), FileError);
    EXPECT_EQ(first, 7);
}

}  // namespace
}  // namespace kx
