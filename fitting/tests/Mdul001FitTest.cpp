// Fits through the models of Mdul001: recovery of the generating parameters from fixed-seed noisy data, and
// the step's two orders of derivatives (module first with only the remaining differences, or every
// difference first with the module on top), which must give the same fits bit for bit.

#include <gtest/gtest.h>

#include <algorithm>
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

// The model of a set-up in closed form with its exact Jacobian, for deviations computed apart from the
// engine: D receives dY/dP.
struct ExactModel {
    int32_t ftn;
    Extended (*f)(Extended x, const Extended* p, Extended* d);
};

constexpr Extended FourLn2 = 2.7725887222397812376689284858327063L;

const ExactModel exactModels[] = {
    {1,
     [](Extended x, const Extended* p, Extended* d) {
         const Extended e = std::exp(-p[1] * x);
         d[0] = e;
         d[1] = -p[0] * x * e;
         d[2] = 1;
         return p[0] * e + p[2];
     }},
    {5,
     [](Extended x, const Extended* p, Extended* d) {
         const Extended u = (x - p[1]) / p[2];
         const Extended g = std::exp(-FourLn2 * u * u);
         d[0] = g;
         d[1] = p[0] * g * 2 * FourLn2 * u / p[2];
         d[2] = p[0] * g * 2 * FourLn2 * u * u / p[2];
         d[3] = 1;
         d[4] = x;
         return p[0] * g + p[3] + p[4] * x;
     }},
    {9,
     [](Extended x, const Extended* p, Extended* d) {
         // The module raises to the exponent rounded to double.
         const Extended xp = std::pow(std::fabs(x), static_cast<Extended>(static_cast<double>(p[1])));
         d[0] = xp;
         d[1] = p[0] * xp * std::log(std::fabs(x));
         d[2] = 1;
         return p[0] * xp + p[2];
     }},
    {20,
     [](Extended x, const Extended* p, Extended* d) {
         const Extended e = std::exp(p[0] * x + p[1] * x * x);
         d[0] = x * e;
         d[1] = x * x * e;
         return e - 1;
     }},
};

