// The multi-fit configuration file and the results file's title and header, with the Basic library loaded
// so that the linearity of the function numbers is the module's answer (21 nonlinear, 24 linear).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/AnalysisState.h"
#include "core/AtomicFile.h"
#include "core/FileError.h"
#include "core/WideText.h"
#include "core/testing/FakeHostUi.h"
#include "fitting/ExportWrappers.h"
#include "fitting/ModuleHost.h"
#include "fitting/MultiFitFiles.h"

#ifdef KX_MDUL001

namespace kx {
namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class MultiFitFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::path(::testing::TempDir()) / ("kx-mf-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        StartupAnalysisState();
        StartupModuleHost();
        ModuleFolder = std::filesystem::path(KX_MDUL001).parent_path().string() + "/";
        LoadFtnModules();
        ASSERT_EQ(FtnModules.Count(), 1);
        // Each test gets a fresh folder named after the process id, so concurrent test processes
        // never share it. Leftovers from an earlier run are removed first. The globals that the
        // code under test reads are reset here, so no test depends on the order in which the tests
        // run.
        MultiFit_Configs_FileName = path("configs.fmc");
        MultiFit_ResultsDataSet_Title = "T";
        MultiFit_ResultsDataSet_SubTitle = "";
        MFConfigNumber = 0;
        MFConfigNumberFirst = 1;
        MFConfigNumberLast = 50000;
        MultiFitRunning = false;
        CurFtnIsLinear = false;
    }
    void TearDown() override
    {
        // The open configuration file is closed before the module host shuts down. The injected
        // write failure of the completion test is reset here, so it cannot reach the next test.
        CloseMFConfigFile();
        AtomicFileWriter::FailWritesAfterForTesting(-1);
        ShutdownModuleHost();
        ShutdownAnalysisState();
        MultiFit_Configs_FileName.clear();
        CurFtnIsLinear = false;
        MultiFitRunning = false;
        std::filesystem::remove_all(dir_);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }

    // The configuration of the worked example: number 7, function 21.
    static void exampleConfig(int32_t FtnNum)
    {
        // In each count pair, the MF_ value is how many entries the line carries and the plain
        // value is how many of them are active. P[2] lies inside MF_NTerms (3) but beyond NTerms
        // (2).
        kxl_global_vars& g = GlobalVars;
        g.NFVS = 1;
        g.MF_NFVS = 2;
        g.FVS[0] = 3;
        g.NKonsts = 0;
        g.MF_NKonsts = 1;
        g.NTerms = 2;
        g.MF_NTerms = 3;
        g.P[0] = 1.5L;
        g.P[1] = 2;
        g.P[2] = 9;  // beyond NTerms
        g.MF_NIV = 2;
        g.NIV = 1;
        g.FtnNum = FtnNum;
        MFConfigNumber = 7;
    }

    std::filesystem::path dir_;
    testing::FakeHostUi ui_;
};

TEST_F(MultiFitFilesTest, ConfigurationLines)
{
    ASSERT_TRUE(OpenMFConfigFile());
    exampleConfig(21);
    // WriteMFConfig returns false when the write succeeded. The three lines below show that it
    // returns false for each of them.
    EXPECT_FALSE(WriteMFConfig());
    exampleConfig(24);  // linear: every P is 0
    EXPECT_FALSE(WriteMFConfig());
    exampleConfig(21);
    GlobalVars.NKonsts = 1;
    GlobalVars.K[0] = 0.1L;  // constants keep their fraction
    GlobalVars.P[1] = -2.5e-7L;
    EXPECT_FALSE(WriteMFConfig());
    // The configuration goes through an atomic writer, so a new file appears on disk only when it
    // is closed.
    EXPECT_FALSE(std::filesystem::exists(MultiFit_Configs_FileName));  // complete only at the close
    CloseMFConfigFile();
    // Line layout: number, MF_NFVS, NFVS, MF_NKonsts, NKonsts, MF_NTerms, NTerms, MF_NIV, NIV,
    // function, then MF_NFVS values of FVS, MF_NKonsts of K and MF_NTerms of P. Entries beyond the
    // active count are written as 0: P[2]=9 appears as 0, and K[0] shows 0.1 only once NKonsts is
    // 1.
    EXPECT_EQ(ReadAll(MultiFit_Configs_FileName),
              "7\t2\t1\t1\t0\t3\t2\t2\t1\t21\t3\t0\t0\t1.5\t2\t0\r\n"
              "7\t2\t1\t1\t0\t3\t2\t2\t1\t24\t3\t0\t0\t0\t0\t0\r\n"
              "7\t2\t1\t1\t1\t3\t2\t2\t1\t21\t3\t0\t0.1\t1.5\t-2.5E-7\t0\r\n");
    EXPECT_TRUE(ui_.CallsOf("Error").empty());
    // Without an open file, or with a count beyond the arrays, the line is an error of the caller.
    EXPECT_THROW(WriteMFConfig(), std::logic_error);
    // An existing file brings up the Verify question, and the answer yes opens it for appending.
    ui_.AnswerVerify(mrYes);  // the file exists now: append
    ASSERT_TRUE(OpenMFConfigFile());
    GlobalVars.MF_NTerms = 127;
    EXPECT_THROW(WriteMFConfig(), std::out_of_range);
}

