#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "core/HeaderCaptions.h"
#include "core/WideText.h"
#include "fitting/LevenbergMarquardt.h"
#include "fitting/LinearFit.h"
#include "fitting/PartialDerivatives.h"
#include "fitting/tests/FitTestSupport.h"

namespace kx::testing {
namespace {

constexpr int32_t Line = 500;        // Y = P1*X + P2
constexpr int32_t Saturation = 501;  // Y = P1*(1 - exp(-P2*X))
constexpr int32_t Ignores = 502;     // Y = P1*X; P2 is never read
constexpr int32_t Cliff = 503;       // see GettingLost below
constexpr int32_t Slope = 504;       // Y = P1*X
constexpr int32_t ZeroBasis = 505;   // Y = P1*X + P2*0 + P3
constexpr int32_t Decay = 506;       // Y = P1*exp(-P2*X), faulting where -P2*X > DecayLimit (see below)
constexpr int32_t Twice = 507;       // Y = P1*X + P2*(2*X): proportional basis functions

Extended CliffLimit = 0;

// How Decay faults beyond its limit: as a module reports an overflow (its library error), by a value
// whose square overflows the host's residual sum, or by a module error that is no floating-point fault.
enum class DecayFault { ModuleOverflow, HostOverflow, ModuleError };
DecayFault DecayFaults = DecayFault::ModuleOverflow;
Extended DecayLimit = 40;
bool DecayOnlyAtZero = false;  // faulting wherever P2 is not 0
long DecayFaultCount = 0;

Extended DecayModel(const Extended* X, const Extended* P)
{
    const bool inside = DecayOnlyAtZero ? P[1] == 0 : -P[1] * X[0] <= DecayLimit;
    if (inside) return P[0] * std::exp(-P[1] * X[0]);
    ++DecayFaultCount;
    if (DecayFaults == DecayFault::HostOverflow) return 1e4000L;
    GlobalVars.LibError = 1;
    SetWstr(GlobalVars.LibErrorMsg, DecayFaults == DecayFault::ModuleOverflow
                                        ? "Floating point overflow\r\nat 00001234\r\nin the Test function library"
                                        : "Range check error\r\nat 00001234\r\nin the Test function library");
    return 0;
}

Extended Models(int32_t f, const Extended* X, Extended* P)
{
    const Extended x = X[0];
    switch (f) {
        case Line: return P[0] * x + P[1];
        case Saturation: return P[0] * (1 - std::exp(-P[1] * x));
        case Ignores:
        case Slope: return P[0] * x;
        case Cliff:
            // The start (P1 = 0) is mediocre, a step that stays within CliffLimit is a perfect fit and every
            // larger one is far off; numeric differences see only the far side, the module gives dY/dP1 = X.
            if (P[0] == 0) return 1.5L * x;
            return std::fabs(P[0]) <= CliffLimit ? 2 * x : 1000 * x;
        case ZeroBasis: return P[0] * x + P[1] * 0 + P[2];
        case Decay: return DecayModel(X, P);
        case Twice: return P[0] * x + P[1] * (2 * x);
        default: return 0;
    }
}

void CliffDerivs(int32_t f, const Extended* X, Extended*, Extended* D)
{
    if (f == Cliff) D[0] = X[0];
}

// y = slope*x + intercept with fixed-seed noise of the given size.
void NoisyLine(int32_t n, Extended slope, Extended intercept, Extended noise, uint32_t seed = 7)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> e(0, 1);
    std::vector<Extended> x, y;
    for (int32_t i = 1; i <= n; ++i) {
        x.push_back(i);
        y.push_back(slope * i + intercept + noise * e(gen));
    }
    LoadData(x, y);
}

class FitEngineTest : public FitFixture {
protected:
    void SetUp() override
    {
        FitFixture::SetUp();
        TestModels::model = Models;
        TestModels::derivs = CliffDerivs;
        GlobalVars.MaxIters = 100;
        TerminationCriterion = 1e-10L;
        DecayFaults = DecayFault::ModuleOverflow;
        DecayLimit = 40;
        DecayOnlyAtZero = false;
        DecayFaultCount = 0;
    }
    void UseModel(int32_t f, int32_t nterms, int32_t method = 0)
    {
        GlobalVars.FtnNum = f;
        GlobalVars.NTerms = nterms;
        AnalysisMethod = method;
    }
};

// ---- derivatives of the step ---------------------------------------------------------------------------------

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

TEST_F(FitEngineTest, FitPartialsEqualNumericPartialsWithFewerEvaluations)
{
    // Saturation: the module knows dY/dP1 only, and writes an entry past NTerms as well.
    UseModel(Saturation, 2);
    TestModels::derivs = [](int32_t, const Extended* X, Extended* Pm, Extended* D) {
        D[0] = 1 - std::exp(-Pm[1] * X[0]);
        D[2] = 7;
    };
    std::array<Extended, KXL_NVALS> x{}, k{}, p{}, dev{}, numeric{}, fit{};
    const TIntValues fvs(GlobalVars.FVS);
    struct Case {
        Extended x, p1, p2;
        long saved;  // the evaluations of dY/dP1: 4 when it vanishes (the wider second step)
    };
    // P2 = 0 takes the absolute step and makes dY/dP1 = 0; a negative P2 makes both derivatives negative.
    const Case cases[] = {{2, 3, 0.5L, 2}, {0.5L, -1, 0, 4}, {1, 2, -0.3L, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<double>(c.x) << " " << static_cast<double>(c.p2));
        x[0] = c.x;
        p[0] = c.p1;
        p[1] = c.p2;
        TestModels::evaluations = 0;
        NumericPartials(Saturation, fvs, TExtValues(x), TExtValues(k), TVarExtValues(p), TExtValues(dev),
                        TVarExtValues(numeric));
        const long all = TestModels::evaluations;
        TestModels::evaluations = 0;
        fit.fill(-1);
        FitPartials(Saturation, fvs, TExtValues(x), TExtValues(k), TVarExtValues(p), TExtValues(dev),
                    TVarExtValues(fit));
        for (int32_t j = 0; j < KXL_NVALS; ++j) EXPECT_TRUE(SameBits(numeric[j], fit[j])) << "D" << j + 1;
        EXPECT_EQ(fit[2], 7);
        EXPECT_EQ(fit[3], 0);
        EXPECT_EQ(all - TestModels::evaluations, c.saved);
    }

    // Without AnalyticalPartials both are the differences alone.
    GlobalVars.AnalyticalPartials = 0;
    NumericPartials(Saturation, fvs, TExtValues(x), TExtValues(k), TVarExtValues(p), TExtValues(dev),
                    TVarExtValues(numeric));
    FitPartials(Saturation, fvs, TExtValues(x), TExtValues(k), TVarExtValues(p), TExtValues(dev),
                TVarExtValues(fit));
    for (int32_t j = 0; j < KXL_NVALS; ++j) EXPECT_TRUE(SameBits(numeric[j], fit[j])) << "D" << j + 1;
    EXPECT_EQ(fit[2], 0);
}

TEST_F(FitEngineTest, FitPartialsSkipAFaultingDifferenceAndRelayModuleErrors)
{
    // The model is NaN away from P1 = 1, so only a difference in P1 faults; the module supplies dY/dP1.
    UseModel(Line, 2);
    TestModels::model = [](int32_t, const Extended* X, Extended* Pm) {
        return Pm[0] == 1 ? Pm[0] * X[0] + Pm[1] : std::numeric_limits<Extended>::quiet_NaN();
    };
    TestModels::derivs = [](int32_t, const Extended* X, Extended*, Extended* D) { D[0] = X[0]; };
    std::array<Extended, KXL_NVALS> x{}, k{}, p{}, dev{}, d{};
    const TIntValues fvs(GlobalVars.FVS);
    x[0] = 3;
    p[0] = 1;
    p[1] = 2;
    EXPECT_THROW(NumericPartials(Line, fvs, TExtValues(x), TExtValues(k), TVarExtValues(p), TExtValues(dev),
                                 TVarExtValues(d)),
                 InvalidOpError);
    FitPartials(Line, fvs, TExtValues(x), TExtValues(k), TVarExtValues(p), TExtValues(dev), TVarExtValues(d));
    EXPECT_EQ(d[0], 3);
    EXPECT_NEAR(static_cast<double>(d[1]), 1, 1e-15);

    // A library error the module records is raised before any difference.
    TestModels::derivs = [](int32_t, const Extended*, Extended*, Extended*) {
        GlobalVars.LibError = 1;
        SetWstr(GlobalVars.LibErrorMsg, "no derivatives today");
    };
    TestModels::evaluations = 0;
    EXPECT_THROW(FitPartials(Line, fvs, TExtValues(x), TExtValues(k), TVarExtValues(p), TExtValues(dev),
                             TVarExtValues(d)),
                 LibraryError);
    EXPECT_EQ(TestModels::evaluations, 0);
}

// ---- Gauss-Jordan -------------------------------------------------------------------------------------

TEST(GaussJordanSolveTest, InvertsWithDeterminant)
{
    auto A = std::make_unique<FitMatrix>();
    (*A)[0][0] = 4, (*A)[0][1] = 7, (*A)[1][0] = 2, (*A)[1][1] = 6;
    Extended det = 0;
    GaussJordanSolve(2, *A, det);
    EXPECT_NEAR(static_cast<double>(det), 10, 1e-15);
    EXPECT_NEAR(static_cast<double>((*A)[0][0]), 0.6, 1e-15);
    EXPECT_NEAR(static_cast<double>((*A)[0][1]), -0.7, 1e-15);
    EXPECT_NEAR(static_cast<double>((*A)[1][0]), -0.2, 1e-15);
    EXPECT_NEAR(static_cast<double>((*A)[1][1]), 0.4, 1e-15);
}

TEST(GaussJordanSolveTest, ZeroMatrixGivesZeroDeterminantUnchanged)
{
    auto A = std::make_unique<FitMatrix>();
    Extended det = 5;
    GaussJordanSolve(3, *A, det);
    EXPECT_EQ(det, 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ((*A)[i][j], 0);
}

TEST(GaussJordanSolveTest, RandomMatrixTimesInverseIsIdentity)
{
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> u(-1, 1);
    auto A = std::make_unique<FitMatrix>();
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) (*A)[i][j] = u(gen);
    const FitMatrix original = *A;
    Extended det = 0;
    GaussJordanSolve(5, *A, det);
    EXPECT_NE(det, 0);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            Extended s = 0;
            for (int k = 0; k < 5; ++k) s += original[i][k] * (*A)[k][j];
            EXPECT_NEAR(static_cast<double>(s), i == j ? 1.0 : 0.0, 1e-15) << i << "," << j;
        }
}