// sqrt(diag(inverse(J'J)) * S / (m - n)) at P, by Gauss-Jordan elimination with partial pivoting.
std::vector<Extended> ExactDeviations(const ExactModel& model, int32_t n)
{
    const int32_t m = GlobalVars.NPts;
    std::vector<std::vector<Extended>> a(n, std::vector<Extended>(2 * n, 0));
    Extended s = 0;
    Extended d[8];
    for (int32_t i = 1; i <= m; ++i) {
        const Extended r = GetY(i) - model.f(GetX(i, 1), GlobalVars.P, d);
        s += r * r;
        for (int32_t j = 0; j < n; ++j)
            for (int32_t k = 0; k < n; ++k) a[j][k] += d[j] * d[k];
    }
    for (int32_t j = 0; j < n; ++j) a[j][n + j] = 1;
    for (int32_t c = 0; c < n; ++c) {
        int32_t piv = c;
        for (int32_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
        std::swap(a[c], a[piv]);
        const Extended q = a[c][c];
        for (Extended& v : a[c]) v /= q;
        for (int32_t r = 0; r < n; ++r) {
            if (r == c) continue;
            const Extended f = a[r][c];
            for (int32_t k = 0; k < 2 * n; ++k) a[r][k] -= f * a[c][k];
        }
    }
    std::vector<Extended> dev;
    for (int32_t j = 0; j < n; ++j) dev.push_back(std::sqrt(a[j][n + j] * s / (m - n)));
    return dev;
}

TEST_F(Mdul001FitTest, NlsRecoversGeneratingParametersWithTheDeviationsAtTheSolution)
{
    const ModelSetup setups[] = {
        {1, 1, 0, 1, 0, {10, 0.5L, 1}, 0, 10},             // exponential, one background term
        {5, 1, 0, 0, 0, {10, 5, 2, 1, 0.2L}, 0, 10},       // Gaussian on a linear background
        {9, 1, 0, 0, 0, {2, 1.5L, 3}, 0.5L, 10},           // power curve with offset
        {20, 0, 0, 1, 2, {0.8L, -0.1L}, 0.1L, 6},          // boiling curve
    };
    // The program's default criterion and a tight one, from two starts: the fits end at different points
    // and lambdas, and the deviations are those of the undamped matrix at the final P every time.
    for (const ModelSetup& s : setups) {
        const ExactModel& exact = *std::find_if(std::begin(exactModels), std::end(exactModels),
                                                [&](const ExactModel& e) { return e.ftn == s.ftn; });
        Generate(s, 60, 0.05L, 2024 + s.ftn);
        for (const Extended criterion : {1e-5L, 1e-10L}) {
            for (const Extended factor : {0.9L, 1.2L}) {
                SCOPED_TRACE(::testing::Message() << "function " << s.ftn << " criterion "
                                                  << static_cast<double>(criterion) << " start x"
                                                  << static_cast<double>(factor));
                TerminationCriterion = criterion;
                Start(s, factor);
                ui.ClearCalls();
                ASSERT_TRUE(RunFitFromRecord());
                EXPECT_TRUE(ui.CallsOf("Error").empty());
                const int32_t n = GlobalVars.NTerms;
                const std::vector<Extended> dev = ExactDeviations(exact, n);
                for (int32_t j = 1; j <= n; ++j) {
                    const Extended truth = s.truth[j - 1];
                    EXPECT_NEAR(static_cast<double>(PDev(j) / dev[j - 1]), 1, 1e-3) << "PDev" << j;
                    EXPECT_LE(std::fabs(P(j) - truth), 3 * PDev(j))
                        << "P" << j << " = " << static_cast<double>(P(j)) << " +- " << static_cast<double>(PDev(j));
                }
            }
        }
    }
}

TEST_F(Mdul001FitTest, LinearFitOfEqualExponentsIsTheMinimumNormSolution)
{
    // Function 12 with exponents (1, 1, 0): Y = P1 |X| + P2 |X| + P3. The slope is shared equally.
    const ModelSetup line{11, 0, 1, 0, 0, {1, 3}, 1, 10};
    Generate(line, 30, 0.1L, 5);
    GlobalVars.FtnNum = 12;
    GlobalVars.NTerms = 3;
    GlobalVars.K[0] = 1;
    GlobalVars.K[1] = 1;
    GlobalVars.K[2] = 0;
    AnalysisMethod = 2;
    ASSERT_TRUE(RunFitFromRecord());
    const Extended p1 = P(1), p2 = P(2), p3 = P(3);
    const Extended d1 = PDev(1), d3 = PDev(3);
    // The same data as a straight line (function 11, exponents 0 and 1: P1 + P2 X).
    GlobalVars.FtnNum = 11;
    GlobalVars.NTerms = 2;
    ASSERT_TRUE(RunFitFromRecord());
    EXPECT_NEAR(static_cast<double>((p1 + p2) / P(2)), 1, 1e-15);
    EXPECT_NEAR(static_cast<double>(p1 / p2), 1, 1e-15);
    EXPECT_NEAR(static_cast<double>(p3 / P(1)), 1, 1e-15);
    // The intercept's deviation as the line's, but for the degrees of freedom (27 against 28).
    EXPECT_NEAR(static_cast<double>(d3 / PDev(1)), std::sqrt(28.0 / 27.0), 1e-12);
    EXPECT_GT(d1, 0);
    EXPECT_LT(d1, PDev(2));
}

// ---- the module's own estimates -------------------------------------------------------------------------

TEST_F(Mdul001FitTest, FitsFromTheModulesOwnEstimates)
{
    // Noise-free data from known parameters over set-ups like the module's examples; the estimates of
    // FtnAutoEstimates start the fit (nls, or lls for the linear functions). Served: the parameters come
    // back to 1e-6. Known limits of the estimates (not of the fit) are listed and only printed: the waves
    // (22, 23) over more than a period, whose angle line cannot tell the frequency from the phase, and the
    // saturating exponentials (25, 26), whose rate estimate -ln|Y(L)| / X(L) is negative once Y(L) > 1.
    struct Case {
        ModelSetup s;
        bool served;
    };
    const Case cases[] = {
        {{1, 1, 0, 1, 0, {10, 0.5L, 1}, 0, 10}, true},
        {{2, 1, 0, 1, 0, {1, 5, 0.3L}, 0, 10}, true},
        {{3, 0, 0, 0, 0, {0.5L}, 1, 10}, true},
        {{4, 1, 0, 0, 0, {1, 0.5L, 5}, 0, 10}, true},
        {{5, 1, 0, 0, 0, {10, 5, 2, 1, 0.2L}, 0, 10}, true},
        {{6, 0, 0, 0, 0, {10, 5, 2, 1}, 0, 10}, true},
        {{7, 0, 0, 0, 0, {4, 100, 1}, 0, 15}, true},
        {{8, 1, 1, 0, 0, {1, 2}, 0, 10}, true},
        {{9, 1, 0, 0, 0, {2, 1.5L, 3}, 0.5L, 10}, true},
        {{10, 1, 1, 0, 0, {1, 0.5L, 0.2L}, 0, 5}, true},
        {{11, 0, 2, 0, 0, {1, 2, 0.5L}, -3, 3}, true},
        {{12, 0, 0, 0, 1, {1, 2}, 0, 10}, true},
        {{13, 0, 0, 0, 0, {1, 2}, 0, 10}, true},
        {{14, 0, 0, 0, 0, {1, 0.5L, 2}, 1, 10}, true},
        {{15, 0, 0, 0, 0, {1, 2, 0.5L}, 1, 10}, true},
        {{16, 0, 0, 0, 0, {5, 0.5L, 1}, 0, 10}, true},
        {{17, 0, 0, 0, 0, {5, 0.5L, 1}, 0, 10}, true},
        {{18, 0, 0, 0, 0, {5, 2, 1}, 0.1L, 10}, true},
        {{19, 0, 0, 0, 0, {5, 2, 1}, 0.1L, 10}, true},
        {{20, 0, 0, 1, 2, {0.8L, -0.1L}, 0.1L, 6}, true},
        {{21, 0, 0, 0, 0, {0.5L, 0.1L, 1, 2}, 0.1L, 3}, true},
        {{22, 1, 0, 0, 0, {2, 1.5L, 0.5L}, 0, 10}, false},
        {{23, 1, 0, 0, 0, {2, 1.5L, 0.5L}, 0, 10}, false},
        {{24, 0, 0, 1, 0, {3}, 0, 10}, true},
        {{25, 1, 0, 0, 0, {0.1L, 5, 0.5L}, 0, 10}, false},
        {{26, 1, 0, 0, 0, {5, 0.5L}, 0, 10}, false},
    };
    std::printf("function: parameters back from the module's estimates\n");
    for (const Case& c : cases) {
        const ModelSetup& s = c.s;
        SCOPED_TRACE(::testing::Message() << "function " << s.ftn);
        Generate(s, 40, 0, 1);
        const auto n = static_cast<int32_t>(s.truth.size());
        for (int32_t j = 1; j <= KXL_NVALS; ++j) P(j) = 0;
        ui.ClearCalls();
        FtnAutoEstimates(s.ftn, GlobalVars.NC, TColNames(GlobalVars.ColNames), TIntValues(GlobalVars.FVS), n,
                         GlobalVars.NKonsts, 1, TExtValues(GlobalVars.K), 1, GlobalVars.NPts, TVarExtValues(GlobalVars.P));
        AnalysisMethod = GetFtnIsLinear(s.ftn) ? 2 : 0;
        ui.AnswerConfirm(mrNo);  // a limit may run into MaxIters
        // A fit that reaches the data exactly ends with the near-zero message, by design.
        bool back = RunFitFromRecord() || Texts("Error") == std::vector<std::string>{rscerrchisqrnearzero};
        for (int32_t j = 1; j <= n; ++j) back = back && std::fabs(P(j) / s.truth[j - 1] - 1) < 1e-6L;
        std::printf("  %2d: %s%s\n", s.ftn, back ? "yes" : "no", c.served ? "" : " (a known limit of the estimates)");
        if (c.served) {
            EXPECT_TRUE(back);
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
    // some or none of the entries (and, for function 1 without background, one past NTerms). The fit is
    // also the same bits when the host routines keep the module's flags aside during its evaluations.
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

    // asAnyModule: the module is called as any other: the host routines keep its flags aside, instead of
    // leaving them to the module's own tests during its evaluations, and its evaluations get copies of FVS,
    // X and K instead of the caller's arrays.
    auto fit = [&](const ModelSetup& s, const Run& r, bool skip, bool asAnyModule = false) {
        TkxlFtnModulesItem& module = FtnModules[FindFtnModule(s.ftn)];
        module.EvaluationsTestFlags = module.EvaluationsReadArgumentsInPlace = !asAnyModule;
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
        module.EvaluationsTestFlags = module.EvaluationsReadArgumentsInPlace = true;
        return out;
    };
    auto expectSameFit = [](const FitResult& a, const FitResult& b) {
        EXPECT_EQ(a.ok, b.ok);
        EXPECT_EQ(a.iterations, b.iterations);
        EXPECT_EQ(a.messages, b.messages);
        EXPECT_TRUE(SameBits(a.chi, b.chi)) << static_cast<double>(a.chi) << " " << static_cast<double>(b.chi);
        EXPECT_TRUE(SameBits(a.variance, b.variance));
        for (int32_t j = 0; j < KXL_NVALS; ++j) {
            EXPECT_TRUE(SameBits(a.p[j], b.p[j])) << "P" << j + 1;
            EXPECT_TRUE(SameBits(a.pdev[j], b.pdev[j])) << "PDev" << j + 1;
        }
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
            expectSameFit(a, b);
            expectSameFit(fit(s, r, true, true), b);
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