TEST_F(MultiFitFilesTest, StatusProgressAndFlushAtTheFirstNumberAndEveryHundredth)
{
    // An empty file that already exists turns the open into an append, so each flush shows up
    // directly in the file.
    WriteAll(MultiFit_Configs_FileName, "");
    ui_.AnswerVerify(mrYes);  // append, so that every flush shows on disk
    ASSERT_TRUE(OpenMFConfigFile());
    exampleConfig(21);
    MFConfigNumberFirst = 7;
    MFConfigNumberLast = 250;
    struct Step {
        int32_t n;
        bool periodic;
        int lines;  // complete lines on disk afterwards
    };
    for (const Step s : {Step{7, true, 1}, Step{8, false, 1}, Step{99, false, 1}, Step{100, true, 4},
                         Step{101, false, 4}, Step{200, true, 6}}) {
        SCOPED_TRACE(s.n);
        ui_.ClearCalls();
        const int processed = ui_.ProcessMessagesCount();
        MFConfigNumber = s.n;
        WriteMFConfig();
        const auto status = ui_.CallsOf("Status");
        const auto progress = ui_.CallsOf("StatusProgress");
        if (s.periodic) {
            ASSERT_EQ(status.size(), 1u);
            EXPECT_EQ(status[0].Text, "Saving config. number:  " + std::to_string(s.n));
            ASSERT_EQ(progress.size(), 2u);
            // The progress is n*100/MFConfigNumberLast in integer arithmetic, for example
            // 100*100/250 = 40 and 7*100/250 = 2.
            EXPECT_EQ(progress[0].LParam, s.n * 100 / 250);
        } else {
            EXPECT_TRUE(status.empty());
            ASSERT_EQ(progress.size(), 1u);
        }
        // Every write ends with a StatusProgress of 1 and 0, whether or not it reported progress
        // before.
        EXPECT_EQ(progress.back().WParam, 1);
        EXPECT_EQ(progress.back().LParam, 0);
        EXPECT_EQ(ui_.ProcessMessagesCount() - processed, s.periodic ? 2 : 1);
        const std::string disk = ReadAll(MultiFit_Configs_FileName);
        EXPECT_EQ(std::count(disk.begin(), disk.end(), '\n'), s.lines);
    }
    ui_.ClearCalls();
    // With a last number of 0 the progress is reported as 0 rather than divided by zero.
    MFConfigNumberLast = 0;  // no range: progress 0
    MFConfigNumber = 300;
    WriteMFConfig();
    ASSERT_EQ(ui_.CallsOf("StatusProgress").size(), 2u);
    EXPECT_EQ(ui_.CallsOf("StatusProgress")[0].LParam, 0);
}