// ---- weights and data checks ----------------------------------------------------------------------------

TEST_F(FitEngineTest, WeightsByMode)
{
    struct Case {
        int32_t mode;
        Extended y, sigma, weight;
    };
    const Case cases[] = {
        {-3, -250, 1, 0.01L}, {-3, 5, 1, 100},      {-3, 0.5L, 1, 1e4L},  {-3, 0.05L, 1, 1e4L},
        {-3, 0.005L, 1, 1e6L}, {-3, 0, 1, 1},       {-2, 4, 1, 625},      {-2, 0, 1, 1},
        {-1, -4, 1, 0.25L},   {-1, 0, 1, 1},        {0, 7, 3, 1},         {1, 7, 0.5L, 4},
        {1, 7, 0, 1},         {7, 7, 3, 1},         {-9, 7, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " y " << static_cast<double>(c.y));
        LoadData({1, 2}, {c.y, c.y}, {c.sigma, c.sigma});
        WeightingMode = c.mode;
        TDynamic2DArray* w = nullptr;
        ASSERT_TRUE(VecCreate(w, 2));
        Extended mean = 0;
        CalcWeights(0, 1, 2, w, mean);
        EXPECT_NEAR(static_cast<double>(VecGet(w, 1) / c.weight), 1, 1e-15);
        EXPECT_NEAR(static_cast<double>(mean / c.weight), 1, 1e-15);
        VecFree(w);
    }
}

