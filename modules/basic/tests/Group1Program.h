// Group1Program.h - the built Mdul001.kxl loaded by the program's own module host, with the program's
// routine table behind it, the scripted user interface in front and a scratch configuration folder for
// KxSelFtn.cfg: the set-up dialogues and the estimates of group 1 end to end.
#ifndef KX_MODULES_BASIC_TESTS_GROUP1PROGRAM_H
#define KX_MODULES_BASIC_TESTS_GROUP1PROGRAM_H

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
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

}  // namespace grp1program

#endif  // KX_MODULES_BASIC_TESTS_GROUP1PROGRAM_H
