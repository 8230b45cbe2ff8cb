#pragma once

// Shared set-up of the fit tests: the analysis state, a scripted user interface, a C++ model module hooked
// in front of the wrappers, data loading and a RunFit call with the record's fields.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/testing/FakeHostUi.h"
#include "fitting/FitDriver.h"
#include "fitting/ModuleHost.h"

namespace kx::testing {

// The models of the C++ test module serve the numbers TestFtnFirst.. and are set per test.
inline constexpr int32_t TestFtnFirst = 500;
inline constexpr int32_t TestFtnLast = 520;

struct TestModels {
    using Model = std::function<Extended(int32_t FtnNum, const Extended* X, Extended* P)>;
    using Derivs = std::function<void(int32_t FtnNum, const Extended* X, Extended* P, Extended* D)>;
    static inline Model model;
    static inline Derivs derivs;
    static inline long evaluations = 0;
    static inline long derivativeCalls = 0;

    static int32_t FTN(int32_t FtnNum, const int32_t*, const kxl_ext* X, const kxl_ext*, kxl_ext* P, kxl_ext* Y)
    {
        ++evaluations;
        *Y = model ? model(FtnNum, X, P) : 0;
        return KXL_S_OK;
    }
    static int32_t Derivatives(int32_t FtnNum, const int32_t*, const kxl_ext* X, const kxl_ext*, kxl_ext* P,
                               kxl_ext* D)
    {
        ++derivativeCalls;
        if (derivs) derivs(FtnNum, X, P, D);
        return KXL_S_OK;
    }
};

inline void AddTestModule()
{
    auto item = std::make_unique<TkxlFtnModulesItem>();
    item->FileName = "/test/models.kxl";
    item->FtnFirstNum = TestFtnFirst;
    item->FtnLastNum = TestFtnLast;
    item->EntryFTN = TestModels::FTN;
    item->EntryAnalyticalDerivatives = TestModels::Derivatives;
    FtnModules.Add(item);
    TestModels::model = nullptr;
    TestModels::derivs = nullptr;
    TestModels::evaluations = 0;
    TestModels::derivativeCalls = 0;
}

// One X column, Y and SigmaY (1 when not given) as points 1..n, the fit range all of them.
inline void LoadData(const std::vector<Extended>& x, const std::vector<Extended>& y,
                     const std::vector<Extended>& sigma = {})
{
    const auto n = static_cast<int32_t>(x.size());
    if (n > GlobalVars.MaxPts) RecreateDataTables(n, GlobalVars.MaxNC);
    GlobalVars.NC = 3;
    GlobalVars.NIV = 1;
    GlobalVars.NPts = n;
    GlobalVars.FirstPt = 1;
    GlobalVars.LastPt = n;
    SetColName(1, "X");
    SetColName(2, "Y");
    SetColName(3, "SigmaY");
    for (int32_t i = 1; i <= n; ++i) {
        SetX(i, 1, x[i - 1]);
        SetY(i, y[i - 1]);
        SetSigmaY(i, sigma.empty() ? 1 : sigma[i - 1]);
    }
}

// RunFit with the record's fields and the fit globals, as the single analysis calls it.
inline bool RunFitFromRecord(bool displayStatus = false)
{
    kxl_global_vars& g = GlobalVars;
    return RunFit(nullptr, nullptr, nullptr, TVarExtValues(g.P), TVarExtValues(g.PDev), g.ConstrainParameters != 0,
                  TExtValues(g.PLL), TExtValues(g.PUL), ChiSquare, FitVariance, TerminationCriterion, FitIterations,
                  TExtValues(g.K), g.NTerms, g.FirstPt, g.LastPt, g.NPts, WeightingMode, g.MaxIters, AnalysisMethod,
                  displayStatus);
}

inline Extended& P(int32_t j) { return GlobalVars.P[j - 1]; }
inline Extended& PDev(int32_t j) { return GlobalVars.PDev[j - 1]; }

// A fixture with the analysis state, the fake interface and the C++ test module.
class FitFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupAnalysisState();
        StartupModuleHost();
        AddTestModule();
        GlobalVars.AnalyticalPartials = 1;
    }
    void TearDown() override
    {
        FitCleanup();
        ShutdownModuleHost();
        ShutdownAnalysisState();
    }
    std::vector<int64_t> Progress() const
    {
        std::vector<int64_t> out;
        for (const auto& c : ui.CallsOf("StatusProgress")) out.push_back(c.LParam);
        return out;
    }
    std::vector<std::string> Texts(const std::string& kind) const
    {
        std::vector<std::string> out;
        for (const auto& c : ui.CallsOf(kind)) out.push_back(c.Text);
        return out;
    }
    FakeHostUi ui;
};

}  // namespace kx::testing
