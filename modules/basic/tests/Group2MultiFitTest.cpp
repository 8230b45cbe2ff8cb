// The multi-fit configurations of function 24 end to end: the built library enumerates the column sets and
// the program's WriteMFConfig writes them to a configuration file in a scratch folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Group1Program.h"
#include "core/AtomicFile.h"
#include "fitting/MultiFitFiles.h"

namespace grp1program {
namespace {

using ColumnSet = std::vector<int>;

// Fixture for function 24's configuration generation. SetUp points the configuration file at the
// scratch folder, starts the counter at 42 with the range 1 to 50000, and sets one fixed value, P1
// = 7.5, K1 = 1 and the generate flag. TearDown closes the file, replaces any injected write
// failure and clears the file name, so a later test neither inherits an open file nor fails its
// writes.
class Group2MultiFitTest : public Group1ProgramTest {
protected:
    void SetUp() override {
        Group1ProgramTest::SetUp();
        kx::MultiFit_Configs_FileName = (config_ / "configs.fmc").string();
        // A non-zero start lets NothingToGenerate tell a counter that was reset from one that was
        // left alone.
        kx::MFConfigNumber = 42;
        kx::MFConfigNumberFirst = 1;
        kx::MFConfigNumberLast = 50000;
        kxl_global_vars& g = kx::GlobalVars;
        // Only 24 generates anything; with FtnNum 25 the call returns false and writes nothing.
        g.FtnNum = 24;
        g.MF_NFVS = 1;
        g.NFVS = 1;
        // FVS[0], MF_NTerms and P[0] are checked after each case to show that generation leaves
        // them as set here.
        g.FVS[0] = 5;
        g.MF_NTerms = 2;
        g.P[0] = 7.5L;
        // K(1) is where the one-column sets begin: with 3 instead of 1, the sets {1} and {2} are
        // skipped.
        g.K[0] = 1;
        g.MFGenerateFlag = 1;
    }
    void TearDown() override {
        kx::CloseMFConfigFile();
        kx::AtomicFileWriter::FailWritesAfterForTesting(-1);
        kx::MultiFit_Configs_FileName.clear();
        Group1ProgramTest::TearDown();
    }

    // MF_NIV is the number of X columns to choose from and MF_NKonsts the largest set size: 3 and
    // 3 give 3 + 3 + 1 = 7 sets, and 4 and 2 give 4 + 6 = 10.
    static void columns(int32_t MF_NIV, int32_t MF_NKonsts) {
        kx::GlobalVars.MF_NIV = MF_NIV;
        kx::GlobalVars.MF_NKonsts = MF_NKonsts;
    }

    // Opens the file, runs the generation through the host wrapper and closes the file.
    static bool generate() {
        kxl_global_vars& g = kx::GlobalVars;
        // Cleared so that a LibError seen afterwards comes from this run only.
        g.LibError = 0;
        EXPECT_TRUE(kx::OpenMFConfigFile());
        // The counter, NTerms, NKonsts and K are read back by the tests after this call, so the
        // generation leaves its last state in them.
        const bool result = kx::FtnMultiFitGenerateConfigs(
            kx::MFConfigNumber, kx::MFConfigNumberFirst, kx::MFConfigNumberLast, g.MF_NFVS, g.MF_NKonsts,
            g.MF_NTerms, g.MF_NIV, g.FtnNum, g.NFVS, g.NKonsts, g.NTerms, std::span<int32_t, KXL_NVALS>(g.FVS),
            kx::TVarExtValues(g.K), kx::TVarExtValues(g.P), g.MFGenerateFlag);
        // Closed before written() reads the file; the failing-write test expects no file to be
        // left behind.
        kx::CloseMFConfigFile();
        return result;
    }

