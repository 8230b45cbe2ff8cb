// Monte Carlo data-set names, the shell's integer and file-name helpers, and the results data set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/AnalysisState.h"
#include "core/FileError.h"
#include "core/NativeDataFile.h"
#include "core/WideText.h"
#include "core/testing/FakeHostUi.h"
#include "fitting/ExportWrappers.h"
#include "fitting/MonteCarloFiles.h"
#include "fitting/ShellText.h"

namespace kx {
namespace {

// Reads the file in binary so CRLF line ends are compared exactly.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One row of the name-splitting table. pos is the length of the numeric tail (0 if none). base is
// the name without folder, extension and tail. number is the tail's value (-1 if none). has says
// whether HasTrailingNumber accepts the name.
struct TrailingCase {
    const char* name;
    int32_t pos;
    const char* base;
    int32_t number;
    bool has;
};

TEST(MonteCarloNamesTest, SplitsBaseNameAndTrailingNumber)
{
    // Tails are taken from the right, at most MCNumberDigits characters long. run123456789 keeps
    // 3456789 and leaves run12 as the base. A tail of value 0, as in run0000000, still has a
    // position, but HasTrailingNumber rejects it.
    const TrailingCase cases[] = {
        {"/mc/run0000012.dta", 7, "run", 12, true},
        {"/mc/mc0000012.dta", 7, "mc", 12, true},
        {"/mc/run0000000.dta", 7, "run", 0, false},
        {"data7.dta", 1, "data", 7, true},
        {"run-5.dta", 1, "run-", 5, true},   // the tail -5 is negative
        {"12.dta", 1, "1", 2, true},         // never the whole name
        {"/mc/nodigits.dta", 0, "nodigits", -1, false},
        {"run$1F.dta", 0, "run$1F", -1, false},   // decimal only
        {"run0x1F.dta", 0, "run0x1F", -1, false},
        {"/mc.v2/run12", 2, "run", 12, true},  // a dot in the folder is no extension
        {"run 12.dta", 3, "run", 12, true},    // blanks belong to the tail and are trimmed
        {"run123456789.dta", 7, "run12", 3456789, true},
        {"", 0, "", -1, false},
    };
    for (const TrailingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrailingNumberPos(c.name, MCNumberDigits), c.pos);
        EXPECT_EQ(FileNameBase(c.name, MCNumberDigits), c.base);
        EXPECT_EQ(TrailingNumber(c.name, MCNumberDigits), c.number);
        EXPECT_EQ(HasTrailingNumber(c.name), c.has);
    }
    // The digit limit caps the tail: with 2 only "12" is taken, and with 0 nothing is.
    EXPECT_EQ(TrailingNumberPos("/mc/run0000012.dta", 2), 2);
    EXPECT_EQ(TrailingNumberPos("/mc/run0000012.dta", 0), 0);
    // The number is zero-padded to the given width and widens for larger numbers. Exactly one
    // slash joins folder and name, whether or not the folder ends in one.
    EXPECT_EQ(MCDataFileName("/mc", "run", MCNumberDigits, 12), "/mc/run0000012.dta");
    EXPECT_EQ(MCDataFileName("/mc", "run", MCNumberDigits, 12345678), "/mc/run12345678.dta");
    EXPECT_EQ(MCDataFileName("/mc", "Run", 3, 5), "/mc/Run005.dta");
    EXPECT_EQ(MCDataFileName("/mc/", "Run", 3, 5), "/mc/Run005.dta");
    // No folder: no name in the file-system root, but an error that names the set.
    try {
        const std::string name = MCDataFileName("", "abcd", MCNumberDigits, 1);
        ADD_FAILURE() << name;
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "No folder is given for the Monte Carlo data set \"abcd0000001.dta\".");
    }
}