TEST_F(MultiFitFilesTest, OpeningAnExistingFileAsksFirst)
{
    const std::string& name = MultiFit_Configs_FileName;
    WriteAll(name, "old\r\n");
    // Cancel at Verify refuses the open at once. No at Verify leads to the overwrite Confirm, and
    // no there refuses as well and leaves the old content in place.
    ui_.AnswerVerify(mrCancel);
    EXPECT_FALSE(OpenMFConfigFile());
    ui_.AnswerVerify(mrNo);
    ui_.AnswerConfirm(mrNo);
    EXPECT_FALSE(OpenMFConfigFile());
    EXPECT_FALSE(MFConfigFileOpen());
    const auto verify = ui_.CallsOf("Verify");
    ASSERT_EQ(verify.size(), 2u);
    EXPECT_EQ(verify[0].Text, "Append results to: " + name + "?");
    EXPECT_EQ(verify[0].DefaultResult, mrYes);
    ASSERT_EQ(ui_.CallsOf("Confirm").size(), 1u);
    EXPECT_EQ(ui_.CallsOf("Confirm")[0].Text, "Configuration file '" + name + "' already exists.\r\nOverwrite it?");
    EXPECT_EQ(ui_.CallsOf("Confirm")[0].DefaultResult, mrYes);
    EXPECT_EQ(ReadAll(name), "old\r\n");

    ui_.AnswerVerify(mrYes);
    ASSERT_TRUE(OpenMFConfigFile());
    exampleConfig(21);
    WriteMFConfig();
    CloseMFConfigFile();
    EXPECT_EQ(ReadAll(name), "old\r\n7\t2\t1\t1\t0\t3\t2\t2\t1\t21\t3\t0\t0\t1.5\t2\t0\r\n");

    ui_.AnswerVerify(mrNo);
    ui_.AnswerConfirm(mrYes);
    ASSERT_TRUE(OpenMFConfigFile());
    WriteMFConfig();
    CloseMFConfigFile();
    EXPECT_EQ(ReadAll(name), "7\t2\t1\t1\t0\t3\t2\t2\t1\t21\t3\t0\t0\t1.5\t2\t0\r\n");
    // Every scripted answer must have been used, so no question was skipped or asked twice.
    EXPECT_TRUE(ui_.ScriptUsedUp());
}

// A file edited by hand may lack the final line end: the appended configuration still gets a line of its own.
TEST_F(MultiFitFilesTest, AppendingStartsANewLine)
{
    const std::string line = "7\t2\t1\t1\t0\t3\t2\t2\t1\t21\t3\t0\t0\t1.5\t2\t0\r\n";
    struct Case {
        const char* before;
        const char* kept;
    };
    // An empty file stays empty before the line, a missing CR LF is added, and a lone CR is
    // completed with LF. A lone LF already counts as a line end and is kept as it is.
    for (const Case c : {Case{"", ""}, Case{"5\t1", "5\t1\r\n"}, Case{"5\t1\r", "5\t1\r\n"},
                         Case{"5\t1\n", "5\t1\n"}}) {
        SCOPED_TRACE(c.before);
        WriteAll(MultiFit_Configs_FileName, c.before);
        ui_.AnswerVerify(mrYes);
        ASSERT_TRUE(OpenMFConfigFile());
        exampleConfig(21);
        WriteMFConfig();
        CloseMFConfigFile();
        EXPECT_EQ(ReadAll(MultiFit_Configs_FileName), c.kept + line);
    }
}

TEST_F(MultiFitFilesTest, DefaultNameIsInTheCurrentFolder)
{
    const auto previous = std::filesystem::current_path();
    // The current folder is restored before any check, so a failed expectation cannot leave it
    // changed for the tests that follow.
    std::filesystem::current_path(dir_);
    MultiFit_Configs_FileName.clear();
    const bool opened = OpenMFConfigFile();
    CloseMFConfigFile();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(opened);
    // An empty name becomes MultiFit_Configs.fmc in the current folder, stored as an absolute
    // path. canonical() resolves the temporary folder the same way the stored path does.
    EXPECT_EQ(MultiFit_Configs_FileName, std::filesystem::canonical(dir_).string() + "/MultiFit_Configs.fmc");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "MultiFit_Configs.fmc"));
}

