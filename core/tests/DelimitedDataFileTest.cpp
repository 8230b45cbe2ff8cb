/*
 * Tests for reading, importing and writing delimited text data files. The fixture gives a scripted
 * user interface whose recorded calls are read back by kind ("Error", "Confirm", "Status"), plus a
 * scratch folder reached through Temp. SetUp shrinks the tables to 10 points and 4 columns and
 * loads a known "Before" data set, so failure cases can check whether the previous data survived.
 * Reading cases are driven by tables of sample files under KX_TEST_DATA_DIR. Written files are
 * compared byte for byte with samples and also read back into the store.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/AtomicFile.h"
#include "core/DataStore.h"
#include "core/DelimitedDataFile.h"
#include "core/ExtMath.h"
#include "core/FileError.h"
#include "core/NumberText.h"
#include "core/testing/DataFileFixture.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<Extended>>;
using Names = std::vector<std::string>;

using testing::TooFewColumns;
using testing::TooManyPoints;
using testing::ReadBytes;
using testing::WithName;
using testing::WriteBytes;

// Sample input and expected-output files live under the test data folder's "files" directory.
std::string Fixture(const std::string& name) { return std::string(KX_TEST_DATA_DIR) + "/files/" + name; }

// A fresh analysis state (at most 10 points and 4 columns), a scripted user interface and a scratch folder.
class DelimitedDataFileTest : public testing::DataFileFixture {
protected:
    DelimitedDataFileTest() : DataFileFixture("kx-delimited-") {}

    void SetUp() override
    {
        DataFileFixture::SetUp();
        // Kept small so that eleven_points.csv and five_columns.csv exceed the limits.
        ASSERT_TRUE(RecreateDataTables(10, 4));
        // Three points and four named columns that each failing case can look for afterwards.
        SetDataSet("Before", "", before_, beforeRows_);
    }

    void ExpectUnchanged() const
    {
        EXPECT_EQ(DataTitle, "Before");
        EXPECT_EQ(ColumnNames(), before_);
        EXPECT_EQ(DataRows(), beforeRows_);
    }

    const Names before_ = {"b1", "b2", "b3", "b4"};
    const Rows beforeRows_ = {{9, 9, 9, 9}, {8, 8, 8, 8}, {7, 7, 7, 7}};
};

// ---- reading ----------------------------------------------------------------------------------------

TEST_F(DelimitedDataFileTest, ReadsFixtureFiles)
{
    const Names xys = {"X", "Y", "SigmaY"};
    const Names beforeThree = {"b1", "b2", "b3"};
    // Builds the expected conversion error; "%s" is later replaced with the file name by WithName.
    const auto BadWord = [](int line, const std::string& word) {
        return "Cannot read %s at line " + std::to_string(line) + ":\r\nStr2Float: " + word
               + " is not a valid floating point string";
    };
    // ok is the return value, changed the value written to *changed; the expected state follows,
    // including the leading rows only.
    struct Case {
        std::string file;
        char sep;
        char quote;
        bool ok;
        bool changed;
        std::string message;  // "%s" = the file name
        int32_t nc;
        int32_t npts;
        std::string title;
        std::string subTitle;
        Names names;
        Rows firstRows;
    };
    // Where a file has fewer columns than the previous set and no heading, the first names of the
    // previous set are kept (beforeThree).
    const std::vector<Case> cases = {
        // No title and no heading: the names stay.
        {"no_title.tdf", '\t', 0, true, true, "", 3, 2, "", "", beforeThree, {{1, 2, 3}, {4, 5, 6}}},
        {"title_heading.txt", '\t', 0, true, true, "", 3, 1, "Experiment", "second run", {"Time", "Level", "Error"},
         {{0.5, 1.5, 0.25}}},
        // A title with the separator in it is a heading; the real heading then fails as a point.
        {"comma_title.csv", ',', '"', false, true, BadWord(2, "\"X\""), 3, 0, "", "", {"\"Decay", " fast\"", "SigmaY"},
         {}},
        // ... or, starting with a number, the first point.
        {"number_title.sdf", ' ', 0, false, true, BadWord(1, "apples"), 3, 0, "", "", beforeThree, {}},
        // Runs of separators are one; a missing word is 0; a line of separators only is a point of zeros.
        {"fields.csv", ',', '"', true, true, "", 3, 3, "", "", {"A", "B", "C"}, {{1, 3, 0}, {1, 2, 0}, {0, 0, 0}}},
        {"two_columns.csv", ',', '"', true, true, "", 3, 2, "Title", "", {"Time", "Count", "SigmaY"},
         {{1, 5, 1}, {2, 7, 1}}},
        {"quoted.csv", ',', '"', true, true, "", 4, 1, "He said \"hi\"", "\"x\"", {"a\"b", "plain", "c\"d", "\""},
         {{1, 2, 3, 0}}},
        {"bom_crlf.csv", ',', '"', true, true, "", 3, 1, "Caf\xC3\xA9", "", xys, {{1, 2, 3}}},
        {"ten_points.csv", ',', '"', true, true, "", 3, 10, "", "", {"X", "Y", "S"}, {{1, 2, 1}}},
        {"eleven_points.csv", ',', '"', false, true, TooManyPoints, 3, 10, "", "", {"X", "Y", "S"}, {{1, 2, 1}}},
        // A word that does not convert: the points before its line stay, the message names file and line.
        {"bad_number.csv", ',', '"', false, true, BadWord(3, "x"), 3, 1, "", "", {"X", "Y", "S"}, {{1, 2, 3}}},
        // Point words are not unquoted.
        {"quoted_number.csv", ',', '"', false, true, BadWord(2, "\"1\""), 3, 0, "", "", {"X", "Y", "S"}, {}},
        // Without a quote character nothing is unquoted.
        {"bom_crlf.csv", ',', 0, true, true, "", 3, 1, "\"Caf\xC3\xA9\"", "", {"\"X\"", "\"Y\"", "\"SigmaY\""},
         {{1, 2, 3}}},
        {"empty_lines.csv", ',', '"', false, false, TooFewColumns, 4, 3, "Before", "", {"b1", "b2", "b3", "b4"},
         {{9, 9, 9, 9}}},
        {"separator_line.txt", ';', 0, false, false, TooFewColumns, 4, 3, "Before", "", {"b1", "b2", "b3", "b4"},
         {{9, 9, 9, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case starts from the same data set and an empty call record.
        SetDataSet("Before", "", before_, beforeRows_);
        FitIterations = 3;
        ui_.ClearCalls();
        const std::string name = Fixture(c.file);
        // Starts as the opposite of the expected value, so the check below only passes if the
        // reader writes it.
        bool changed = !c.changed;
        EXPECT_EQ(ReadDelimitedDataFile(name, c.sep, c.quote, &changed), c.ok);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(Texts("Error"), c.message.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{WithName(c.message, name)});
        EXPECT_EQ(GlobalVars.NC, c.nc);
        EXPECT_EQ(GlobalVars.NPts, c.npts);
        EXPECT_EQ(DataTitle, c.title);
        EXPECT_EQ(DataSubTitle, c.subTitle);
        EXPECT_EQ(ColumnNames(), c.names);
        const Rows rows = DataRows();
        // Guards the slice below, which compares only the leading rows the case lists.
        ASSERT_GE(rows.size(), c.firstRows.size());
        EXPECT_EQ(Rows(rows.begin(), rows.begin() + static_cast<long>(c.firstRows.size())), c.firstRows);
        EXPECT_EQ(FitIterations == 0, c.ok);
        // No case here should ask for confirmation; the column prompt is tested on its own below.
        EXPECT_TRUE(Texts("Confirm").empty());
    }
}

TEST_F(DelimitedDataFileTest, EveryKindOfLineEndReadsTheSameDataSet)
{
    // A quoted title carrying the subtitle separator, a heading, and two points with an empty line
    // between them.
    const std::string lines = "\"Run@SUBTITLE@cold\"\nX,Y,S\n1,2,3\n\n4,5,6\n";
    for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(lineEnd));
        std::string bytes;
        // Replaces each "\n" with the line end under test, leaving every other byte as it is.
        for (const char c : lines) bytes += c == '\n' ? lineEnd : std::string(1, c);
        WriteBytes(Temp("ends.csv"), bytes);
        ui_.ClearCalls();
        EXPECT_TRUE(ReadDelimitedDataFile(Temp("ends.csv"), ',', '"'));
        EXPECT_EQ(Texts("Error"), std::vector<std::string>{});
        EXPECT_TRUE(Texts("Confirm").empty());
        EXPECT_EQ(DataTitle, "Run");
        EXPECT_EQ(DataSubTitle, "cold");
        EXPECT_EQ(ColumnNames(), (Names{"X", "Y", "S"}));
        EXPECT_EQ(DataRows(), (Rows{{1, 2, 3}, {4, 5, 6}}));
    }
}

TEST_F(DelimitedDataFileTest, TooManyColumnsAsksWhetherToTakeTheFirst)
{
    const std::string name = Fixture("five_columns.csv");
    ui_.AnswerConfirm(mrNo);
    bool changed = true;
    // With "No", the call fails, reports nothing changed, and keeps the previous data set whole.
    EXPECT_FALSE(ReadDelimitedDataFile(name, ',', '"', &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(Texts("Confirm"), std::vector<std::string>{"Too many columns of data in file! Import the first 4 columns?"});
    ExpectUnchanged();

    ui_.AnswerConfirm(mrYes);
    // With "Yes", only the first four of the five columns are read.
    EXPECT_TRUE(ReadDelimitedDataFile(name, ',', '"'));
    EXPECT_EQ(GlobalVars.NC, 4);
    EXPECT_EQ(ColumnNames(), (Names{"A", "B", "C", "D"}));
    EXPECT_EQ(DataRows(), (Rows{{1, 2, 3, 4}, {6, 7, 8, 9}}));
    // The previous data set's third point does not linger in storage.
    EXPECT_EQ(GetX(3, 1), 0);
    EXPECT_EQ(GetY(3), 0);
    EXPECT_EQ(GetSigmaY(3), 0);
    EXPECT_TRUE(Texts("Error").empty());
}

TEST_F(DelimitedDataFileTest, TwoColumnsGiveSigmaYZeroWhenNewSigmaYIsNotOne)
{
    // In the two_columns.csv case above, SigmaY was 1 under the default setting.
    NewSigmaYIsOne = false;
    ASSERT_TRUE(ReadDelimitedDataFile(Fixture("two_columns.csv"), ',', '"'));
    EXPECT_EQ(DataRows(), (Rows{{1, 5, 0}, {2, 7, 0}}));
}

TEST_F(DelimitedDataFileTest, ProgressOnlyEveryHundredPoints)
{
    // Raised to 1000 points so that all 250 rows fit.
    ASSERT_TRUE(RecreateDataTables(1000, 4));
    std::string text = "X,Y,S\n";
    for (int i = 1; i <= 250; ++i) text += std::to_string(i) + ",1,1\n";
    WriteBytes(Temp("many.csv"), text);
    ASSERT_TRUE(ReadDelimitedDataFile(Temp("many.csv"), ',', '"'));
    EXPECT_EQ(GlobalVars.NPts, 250);
    // A status line after points 100 and 200, then an empty one at the end; 250 points give no
    // third count.
    EXPECT_EQ(Texts("Status"), (std::vector<std::string>{"Reading data point: 100", "Reading data point: 200", ""}));
    EXPECT_EQ(ui_.ProcessMessagesCount(), 3);
}

TEST_F(DelimitedDataFileTest, MissingAndUnopenableFiles)
{
    // A missing file just returns false; a folder with the file's name throws FileError instead.
    // Neither touches the user interface or the data.
    EXPECT_FALSE(ReadDelimitedDataFile(Temp("missing.csv"), ',', '"'));
    fs::create_directories(Temp("folder.csv"));
    EXPECT_THROW(ReadDelimitedDataFile(Temp("folder.csv"), ',', '"'), FileError);
    EXPECT_TRUE(ui_.Calls().empty());
    ExpectUnchanged();
}

TEST_F(DelimitedDataFileTest, AnOverLongFieldGivesAShortMessage)
{
    // A long field is quoted by its beginning, after the import's decimal character became '.'.
    const std::string digits(100'000, '7');
    // The word "1,5" followed by 100,000 sevens becomes "1.5777…", and only its first 40
    // characters (3 + 37) are quoted before "...".
    const std::string message = "Cannot read %s at line 3:\r\nStr2Float: 1.5" + std::string(37, '7')
                                + "... is not a valid floating point string";
    WriteBytes(Temp("long.txt"), "X;Y;S\r\n1;2;3\r\n1;2;1,5" + digits + "\r\n");
    // Arguments are separator ';', no quote character, and ',' as the file's decimal character;
    // the point on the failing line is not kept.
    EXPECT_FALSE(ImportTextDataFile(Temp("long.txt"), ';', 0, ','));
    EXPECT_EQ(Texts("Error"), std::vector<std::string>{WithName(message, Temp("long.txt"))});
    EXPECT_EQ(DataRows(), (Rows{{1, 2, 3}}));
}

// ---- import -----------------------------------------------------------------------------------------

TEST_F(DelimitedDataFileTest, ImportReplacesTheDecimalCharacterInWordsAndHeading)
{
    struct Case {
        std::string file;
        char sep;
        char decimal;
        std::string title;
        Names names;
        Rows rows;
    };
    const std::vector<Case> cases = {
        {"decimal_comma.txt", ';', ',', "", {"b1", "b2", "b3"}, {{1.5, 2.5, 1}, {3.25, 4, 1}}},
        {"decimal_heading.txt", ';', ',', "", {"Temp.C", "Y", "SigmaY"}, {{1.5, 2.5, 1}}},
        // A first line of separators only is an empty title.
        {"separator_line.txt", ';', '.', "", {"X", "Y", "S"}, {{1, 2, 3}}},
        {"title_heading.txt", '\t', ',', "Experiment", {"Time", "Level", "Error"}, {{0.5, 1.5, 0.25}}},
    };
    // Run with DataSaved both true and false: an import takes over the file name but leaves
    // DataSaved as it found it.
    for (const bool saved : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            SetDataSet("Before", "", before_, beforeRows_);
            DataFileName = "previous.dta";
            DataSaved = saved;
            const std::string name = Fixture(c.file);
            // With quote '\0', no word is unquoted.
            ASSERT_TRUE(ImportTextDataFile(name, c.sep, '\0', c.decimal));
            EXPECT_EQ(DataTitle, c.title);
            EXPECT_EQ(ColumnNames(), c.names);
            EXPECT_EQ(DataRows(), c.rows);
            EXPECT_EQ(DataFileName, name);
            EXPECT_EQ(DataSaved, saved);
        }
    }
    EXPECT_TRUE(Texts("Error").empty());
}

TEST_F(DelimitedDataFileTest, ImportDoesNotDependOnTheUsersSeparatorAndKeepsTheNameWhenNothingChanged)
{
    // The user's decimal character is set to ',' and restored afterwards, so later tests read with
    // '.'.
    SetDecimalSeparator(',');
    ASSERT_TRUE(ImportTextDataFile(Fixture("decimal_comma.txt"), ';', '\0', ','));
    EXPECT_EQ(DataRows(), (Rows{{1.5, 2.5, 1}, {3.25, 4, 1}}));
    SetDecimalSeparator('.');

    // Too few columns: nothing changed, so the previous name and state stay.
    DataFileName = "kept.dta";
    DataSaved = true;
    bool changed = true;
    // empty_lines.csv fails on too few columns before anything is stored.
    EXPECT_FALSE(ImportTextDataFile(Fixture("empty_lines.csv"), ',', '"', '.', &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(DataFileName, "kept.dta");
    EXPECT_TRUE(DataSaved);

    // The change is reported after a success and after a failure part-way through the points.
    changed = false;
    EXPECT_TRUE(ImportTextDataFile(Fixture("decimal_comma.txt"), ';', '\0', ',', &changed));
    EXPECT_TRUE(changed);
    changed = false;
    EXPECT_FALSE(ImportTextDataFile(Fixture("bad_number.csv"), ',', '"', '.', &changed));
    EXPECT_TRUE(changed);
}

// ---- writing ----------------------------------------------------------------------------------------

TEST_F(DelimitedDataFileTest, WritesByteForByte)
{
    // Values include a negative number, 1/3 and 1e-7, whose exact text is fixed by the expected
    // samples.
    const Rows rows = {{1, 0.5, 1e-7L}, {-2, 1.0L / 3, 1}};
    struct Case {
        std::string expected;
        char sep;
        char quote;
        std::string title;
        std::string subTitle;
        Names names;
    };
    // The CSV case puts the separator and a quote inside the title and names, so quoting in the
    // output is exercised.
    const std::vector<Case> cases = {
        {"written.csv", ',', '"', "Say \"hi\", now", "v2", {"a,b", "q\"x", "SigmaY"}},
        {"written.sdf", ' ', '\0', "Space run", "", {"X", "Y", "SigmaY"}},
        {"written.tdf", '\t', '\0', "Tabbed", "", {"X", "Y", "SigmaY"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SetDataSet(c.title, c.subTitle, c.names, rows);
        // The output gets the sample's extension, for example out.csv.
        const std::string out = Temp("out" + fs::path(c.expected).extension().string());
        ASSERT_TRUE(WriteDelimitedDataFile(out, c.sep, c.quote));
        EXPECT_EQ(ReadBytes(out), ReadBytes(Fixture(c.expected)));
    }
    // Line breaks in texts become spaces so that the file still reads back.
    SetDataSet("two\nlines", "", {"X\r\n", "Y", "S"}, {{1, 2, 3}});
    ASSERT_TRUE(WriteDelimitedDataFile(Temp("breaks.csv"), ',', '"'));
    // Every text is quoted, lines end in "\r\n", numbers are bare, and the "\r\n" in a name
    // becomes two spaces.
    EXPECT_EQ(ReadBytes(Temp("breaks.csv")), "\"two lines\"\r\n\"X  \",\"Y\",\"S\"\r\n1,2,3\r\n");
}

TEST_F(DelimitedDataFileTest, WrittenFilesReadBackToSeventeenDigits)
{
    // Includes values far outside the double range (1e4000, 1e-4940).
    const Rows rows = {{std::numbers::pi_v<Extended>, -1e-300L, 1e4000L}, {0.1L, 2.0L / 3, 1e-4940L}};
    Rows expected = rows;
    for (auto& r : expected)
        for (Extended& v : r) v = Str2Float(Float2Str(v));
    struct Case {
        char sep;
        char quote;
        std::string title;
        std::string subTitle;
        Names names;
    };
    const std::vector<Case> cases = {
        {',', '"', "He said \"hi\" to me", "v 2", {"x \"one\"", "y", "SigmaY"}},
        {'\t', '\0', "Tab title", "sub", {"x one", "y", "s"}},
        {' ', '\0', "Run", "", {"x", "y", "s"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        SetDataSet(c.title, c.subTitle, c.names, rows);
        ASSERT_TRUE(WriteDelimitedDataFile(Temp("rt"), c.sep, c.quote));
        // A different four-column set is loaded, so the read-back must replace title, names,
        // column count and points.
        SetDataSet("Other", "", {"a", "b", "c", "d"}, {{0, 0, 0, 0}});
        ASSERT_TRUE(ReadDelimitedDataFile(Temp("rt"), c.sep, c.quote));
        EXPECT_EQ(DataTitle, c.title);
        EXPECT_EQ(DataSubTitle, c.subTitle);
        EXPECT_EQ(ColumnNames(), c.names);
        EXPECT_EQ(DataRows(), expected);
    }
}

TEST_F(DelimitedDataFileTest, WriteFailures)
{
    SetDataSet("Nothing", "", {"X", "Y", "SigmaY"}, {});
    // A data set with no points is refused with a message.
    EXPECT_FALSE(WriteDelimitedDataFile(Temp("none.csv"), ',', '"'));
    EXPECT_EQ(Texts("Error"), std::vector<std::string>{"No data to save!"});
    // While Monte Carlo data sets are generated, the same refusal adds no second message, and no
    // file is created either time.
    GlobalVars.GeneratingMCDataSets = 1;
    EXPECT_FALSE(WriteDelimitedDataFile(Temp("none.csv"), ',', '"'));
    EXPECT_EQ(Texts("Error").size(), 1u);
    EXPECT_FALSE(fs::exists(Temp("none.csv")));
    GlobalVars.GeneratingMCDataSets = 0;

    ui_.ClearCalls();
    SetDataSet("Some", "", {"X", "Y", "SigmaY"}, {{1, 2, 3}});
    WriteBytes(Temp("keep.csv"), "previous");
    AtomicFileWriter::FailWritesAfterForTesting(5);
    EXPECT_FALSE(WriteDelimitedDataFile(Temp("keep.csv"), ',', '"'));
    EXPECT_EQ(Texts("Error"),
              std::vector<std::string>{"Cannot write file \"" + Temp("keep.csv") + "\": " + std::strerror(ENOSPC)});
    // The earlier content stays, and no temporary file is left in the folder.
    EXPECT_EQ(ReadBytes(Temp("keep.csv")), "previous");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 2);  // the file and the config folder
    AtomicFileWriter::FailWritesAfterForTesting(-1);

    fs::create_directories(Temp("folder.csv"));
    // A folder in place of the target throws FileError instead of reporting a message.
    EXPECT_THROW(WriteDelimitedDataFile(Temp("folder.csv"), ',', '"'), FileError);
}

}  // namespace
}  // namespace kx
