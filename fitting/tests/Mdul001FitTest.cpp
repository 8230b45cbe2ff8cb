// Fits through the models of Mdul001: recovery of the generating parameters from fixed-seed noisy data, and
// the step's two orders of derivatives (module first with only the remaining differences, or every
// difference first with the module on top), which must give the same fits bit for bit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fitting/ExportWrappers.h"
#include "fitting/LevenbergMarquardt.h"
#include "fitting/tests/FitTestSupport.h"

namespace kx::testing {
namespace {

#ifdef KX_MDUL001

// Calls of the module's model and derivative entries.
struct ModuleCounts {
    static inline long ftn = 0;
    static inline long derivs = 0;
    static inline kxl_FTN_fn realFTN = nullptr;
    static inline kxl_AnalyticalDerivatives_fn realDerivs = nullptr;
    static int32_t FTN(int32_t f, const int32_t* fvs, const kxl_ext* x, const kxl_ext* k, kxl_ext* p, kxl_ext* y)
    {
        ++ftn;
        return realFTN(f, fvs, x, k, p, y);
    }
    static int32_t Derivs(int32_t f, const int32_t* fvs, const kxl_ext* x, const kxl_ext* k, kxl_ext* p,
                          kxl_ext* d)
    {
        ++derivs;
        return realDerivs(f, fvs, x, k, p, d);
    }
};

// One model set-up: function, FVS1, FVS2, K1, K2, the generating parameters, the X range of the points.
struct ModelSetup {
    int32_t ftn, f1, f2;
    Extended k1, k2;
    std::vector<Extended> truth;
    Extended xlo, xhi;
};

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

class Mdul001FitTest : public FitFixture {
protected:
    void SetUp() override
    {
        FitFixture::SetUp();
        ModuleFolder = std::filesystem::path(KX_MDUL001).parent_path().string() + "/";
        LoadFtnModules();
        const int32_t idx = FindFtnModule(1);
        if (idx < 0 || GetFtnName(1).empty()) GTEST_SKIP() << "Mdul001 is not loaded";
        ModuleCounts::realFTN = FtnModules[idx].EntryFTN;
        ModuleCounts::realDerivs = FtnModules[idx].EntryAnalyticalDerivatives;
        FtnModules[idx].EntryFTN = ModuleCounts::FTN;
        FtnModules[idx].EntryAnalyticalDerivatives = ModuleCounts::Derivs;
        GlobalVars.MaxIters = 200;
        TerminationCriterion = 1e-10L;
        WeightingMode = 0;
        AnalysisMethod = 0;
        FitSkipsOverwrittenDifferences = true;
    }
    void TearDown() override
    {
        FitSkipsOverwrittenDifferences = true;
        FitFixture::TearDown();
    }

    void Use(const ModelSetup& s)
    {
        GlobalVars.FtnNum = s.ftn;
        GlobalVars.FVS[0] = s.f1;
        GlobalVars.FVS[1] = s.f2;
        GlobalVars.K[0] = s.k1;
        GlobalVars.K[1] = s.k2;
        GlobalVars.NTerms = static_cast<int32_t>(s.truth.size());
    }

    // n points evenly over the range, Y from the module at the generating parameters plus normal noise.
    void Generate(const ModelSetup& s, int32_t n, Extended noise, uint32_t seed)
    {
        Use(s);
        std::mt19937 gen(seed);
        std::normal_distribution<double> e(0, 1);
        std::array<Extended, KXL_NVALS> p{};
        std::array<Extended, KXL_NVALS> x{};
        std::vector<Extended> xs, ys;
        for (int32_t i = 0; i < n; ++i) {
            std::copy(s.truth.begin(), s.truth.end(), p.begin());
            x[0] = s.xlo + (s.xhi - s.xlo) * i / (n - 1);
            const Extended y = EvalFTN(s.ftn, TIntValues(GlobalVars.FVS), TExtValues(x), TExtValues(GlobalVars.K),
                                       TVarExtValues(p));
            xs.push_back(x[0]);
            ys.push_back(y + noise * e(gen));
        }
        LoadData(xs, ys);
    }