TEST_F(MultiFitFilesTest, AFailedCompletionShowsOneBoxAndKeepsThePreviousFile)
{
    const std::string& name = MultiFit_Configs_FileName;
    WriteAll(name, "old\r\n");
    ui_.AnswerVerify(mrNo);
    ui_.AnswerConfirm(mrYes);
    ASSERT_TRUE(OpenMFConfigFile());
    exampleConfig(21);
    WriteMFConfig();
    // A count of 0 makes the writes at the close fail.
    AtomicFileWriter::FailWritesAfterForTesting(0);
    CloseMFConfigFile();
    ASSERT_EQ(ui_.CallsOf("Error").size(), 1u);
    EXPECT_EQ(ui_.CallsOf("Error")[0].Text, "Error while writing to configuration file.");
    EXPECT_EQ(ReadAll(name), "old\r\n");
    // Only the old file is left in the folder, so a failed completion leaves no partial or
    // temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

TEST_F(MultiFitFilesTest, FirstAndLastNumbers)
{
    const std::string name = path("numbers.fmc");
    // The first number is 3, taken from a line whose leading tabs are skipped. The last number is
    // 9, from the final line.
    WriteAll(name, "5\t1\t0\r\n\t\t3\t2\r\n9\r\n");
    // The passed values are starting bounds, and an empty file leaves them as they were (2 and 4
    // below).
    int32_t first = INT32_MAX, last = 0;
    EXPECT_TRUE(MFConfigFirstNumber(name, first));
    EXPECT_TRUE(MFConfigLastNumber(name, last));
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 9);

    WriteAll(name, "");
    first = 2;
    last = 4;
    EXPECT_TRUE(MFConfigFirstNumber(name, first));
    EXPECT_TRUE(MFConfigLastNumber(name, last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);

    WriteAll(name, "1\r\n$1F\t2\r\n");
    // A leading field that is not a decimal number throws invalid_argument, and a missing file
    // throws FileError.
    EXPECT_THROW(MFConfigLastNumber(name, last), std::invalid_argument);
    EXPECT_THROW(MFConfigFirstNumber(path("absent.fmc"), first), FileError);
}

TEST_F(MultiFitFilesTest, ResultsTitleAndTabHeader)
{
    // Only the first line is loaded: number 5, counts 1/1, 0/0, 1/1, NIV 3/2, function 24, FVS 4
    // and P 1. The second line is ignored.
    WriteAll(MultiFit_Configs_FileName, "5\t1\t1\t0\t0\t1\t1\t3\t2\t24\t4\t1\r\n6\t9\r\n");
    SetWstr(GlobalVars.PNames[0], "A");
    MultiFit_ResultsDataSet_SubTitle = "S";
    struct Case {
        const char* given;
        const char* used;
    };
    // The results file always gets the lower-case extension .tdf: an upper-case one is lowered,
    // another one is replaced and a missing one is added.
    for (const Case c : {Case{"res.TDF", "res.tdf"}, Case{"res.txt", "res.tdf"}, Case{"res", "res.tdf"}}) {
        // Linearity comes from the file's function (24, linear), not from the one before it (21, nonlinear):
        // the rows leave out the iterations column for that function, and so does the header.
        GlobalVars.FtnNum = 21;
        CurFtnIsLinear = false;
        std::string name = path(c.given);
        ASSERT_TRUE(ReadMFConfig(name));
        EXPECT_EQ(name, path(c.used));
        EXPECT_TRUE(CurFtnIsLinear);
        // In the tab form each column name is preceded by a tab. One FVS column is written per
        // MF_NFVS entry, and a column and its EE_ column per parameter name. A non-empty subtitle
        // joins the title after @SUBTITLE@.
        EXPECT_EQ(ReadAll(name), "T@SUBTITLE@S\r\n\tMF_Number\tEE_Fit\tMF_NFVS\tNFVS\tFVS1\tMF_NKonsts"
                                 "\tNKonsts\tMF_NTerms\tNTerms\tA\tEE_A\r\n");
    }
    const kxl_global_vars& g = GlobalVars;
    EXPECT_EQ(g.MF_NFVS, 1);
    EXPECT_EQ(g.NFVS, 1);
    EXPECT_EQ(g.MF_NKonsts, 0);
    EXPECT_EQ(g.NKonsts, 0);
    EXPECT_EQ(g.MF_NTerms, 1);
    EXPECT_EQ(g.NTerms, 1);
    EXPECT_EQ(g.MF_NIV, 3);
    EXPECT_EQ(g.NIV, 2);
    EXPECT_EQ(g.FtnNum, 24);

    GlobalVars.FtnNum = 24;
    MultiFit_ResultsDataSet_SubTitle.clear();
    std::string name = path("lin.tdf");
    ASSERT_TRUE(ReadMFConfig(name));
    EXPECT_TRUE(CurFtnIsLinear);
    EXPECT_EQ(ReadAll(name), "T\r\n\tMF_Number\tEE_Fit\tMF_NFVS\tNFVS\tFVS1\tMF_NKonsts\tNKonsts\tMF_NTerms\tNTerms"
                             "\tA\tEE_A\r\n");
}

TEST_F(MultiFitFilesTest, ResultsFixedWidthHeaderCountsCharacters)
{
    // The fixed-width form applies to the .sdf extension. Function 21 is nonlinear, so here the
    // Iterations column is present.
    WriteAll(MultiFit_Configs_FileName, "1\t2\t2\t1\t1\t1\t1\t1\t1\t21\r\n");
    SetWstr(GlobalVars.KNames[0], "\xCE\x94Y1");  // ΔY1: three characters, four bytes
    const std::string longName(30, 'L');
    SetWstr(GlobalVars.PNames[0], longName);
    GlobalVars.FtnNum = 21;
    std::string name = path("res.sdf");
    ASSERT_TRUE(ReadMFConfig(name));
    auto pad = [](std::string s, size_t chars) { return s + std::string(chars - std::min(chars, s.size()), ' '); };
    // Columns are padded to 25 characters, counted as characters rather than bytes. ΔY1 therefore
    // gets 22 spaces, not 21. Names longer than 25 characters are neither padded nor cut, and the
    // FVS prefix stands outside the padded number.
    const std::string header = pad("MF_Number", 25) + pad("EE_Fit", 25) + pad("Iterations", 25) +
                               pad("MF_NFVS", 25) + pad("NFVS", 25) + "FVS" + pad("1", 25) + "FVS" + pad("2", 25) +
                               pad("MF_NKonsts", 25) + pad("NKonsts", 25) + "\xCE\x94Y1" + std::string(22, ' ') +
                               pad("MF_NTerms", 25) + pad("NTerms", 25) + longName + pad("EE_" + longName, 25);
    EXPECT_EQ(ReadAll(name), "T\r\n" + header + "\r\n");
}

TEST_F(MultiFitFilesTest, ResultsRefusedForAMissingFileOrABadCount)
{
    MultiFitRunning = true;  // the missing file is reported even during a run
    std::string name = path("res.tdf");
    EXPECT_FALSE(ReadMFConfig(name));
    ASSERT_EQ(ui_.CallsOf("Error").size(), 1u);
    EXPECT_EQ(ui_.CallsOf("Error")[0].Text, "Configuration file " + MultiFit_Configs_FileName + " not found!");

    ui_.ClearCalls();
    GlobalVars.NTerms = 4;
    // MF_NTerms is 500 here. The load is refused before any global is set: MF_NFVS stays 0 rather
    // than taking the file's 2, and NTerms keeps its 4.
    WriteAll(MultiFit_Configs_FileName, "1\t2\t2\t1\t1\t500\t1\t1\t1\t21\r\n");
    EXPECT_FALSE(ReadMFConfig(name));
    ASSERT_EQ(ui_.CallsOf("Error").size(), 1u);
    const std::string text = ui_.CallsOf("Error")[0].Text;
    EXPECT_NE(text.find(MultiFit_Configs_FileName), std::string::npos) << text;
    EXPECT_NE(text.find("500"), std::string::npos) << text;
    EXPECT_EQ(GlobalVars.MF_NFVS, 0);
    EXPECT_EQ(GlobalVars.NTerms, 4);
    EXPECT_FALSE(std::filesystem::exists(name));

    WriteAll(MultiFit_Configs_FileName, "");  // no first line: nothing to load
    EXPECT_THROW(ReadMFConfig(name), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(name));
}

}  // namespace
}  // namespace kx

#endif  // KX_MDUL001
