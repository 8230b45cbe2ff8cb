/*
 * Runs one curve fit. RunFit refuses a nested call, checks the data range, copies the constants
 * and hands the work to the nonlinear or the linear fit according to the analysis method. The
 * helpers compute per-point weights from the weighting mode, weighted residual sums, the objective
 * divided by the degrees of freedom, and that objective's rounding error. The work arrays declared
 * here are shared global state: CalcWeights must fill FitWeights before SumResiduals reads it, and
 * FitCleanup frees them all and clears FitRunning. Error messages stay silent while a Monte Carlo
 * or multi-fit loop runs.
 */
#include "fitting/FitDriver.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "fitting/LevenbergMarquardt.h"
#include "fitting/LinearFit.h"

namespace kx {

// Work arrays shared by the fit; FitCleanup frees all four and resets the status dialog.
TDynamic2DArray* FitXWork = nullptr;
TDynamic2DArray* FitWeights = nullptr;
TDynamic2DArray* SVDDesignMatrix = nullptr;
TDynamic2DArray* SVDRightSide = nullptr;
std::unique_ptr<StatusDialog> FitStatusDlg;

namespace {

// True from the start of RunFit to its end; a second call in between (from a handler that runs while the
// fit processes messages) is refused.
bool InRunFit = false;

// Sets InRunFit for its lifetime, so every return path of RunFit, the early ones included, clears
// the flag again.
class RunFitScope {
public:
    RunFitScope() { InRunFit = true; }
    ~RunFitScope() { InRunFit = false; }
    RunFitScope(const RunFitScope&) = delete;
    RunFitScope& operator=(const RunFitScope&) = delete;
};

// While either loop runs, FitErrorMsg shows nothing, so a failing fit inside the loop does not
// raise a message on each pass.
bool LoopRunning() { return MonteCarloRunning || MultiFitRunning; }

Extended Weight(int32_t i, Extended y)
{
    // The y = 0 test compares, so a NaN faults here as the comparison would.
    Extended w = 1;
    // A y of exactly 0 skips the relative modes and keeps w = 1 rather than dividing by zero.
    if (CheckNaN(y) != 0) {
        const Extended ay = std::fabs(y);
        switch (WeightingMode) {
            // Weighs by the decade of y: for y = 250, log10 250 + 1 ≈ 3.4 truncates to 3, so s =
            // 1000, d = 10 * 10 = 100 and w = 0.01.
            case -3: {
                const auto n = static_cast<int32_t>(CheckedTruncInt64(Log10Abs(ay) + 1));
                const Extended s = ExtIntPower(10, n);
                const Extended d = CheckedMul(0.01L * s, 0.01L * s);
                w = CheckedDiv(1, d);
                break;
            }
            // For y = 250, 0.01 * 250 = 2.5, so w = 1 / 6.25 = 0.16.
            case -2: w = CheckedDiv(1, CheckedMul(0.01L * ay, 0.01L * ay)); break;
            case -1: w = CheckedDiv(1, ay); break;
            default: break;
        }
    }
    switch (WeightingMode) {
        case 0: w = 1; break;
        case 1: {
            const Extended s = GetSigmaY(i);
            // A sigma that is zero or within 10000 times the smallest Extended gives weight 1
            // instead of a huge or infinite 1/s².
            w = std::fabs(CheckNaN(s)) <= 10000 * ExtMinExtended ? Extended(1) : CheckedDiv(1, CheckedMul(s, s));
            break;
        }
        // Weighs by the inverse squared residual of the current model at this point's x row, with
        // the same near-zero guard as mode 1.
        case 2: {
            std::array<Extended, KXL_NVALS> x;
            GetXRow(i, x);
            const Extended yc = EvalFTN(GlobalVars.FtnNum, TIntValues(GlobalVars.FVS), TExtValues(x),
                                        TExtValues(GlobalVars.K), TVarExtValues(GlobalVars.P));
            const Extended r = CheckedSub(yc, y);
            const Extended d = CheckedMul(r, r);
            w = std::fabs(CheckNaN(d)) <= 10000 * ExtMinExtended ? Extended(1) : CheckedDiv(1, d);
            break;
        }
        default:
            // -3..-1 keep the value above; any other mode weighs every point 1.
            if (WeightingMode < -3 || WeightingMode > 2) w = 1;
            break;
    }
    return w;
}

}  // namespace

void ShowNotEnoughMemory() { Ui().ErrorMsgFont(rscerrnotenoughmemory, nullptr); }

void FitErrorMsg(const std::string& Text)
{
    if (!LoopRunning()) Ui().ErrorMsgFont(Text, nullptr);
}

void PostFitProgress(int32_t Position)
{
    Ui().StatusProgress(1, Position);
    AppProcessMessages();
}

bool CheckFitData(int32_t FtnNum, int32_t NTerms, int32_t NPts, int32_t NC, int32_t NIV, int32_t FirstPt,
                  int32_t LastPt)
{
    // The chosen range must hold at least NTerms + 1 points, so the degrees of freedom that
    // ObjectiveOf divides by stay positive.
    const bool rangeBad = FirstPt < 1 || LastPt > NPts || LastPt - FirstPt + 1 <= NTerms;
    if (NPts <= NTerms || NIV + 2 > NC || NTerms < 1 || NTerms > KXL_NVALS || rangeBad) {
        FitErrorMsg(rscerrnotenoughtdataorindependentvariables);
        return false;
    }
    if (NPts <= 1) {
        FitErrorMsg(rscerrnodatatoaanalyze);
        return false;
    }
    if (FindFtnModule(FtnNum) < 0) {
        // The resource text is used as the format, with the function number filled in; snprintf
        // cuts the result at 96 bytes.
        char text[96];
        std::snprintf(text, sizeof text, rscerrnomoduleforfunction, FtnNum);
        FitErrorMsg(text);
        return false;
    }
    return true;
}

// Point numbers are 1-based: point i goes to row i - 1 of Weights, which must have at least Last
// rows. The sum is checked for overflow before it is divided by the point count.
void CalcWeights(int32_t, int32_t First, int32_t Last, TDynamic2DArray* Weights, Extended& Mean)
{
    Mean = 0;
    for (int32_t i = First; i <= Last; ++i) {
        AppProcessMessages();
        const Extended w = Weight(i, GetY(i));
        Weights->SetElem(i - 1, 0, w);
        Mean += w;
    }
    CheckOverflow(Mean);
    Mean = Mean / (Last - First + 1);
}

// Reads FitWeights, so CalcWeights must already have filled rows First - 1 to Last - 1. Ycalc,
// when given, gets the model value of point i at index i - First. Sq and Abs are the weighted
// squared and absolute residuals; Size and SqSize are used only by ObjectiveRounding.
ResidualSums SumResiduals(int32_t First, int32_t Last, TVarExtValues P, TExtValues K, Extended* Ycalc)
{
    const int32_t ftn = GlobalVars.FtnNum;
    const TIntValues fvs(GlobalVars.FVS);
    std::array<Extended, KXL_NVALS> x;
    ResidualSums s;
    for (int32_t i = First; i <= Last; ++i) {
        AppProcessMessages();
        GetXRow(i, x);
        const Extended yc = EvalFTN(ftn, fvs, TExtValues(x), K, P);
        if (Ycalc != nullptr) Ycalc[i - First] = yc;
        const Extended r = GetY(i) - yc;
        const Extended w = FitWeights->GetElem(i - 1, 0);
        const Extended wr = w * std::fabs(r);
        s.Sq += w * (r * r);
        s.Abs += wr;
        s.Size += w * std::fabs(yc);
        s.SqSize += wr * std::fabs(yc);
    }
    // Terms are never negative, so a sum that reached infinity overflowed on the way; NaN (from the data or
    // the model) is left to the comparisons that read it.
    if (std::isinf(s.Sq) || std::isinf(s.Abs)) RaiseOverflow();
    return s;
}

// Divides by the degrees of freedom: Sq = 12 over 10 points and 2 terms gives 12 / 8 = 1.5.
// Methods 0 and 2 use squared residuals, 1 and 3 absolute ones, and any other method gives 0.
Extended ObjectiveOf(const ResidualSums& Sums, int32_t Method, int32_t First, int32_t Last, int32_t NTerms)
{
    Extended S = 0;
    if (Method == 0 || Method == 2) S = Sums.Sq;
    else if (Method == 1 || Method == 3) S = Sums.Abs;
    return S / (Last - First + 1 - NTerms);
}

// Estimates the rounding error of ObjectiveOf: a model error of ModelUlps·eps·|yc| moves r² by
// about 2|r| times that, which gives the SqSize term, and each of the point additions adds about
// eps times the sum.
Extended ObjectiveRounding(const ResidualSums& Sums, int32_t Method, int32_t First, int32_t Last, int32_t NTerms)
{
    // Model values good to ModelUlps units in the last place; every sum rounded once per point.
    constexpr Extended ModelUlps = 64;
    constexpr Extended eps = std::numeric_limits<Extended>::epsilon();
    const Extended points = Last - First + 1;
    Extended r = 0;
    if (Method == 0 || Method == 2) r = 2 * ModelUlps * eps * Sums.SqSize + points * eps * Sums.Sq;
    else if (Method == 1 || Method == 3) r = ModelUlps * eps * Sums.Size + points * eps * Sums.Abs;
    return r / (points - NTerms);
}

// The degrees of freedom come from GlobalVars.NTerms, not from a count the caller passes.
Extended CalcFitVariance(int32_t First, int32_t Last, TVarExtValues P, int32_t Method, TExtValues K)
{
    return ObjectiveOf(SumResiduals(First, Last, P, K, nullptr), Method, First, Last, GlobalVars.NTerms);
}

// Also sets the progress bar to 0 and processes messages before FitRunning is cleared.
void FitCleanup()
{
    VecFree(FitXWork);
    VecFree(FitWeights);
    VecFree(SVDRightSide);
    VecFree(SVDDesignMatrix);
    FreeNonlinearWork();
    FreeLinearWork();
    FitStatusDlg.reset();
    Ui().StatusProgress(1, 0);
    AppProcessMessages();
    FitRunning = false;
}

bool RunFit(TDynamic2DArray* XData, TDynamic2DArray* YData, TDynamic2DArray* SigmaYData, TVarExtValues P,
            TVarExtValues PDev, bool ConstrainParameters, TExtValues PLL, TExtValues PUL, Extended& ChiSquare,
            Extended& FitVariance, Extended QLimit, int32_t& FitIterations, TExtValues K, int32_t NTerms,
            int32_t FirstPt, int32_t LastPt, int32_t NPts, int32_t WeightingMode, int32_t MaxIters,
            int32_t AnalysisMethod, bool DisplayStatus)
{
    // A call made while InRunFit is set comes from a handler run during message processing; it is
    // refused with a message even while a loop runs.
    if (InRunFit) {
        Ui().ErrorMsgFont(rscerrfitalreadyrunning, nullptr);
        return false;
    }
    RunFitScope scope;
    // Cleared before the checks, so an abort request left from an earlier fit does not stop this
    // one.
    FitAbortRequested = false;
    if (!CheckFitData(GlobalVars.FtnNum, NTerms, NPts, GlobalVars.NC, GlobalVars.NIV, FirstPt, LastPt))
        return false;
    // K arrives by value: the fit works on its own copy.
    std::array<Extended, KXL_NVALS> k;
    std::copy(K.begin(), K.end(), k.begin());
    // Methods 0 and 1 take the nonlinear path and need at least one iteration; method 2 takes the
    // linear one; any other method returns false without a message.
    switch (AnalysisMethod) {
        case 0:
        case 1:
            if (MaxIters < 1) {
                FitErrorMsg(rscerrmaxitersbelowone);
                return false;
            }
            return NonlinearFit(XData, YData, SigmaYData, P, PDev, ConstrainParameters, PLL, PUL, ChiSquare,
                                FitVariance, QLimit, FitIterations, TExtValues(k), NTerms, FirstPt, LastPt, NPts,
                                WeightingMode, MaxIters, AnalysisMethod, DisplayStatus);
        case 2:
            return LinearFit(XData, YData, SigmaYData, NTerms, FirstPt, LastPt, WeightingMode, AnalysisMethod,
                             P, PDev, ChiSquare, FitVariance, TExtValues(k));
        default:
            return false;
    }
}

}  // namespace kx
