// Group1Program.h - the built Mdul001.kxl loaded by the program's own module host, with the program's
// routine table behind it, the scripted user interface in front and a scratch configuration folder for
// KxSelFtn.cfg: the set-up dialogues and the estimates of group 1 end to end.
#ifndef KX_MODULES_BASIC_TESTS_GROUP1PROGRAM_H
#define KX_MODULES_BASIC_TESTS_GROUP1PROGRAM_H

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/IniFile.h"
#include "core/WideText.h"
#include "core/testing/FakeHostUi.h"
#include "fitting/ExportWrappers.h"
#include "fitting/HostTable.h"
#include "fitting/ModuleHost.h"
#include "fitting/SelectFtn.h"

namespace grp1program {

// One scripted answer of a set-up dialogue: a number (nullopt: Cancel), or a Yes/No box result.
struct Answer {
    bool confirm = false;
    std::optional<long double> value;
    int32_t result = 0;
};
inline Answer Num(long double v) { return {false, v, 0}; }
inline Answer Cancel() { return {false, std::nullopt, 0}; }
inline Answer Box(int32_t r) { return {true, std::nullopt, r}; }

// An integer prompt as the dialogue shows it.
struct Prompt {
    std::string text;
    long double min, max, start;
};

inline const std::string kBackground = "Number of terms in background polynomial";

// What the estimate tests put into every P before a call, to see which ones the module writes.
constexpr long double kUntouched = -123.25L;

class Group1ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        config_ = std::filesystem::path(::testing::TempDir()) / ("kx-grp1-" + std::to_string(::getpid()));
        std::filesystem::remove_all(config_);
        std::filesystem::create_directories(config_);
        ::setenv("KURVEX_CONFIG_DIR", config_.c_str(), 1);
        kx::StartupAnalysisState();
        kx::StartupModuleHost();
        kx::ModuleFolder = std::filesystem::path(KX_MDUL001_PATH).parent_path().string() + "/";
        kx::LoadFtnModules();
        ASSERT_EQ(kx::FtnModules.Count(), 1);
        kx::CurFtnIsLinear = false;
        kx::CheckSortedBeforeInitialEstimates = false;
        kx::MonteCarloRunning = false;
        kx::MultiFitRunning = false;
    }
    void TearDown() override {
        kx::ShutdownModuleHost();
        kx::ShutdownAnalysisState();
        kx::CheckSortedBeforeInitialEstimates = true;
        ::unsetenv("KURVEX_CONFIG_DIR");
        std::filesystem::remove_all(config_);
    }

    // SelectFTN on the record's own fields, with the record's NC.
    void select(int32_t FtnNum) {
        kxl_global_vars& g = kx::GlobalVars;
        kx::SelectFTN(FtnNum, g.NC, g.NFVS, g.NTerms, g.NKonsts, g.FVS, g.NIV, g.K, g.PNames, g.KNames, g.PLL,
                      g.PUL, g.MF_NFVS, g.MF_NKonsts, g.MF_NTerms, g.MF_NIV, g.ConstrainParameters);
    }

    // Scripts the answers of the next dialogue and forgets the calls so far.
    void script(const std::vector<Answer>& answers) {
        for (const Answer& a : answers) {
            if (a.confirm) ui_.AnswerConfirm(a.result);
            else if (a.value) ui_.AnswerInput(*a.value);
            else ui_.CancelInput();
        }
        ui_.ClearCalls();
    }

    // The integer prompts shown since the last script(), in order, with their texts, bounds and start values.
    void expectPrompts(const std::vector<Prompt>& prompts) {
        const auto asked = ui_.CallsOf("InputInteger");
        ASSERT_EQ(asked.size(), prompts.size());
        for (std::size_t i = 0; i < asked.size(); ++i) {
            EXPECT_EQ(asked[i].Text, prompts[i].text);
            EXPECT_EQ(asked[i].Min, prompts[i].min) << i;
            EXPECT_EQ(asked[i].Max, prompts[i].max) << i;
            EXPECT_EQ(asked[i].Value, prompts[i].start) << i;
        }
    }

    // The counts, FVS(1), FVS(2) and parameter names a set-up left in the record.
    static void expectSetUp(int32_t nterms, int32_t nkonsts, int32_t niv, int32_t fvs1, int32_t fvs2,
                            const std::vector<std::string>& names) {
        const kxl_global_vars& g = kx::GlobalVars;
        EXPECT_EQ(g.NTerms, nterms);
        EXPECT_EQ(g.NKonsts, nkonsts);
        EXPECT_EQ(g.NIV, niv);
        EXPECT_EQ(g.FVS[0], fvs1);
        EXPECT_EQ(g.FVS[1], fvs2);
        EXPECT_EQ(pnames(static_cast<int>(names.size())), names);
    }

    static std::string pname(int i) { return kx::WstrToUtf8(kx::GlobalVars.PNames[i - 1]); }
    static std::string kname(int i) { return kx::WstrToUtf8(kx::GlobalVars.KNames[i - 1]); }
    static std::vector<std::string> pnames(int n) {
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i) out.push_back(pname(i));
        return out;
    }

    // Points 1..n with X1 and Y; NC 3.
    static void setData(const std::vector<long double>& x, const std::vector<long double>& y) {
        kxl_global_vars& g = kx::GlobalVars;
        g.NC = 3;
        g.NPts = static_cast<int32_t>(y.size());
        for (std::size_t i = 0; i < y.size(); ++i) {
            kx::SetX(static_cast<int32_t>(i + 1), 1, x[i]);
            kx::SetY(static_cast<int32_t>(i + 1), y[i]);
        }
        g.FirstPt = 1;
        g.LastPt = g.NPts;
    }

    std::filesystem::path config_;
    kx::testing::FakeHostUi ui_;
};

// The program with every P at kUntouched before each test, for the automatic estimates.
class EstimatesProgramTest : public Group1ProgramTest {
protected:
    void SetUp() override {
        Group1ProgramTest::SetUp();
        resetP();
    }
    static void resetP() {
        for (kxl_ext& p : kx::GlobalVars.P) p = kUntouched;
    }
    // kxl_AutoEstimates with the record's FVS and K over FirstPt..LastPt; the first line of the module's error,
    // empty without one.
    std::string autoEstimates(int32_t FtnNum, int32_t NTerms, int32_t NKonsts) {
        kxl_global_vars& g = kx::GlobalVars;
        std::string error;
        try {
            kx::FtnAutoEstimates(FtnNum, g.NC, g.ColNames, g.FVS, NTerms, NKonsts, 1, g.K, g.FirstPt, g.LastPt,
                                 g.P);
        } catch (const kx::LibraryError& e) {
            error = e.what();
            error = error.substr(0, error.find("\r\n"));
        }
        EXPECT_EQ(kx::HostVectorCount(), 0u) << "function " << FtnNum;
        return error;
    }
    static long double P(int k) { return kx::GlobalVars.P[k - 1]; }
    static bool untouched(int from, int to) {
        for (int k = from; k <= to; ++k)
            if (P(k) != kUntouched) return false;
        return true;
    }
};

}  // namespace grp1program

#endif  // KX_MODULES_BASIC_TESTS_GROUP1PROGRAM_H