TEST(ShellTextTest, FileNameParts)
{
    // Only the last extension is dropped, and a dot in the folder is never taken as an extension.
    EXPECT_EQ(ExtractFileBaseName("/a.b/c.d.txt"), "c.d");
    EXPECT_EQ(ExtractFileBaseName("/a.b/c"), "c");
    EXPECT_EQ(ExtractFileBaseName("name"), "name");
    EXPECT_EQ(ChangeFileExt("/a.b/results.txt", ".dta"), "/a.b/results.dta");
    EXPECT_EQ(ChangeFileExt("/a.b/results", ".dta"), "/a.b/results.dta");
    // The extension keeps its dot and case; a name without one gives an empty string.
    EXPECT_EQ(ExtractFileExt("/a.b/r.TDF"), ".TDF");
    EXPECT_EQ(ExtractFileExt("/a.b/r"), "");
}

TEST(ShellTextTest, StrToIntCheckedValuesAndMessages)
{
    struct Case {
        const char* text;
        int32_t min, max;
        bool ok;
        int32_t value;
        const char* message;  // nullptr: none
    };
    // Text that cannot be parsed leaves the value 0, while an out-of-range number is stored before
    // being refused, as "500" gives 500. "abc" reads as 0 and is then refused by the range 1..10
    // rather than as invalid.
    const Case cases[] = {
        {" 42 ", 0, 100, true, 42, nullptr},
        {"+7", 0, 100, true, 7, nullptr},
        {"-5", -10, 10, true, -5, nullptr},
        {"-2147483648", INT32_MIN, INT32_MAX, true, INT32_MIN, nullptr},
        {"500", 0, 100, false, 500, "Number not in the range: 0 to 100"},
        {"$1F", 0, 100, false, 0, "Invalid Number"},
        {"0x1F", 0, 100, false, 0, "Invalid Number"},
        {"2147483648", 0, 100, false, 0, "Invalid Number"},
        {"", 0, 100, false, 0, "Invalid Number"},
        {"-", 0, 100, false, 0, "Invalid Number"},
        {"1 2", 0, 100, false, 0, "Invalid Number"},
        {"abc", 1, 10, false, 0, "Number not in the range: 1 to 10"},  // 0 lies outside the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh fake UI per case, so each case's calls are counted from zero.
        testing::FakeHostUi ui;
        int32_t v = 99;
        EXPECT_EQ(StrToIntChecked(c.text, v, c.min, c.max, true), c.ok);
        EXPECT_EQ(v, c.value);
        const auto errors = ui.CallsOf("Error");
        if (c.message == nullptr) {
            EXPECT_TRUE(errors.empty());
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].Text, c.message);
        }
        ui.ClearCalls();
        // With messages off the same text must not reach the UI at all.
        StrToIntChecked(c.text, v, c.min, c.max, false);
        EXPECT_TRUE(ui.Calls().empty());
    }
}

class MonteCarloResultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder per process id keeps parallel test processes apart. It is emptied first in case
        // an earlier run left files behind.
        dir_ = std::filesystem::path(::testing::TempDir()) / ("kx-mc-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        StartupAnalysisState();
        // Two terms named A and B give the columns File#, A, EE_A, B, EE_B, SD_Fit and, for
        // nonlinear functions, Iterations.
        GlobalVars.NTerms = 2;
        SetWstr(GlobalVars.PNames[0], "A");
        SetWstr(GlobalVars.PNames[1], "B");
        MonteCarlo_ResultsDataSet_Title = "T";
        MonteCarlo_ResultsDataSet_SubTitle = "";
        MonteCarloRunning = false;
        CurFtnIsLinear = false;
    }
    void TearDown() override
    {
        ShutdownAnalysisState();
        CurFtnIsLinear = false;
        MonteCarloRunning = false;
        std::filesystem::remove_all(dir_);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
    testing::FakeHostUi ui_;
};

