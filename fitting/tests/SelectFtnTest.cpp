/*
 * Tests SelectFTN against a fake function module whose dialogue entry records the caller's
 * variables and then applies a scripted answer. SetUp points the configuration folder at a
 * temporary folder named by the process id, starts the analysis state, and registers one module
 * serving function numbers 1 to 100 with FakeDialogue::Select as its dialogue entry. The tests
 * check several things in KxSelFtn.cfg: the stored section for a number seeds the dialogue, the
 * answer is written back in a fixed key order, and GlobalVars.PDev is cleared. They also check how
 * bad counts, a failing module status and failing file writes are handled.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/AnalysisState.h"
#include "core/AtomicFile.h"
#include "core/FileError.h"
#include "core/IniFile.h"
#include "core/testing/FakeHostUi.h"
#include "fitting/ExportWrappers.h"
#include "fitting/ModuleHost.h"
#include "fitting/SelectFtn.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using testing::FakeHostUi;

// The caller's variables of one SelectFTN call.
struct Args {
    // Arrays are sized like the module interface's buffers, KXL_NVALS values and KXL_NNAMES names.
    int32_t NFVS = 0, NTerms = 0, NKonsts = 0, NIV = 0;
    int32_t MF_NFVS = 0, MF_NKonsts = 0, MF_NTerms = 0, MF_NIV = 0;
    std::array<int32_t, KXL_NVALS> FVS{};
    std::array<Extended, KXL_NVALS> K{}, PLL{}, PUL{};
    std::array<kxl_wstr, KXL_NNAMES> PNames{}, KNames{};
    kxl_bool Constrain = 0;
};

// The module's dialogue: records what it was handed, then applies the script.
struct FakeDialogue {
    // Static members let the plain function pointer registered as the module entry reach the
    // test's state; SetUp resets calls, answer and status before each test.
    static inline int calls = 0;
    static inline Args seen;
    static inline std::function<void(Args&)> answer;
    static inline int32_t status = KXL_S_OK;

    // Copies every count, array and Constrain into an Args, lets the answer change that copy, and
    // copies it all back through the pointers; the two name arrays are neither read nor written.
    static int32_t Select(int32_t, int32_t, int32_t* NFVS, int32_t* NTerms, int32_t* NKonsts, int32_t* FVS,
                          int32_t* NIV, kxl_ext* K, kxl_wstr*, kxl_wstr*, kxl_ext* PLL, kxl_ext* PUL,
                          int32_t* MF_NFVS, int32_t* MF_NKonsts, int32_t* MF_NTerms, int32_t* MF_NIV,
                          kxl_bool* Constrain)
    {
        ++calls;
        Args s;
        s.NFVS = *NFVS, s.NTerms = *NTerms, s.NKonsts = *NKonsts, s.NIV = *NIV;
        s.MF_NFVS = *MF_NFVS, s.MF_NKonsts = *MF_NKonsts, s.MF_NTerms = *MF_NTerms, s.MF_NIV = *MF_NIV;
        std::copy(FVS, FVS + KXL_NVALS, s.FVS.begin());
        std::copy(K, K + KXL_NVALS, s.K.begin());
        std::copy(PLL, PLL + KXL_NVALS, s.PLL.begin());
        std::copy(PUL, PUL + KXL_NVALS, s.PUL.begin());
        s.Constrain = *Constrain;
        // `seen` holds what the dialogue was handed, before the answer changes anything.
        seen = s;
        if (answer) answer(s);
        *NFVS = s.NFVS, *NTerms = s.NTerms, *NKonsts = s.NKonsts, *NIV = s.NIV;
        *MF_NFVS = s.MF_NFVS, *MF_NKonsts = s.MF_NKonsts, *MF_NTerms = s.MF_NTerms, *MF_NIV = s.MF_NIV;
        std::copy(s.FVS.begin(), s.FVS.end(), FVS);
        std::copy(s.K.begin(), s.K.end(), K);
        std::copy(s.PLL.begin(), s.PLL.end(), PLL);
        std::copy(s.PUL.begin(), s.PUL.end(), PUL);
        *Constrain = s.Constrain;
        return status;
    }
};

class SelectFtnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart, and remove_all clears anything left from an
        // earlier run.
        dir_ = fs::path(::testing::TempDir()) / ("kx-selftn-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ::setenv("KURVEX_CONFIG_DIR", dir_.c_str(), 1);
        StartupAnalysisState();
        FakeDialogue::calls = 0;
        FakeDialogue::answer = nullptr;
        FakeDialogue::status = KXL_S_OK;
        auto item = std::make_unique<TkxlFtnModulesItem>();
        item->FileName = "/m/fake.kxl";
        item->FtnFirstNum = 1;
        item->FtnLastNum = 100;
        item->EntrySelectFTN = FakeDialogue::Select;
        // The fake module serves numbers 1 to 100, so 150 in UnservedNumberTouchesNothing belongs
        // to no module.
        ASSERT_TRUE(FtnModules.Add(item));
    }
    void TearDown() override
    {
        // -1 turns off an injected write failure, so a failed test cannot leave it on for the next
        // one.
        AtomicFileWriter::FailWritesAfterForTesting(-1);
        UnloadFtnModules();
        ShutdownAnalysisState();
        ::unsetenv("KURVEX_CONFIG_DIR");
        fs::remove_all(dir_);
    }
    // Leaves out the last argument; the first test shows that this form clears GlobalVars.PDev.
    bool Select(int32_t FtnNum)
    {
        return SelectFTN(FtnNum, 3, s.NFVS, s.NTerms, s.NKonsts, s.FVS, s.NIV, s.K, s.PNames, s.KNames, s.PLL,
                         s.PUL, s.MF_NFVS, s.MF_NKonsts, s.MF_NTerms, s.MF_NIV, s.Constrain);
    }
    std::string File() const
    {
        std::ifstream in(dir_ / "KxSelFtn.cfg", std::ios::binary);
        std::stringstream t;
        t << in.rdbuf();
        return t.str();
    }
    void WriteFile(const std::string& text) const { std::ofstream(dir_ / "KxSelFtn.cfg") << text; }

    fs::path dir_;
    FakeHostUi ui_;
    Args s;
};

TEST_F(SelectFtnTest, FirstChoiceStartsFromTheCallerAndStoresEveryKeyInOrder)
{
    EXPECT_EQ(SelFtnFilePath(), (dir_ / "KxSelFtn.cfg").string());
    s.NFVS = 9;
    s.NTerms = 1;
    s.FVS[4] = 3;
    s.Constrain = 1;
    for (kxl_ext& d : GlobalVars.PDev) d = 0.5L;
    FakeDialogue::answer = [](Args& a) {
        a.NFVS = 2, a.NTerms = 2, a.NKonsts = 2, a.MF_NFVS = 4, a.MF_NKonsts = 5, a.MF_NTerms = 6, a.MF_NIV = 7;
        a.FVS = {};
        a.FVS[0] = -1;
        a.FVS[125] = 12;
        a.K[0] = 1.5L, a.K[1] = -0.25L;
        a.PLL[0] = -1, a.PUL[0] = 1, a.PLL[1] = -2, a.PUL[1] = 2;
        a.PLL[2] = -3;  // beyond NTerms: not stored
    };
    // With no file yet, the dialogue gets NFVS 0 in place of the caller's 9, but the caller's FVS
    // entries and Constrain.
    EXPECT_TRUE(Select(7));
    EXPECT_EQ(FakeDialogue::seen.NFVS, 0);
    EXPECT_EQ(FakeDialogue::seen.FVS[4], 3);
    EXPECT_EQ(FakeDialogue::seen.Constrain, 1);
    for (kxl_ext d : GlobalVars.PDev) ASSERT_EQ(d, 0);
    // Only non-zero FVS entries are stored, numbered from 1 (FVS[125] becomes FVS126); K, PLL and
    // PUL are stored only up to their counts, so PLL3 is left out.
    EXPECT_EQ(File(), "[7]\nMF_NFVS=4\nNFVS=2\nFVS1=-1\nFVS126=12\nMF_NKonsts=5\nNKonsts=2\nK1=1.5\nK2=-0.25\n"
                      "MF_NTerms=6\nNTerms=2\nPLL1=-1\nPUL1=1\nPLL2=-2\nPUL2=2\nConstrainParameters=1\n");
}

TEST_F(SelectFtnTest, TheStoredSectionSeedsTheNextDialogue)
{
    // Section 5 has a malformed K2, lacks PUL1, PLL2 and MF_NKonsts, and section 6 must survive
    // the rewrite of section 5.
    WriteFile("[5]\nMF_NFVS=3\nNFVS=2\nFVS2=8\nNKonsts=2\nK1=2.5\nK2=oops\nNTerms=2\nPLL1=-4\nPUL2=9\n"
              "ConstrainParameters=1\n[6]\nNTerms=1\n");
    s.MF_NFVS = 1, s.MF_NKonsts = 11, s.MF_NTerms = 12, s.NKonsts = 1, s.NTerms = 5;
    s.FVS[0] = 5;
    s.K[1] = 7;
    for (kxl_ext& v : s.PLL) v = 42;
    EXPECT_TRUE(Select(5));
    const Args& seen = FakeDialogue::seen;
    EXPECT_EQ(seen.MF_NFVS, 3);
    EXPECT_EQ(seen.NFVS, 2);
    // FVS1 is missing from the section and reads as 0 instead of the caller's 5.
    EXPECT_EQ(seen.FVS[0], 0);  // the whole array comes from the section
    EXPECT_EQ(seen.FVS[1], 8);
    EXPECT_EQ(seen.MF_NKonsts, 11);
    EXPECT_EQ(seen.NKonsts, 2);
    EXPECT_EQ(seen.K[0], 2.5L);
    EXPECT_EQ(seen.K[1], 7);  // not a number: the current value
    EXPECT_EQ(seen.MF_NTerms, 12);
    EXPECT_EQ(seen.NTerms, 2);
    EXPECT_EQ(seen.PLL[0], -4);
    // A missing lower limit becomes -MaxParamValue, and a missing upper limit becomes
    // +MaxParamValue.
    EXPECT_EQ(seen.PLL[1], -GlobalVars.MaxParamValue);
    EXPECT_EQ(seen.PUL[0], GlobalVars.MaxParamValue);
    EXPECT_EQ(seen.PUL[1], 9);
    EXPECT_EQ(seen.PLL[2], 42);  // beyond NTerms
    EXPECT_EQ(seen.Constrain, 1);

    // A dialogue that sets an option back to 0 no longer stores it; the other section stays.
    FakeDialogue::answer = [](Args& a) { a.FVS[1] = 0; };
    EXPECT_TRUE(Select(5));
    const TqvrIniFile ini(SelFtnFilePath());
    EXPECT_EQ(ini.ReadString("5", "FVS2", "none"), "none");
    EXPECT_EQ(ini.ReadInteger("6", "NTerms", 0), 1);
    // The caller's 99 must not reach the dialogue, because the stored section supplies the whole
    // FVS array and the missing FVS2 reads as 0.
    s.FVS[1] = 99;
    FakeDialogue::answer = nullptr;
    EXPECT_TRUE(Select(5));
    EXPECT_EQ(FakeDialogue::seen.FVS[1], 0);
}

TEST_F(SelectFtnTest, NoCountsNoIndexedKeys)
{
    s.NKonsts = 3;
    s.NTerms = 3;
    // With zero counts no FVS, K, PLL or PUL keys are written, only the counts and
    // ConstrainParameters.
    FakeDialogue::answer = [](Args& a) { a.NKonsts = 0, a.NTerms = 0; };
    EXPECT_TRUE(Select(41));
    EXPECT_EQ(File(), "[41]\nMF_NFVS=0\nNFVS=0\nMF_NKonsts=0\nNKonsts=0\nMF_NTerms=0\nNTerms=0\n"
                      "ConstrainParameters=0\n");
}

TEST_F(SelectFtnTest, UnservedNumberTouchesNothing)
{
    s.NFVS = 4;
    for (kxl_ext& d : GlobalVars.PDev) d = 0.5L;
    // An unserved number still returns true; it only resets the caller's NFVS, calls no dialogue,
    // writes no file and keeps PDev.
    EXPECT_TRUE(Select(150));
    EXPECT_EQ(s.NFVS, 0);
    EXPECT_EQ(FakeDialogue::calls, 0);
    EXPECT_FALSE(fs::exists(dir_ / "KxSelFtn.cfg"));
    EXPECT_EQ(GlobalVars.PDev[0], 0.5L);
}

// A set-up the user may still cancel: the deviations stay, the file is written as always.
TEST_F(SelectFtnTest, WithoutClearingDeviationsTheyStayAndTheFileIsWritten)
{
    for (kxl_ext& d : GlobalVars.PDev) d = 0.5L;
    FakeDialogue::answer = [](Args& a) { a.NTerms = 2; };
    EXPECT_TRUE(SelectFTN(3, 3, s.NFVS, s.NTerms, s.NKonsts, s.FVS, s.NIV, s.K, s.PNames, s.KNames, s.PLL, s.PUL,
                          s.MF_NFVS, s.MF_NKonsts, s.MF_NTerms, s.MF_NIV, s.Constrain, false));
    for (kxl_ext d : GlobalVars.PDev) ASSERT_EQ(d, 0.5L);
    EXPECT_NE(File().find("NTerms=2"), std::string::npos);
}

TEST_F(SelectFtnTest, NegativeStatusLeavesDeviationsAndFile)
{
    WriteFile("[3]\nNTerms=1\n");
    for (kxl_ext& d : GlobalVars.PDev) d = 0.5L;
    // A negative module status throws ModuleStatusError before PDev or the file is touched.
    FakeDialogue::status = KXL_E_UNEXPECTED;
    FakeDialogue::answer = [](Args& a) { a.NTerms = 2; };
    EXPECT_THROW(Select(3), ModuleStatusError);
    EXPECT_EQ(GlobalVars.PDev[0], 0.5L);
    EXPECT_EQ(File(), "[3]\nNTerms=1\n");
}

// A count outside 0..126 in the file stops the seeding there with one box; the dialogue runs and the
// section is written afresh.
TEST_F(SelectFtnTest, BadCountInTheFileStopsTheSeeding)
{
    // NFVS and K1 come before the bad NTerms and are seeded; NTerms and PLL1 come after it and
    // keep the caller's values.
    WriteFile("[9]\nMF_NFVS=2\nNFVS=1\nNKonsts=1\nK1=3\nNTerms=500\nPLL1=-7\n");
    s.NTerms = 2;
    s.PLL[0] = 5;
    EXPECT_TRUE(Select(9));
    const auto boxes = ui_.CallsOf("Error");
    ASSERT_EQ(boxes.size(), 1u);
    for (const std::string& part : {SelFtnFilePath(), std::string("NTerms=500"), std::string("[9]")})
        EXPECT_NE(boxes[0].Text.find(part), std::string::npos) << part << " in " << boxes[0].Text;
    EXPECT_EQ(FakeDialogue::seen.NFVS, 1);
    EXPECT_EQ(FakeDialogue::seen.K[0], 3);
    EXPECT_EQ(FakeDialogue::seen.NTerms, 2);
    EXPECT_EQ(FakeDialogue::seen.PLL[0], 5);
    // The section is written afresh from the dialogue's values, so NTerms becomes 2.
    EXPECT_EQ(TqvrIniFile(SelFtnFilePath()).ReadInteger("9", "NTerms", 0), 2);

    // A bad count in the first key stops the seeding at once, so the dialogue sees NFVS 0.
    WriteFile("[9]\nNFVS=-1\n");
    ui_.ClearCalls();
    EXPECT_TRUE(Select(9));
    EXPECT_EQ(ui_.CallsOf("Error").size(), 1u);
    EXPECT_EQ(FakeDialogue::seen.NFVS, 0);
}

// A count the module answers outside 0..126 is shown and nothing is stored.
TEST_F(SelectFtnTest, BadCountFromTheModuleIsNotStored)
{
    WriteFile("[9]\nNTerms=1\n");
    FakeDialogue::answer = [](Args& a) { a.NKonsts = 127; };
    EXPECT_TRUE(Select(9));
    EXPECT_EQ(ui_.CallsOf("Error").size(), 1u);
    EXPECT_EQ(File(), "[9]\nNTerms=1\n");
    // Nothing is stored, yet PDev is cleared, because the dialogue ran.
    for (kxl_ext d : GlobalVars.PDev) ASSERT_EQ(d, 0);
}

TEST_F(SelectFtnTest, FailingWriteReachesTheCaller)
{
    // 0 makes the first write fail; the error must name the file, and the dialogue has already run
    // once.
    AtomicFileWriter::FailWritesAfterForTesting(0);
    try {
        Select(4);
        ADD_FAILURE() << "no exception";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(SelFtnFilePath()), std::string::npos) << e.what();
    }
    EXPECT_EQ(FakeDialogue::calls, 1);
    AtomicFileWriter::FailWritesAfterForTesting(-1);
    // A file that cannot be read is passed over for the seeding; writing over it then fails.
    fs::create_directories(dir_ / "KxSelFtn.cfg");
    EXPECT_THROW(Select(4), FileError);
    EXPECT_EQ(FakeDialogue::calls, 2);
}

}  // namespace
}  // namespace kx