TEST_F(FitEngineTest, CheckFitDataRefusals)
{
    struct Case {
        const char* what;
        int32_t ftn, nterms, npts, nc, niv, first, last;
        const char* message;
    };
    const std::string notEnough = rscerrnotenoughtdataorindependentvariables;
    const Case cases[] = {
        {"NPts = NTerms", Line, 2, 2, 3, 1, 1, 2, notEnough.c_str()},
        {"NC = NIV + 1", Line, 2, 5, 2, 1, 1, 5, notEnough.c_str()},
        {"range past NPts", Line, 2, 5, 3, 1, 1, 6, notEnough.c_str()},
        {"range before 1", Line, 2, 5, 3, 1, 0, 5, notEnough.c_str()},
        {"range of NTerms points", Line, 2, 5, 3, 1, 2, 3, notEnough.c_str()},
        {"NTerms 0", Line, 0, 1, 3, 1, 1, 1, notEnough.c_str()},
        {"no module", 999, 2, 5, 3, 1, 1, 5, "No loaded function library serves function 999."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ClearCalls();
        EXPECT_FALSE(CheckFitData(c.ftn, c.nterms, c.npts, c.nc, c.niv, c.first, c.last));
        EXPECT_EQ(Texts("Error"), std::vector<std::string>{c.message});
    }
    EXPECT_TRUE(CheckFitData(Line, 2, 5, 3, 1, 1, 5));
    // Silent while a Monte Carlo run loops.
    ui.ClearCalls();
    MonteCarloRunning = true;
    EXPECT_FALSE(CheckFitData(Line, 2, 2, 3, 1, 1, 2));
    EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(FitEngineTest, RefusesMethodThreeAndMaxItersBelowOne)
{
    NoisyLine(10, 2, 1, 0.1L);
    UseModel(Line, 2, 3);
    P(1) = 5;
    ChiSquare = 42;
    EXPECT_FALSE(RunFitFromRecord());
    EXPECT_EQ(P(1), 5);
    EXPECT_EQ(ChiSquare, 42);
    EXPECT_TRUE(ui.Calls().empty());

    AnalysisMethod = 0;
    GlobalVars.MaxIters = 0;
    EXPECT_FALSE(RunFitFromRecord());
    EXPECT_EQ(Texts("Error"), std::vector<std::string>{rscerrmaxitersbelowone});
    EXPECT_EQ(P(1), 5);
}

TEST_F(FitEngineTest, RunFitInsideARunningFitIsRefused)
{
    NoisyLine(10, 2, 1, 0.1L);
    UseModel(Line, 2);
    int inner = -1;
    TestModels::model = [&](int32_t f, const Extended* X, Extended* Pm) {
        if (inner < 0) {
            Extended chi = 0, var = 0;
            int32_t iters = 0;
            std::array<Extended, KXL_NVALS> p{}, dev{}, k{};
            inner = RunFit(nullptr, nullptr, nullptr, TVarExtValues(p), TVarExtValues(dev), false, TExtValues(p),
                           TExtValues(p), chi, var, 1e-5L, iters, TExtValues(k), 2, 1, 10, 10, 0, 10, 0, false);
        }
        return Models(f, X, Pm);
    };
    P(1) = 1;
    P(2) = 0;
    EXPECT_TRUE(RunFitFromRecord());
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(Texts("Error"), std::vector<std::string>{rscerrfitalreadyrunning});
    EXPECT_NEAR(static_cast<double>(P(1)), 2, 0.05);
}

// ---- nonlinear flows ----------------------------------------------------------------------------------------

TEST_F(FitEngineTest, NlsLineConvergesWithoutQuestionAndCleansUp)
{
    NoisyLine(20, 2, 1, 0.1L);
    UseModel(Line, 2);
    P(1) = 1;
    P(2) = 0;
    FitIterations = 99;
    EXPECT_TRUE(RunFitFromRecord(true));
    EXPECT_NEAR(static_cast<double>(P(1)), 2, 0.02);
    EXPECT_NEAR(static_cast<double>(P(2)), 1, 0.2);
    EXPECT_GT(FitIterations, 1);
    EXPECT_LT(FitIterations, 100);
    EXPECT_TRUE(ui.CallsOf("Confirm").empty());
    EXPECT_TRUE(ui.CallsOf("Error").empty());
    // Unit weights: the variance is the objective, the residual sum of squares over 18 degrees of freedom.
    EXPECT_EQ(MeanWeight, 1);
    EXPECT_EQ(FitVariance, ChiSquare);
    // The dialog was shown with its caption and closed; progress ends at 0; nothing is left running.
    EXPECT_EQ(ui.StatusDlg().Shown, 1);
    EXPECT_EQ(ui.StatusDlg().Caption, rscfitting);
    EXPECT_FALSE(ui.StatusDlg().Open);
    EXPECT_EQ(Progress().back(), 0);
    EXPECT_FALSE(FitRunning);
    EXPECT_EQ(FitWeights, nullptr);
}

TEST_F(FitEngineTest, NoDialogWithoutDisplayStatus)
{
    NoisyLine(20, 2, 1, 0.1L);
    UseModel(Line, 2);
    P(1) = 1;
    EXPECT_TRUE(RunFitFromRecord(false));
    EXPECT_EQ(ui.StatusDlg().Shown, 0);
}

TEST_F(FitEngineTest, MaxItersOneAsksAfterEveryIteration)
{
    NoisyLine(20, 300, 0, 0.5L);
    std::vector<Extended> x, y;
    for (int32_t i = 1; i <= 20; ++i) {
        x.push_back(i);
        y.push_back(300 * (1 - std::exp(-0.1L * i)) + ((i % 3) - 1) * 0.5L);
    }
    LoadData(x, y);
    UseModel(Saturation, 2);
    P(1) = 100;
    P(2) = 0.5L;
    GlobalVars.MaxIters = 1;
    TerminationCriterion = 1e-30L;
    ui.AnswerConfirm(mrYes);
    ui.AnswerConfirm(mrNo);
    EXPECT_TRUE(RunFitFromRecord());
    EXPECT_EQ(FitIterations, 2);
    EXPECT_EQ(Texts("Confirm"), (std::vector<std::string>{"No convergence after 1 iterations.\r\nContinue trying?",
                                                           "No convergence after 2 iterations.\r\nContinue trying?"}));
    EXPECT_EQ(Progress(), (std::vector<int64_t>{0, 100, 0}));

    // During a multi-fit run the fit ends at the first limit without asking.
    ui.ClearCalls();
    MultiFitRunning = true;
    P(1) = 100;
    P(2) = 0.5L;
    EXPECT_TRUE(RunFitFromRecord());
    EXPECT_EQ(FitIterations, 1);
    EXPECT_TRUE(ui.CallsOf("Confirm").empty());
}

TEST_F(FitEngineTest, ExactStartEndsWithNearZeroMessage)
{
    LoadData({1, 2, 3, 4}, {3, 5, 7, 9});
    UseModel(Line, 2);
    P(1) = 2;
    P(2) = 1;
    EXPECT_FALSE(RunFitFromRecord());
    EXPECT_EQ(Texts("Error"), std::vector<std::string>{rscerrchisqrnearzero});
    EXPECT_EQ(FitIterations, 0);
    EXPECT_FALSE(FitRunning);

    ui.ClearCalls();
    MonteCarloRunning = true;
    EXPECT_FALSE(RunFitFromRecord());
    EXPECT_TRUE(ui.Calls().empty() || ui.CallsOf("Error").empty());
}

TEST_F(FitEngineTest, GettingLostWhenOnlyTheTwentyFifthTrialImproves)
{
    NoisyLine(10, 2, 0, 0.01L);
    UseModel(Cliff, 1);
    // Trial k is damped by lambda = 0.001 * 10^(k-1): its step is about 0.5 / lambda.
    CliffLimit = 1e-21L;  // first met by trial 25
    P(1) = 0;
    EXPECT_FALSE(RunFitFromRecord());
    EXPECT_EQ(Texts("Error"), std::vector<std::string>{rscgettinglost});
    EXPECT_EQ(P(1), 0);
    EXPECT_EQ(FitIterations, 0);

    // Trial 24 improving is an accepted step.
    ui.ClearCalls();
    CliffLimit = 1e-20L;
    GlobalVars.MaxIters = 1;
    ui.AnswerConfirm(mrNo);
    EXPECT_TRUE(RunFitFromRecord());
    EXPECT_GT(P(1), 0);
    EXPECT_EQ(FitIterations, 1);
}

// y = 5 exp(-0.5 X) at X = 0..10 in steps of 0.5, with fixed-seed noise.
void DecayData(Extended noise = 0.01L)
{
    std::mt19937 gen(11);
    std::normal_distribution<double> e(0, 1);
    std::vector<Extended> x, y;
    for (int32_t i = 0; i <= 20; ++i) {
        x.push_back(0.5L * i);
        y.push_back(5 * std::exp(-0.25L * i) + noise * e(gen));
    }
    LoadData(x, y);
}

TEST_F(FitEngineTest, TrialsThatFaultAreWorseTrials)
{
    // From a start on the rising side the first trials land where the model overflows; each is a worse
    // trial (lambda x10), and the fit goes on to the answer without a message, whichever way the fault
    // comes: reported by the module, or raised by the host's sum of squares.
    DecayData();
    UseModel(Decay, 2);
    for (const DecayFault fault : {DecayFault::ModuleOverflow, DecayFault::HostOverflow}) {
        SCOPED_TRACE(static_cast<int>(fault));
        DecayFaults = fault;
        DecayFaultCount = 0;
        P(1) = 1;
        P(2) = -3.5L;
        ui.ClearCalls();
        EXPECT_TRUE(RunFitFromRecord());
        EXPECT_TRUE(ui.CallsOf("Error").empty());
        EXPECT_GT(DecayFaultCount, 0);
        EXPECT_GT(FitIterations, 0);
        EXPECT_NEAR(static_cast<double>(P(1)), 5, 0.05);
        EXPECT_NEAR(static_cast<double>(P(2)), 0.5, 0.01);
    }
}

TEST_F(FitEngineTest, AStepOfFaultingTrialsFailsWithOneMessage)
{
    DecayData();
    UseModel(Decay, 2);
    struct Case {
        DecayFault fault;
        std::vector<std::string> messages;
        long faults;  // model calls that faulted
    };
    // Every trial faults, so the first step gets lost; the derivatives come from the module and never
    // fault. A module error that is no floating-point fault ends the step at its first trial with the
    // module's text.
    TestModels::derivs = [](int32_t, const Extended* X, Extended* Pm, Extended* D) {
        D[0] = std::exp(-Pm[1] * X[0]);
        D[1] = -Pm[0] * X[0] * D[0];
    };
    DecayOnlyAtZero = true;
    const Case cases[] = {
        {DecayFault::ModuleOverflow, {rscgettinglost}, -1},
        {DecayFault::HostOverflow, {rscgettinglost}, -1},
        {DecayFault::ModuleError, {"Range check error\r\nat 00001234\r\nin the Test function library"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        DecayFaults = c.fault;
        DecayFaultCount = 0;
        P(1) = 1;
        P(2) = 0;
        ui.ClearCalls();
        EXPECT_FALSE(RunFitFromRecord());
        EXPECT_EQ(Texts("Error"), c.messages);
        EXPECT_EQ(P(2), 0);
        EXPECT_EQ(FitIterations, 0);
        if (c.faults > 0) EXPECT_EQ(DecayFaultCount, c.faults);  // the retry of EvalFTN, then no more
        else EXPECT_GE(DecayFaultCount, LambdaStepLimit);
    }
}

TEST_F(FitEngineTest, AFitStartedAtItsMinimumEndsConverged)
{
    // Numeric derivatives (the module gives none) and residuals of 1e-12, so at the minimum the trials
    // change the objective by rounding only.
    DecayData(1e-12L);
    UseModel(Decay, 2);
    TerminationCriterion = 1e-15L;
    P(1) = 5;
    P(2) = 0.5L;
    ASSERT_TRUE(RunFitFromRecord());
    const Extended p1 = P(1), p2 = P(2);
    for (const Extended criterion : {1e-5L, 1e-8L, 1e-10L, 1e-12L, 1e-15L}) {
        SCOPED_TRACE(static_cast<double>(criterion));
        TerminationCriterion = criterion;
        ui.ClearCalls();
        EXPECT_TRUE(RunFitFromRecord());
        EXPECT_TRUE(ui.CallsOf("Error").empty());
        EXPECT_LE(FitIterations, 5);
        EXPECT_NEAR(static_cast<double>(P(1) / p1), 1, 1e-12);
        EXPECT_NEAR(static_cast<double>(P(2) / p2), 1, 1e-12);
    }
}

TEST_F(FitEngineTest, ALongFitEndsAtItsMinimumNotLost)
{
    // The module's derivative is ten times too large, so every step goes a tenth of the way: a few hundred
    // accepted steps, each lowering lambda, before the objective stops changing. Lambda's floor keeps the
    // trials at the minimum able to shrink the step below rounding, so the fit ends converged even where
    // the criterion asks for more than the arithmetic can tell.
    NoisyLine(20, 2, 0, 0.01L);
    UseModel(Slope, 1);
    TestModels::derivs = [](int32_t, const Extended* X, Extended*, Extended* D) { D[0] = 10 * X[0]; };
    Extended sxy = 0, sxx = 0;
    for (int32_t i = 1; i <= 20; ++i) {
        sxy += GetX(i, 1) * GetY(i);
        sxx += GetX(i, 1) * GetX(i, 1);
    }
    GlobalVars.MaxIters = 100000;
    for (const Extended criterion : {1e-5L, 1e-10L, 1e-15L, 1e-18L}) {
        SCOPED_TRACE(static_cast<double>(criterion));
        TerminationCriterion = criterion;
        P(1) = 1;
        ui.ClearCalls();
        EXPECT_TRUE(RunFitFromRecord());
        EXPECT_TRUE(ui.CallsOf("Error").empty());
        EXPECT_GT(FitIterations, 100);
        EXPECT_NEAR(static_cast<double>(P(1) / (sxy / sxx)), 1, 1e-5);
    }
}

TEST_F(FitEngineTest, AFaultInThePassForTheDeviationsLeavesTheStepsDeviations)
{
    // Numeric derivatives: the pass at the solution evaluates the model 8 times per point (two steps,
    // both directions, two parameters). A module error there leaves the fit a success, without a message.
    NoisyLine(20, 2, 1, 0.1L);
    UseModel(Line, 2);
    TestModels::derivs = nullptr;
    P(1) = 1;
    P(2) = 0;
    ASSERT_TRUE(RunFitFromRecord());
    const long evaluations = TestModels::evaluations;
    const Extended solution[] = {PDev(1), PDev(2)};
    static long failAt = evaluations - 8 * 20 + 1;
    TestModels::evaluations = 0;
    TestModels::model = [](int32_t f, const Extended* X, Extended* Pm) {
        if (TestModels::evaluations >= failAt) {
            GlobalVars.LibError = 1;
            SetWstr(GlobalVars.LibErrorMsg, "model broke");
        }
        return Models(f, X, Pm);
    };
    P(1) = 1;
    P(2) = 0;
    ui.ClearCalls();
    EXPECT_TRUE(RunFitFromRecord());
    EXPECT_TRUE(ui.CallsOf("Error").empty());
    EXPECT_GE(TestModels::evaluations, failAt);
    // The last step's deviations, from its damped matrix: positive, not above those of the undamped one.
    for (int32_t j = 1; j <= 2; ++j) {
        EXPECT_GT(PDev(j), 0);
        EXPECT_LE(PDev(j), solution[j - 1] * (1 + 1e-12L));
        EXPECT_NE(PDev(j), solution[j - 1]);
    }
}

TEST_F(FitEngineTest, CancelInsideAStepFailsSilently)
{
    NoisyLine(10, 2, 0, 0.01L);
    UseModel(Cliff, 1);
    CliffLimit = 1e-21L;
    P(1) = 0;
    ui.CancelStatusDlgAfterPolls(0);
    EXPECT_FALSE(RunFitFromRecord(true));
    EXPECT_TRUE(ui.CallsOf("Error").empty());
    EXPECT_FALSE(ui.StatusDlg().Open);
}

TEST_F(FitEngineTest, CancelBetweenStepsKeepsTheResult)
{
    NoisyLine(20, 2, 1, 0.1L);
    UseModel(Line, 2);
    P(1) = 1;
    // Poll 1 is the end of the first step, poll 2 the stop test after it.
    ui.CancelStatusDlgAfterPolls(1);
    EXPECT_TRUE(RunFitFromRecord(true));
    EXPECT_EQ(FitIterations, 1);
    EXPECT_TRUE(ui.CallsOf("Error").empty());
    EXPECT_TRUE(ui.CallsOf("Confirm").empty());
}

TEST_F(FitEngineTest, AbortRequestEndsTheFit)
{
    NoisyLine(20, 2, 1, 0.1L);
    UseModel(Line, 2);
    P(1) = 1;
    TestModels::model = [](int32_t f, const Extended* X, Extended* Pm) {
        if (TestModels::evaluations == 100) FitAbortRequested = true;
        return Models(f, X, Pm);
    };
    EXPECT_FALSE(RunFitFromRecord());
    EXPECT_FALSE(FitRunning);
    EXPECT_TRUE(ui.CallsOf("Error").empty());
    // The next fit starts afresh.
    TestModels::model = Models;
    EXPECT_TRUE(RunFitFromRecord());
}

TEST_F(FitEngineTest, ConstantXQuestion)
{
    LoadData({2, 2, 2, 2, 2}, {4.1L, 3.9L, 4.0L, 4.2L, 3.8L});
    UseModel(Slope, 1);
    P(1) = 1;
    ui.AnswerConfirm(mrYes);
    EXPECT_FALSE(RunFitFromRecord());
    EXPECT_EQ(Texts("Confirm"), std::vector<std::string>{"All of X data the same! Terminate analysis?"});
    EXPECT_EQ(ui.Calls().back().Kind, "StatusProgress");  // the clean-up's reset

    ui.ClearCalls();
    MonteCarloRunning = true;  // asked during loops too
    ui.AnswerConfirm(mrNo);
    EXPECT_TRUE(RunFitFromRecord());
    EXPECT_EQ(ui.CallsOf("Confirm").size(), 1u);
    EXPECT_NEAR(static_cast<double>(P(1)), 2, 1e-9);
}

TEST_F(FitEngineTest, NladRestartsOnceFromScaledParameters)
{
    NoisyLine(20, 2, 1, 0.1L);
    UseModel(Line, 2, 1);
    P(1) = 1;
    P(2) = 0;
    GlobalVars.MaxIters = 1;
    ui.AnswerConfirm(mrNo);
    EXPECT_TRUE(RunFitFromRecord());
    // Iteration 1, restart with the count at 0, iteration 1 again, then the question.
    EXPECT_EQ(Progress(), (std::vector<int64_t>{0, 0, 0}));
    EXPECT_EQ(Texts("Confirm").size(), 1u);
    EXPECT_EQ(FitIterations, 1);
}

// The parameters of every objective pass, recorded at its first point (X = 1). With both derivatives from
// the module no difference is evaluated, so the model sees only the passes (and each sees the same P).
struct PassRecorder {
    std::vector<std::array<Extended, 2>> passes;
    void Install()
    {
        TestModels::derivs = [](int32_t, const Extended* X, Extended*, Extended* D) {
            D[0] = X[0];
            D[1] = 1;
        };
        TestModels::model = [this](int32_t f, const Extended* X, Extended* Pm) {
            if (X[0] == 1) passes.push_back({Pm[0], Pm[1]});
            return Models(f, X, Pm);
        };
    }
};

TEST_F(FitEngineTest, NladRestartStartsFromScaledResult)
{
    NoisyLine(20, 2, 1, 0.1L);
    UseModel(Line, 2, 1);
    PassRecorder rec;
    rec.Install();
    P(1) = 1;
    P(2) = 0;
    GlobalVars.MaxIters = 1;
    ui.AnswerConfirm(mrNo);
    EXPECT_TRUE(RunFitFromRecord());
    // Exactly one pass starts from 1.1 times the pass before it: the restart, right after the first
    // iteration's accepted trial.
    int restarts = 0;
    for (size_t i = 1; i < rec.passes.size(); ++i) {
        const auto& a = rec.passes[i - 1];
        const auto& b = rec.passes[i];
        if (b[0] == a[0] * 1.1L && b[1] == a[1] * 1.1L && a[0] != 0) ++restarts;
    }
    EXPECT_EQ(restarts, 1);
}

TEST_F(FitEngineTest, NladLandsCloserThanNlsOnDataWithOutliers)
{
    NoisyLine(30, 2, 1, 0.1L);
    for (const int32_t i : {5, 13, 22, 27}) SetY(i, GetY(i) + 40);
    UseModel(Line, 2);
    auto error = [&](int32_t method) {
        AnalysisMethod = method;
        P(1) = 1;
        P(2) = 0;
        ui.AnswerConfirm(mrNo);
        EXPECT_TRUE(RunFitFromRecord());
        return std::array<Extended, 2>{std::fabs(P(1) - 2), std::fabs(P(2) - 1)};
    };
    const auto nls = error(0);
    const auto nlad = error(1);
    EXPECT_LT(nlad[0], nls[0] / 5);
    EXPECT_LT(nlad[1], nls[1] / 5);
    EXPECT_LT(nlad[0], 0.05L);
    EXPECT_LT(nlad[1], 0.5L);
}

TEST_F(FitEngineTest, ClampsEveryTrialIntoLimits)
{
    NoisyLine(20, 2, 1, 0.1L);
    UseModel(Line, 2);
    GlobalVars.ConstrainParameters = 1;
    P(1) = 0;
    P(2) = 0;
    GlobalVars.PLL[0] = 0.5L;
    GlobalVars.PUL[0] = 1.5L;
    GlobalVars.PLL[1] = -0.5L;
    GlobalVars.PUL[1] = 30;
    PassRecorder rec;
    rec.Install();
    EXPECT_TRUE(RunFitFromRecord());
    ASSERT_GT(rec.passes.size(), 3u);
    EXPECT_EQ(rec.passes.front()[0], 0.5L);  // the start is clamped too
    for (const auto& p : rec.passes) {
        EXPECT_GE(p[0], 0.5L);
        EXPECT_LE(p[0], 1.5L);
        EXPECT_GE(p[1], -0.5L);
        EXPECT_LE(p[1], 30);
    }
    EXPECT_EQ(P(1), 1.5L);  // the optimum slope 2 lies above the limit
    // With the slope held at 1.5 the intercept moves up to take the rest.
    EXPECT_GT(P(2), 1);
}

// The fit header's row 8: under nlad "Ave. Abs. Deviation" is the average absolute residual over the degrees
// of freedom at the fitted P, whatever constant weight the points have; under nls "Variance" stays the fit's
// variance.
TEST_F(FitEngineTest, HeaderRowEightIsTheAverageAbsoluteDeviationUnderNlad)
{
    const auto row8 = [] {
        std::string text = GetFitHeaderText(2, 8);
        std::replace(text.begin(), text.end(), ',', '.');
        return std::strtold(text.c_str(), nullptr);
    };
    NoisyLine(12, 2, 1, 0.3L);
    UseModel(Line, 2, 1);
    std::vector<Extended> rows;
    for (const int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        WeightingMode = mode;
        for (int32_t i = 1; i <= 12; ++i) SetSigmaY(i, 0.5L);
        P(1) = 1;
        P(2) = 0;
        ASSERT_TRUE(RunFitFromRecord());
        Extended sumAbs = 0;
        for (int32_t i = 1; i <= 12; ++i) sumAbs += std::fabs(GetY(i) - (P(1) * GetX(i, 1) + P(2)));
        const Extended expected = sumAbs / (12 - 2);
        EXPECT_EQ(GetFitHeaderText(1, 8), "Ave. Abs. Deviation:");
        EXPECT_NEAR(static_cast<double>(row8() / expected), 1.0, 1e-14);
        EXPECT_GT(std::fabs(row8() - FitVariance), 1e-3L * expected);
        rows.push_back(row8());
    }
    EXPECT_NEAR(static_cast<double>(rows[1] / rows[0]), 1.0, 1e-12);

    UseModel(Line, 2, 0);
    WeightingMode = 0;
    ASSERT_TRUE(RunFitFromRecord());
    EXPECT_EQ(GetFitHeaderText(1, 8), "Variance:");
    EXPECT_NEAR(static_cast<double>(row8() / FitVariance), 1.0, 1e-14);
}

// ---- faults -------------------------------------------------------------------------------------------------

TEST_F(FitEngineTest, NaNInYIsAnInvalidOperation)
{
    NoisyLine(10, 2, 1, 0.1L);
    SetY(4, std::numeric_limits<Extended>::quiet_NaN());
    UseModel(Line, 2);
    P(1) = 1;
    try {
        RunFitFromRecord(true);
        FAIL() << "no fault";
    } catch (const InvalidOpError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    EXPECT_FALSE(FitRunning);
    EXPECT_FALSE(ui.StatusDlg().Open);
}

// A parameter the model ignores at the start only (P1 = 0 makes dY/dP2 = 0 at every point): the step holds
// it while the others move, and the fit reaches the answer of an ordinary start.
TEST_F(FitEngineTest, AParameterIgnoredAtTheStartIsHeldUntilItMatters)
{
    std::vector<Extended> x, y;
    for (int32_t i = 1; i <= 20; ++i) {
        x.push_back(i);
        y.push_back(7 * (1 - std::exp(-0.3L * i)) + ((i % 3) - 1) * 0.01L);
    }
    LoadData(x, y);
    UseModel(Saturation, 2);
    Extended answer[2] = {0, 0};
    for (const Extended p1 : {1.0L, 0.0L}) {
        SCOPED_TRACE(static_cast<double>(p1));
        ui.ClearCalls();
        P(1) = p1;
        P(2) = 0.1L;
        EXPECT_TRUE(RunFitFromRecord());
        EXPECT_TRUE(ui.CallsOf("Error").empty());
        EXPECT_GT(PDev(2), 0);
        if (p1 == 1) {
            answer[0] = P(1);
            answer[1] = P(2);
            EXPECT_NEAR(static_cast<double>(P(2)), 0.3, 0.01);
        } else {
            EXPECT_NEAR(static_cast<double>(P(1)), static_cast<double>(answer[0]), 1e-9);
            EXPECT_NEAR(static_cast<double>(P(2)), static_cast<double>(answer[1]), 1e-9);
        }
    }
}

// A parameter the model still ignores where the fit ends has not been fitted: the fit fails as lost, with
// the other parameters moved, the ignored one unchanged and its deviation 0.
TEST_F(FitEngineTest, AParameterIgnoredAtTheEndIsGettingLost)
{
    struct Case {
        const char* Name;
        int32_t Model;
        Extended P2;
    };
    for (const Case& c : {Case{"P2 never read", Ignores, 1}, Case{"saturated at P2 = 100", Saturation, 100}}) {
        SCOPED_TRACE(c.Name);
        ui.ClearCalls();
        std::vector<Extended> x, y;
        for (int32_t i = 1; i <= 10; ++i) {
            x.push_back(i);
            y.push_back(c.Model == Ignores ? 2 * i + 1 + 0.1L * ((i % 3) - 1) : 7 * (1 - std::exp(-0.3L * i)));
        }
        LoadData(x, y);
        UseModel(c.Model, 2);
        P(1) = 1;
        P(2) = c.P2;
        EXPECT_FALSE(RunFitFromRecord());
        EXPECT_EQ(Texts("Error"), std::vector<std::string>{rscgettinglost});
        EXPECT_NE(P(1), 1);
        EXPECT_EQ(P(2), c.P2);
        EXPECT_EQ(PDev(2), 0);
        EXPECT_FALSE(FitRunning);
    }
}

TEST_F(FitEngineTest, OverflowingWeightLeavesRunFit)
{
    NoisyLine(10, 2, 1, 0.1L);
    SetSigmaY(3, 1e-2470L);
    UseModel(Line, 2);
    WeightingMode = 1;
    P(1) = 1;
    EXPECT_THROW(RunFitFromRecord(true), OverflowError);
    EXPECT_FALSE(FitRunning);
    EXPECT_FALSE(ui.StatusDlg().Open);
    EXPECT_EQ(FitWeights, nullptr);
}

TEST_F(FitEngineTest, PersistentModuleErrorInsideAStep)
{
    NoisyLine(10, 2, 1, 0.1L);
    UseModel(Line, 2);
    P(1) = 1;
    TestModels::model = [](int32_t f, const Extended* X, Extended* Pm) {
        if (TestModels::evaluations > 15) {
            GlobalVars.LibError = 1;
            SetWstr(GlobalVars.LibErrorMsg, "model broke");
        }
        return Models(f, X, Pm);
    };
    EXPECT_FALSE(RunFitFromRecord());
    EXPECT_EQ(Texts("Error"), std::vector<std::string>{"model broke"});
    EXPECT_FALSE(FitRunning);
}

// ---- linear fit -----------------------------------------------------------------------------------------------

TEST_F(FitEngineTest, LinearExactLine)
{
    LoadData({1, 2, 3}, {3, 5, 7});
    UseModel(Line, 2, 2);
    FitIterations = 17;
    EXPECT_TRUE(RunFitFromRecord());
    EXPECT_NEAR(static_cast<double>(P(1)), 2, 1e-17);
    EXPECT_NEAR(static_cast<double>(P(2)), 1, 1e-17);
    EXPECT_EQ(ChiSquare, 0);
    EXPECT_EQ(PDev(1), 0);
    EXPECT_EQ(PDev(2), 0);
    EXPECT_EQ(FitIterations, 17);
    EXPECT_EQ(Progress(), (std::vector<int64_t>{10, 20, 40, 50, 80, 90, 0, 0}));
    EXPECT_EQ(ui.StatusDlg().Shown, 0);
}

TEST_F(FitEngineTest, LinearDeviationsScaleByChiSquareInEveryMode)
{
    NoisyLine(12, 2, 1, 0.3L);
    std::vector<Extended> x, y, s;
    for (int32_t i = 1; i <= 12; ++i) {
        x.push_back(GetX(i, 1));
        y.push_back(GetY(i));
        s.push_back(2);
    }
    LoadData(x, y, s);
    UseModel(Line, 2, 2);
    ASSERT_TRUE(RunFitFromRecord());
    const Extended d1 = PDev(1), d2 = PDev(2), c0 = ChiSquare;
    WeightingMode = 1;
    ASSERT_TRUE(RunFitFromRecord());
    EXPECT_NEAR(static_cast<double>(ChiSquare / c0), 0.25, 1e-15);
    EXPECT_NEAR(static_cast<double>(PDev(1) / d1), 1, 1e-15);
    EXPECT_NEAR(static_cast<double>(PDev(2) / d2), 1, 1e-15);
    EXPECT_NEAR(static_cast<double>(FitVariance), static_cast<double>(c0), 1e-15 * static_cast<double>(c0));
}

TEST_F(FitEngineTest, LinearProportionalBasesGiveTheMinimumNormSolution)
{
    // Y = P1*X + P2*(2X): rounding leaves the second singular value near 1e-19 of the first, not 0. The
    // slope P1 + 2 P2 is the least-squares one, split with the least norm (P2 = 2 P1), the deviations finite.
    NoisyLine(10, 3, 0, 0.1L);
    UseModel(Twice, 2, 2);
    ASSERT_TRUE(RunFitFromRecord());
    Extended sxy = 0, sxx = 0;
    for (int32_t i = 1; i <= 10; ++i) {
        sxy += GetX(i, 1) * GetY(i);
        sxx += GetX(i, 1) * GetX(i, 1);
    }
    EXPECT_NEAR(static_cast<double>((P(1) + 2 * P(2)) / (sxy / sxx)), 1, 1e-15);
    EXPECT_NEAR(static_cast<double>(P(2) / P(1)), 2, 1e-15);
    for (int32_t j = 1; j <= 2; ++j) {
        EXPECT_GT(PDev(j), 0);
        EXPECT_LT(PDev(j), 1);
    }
}

TEST_F(FitEngineTest, LinearZeroBasisFunctionIsDropped)
{
    NoisyLine(10, 3, 1, 0.1L);
    UseModel(ZeroBasis, 3, 2);
    ASSERT_TRUE(RunFitFromRecord());
    EXPECT_EQ(P(2), 0);
    EXPECT_NEAR(static_cast<double>(P(1)), 3, 0.05);
    EXPECT_GT(PDev(1), 0);
    EXPECT_EQ(PDev(2), 0);
}

}  // namespace
}  // namespace kx::testing