TEST_F(MonteCarloResultsTest, HeaderAndRowsForNonlinearAndLinearFunctions)
{
    GlobalVars.P[0] = 1.5L;
    GlobalVars.P[1] = 2;
    GlobalVars.PDev[0] = 0.25L;
    GlobalVars.PDev[1] = 0.5L;
    FitVariance = -4;  // the row holds sqrt(|FitVariance|)
    FitIterations = 9;
    MCDataSetNumber = 3;

    std::string name = path("results.txt");
    // CreateMCResultsFile changes the extension to .dta through its reference argument, and only
    // that file is written.
    EXPECT_TRUE(CreateMCResultsFile(name));
    EXPECT_EQ(name, path("results.dta"));
    EXPECT_FALSE(std::filesystem::exists(path("results.txt")));
    EXPECT_TRUE(AppendMCResultsRow(name));
    // The first line is the column count (7), then the title, then one name per column. The row
    // holds set 3, each parameter with its error, sqrt(4) = 2 and 9 iterations.
    EXPECT_EQ(ReadAll(name), "7\r\nT\r\nFile#\r\nA\r\nEE_A\r\nB\r\nEE_B\r\nSD_Fit\r\nIterations\r\n"
                             "3 1.5 0.25 2 0.5 2 9\r\n");
    // Every busy indication the calls started has been ended.
    EXPECT_EQ(ui_.BusyDepth(), 0);
    // The results are a data set of their own.
    ASSERT_TRUE(ReadNativeDataFile(name));
    EXPECT_EQ(GlobalVars.NC, 7);
    EXPECT_EQ(GlobalVars.NPts, 1);

    // Reading a data set resets the fit results.
    CurFtnIsLinear = true;
    // A linear function drops the Iterations column, giving 6 columns. A nonempty subtitle follows
    // the title after @SUBTITLE@.
    MonteCarlo_ResultsDataSet_SubTitle = "S";
    GlobalVars.NTerms = 2;
    GlobalVars.PDev[0] = 0.25L;
    GlobalVars.PDev[1] = 0.5L;
    FitVariance = 4;
    std::string linear = path("linear");
    EXPECT_TRUE(CreateMCResultsFile(linear));
    EXPECT_EQ(linear, path("linear.dta"));
    EXPECT_TRUE(AppendMCResultsRow(linear));
    EXPECT_EQ(ReadAll(linear), "6\r\nT@SUBTITLE@S\r\nFile#\r\nA\r\nEE_A\r\nB\r\nEE_B\r\nSD_Fit\r\n"
                               "3 1.5 0.25 2 0.5 2\r\n");
}

TEST_F(MonteCarloResultsTest, NoResultsToSaveOnlyOutsideAMonteCarloRun)
{
    std::string name = path("r.dta");
    ASSERT_TRUE(CreateMCResultsFile(name));
    const std::string header = ReadAll(name);
    // NTerms 0 means there is nothing to save.
    GlobalVars.NTerms = 0;
    EXPECT_FALSE(AppendMCResultsRow(name));
    ASSERT_EQ(ui_.CallsOf("Error").size(), 1u);
    EXPECT_EQ(ui_.CallsOf("Error")[0].Text, "No results to save!");
    ui_.ClearCalls();
    MonteCarloRunning = true;
    // Inside a Monte Carlo run the same failure is silent; either way the file keeps only its
    // header.
    EXPECT_FALSE(AppendMCResultsRow(name));
    EXPECT_TRUE(ui_.Calls().empty());
    EXPECT_EQ(ReadAll(name), header);
}

TEST_F(MonteCarloResultsTest, FileErrorsRaiseWithThePath)
{
    std::string missing = path("no-such-folder/results.txt");
    try {
        CreateMCResultsFile(missing);
        FAIL() << "no error";
    } catch (const FileError& e) {
        // The error names the path with its extension already changed to .dta.
        EXPECT_NE(std::string(e.what()).find(path("no-such-folder/results.dta")), std::string::npos) << e.what();
    }
    // Appending to a file that does not exist raises rather than creating it.
    EXPECT_THROW(AppendMCResultsRow(path("absent.dta")), FileError);
    // A full device: the row must not be reported as saved.
    if (std::filesystem::exists("/dev/full")) {
        try {
            // Writes to /dev/full fail with no space left, so the append must raise a FileError
            // naming the path rather than return success.
            AppendMCResultsRow("/dev/full");
            FAIL() << "no error";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace kx