    // The numbers and column sets written, in file order.
    std::vector<std::pair<int, ColumnSet>> written() const {
        std::vector<std::pair<int, ColumnSet>> out;
        std::ifstream in(kx::MultiFit_Configs_FileName, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            // Lines must end in CR LF; getline removes only the LF, so the CR has to be the last
            // character left.
            EXPECT_TRUE(!line.empty() && line.back() == '\r');
            std::vector<std::string> w;
            std::stringstream s(line);
            for (std::string f; std::getline(s, f, '\t');) w.push_back(f);
            // Field 4 holds the number of columns in the set. The column numbers start at field 10
            // plus the value in field 1: with 1 there and a count of 2, they are fields 11 and 12.
            const int nk = std::stoi(w.at(4));
            ColumnSet set;
            const std::size_t k0 = 10 + static_cast<std::size_t>(std::stoi(w.at(1)));
            for (int j = 0; j < nk; ++j) set.push_back(std::stoi(w.at(k0 + static_cast<std::size_t>(j))));
            out.emplace_back(std::stoi(w.at(0)), set);
        }
        return out;
    }

    static ColumnSet kColumns() {
        ColumnSet k;
        // One column per term, truncated from long double, giving the set left in K by the last
        // configuration.
        for (int j = 0; j < kx::GlobalVars.NTerms; ++j) k.push_back(static_cast<int>(kx::GlobalVars.K[j]));
        return k;
    }
};

// Sets come by size, then in lexicographic order, and are numbered from 1. When the range is 3 to
// 5, only numbers 3 to 5 are written, but the counter still ends at 9.
TEST_F(Group2MultiFitTest, ColumnSetsInOrderAndNumbered) {
    struct Case {
        int32_t niv, nk, first, last;
        long double k1;
        std::vector<std::pair<int, ColumnSet>> sets;
        int32_t counter;
        ColumnSet lastK;
    };
    const std::vector<Case> cases = {
        {3, 3, 1, 50000, 1, {{1, {1}}, {2, {2}}, {3, {3}}, {4, {1, 2}}, {5, {1, 3}}, {6, {2, 3}}, {7, {1, 2, 3}}},
         7, {1, 2, 3}},
        {3, 3, 3, 5, 1, {{3, {1}}, {4, {2}}, {5, {3}}}, 9, {1, 2, 3}},
        {4, 2, 1, 50000, 1,
         {{1, {1}}, {2, {2}}, {3, {3}}, {4, {4}}, {5, {1, 2}}, {6, {1, 3}}, {7, {1, 4}}, {8, {2, 3}}, {9, {2, 4}},
          {10, {3, 4}}},
         10, {3, 4}},
        // Below K(1)'s starting value no one-column set is generated.
        {4, 2, 1, 50000, 3,
         {{1, {3}}, {2, {4}}, {3, {1, 2}}, {4, {1, 3}}, {5, {1, 4}}, {6, {2, 3}}, {7, {2, 4}}, {8, {3, 4}}}, 8,
         {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.niv << " columns, sizes to " << c.nk << ", first " << c.first);
        // Removed so that written() sees only the lines of this case.
        std::filesystem::remove(kx::MultiFit_Configs_FileName);
        columns(c.niv, c.nk);
        kx::MFConfigNumberFirst = c.first;
        kx::MFConfigNumberLast = c.last;
        kx::GlobalVars.K[0] = c.k1;
        EXPECT_TRUE(generate());
        EXPECT_EQ(kx::GlobalVars.LibError, 0);
        EXPECT_EQ(written(), c.sets);
        EXPECT_EQ(kx::MFConfigNumber, c.counter);
        // After the loop over sizes, NTerms and NKonsts hold the largest size and K holds the last
        // set.
        EXPECT_EQ(kx::GlobalVars.NTerms, c.nk);
        EXPECT_EQ(kx::GlobalVars.NKonsts, c.nk);
        EXPECT_EQ(kColumns(), c.lastK);
        // Passed through untouched.
        EXPECT_EQ(kx::GlobalVars.MF_NFVS, 1);
        EXPECT_EQ(kx::GlobalVars.NFVS, 1);
        EXPECT_EQ(kx::GlobalVars.FVS[0], 5);
        EXPECT_EQ(kx::GlobalVars.MF_NTerms, 2);
        EXPECT_EQ(kx::GlobalVars.P[0], 7.5L);
    }
    EXPECT_TRUE(ui_.CallsOf("Error").empty());
}

TEST_F(Group2MultiFitTest, NothingToGenerate) {
    // The flag already cleared: sizes are still stepped through.
    columns(3, 3);
    // With the flag cleared, no line is written and the counter ends at 0, but NTerms still
    // reaches 3.
    kx::GlobalVars.MFGenerateFlag = 0;
    EXPECT_TRUE(generate());
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(kx::MFConfigNumber, 0);
    EXPECT_EQ(kx::GlobalVars.NTerms, 3);
    EXPECT_EQ(kx::GlobalVars.NKonsts, 3);

    // No sizes: the counter is not even reset.
    std::filesystem::remove(kx::MultiFit_Configs_FileName);
    kx::GlobalVars.MFGenerateFlag = 1;
    kx::MFConfigNumber = 42;
    kx::GlobalVars.NTerms = 2;
    // MF_NKonsts 0 gives no size to step through, so the counter stays 42 and NTerms stays 2.
    columns(3, 0);
    EXPECT_TRUE(generate());
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(kx::MFConfigNumber, 42);
    EXPECT_EQ(kx::GlobalVars.NTerms, 2);

    // Another function: False and nothing changes.
    std::filesystem::remove(kx::MultiFit_Configs_FileName);
    kx::GlobalVars.FtnNum = 25;
    columns(3, 3);
    EXPECT_FALSE(generate());
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(kx::MFConfigNumber, 42);
    EXPECT_EQ(kx::GlobalVars.NTerms, 2);
    EXPECT_EQ(kx::GlobalVars.FtnNum, 25);
}

// Clears the generate flag, as the Cancel button does, at the first message turn once the counter has
// reached a number.
class CancellingUi : public kx::testing::FakeHostUi {
public:
    explicit CancellingUi(int32_t at) : at_(at) {}
    void ProcessMessages() override {
        FakeHostUi::ProcessMessages();
        // The base turn runs first; from the turn where the counter has reached at_ onwards, the
        // flag is cleared.
        if (kx::MFConfigNumber >= at_) kx::GlobalVars.MFGenerateFlag = 0;
    }

private:
    int32_t at_;
};

// With 4 columns the fifth set is {1, 2}, after the four single columns. Writing stops there, and
// K keeps {1, 2} even though the sizes run on to 4.
TEST_F(Group2MultiFitTest, CancelStopsAtTheNextTestOfTheFlag) {
    CancellingUi cancel(5);
    columns(4, 4);
    EXPECT_TRUE(generate());
    const auto sets = written();
    ASSERT_EQ(sets.size(), 5u);
    EXPECT_EQ(sets.back(), (std::pair<int, ColumnSet>{5, {1, 2}}));
    EXPECT_EQ(kx::MFConfigNumber, 5);
    EXPECT_EQ(kx::GlobalVars.NTerms, 4);  // the loop over sizes goes on without testing the flag
    EXPECT_EQ(kx::GlobalVars.NKonsts, 4);
    EXPECT_EQ(kx::GlobalVars.K[0], 1);
    EXPECT_EQ(kx::GlobalVars.K[1], 2);
}

// Only configuration 1 falls in the range. The counter stops at 65537, so the flag is next tested
// 65536 numbers after the first.
TEST_F(Group2MultiFitTest, CancelIsSeenWhileCountingPastTheRange) {
    // 2^40 - 1 configurations: only a message turn among the unwritten ones lets the Cancel through.
    CancellingUi cancel(2);
    columns(40, 40);
    kx::MFConfigNumberFirst = 1;
    kx::MFConfigNumberLast = 1;
    EXPECT_TRUE(generate());
    EXPECT_EQ(written().size(), 1u);
    EXPECT_EQ(kx::MFConfigNumber, 1 + 65536);
}

// Of the 15 sets, only three fit below INT32_MAX. The counter stops there and the flag is cleared
// instead of the number going on past it.
TEST_F(Group2MultiFitTest, CounterNeverOverflows) {
    columns(4, 4);
    kx::MFConfigNumberFirst = INT32_MAX - 2;
    kx::MFConfigNumberLast = INT32_MAX;
    EXPECT_TRUE(generate());
    EXPECT_EQ(written().size(), 3u);
    EXPECT_EQ(kx::MFConfigNumber, INT32_MAX);
    EXPECT_EQ(kx::GlobalVars.MFGenerateFlag, 0);
}

// The write fails after about 1000 lines. The result is one error box, LibError left at 0, the
// flag cleared, a counter between 100 and 4095, and no file left on disk.
TEST_F(Group2MultiFitTest, AFailingLineShowsOneBoxAndEndsTheGeneration) {
    columns(12, 12);  // 4095 lines, far beyond one block of the file
    kx::GlobalVars.MF_NTerms = 12;
    kx::AtomicFileWriter::FailWritesAfterForTesting(1000);
    EXPECT_TRUE(generate());
    EXPECT_EQ(kx::GlobalVars.LibError, 0);
    ASSERT_EQ(ui_.CallsOf("Error").size(), 1u);
    EXPECT_EQ(ui_.CallsOf("Error")[0].Text, "Error while writing to configuration file.");
    EXPECT_EQ(kx::GlobalVars.MFGenerateFlag, 0);
    EXPECT_GT(kx::MFConfigNumber, 100);
    EXPECT_LT(kx::MFConfigNumber, 4095);
    EXPECT_FALSE(std::filesystem::exists(kx::MultiFit_Configs_FileName));
}

TEST_F(Group2MultiFitTest, HostFailuresBecomeTheLibraryError) {
    // "at " and the failing address as 16 upper-case hexadecimal digits, then the line end.
    auto hasAddress = [](const std::string& msg) {
        // A match needs 21 characters from "at ": the 3 of it, 16 hexadecimal digits and CR LF at
        // offset 19. The size test comes first, so compare never starts past the end.
        for (std::size_t at = msg.find("at "); at != std::string::npos; at = msg.find("at ", at + 1)) {
            if (msg.size() < at + 21 || msg.compare(at + 19, 2, "\r\n") != 0) continue;
            if (std::all_of(msg.begin() + static_cast<std::ptrdiff_t>(at + 3), msg.begin() + static_cast<std::ptrdiff_t>(at + 19),
                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }))
                return true;
        }
        return false;
    };
    // Runs only where the full device exists; the rest of the test does not depend on it.
    if (std::filesystem::exists("/dev/full")) {
        // Appending to a full device: the flush after the first configuration fails.
        kx::MultiFit_Configs_FileName = "/dev/full";
        // Any confirmation the host asks for is answered Yes, so the run reaches the write.
        ui_.AnswerVerify(kx::mrYes);
        columns(3, 3);
        generate();
        EXPECT_EQ(kx::GlobalVars.LibError, 1);
        const std::string msg = kx::WstrToUtf8(kx::GlobalVars.LibErrorMsg);
        EXPECT_NE(msg.find("/dev/full"), std::string::npos) << msg;
        EXPECT_TRUE(hasAddress(msg)) << msg;
        // The failure ends the run after configuration 1.
        EXPECT_EQ(kx::MFConfigNumber, 1);
        kx::MultiFit_Configs_FileName = (config_ / "configs.fmc").string();
        ui_.ClearCalls();
    }
    // Counts beyond the arrays: the module's own and those the host writes.
    for (const auto& [mfNKonsts, mfNTerms] : {std::pair{500, 2}, std::pair{3, 127}}) {
        std::filesystem::remove(kx::MultiFit_Configs_FileName);
        columns(3, mfNKonsts);
        kx::GlobalVars.MF_NTerms = mfNTerms;
        kx::GlobalVars.MFGenerateFlag = 1;
        generate();
        EXPECT_EQ(kx::GlobalVars.LibError, 1);
        const std::string msg = kx::WstrToUtf8(kx::GlobalVars.LibErrorMsg);
        EXPECT_NE(msg.find(std::to_string(mfNKonsts == 500 ? 500 : 127)), std::string::npos) << msg;
        EXPECT_TRUE(hasAddress(msg)) << msg;
    }
}

}  // namespace
}  // namespace grp1program