    void Start(const ModelSetup& s, Extended factor)
    {
        for (size_t j = 0; j < s.truth.size(); ++j) {
            P(static_cast<int32_t>(j + 1)) = s.truth[j] * factor;
            PDev(static_cast<int32_t>(j + 1)) = 0;
        }
    }
};

// ---- recovery -------------------------------------------------------------------------------------------

TEST_F(Mdul001FitTest, NlsRecoversGeneratingParametersWithinThreeDeviations)
{
    const ModelSetup setups[] = {
        {1, 1, 0, 1, 0, {10, 0.5L, 1}, 0, 10},             // exponential, one background term
        {5, 1, 0, 0, 0, {10, 5, 2, 1, 0.2L}, 0, 10},       // Gaussian on a linear background
        {9, 1, 0, 0, 0, {2, 1.5L, 3}, 0.5L, 10},           // power curve with offset
        {20, 0, 0, 1, 2, {0.8L, -0.1L}, 0.1L, 6},          // boiling curve
    };
    // The deviations come from the damped matrix of the last step. At 1e-10 the Gaussian's last step is one
    // that lambda, raised trial by trial, shrank until it changed nothing (accepted at an equal objective),
    // and its deviations are damped with it, some thousand times too small; 1e-6 stops before that.
    TerminationCriterion = 1e-6L;
    for (const ModelSetup& s : setups) {
        SCOPED_TRACE(::testing::Message() << "function " << s.ftn);
        Generate(s, 60, 0.05L, 2024 + s.ftn);
        Start(s, 0.9L);
        ui.ClearCalls();
        ASSERT_TRUE(RunFitFromRecord());
        EXPECT_TRUE(ui.CallsOf("Error").empty());
        for (int32_t j = 1; j <= GlobalVars.NTerms; ++j) {
            const Extended truth = s.truth[j - 1];
            EXPECT_GT(PDev(j), 0) << "P" << j;
            EXPECT_LE(std::fabs(P(j) - truth), 3 * PDev(j))
                << "P" << j << " = " << static_cast<double>(P(j)) << " +- " << static_cast<double>(PDev(j));
        }
    }
}

// ---- both orders of the derivatives ---------------------------------------------------------------------

struct FitResult {
    bool ok = false;
    std::array<Extended, KXL_NVALS> p{}, pdev{};
    Extended chi = 0, variance = 0;
    int32_t iterations = 0;
    std::vector<std::string> messages;
    long ftnCalls = 0, derivCalls = 0;
};

TEST_F(Mdul001FitTest, SkippingOverwrittenDifferencesChangesNoFit)
{
    // Every function of the module with analytical derivatives, in set-ups where the module writes all,
    // some or none of the entries (and, for function 1 without background, one past NTerms).
    const ModelSetup setups[] = {
        {1, 1, 0, 1, 0, {10, 0.5L, 1}, 0, 10},
        {1, 0, 0, 1, 0, {10, 0.5L}, 0, 10},
        {2, 1, 0, 1, 0, {1, 5, 0.3L}, 0, 10},
        {3, 0, 0, 0, 0, {0.5L}, 0.1L, 10},
        {4, 1, 0, 0, 0, {1, 0.5L, 5}, 0, 10},
        {5, 0, 0, 0, 0, {10, 5, 2, 1}, 0, 10},
        {6, 0, 0, 0, 0, {10, 5, 2, 1}, 0, 10},
        {7, 0, 0, 0, 0, {4, 100, 1}, 0, 15},
        {8, 1, 1, 0, 0, {1, 2}, 0, 10},
        {9, 0, 0, 0, 0, {2, 1.5L}, 0.5L, 10},
        {9, 1, 0, 0, 0, {2, 1.5L, 3}, 0.5L, 10},
        {10, 1, 1, 0, 0, {1, 0.5L, 0.2L}, 0, 5},
        {10, 2, 2, 0, 0, {1, 0.5L, 0.2L, 0.3L, 0.1L}, 0, 5},
        {11, 0, 2, 0, 0, {1, 2, 0.5L}, -3, 3},
        {13, 0, 0, 0, 0, {1, 2}, 0, 10},
        {14, 0, 0, 0, 0, {1, 0.5L, 2}, 1, 10},
        {15, 0, 0, 0, 0, {1, 2, 0.5L}, 1, 10},
        {16, 0, 0, 0, 0, {5, 0.5L, 1}, 0, 10},
        {17, 0, 0, 0, 0, {5, 0.5L, 1}, 0, 10},
        {18, 0, 0, 0, 0, {5, 2, 1}, 0.1L, 10},
        {19, 0, 0, 0, 0, {5, 2, 1}, 0.1L, 10},
        {20, 0, 0, 1, 2, {0.8L, -0.1L}, 0.1L, 6},
    };
    // nls from near and from farther off, nlad (with its restart), nls weighted by 1/Y^2.
    struct Run {
        int32_t method, weighting;
        Extended factor;
    };
    const Run runs[] = {{0, 0, 0.9L}, {0, 0, 1.3L}, {1, 0, 0.9L}, {0, -2, 1.1L}};

    auto fit = [&](const ModelSetup& s, const Run& r, bool skip) {
        Start(s, r.factor);
        ui.AnswerConfirm(mrNo);  // nlad may reach MaxIters
        AnalysisMethod = r.method;
        WeightingMode = r.weighting;
        FitSkipsOverwrittenDifferences = skip;
        ui.ClearCalls();
        ModuleCounts::ftn = ModuleCounts::derivs = 0;
        FitResult out;
        out.ok = RunFitFromRecord();
        std::copy(std::begin(GlobalVars.P), std::end(GlobalVars.P), out.p.begin());
        std::copy(std::begin(GlobalVars.PDev), std::end(GlobalVars.PDev), out.pdev.begin());
        out.chi = ChiSquare;
        out.variance = FitVariance;
        out.iterations = FitIterations;
        for (const auto& c : ui.Calls()) out.messages.push_back(c.Kind + ":" + c.Text);
        out.ftnCalls = ModuleCounts::ftn;
        out.derivCalls = ModuleCounts::derivs;
        return out;
    };

    long allCalls = 0, skipCalls = 0;
    int succeeded = 0, fits = 0;
    std::printf("model calls per fit, all differences first / module first (kxl_FTN + derivatives):\n");
    for (const ModelSetup& s : setups) {
        Generate(s, 40, 0.02L, 77 + s.ftn);
        long setupAll = 0, setupSkip = 0;
        for (const Run& r : runs) {
            SCOPED_TRACE(::testing::Message() << "function " << s.ftn << " FVS " << s.f1 << "/" << s.f2
                                              << " method " << r.method << " weighting " << r.weighting
                                              << " start x" << static_cast<double>(r.factor));
            const FitResult a = fit(s, r, false);
            const FitResult b = fit(s, r, true);
            ++fits;
            succeeded += a.ok;
            EXPECT_EQ(a.ok, b.ok);
            EXPECT_EQ(a.iterations, b.iterations);
            EXPECT_EQ(a.messages, b.messages);
            EXPECT_TRUE(SameBits(a.chi, b.chi)) << static_cast<double>(a.chi) << " " << static_cast<double>(b.chi);
            EXPECT_TRUE(SameBits(a.variance, b.variance));
            for (int32_t j = 0; j < KXL_NVALS; ++j) {
                EXPECT_TRUE(SameBits(a.p[j], b.p[j])) << "P" << j + 1;
                EXPECT_TRUE(SameBits(a.pdev[j], b.pdev[j])) << "PDev" << j + 1;
            }
            EXPECT_LE(b.ftnCalls, a.ftnCalls);
            EXPECT_EQ(a.derivCalls, b.derivCalls);
            setupAll += a.ftnCalls + a.derivCalls;
            setupSkip += b.ftnCalls + b.derivCalls;
        }
        std::printf("  function %2d FVS %d/%d: %8ld / %8ld  (%.0f%% saved)\n", s.ftn, s.f1, s.f2, setupAll, setupSkip,
                    100.0 * double(setupAll - setupSkip) / double(setupAll));
        allCalls += setupAll;
        skipCalls += setupSkip;
    }
    std::printf("  all: %ld / %ld (%.0f%% saved); %d of %d fits succeeded\n", allCalls, skipCalls,
                100.0 * double(allCalls - skipCalls) / double(allCalls), succeeded, fits);
    // The comparison means something only if most fits ran their course.
    EXPECT_GE(succeeded, fits * 3 / 4);
    EXPECT_LT(skipCalls, allCalls);
}

#endif

}  // namespace
}  // namespace kx::testing
