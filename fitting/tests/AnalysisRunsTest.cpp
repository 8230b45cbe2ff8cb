// What the Monte Carlo and multi-fit runs compute without the user interface: progress, the data-set file
// search, the configuration-line parser, the results rows and the column counts of existing results files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/AnalysisState.h"
#include "core/FileError.h"
#include "fitting/AnalysisRuns.h"
#include "fitting/MultiFitFiles.h"

namespace kx {
namespace {

TEST(AnalysisRunsTest, ProgressIsClampedAndNeverDividesByLessThanOne)
{
    struct Case {
        int64_t n, first, last;
        int32_t expected;
    };
    const Case cases[] = {
        {1, 1, 3, 0}, {2, 1, 3, 33}, {3, 1, 3, 66},   // the run's own sequence
        {0, 1, 3, 0},                                  // the skip phase starts below First
        {50, 1, 3, 100},                               // a configuration beyond Last
        {5, 5, 4, 0}, {5, 5, 3, 0},                    // divisor 0 and below
        {INT32_MAX, INT32_MIN, INT32_MAX, 99},         // no overflow on the widest range
        {INT32_MAX, 1, 1, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunProgress(c.n, c.first, c.last), c.expected) << c.n << " " << c.first << ".." << c.last;
}

TEST(AnalysisRunsTest, DataSetSearchNarrowsTheWidthAndUsesTheLastNameTried)
{
    struct Case {
        int32_t n;
        std::set<std::string> present;
        const char* expected;
    };
    const Case cases[] = {
        {1, {"/d/b0000001.dta"}, "/d/b0000001.dta"},
        {1, {"/d/b1.dta"}, "/d/b1.dta"},                    // no zero padding
        {3, {"/d/b003.dta", "/d/b3.dta"}, "/d/b003.dta"},   // the widest existing name wins
        {12, {}, "/d/b12.dta"},                              // stops at the digits of the number
        {12345678, {}, "/d/b12345678.dta"},                  // wider than the padding: one try
        {0, {}, "/d/b0.dta"},                                // 0 and negatives count as one digit
        {-3, {}, "/d/b-3.dta"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tried;
        const std::string name = FindMCDataFile("/d", "b", c.n, [&](const std::string& f) {
            tried.push_back(f);
            return c.present.count(f) > 0;
        });
        EXPECT_EQ(name, c.expected) << c.n;
    }
}

struct ParseCase {
    const char* line;
    const char* error;  // the start of the message; nullptr when the line reads
};

TEST(AnalysisRunsTest, ConfigurationLinesAreCheckedBeforeAnyValueIsUsed)
{
    const ParseCase cases[] = {
        {"7\t2\t1\t2\t1\t2\t1\t1\t1\t11\t4\t0\t2.5\t0\t2.5\t0", nullptr},
        {"7 2 1  2 1 \t 2 1 1 1 11 4 0 2.5 0 2.5 0  ", nullptr},   // blanks and runs separate too
        {"7\t2\t1\t2\t1\t500\t1\t1\t1\t11\t4\t0\t2.5\t0\t2.5\t0", "MF_NTerms: 500 lies outside 0 to 126"},
        {"7\t2\t1\t2\t-1\t2\t1\t1\t1\t11\t4\t0\t2.5\t0\t2.5\t0", "NKonsts: -1 lies outside"},
        {"7\t2\t1\t2\t1\t2\t1\t1\t1\t11\t4\t0\t2.5x\t0\t2.5\t0", "K1: Str2Float: 2.5x"},
        {"7\t2\t1\t2\t1\t2\t1\t1\t1\t11\t4\t0\t2.5\t0\t2.5", "P2: missing"},
        {"7\t2\t1\t2\t1\t2\t1\t1\t1\t11\tA\t0\t2.5\t0\t2.5\t0", "FVS1: 'A' is not a valid integer value"},
        {"7\t2\t1\t2\t1\t2\t1\t1\t2\t11\t4\t0\t2.5\t0\t2.5\t0", "NIV: 2 exceeds the 1 X columns"},
        {"7\t2\t1\t2\t1\t2\t1\t1\t1\t0\t4\t0\t2.5\t0\t2.5\t0", "FtnNum: 0 is no function number"},
        {"7\t2\t1\t2", "NKonsts: missing"},
        {"$7\t2\t1\t2\t1\t2\t1\t1\t1\t11", "number: '$7' is not a valid integer value"},   // decimal only
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.error == nullptr) {
            const TMFConfigLine config = ParseMFConfigLine(c.line, 1);
            EXPECT_EQ(config.Head.Number, 7);
            EXPECT_EQ(config.Head.FtnNum, 11);
            EXPECT_EQ(config.FVS[0], 4);
            EXPECT_EQ(config.K[0], 2.5L);
            EXPECT_EQ(config.P[0], 2.5L);
            continue;
        }
        try {
            ParseMFConfigLine(c.line, 1);
            ADD_FAILURE() << "no error";
        } catch (const MFConfigError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.error)) << e.what();
        }
    }
}

class AnalysisRunsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::path(::testing::TempDir()) / ("kx-runs-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        StartupAnalysisState();
    }
    void TearDown() override
    {
        TAppendedFile::FailWritesAfterForTesting(-1);
        ShutdownAnalysisState();
        std::filesystem::remove_all(dir_);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    static void WriteAll(const std::string& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
};

TEST_F(AnalysisRunsFileTest, ResultsRowsFillTheColumnsBeyondTheCountsWithZeros)
{
    kxl_global_vars& g = GlobalVars;
    MFConfigNumber = 12;
    FitVariance = 6.25L;
    FitIterations = 9;
    g.MF_NFVS = 3;
    g.NFVS = 1;
    g.FVS[0] = 4;
    g.FVS[1] = 77;   // beyond NFVS: written as 0
    g.MF_NKonsts = 2;
    g.NKonsts = 1;
    g.K[0] = 2.5L;
    g.K[1] = 9;
    g.MF_NTerms = 2;
    g.NTerms = 1;
    g.P[0] = 2.5L;
    g.PDev[0] = 0.125L;
    g.P[1] = 3;
    EXPECT_EQ(MFResultsRow(true, false), "12\t2.5\t9\t3\t1\t4\t0\t0\t2\t1\t2.5\t0\t2\t1\t2.5\t0.125\t0\t0\r\n");
    EXPECT_EQ(MFResultsRow(false, true), "12 2.5 3 1 4 0 0 2 1 2.5 0 2 1 2.5 0.125 0 0\r\n");
}

TEST_F(AnalysisRunsFileTest, ExistingResultsFilesAreCountedAndAppendedInPlace)
{
    const std::string mc = path("mc.dta");
    for (const auto& [text, count] : std::vector<std::pair<std::string, int32_t>>{
             {"7\r\nT\r\n", 7}, {"", -1}, {"x7\r\n", -1}, {" 5 \n", 5}}) {
        WriteAll(mc, text);
        EXPECT_EQ(ReadMCResultsColumnCount(mc), count) << text;
    }
    EXPECT_THROW(ReadMCResultsColumnCount(path("absent.dta")), FileError);

    const std::string mf = path("mf.tdf");
    WriteAll(mf, "T\r\n\tMF_Number\tEE_Fit\t\tNFVS\r\n1\t2\r\n");
    EXPECT_EQ(ReadMFResultsFieldCount(mf), 3);
    WriteAll(mf, "T only\r\n");
    EXPECT_EQ(ReadMFResultsFieldCount(mf), 0);

    WriteAll(mf, "head\r\n");
    {
        TAppendedFile file(mf);
        file.Append("1\t2\r\n");
        EXPECT_EQ(ReadAll(mf), "head\r\n1\t2\r\n");  // on disk before the file is closed
        file.Append("3\t4\r\n");
    }
    EXPECT_EQ(ReadAll(mf), "head\r\n1\t2\r\n3\t4\r\n");
    // A last line without its line end (a file edited by hand) keeps the row off it.
    for (const auto& [text, kept] : std::vector<std::pair<std::string, std::string>>{
             {"head", "head\r\n"}, {"head\r", "head\r\n"}, {"head\n", "head\n"}, {"", ""}}) {
        WriteAll(mf, text);
        TAppendedFile(mf).Append("1\t2\r\n");
        EXPECT_EQ(ReadAll(mf), kept + "1\t2\r\n") << text;
    }
    EXPECT_THROW(TAppendedFile(path("absent.tdf")), FileError);
    TAppendedFile full("/dev/full");
    EXPECT_THROW(full.Append("1\r\n"), FileError);
}

TEST_F(AnalysisRunsFileTest, ARowWhoseAppendFailsIsTakenBackWhole)
{
    // A full disk part-way through a row: the file is as it was before the row, and the next row still
    // starts a line of its own (the missing line end of a last line is written with it).
    const std::string mf = path("mf.sdf");
    const std::string row = "2 0.125 1.5E-7\r\n";
    for (const std::string& before : {std::string("head\r\n1 2 3\r\n"), std::string("head")}) {
        SCOPED_TRACE(before);
        WriteAll(mf, before);
        TAppendedFile file(mf);
        for (const int64_t fail : {int64_t{0}, int64_t{1}, int64_t{7}, static_cast<int64_t>(row.size()) - 1}) {
            TAppendedFile::FailWritesAfterForTesting(fail);
            EXPECT_THROW(file.Append(row), FileError) << fail;
            EXPECT_EQ(ReadAll(mf), before) << fail;
        }
        TAppendedFile::FailWritesAfterForTesting(-1);
        file.Append(row);
        EXPECT_EQ(ReadAll(mf), (before == "head" ? "head\r\n" : before) + row);
    }
}

}  // namespace
}  // namespace kx
