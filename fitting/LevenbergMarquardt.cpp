#include "fitting/LevenbergMarquardt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "fitting/ExportWrappers.h"
#include "fitting/PartialDerivatives.h"

namespace kx {

namespace {

using Values = std::array<Extended, KXL_NVALS>;

// The matrices of a step and the model values of the objective passes, allocated once per fit.
struct NonlinearWork {
    FitMatrix Alpha;
    FitMatrix Alpha2;
    FitMatrix Scaled;
    std::vector<Extended> YcalcCur;    // model values at the current P (when CacheValid)
    std::vector<Extended> YcalcTrial;  // model values of the latest trial
};

NonlinearWork* Work = nullptr;

bool LoopRunning() { return MonteCarloRunning || MultiFitRunning; }

void RepaintDlg()
{
    if (FitStatusDlg) FitStatusDlg->Repaint();
}

bool DlgCancelled() { return FitStatusDlg && FitStatusDlg->Cancelled(); }

bool SameValues(TExtValues a, const Values& b)
{
    return std::memcmp(a.data(), b.data(), sizeof(Extended) * KXL_NVALS) == 0;
}

void Clamp(bool constrain, TVarExtValues P, TExtValues PLL, TExtValues PUL, int32_t n)
{
    if (!constrain) return;
    for (int32_t j = 0; j < n; ++j) {
        if (CheckNaN(P[j]) < CheckNaN(PLL[j])) P[j] = PLL[j];
        else if (P[j] > CheckNaN(PUL[j])) P[j] = PUL[j];
    }
}

// The smallest damping. 1 + lambda is 1 in 80 bits below it, so a smaller lambda would change nothing;
// from it the 25 trials of one step still raise lambda to about 1e5, where a step is a short gradient step.
// Without a floor every accepted step lowers lambda tenfold, and after some 40 steps at the minimum it is
// so small that 25 raises no longer shorten the step below rounding.
constexpr Extended LambdaFloor = std::numeric_limits<Extended>::epsilon();

// A floating-point fault: of the host arithmetic, or one a module recorded as its library error (the
// module's text starts with the fault's own text, followed by where it happened).
bool IsFloatFault(const std::exception& e)
{
    if (dynamic_cast<const FloatError*>(&e) != nullptr) return true;
    if (dynamic_cast<const LibraryError*>(&e) == nullptr) return false;
    static const InvalidOpError invalid;
    static const ZeroDivideError zeroDivide;
    static const OverflowError overflow;
    const std::string_view text = e.what();
    for (const std::string_view fault : {invalid.what(), zeroDivide.what(), overflow.what()}) {
        if (!text.starts_with(fault)) continue;
        const std::string_view rest = text.substr(fault.size());
        if (rest.empty() || rest.starts_with("\r\n")) return true;
    }
    return false;
}

// How a step ended.
enum class StepEnd {
    Failed,     // its message shown, or cancelled
    Accepted,   // P moved to a trial that did not raise the objective
    AtMinimum,  // no trial lowered the objective by more than rounding: P stays, the fit has converged
};

// The state of one NonlinearFit.
struct NonlinearRun {
    NonlinearRun(TVarExtValues P_, TVarExtValues PDev_, bool Constrain_, TExtValues PLL_, TExtValues PUL_,
                 Extended& ChiSquare_, Extended QLimit_, TExtValues K_, int32_t NTerms_, int32_t First_,
                 int32_t Last_, int32_t Method_)
        : P(P_), PDev(PDev_), Constrain(Constrain_), PLL(PLL_), PUL(PUL_), ChiSquare(ChiSquare_), QLimit(QLimit_),
          K(K_), NTerms(NTerms_), First(First_), Last(Last_), Method(Method_)
    {
    }
    TVarExtValues P;
    TVarExtValues PDev;
    bool Constrain;
    TExtValues PLL;
    TExtValues PUL;
    Extended& ChiSquare;
    Extended QLimit;
    TExtValues K;
    int32_t NTerms;
    int32_t First;
    int32_t Last;
    int32_t Method;

    Extended Lambda = 0.001L;
    int32_t StepCount = 0;

    // The objective pass of the accepted trial: its sums and the parameters it ran on. A step may start from
    // it when P is still exactly those parameters, the pass left them alone (a module may write into P) and
    // the weights have not been recomputed since.
    bool CacheValid = false;
    ResidualSums CacheSums;
    Values CacheP{};

    int32_t m() const { return Last - First + 1; }

    // One objective pass over Params into the trial values; remembers whether the pass changed Params.
    ResidualSums Pass(TVarExtValues Params, std::vector<Extended>& Ycalc, bool& unchanged)
    {
        Values before;
        std::copy(Params.begin(), Params.end(), before.begin());
        const ResidualSums s = SumResiduals(First, Last, Params, K, Ycalc.data());
        unchanged = SameValues(TExtValues(Params), before);
        return s;
    }

    // One step.
    StepEnd Step();
    StepEnd StepBody();
    // The gradient into beta and the curvature into Alpha (and Alpha2 for nlad) over the fit range at
    // Params; Ycalc holds the model values at Params when given. Fine: with SolutionPartials.
    void Curvature(TVarExtValues Params, const Extended* Ycalc, Values& beta, bool fine = false);
    // Scaled = the scaled curvature with Lambda on its diagonal, inverted in place; its determinant.
    Extended InvertScaled(Extended lambda);
    // The deviations from the inverse in Scaled and the curvature, scaled by weighting mode.
    void Deviations(TVarExtValues Dev);
    // The objective at a trial point into Chisqr and its pass into Sums; False when the pass faulted with
    // a floating-point fault or gave NaN: a worse trial.
    bool TrialObjective(TVarExtValues b, ResidualSums& Sums, bool& Unchanged, Extended& Chisqr);
    // PDev from the undamped curvature at the final P, with the finer differences of SolutionPartials. A
    // matrix that cannot be inverted, or a fault on the way, leaves the last step's deviations. False when
    // the model ignores a parameter at the final P (its curvature diagonal is 0): that one was not fitted.
    bool DeviationsAtSolution();
};

void NonlinearRun::Curvature(TVarExtValues Params, const Extended* Ycalc, Values& beta, bool fine)
{
    NonlinearWork& w = *Work;
    const int32_t n = NTerms;
    const bool nlad = Method == 1;
    beta.fill(0);
    for (int32_t j = 0; j < n; ++j) {
        std::fill_n(w.Alpha[j].begin(), j + 1, 0.0L);
        if (nlad) std::fill_n(w.Alpha2[j].begin(), j + 1, 0.0L);
    }
    const int32_t ftn = GlobalVars.FtnNum;
    const TIntValues fvs(GlobalVars.FVS);
    const Extended tiny = std::sqrt(1e10L * ExtMinExtended);
    Values x;
    Values deriv;
    for (int32_t i = First; i <= Last; ++i) {
        AppProcessMessages();
        GetXRow(i, x);
        if (fine)
            SolutionPartials(ftn, fvs, TExtValues(x), K, Params, TExtValues(PDev), TVarExtValues(deriv));
        else if (FitSkipsOverwrittenDifferences)
            FitPartials(ftn, fvs, TExtValues(x), K, Params, TExtValues(PDev), TVarExtValues(deriv));
        else
            NumericPartials(ftn, fvs, TExtValues(x), K, Params, TExtValues(PDev), TVarExtValues(deriv));
        const Extended yc = Ycalc != nullptr ? Ycalc[i - First] : EvalFTN(ftn, fvs, TExtValues(x), K, Params);
        const Extended r = GetY(i) - yc;
        const Extended wi = FitWeights->GetElem(i - 1, 0);
        if (!nlad) {
            for (int32_t j = 0; j < n; ++j) {
                const Extended wd = wi * deriv[j];
                beta[j] += wd * r;
                Extended* row = w.Alpha[j].data();
                for (int32_t k = 0; k <= j; ++k) row[k] += wd * deriv[k];
            }
        } else {
            const Extended a = std::fabs(CheckNaN(r)) <= tiny ? Extended(1) : CheckedDiv(1, r);
            const Extended sw = ExtSign(r) * wi;
            const Extended aw = std::fabs(a) * wi;
            for (int32_t j = 0; j < n; ++j) {
                beta[j] += sw * deriv[j];
                const Extended awd = aw * deriv[j];
                const Extended wd = wi * deriv[j];
                Extended* row = w.Alpha[j].data();
                Extended* row2 = w.Alpha2[j].data();
                for (int32_t k = 0; k <= j; ++k) {
                    row[k] += awd * deriv[k];
                    row2[k] += wd * deriv[k];
                }
            }
        }
    }
    // Mirror; an entry that reached infinity overflowed.
    for (int32_t j = 0; j < n; ++j) {
        if (std::isinf(beta[j])) RaiseOverflow();
        for (int32_t k = 0; k <= j; ++k) {
            if (std::isinf(w.Alpha[j][k]) || (nlad && std::isinf(w.Alpha2[j][k]))) RaiseOverflow();
            w.Alpha[k][j] = w.Alpha[j][k];
            if (nlad) w.Alpha2[k][j] = w.Alpha2[j][k];
        }
    }
}

// sqrt(alpha[j,j] alpha[k,k]) of the scaling. A zero diagonal (a parameter the model ignores at every
// point, whose row and column are 0 as well) counts as 1: its scaled row and column are 0 with 1 + lambda
// on the diagonal, and the step holds that parameter while the others move.
Extended ScaleRoot(const FitMatrix& alpha, int32_t j, int32_t k)
{
    const auto diagonal = [&alpha](int32_t i) { return alpha[i][i] == 0 ? Extended(1) : alpha[i][i]; };
    const Extended d = CheckNaN(CheckedMul(diagonal(j), diagonal(k)));
    if (d <= 0) RaiseInvalidOp();
    return std::sqrt(d);
}

Extended NonlinearRun::InvertScaled(Extended lambda)
{
    NonlinearWork& w = *Work;
    FitMatrix& S = w.Scaled;
    const int32_t n = NTerms;
    RepaintDlg();
    for (int32_t j = 0; j < n; ++j) {
        AppProcessMessages();
        for (int32_t k = 0; k < n; ++k) S[j][k] = w.Alpha[j][k] / ScaleRoot(w.Alpha, j, k);
        S[j][j] = 1 + lambda;
    }
    RepaintDlg();
    Extended det;
    GaussJordanSolve(n, S, det);
    RepaintDlg();
    return det;
}

void NonlinearRun::Deviations(TVarExtValues Dev)
{
    const NonlinearWork& w = *Work;
    const bool nlad = Method == 1;
    const FitMatrix& curv = nlad ? w.Alpha2 : w.Alpha;
    for (int32_t j = 0; j < NTerms; ++j) {
        // A parameter the model ignores has no spread of its own: 0, as the linear fit gives it.
        if (curv[j][j] == 0) {
            Dev[j] = 0;
            continue;
        }
        const Extended q = CheckedDiv(w.Scaled[j][j], curv[j][j]);
        if (CheckNaN(q) < 0) RaiseInvalidOp();
        Dev[j] = std::sqrt(q);
        if (WeightingMode == 0) Dev[j] = nlad ? CheckedMul(Dev[j], ChiSquare) : Dev[j] * std::sqrt(ChiSquare);
    }
}

bool NonlinearRun::TrialObjective(TVarExtValues b, ResidualSums& Sums, bool& Unchanged, Extended& Chisqr)
{
    try {
        Sums = Pass(b, Work->YcalcTrial, Unchanged);
        Chisqr = CheckNaN(ObjectiveOf(Sums, Method, First, Last, NTerms));
        return true;
    } catch (const std::exception& e) {
        if (!IsFloatFault(e)) throw;
        return false;
    }
}

bool NonlinearRun::DeviationsAtSolution()
{
    QuietEvalFTN quiet;
    try {
        // On a copy: a module may write into the parameters it evaluates.
        Values p;
        std::copy(P.begin(), P.end(), p.begin());
        const bool known = CacheValid && SameValues(TExtValues(P), CacheP);
        Values beta;
        Curvature(TVarExtValues(p), known ? Work->YcalcCur.data() : nullptr, beta, true);
        bool fitted = true;
        for (int32_t j = 0; j < NTerms; ++j)
            if (Work->Alpha[j][j] == 0) fitted = false;
        if (InvertScaled(0) == 0) return fitted;
        Values dev;
        Deviations(TVarExtValues(dev));
        std::copy_n(dev.begin(), NTerms, PDev.begin());
        return fitted;
    } catch (const std::runtime_error&) {
        // The step's deviations stay.
    }
    return true;
}

StepEnd NonlinearRun::StepBody()
{
    NonlinearWork& w = *Work;
    const int32_t n = NTerms;

    // 1. The objective at P.
    Extended Chisq1;
    ResidualSums sumsAtP;
    const bool reuse = CacheValid && SameValues(TExtValues(P), CacheP);
    if (reuse) {
        sumsAtP = CacheSums;
    } else {
        bool unchanged = false;
        sumsAtP = Pass(P, w.YcalcCur, unchanged);
        CacheValid = false;
        if (unchanged) {
            std::copy(P.begin(), P.end(), CacheP.begin());
            CacheValid = true;
        }
    }
    Chisq1 = CheckNaN(ObjectiveOf(sumsAtP, Method, First, Last, n));
    const bool ycalcKnown = CacheValid && SameValues(TExtValues(P), CacheP);

    // 2, 3. Gradient and curvature.
    Values beta;
    Curvature(P, ycalcKnown ? w.YcalcCur.data() : nullptr, beta);

    // 4. Trials. A trial whose objective faults is a worse one.
    StepCount = 0;
    Values b;
    Extended Chisqr = 0;
    Extended best = std::numeric_limits<Extended>::infinity();  // lowest objective of the trials
    bool trialUnchanged = false;
    ResidualSums trialSums;
    bool done = false;
    const FitMatrix& S = w.Scaled;
    while (!done) {
        InvertScaled(Lambda);
        std::copy(P.begin(), P.end(), b.begin());
        for (int32_t j = 0; j < n; ++j) {
            AppProcessMessages();
            for (int32_t k = 0; k < n; ++k) b[j] += beta[k] * S[j][k] / ScaleRoot(w.Alpha, j, k);
        }
        RepaintDlg();
        Clamp(Constrain, TVarExtValues(b), PLL, PUL, n);
        bool worse = true;
        if (TrialObjective(TVarExtValues(b), trialSums, trialUnchanged, Chisqr)) {
            worse = Chisq1 < Chisqr;
            best = std::min(best, Chisqr);
        }
        // Every trial counts; only a worse one raises lambda.
        if (worse) Lambda = CheckedMul(Lambda, 10);
        ++StepCount;
        done = !worse || StepCount > LambdaStepLimit;
        if (!done && FitStatusDlg) done = FitStatusDlg->Cancelled();
        if (!done) done = FitAbortRequested;
    }

    // 5. Cancel or abort seen inside the step.
    if (DlgCancelled() || FitAbortRequested) return StepEnd::Failed;
    RepaintDlg();
    // 6. Too many trials, also when the last one improved; unless none of them moved the objective by more
    // than rounding or than the convergence criterion: then P is the minimum as far as the arithmetic, or
    // the criterion, can tell. (The trials end as short gradient steps; at the kink that is the minimum of
    // the nlad objective every one of them is worse, by less and less.)
    if (StepCount >= LambdaStepLimit) {
        const Extended still = std::max(ObjectiveRounding(sumsAtP, Method, First, Last, n), QLimit * Chisq1);
        if (std::fabs(best - Chisq1) <= still) return StepEnd::AtMinimum;
        FitErrorMsg(rscgettinglost);
        return StepEnd::Failed;
    }
    // 7. Accept.
    ChiSquare = Chisqr;
    std::copy(b.begin(), b.end(), P.begin());
    std::swap(w.YcalcCur, w.YcalcTrial);
    CacheSums = trialSums;
    CacheValid = trialUnchanged;
    CacheP = b;
    // 8. Deviations from the inverse of the damped, scaled matrix (those at the solution replace them at
    // the end of the fit).
    Deviations(PDev);
    // 9.
    Lambda = std::max(Lambda * 0.1L, LambdaFloor);
    return StepEnd::Accepted;
}

StepEnd NonlinearRun::Step()
{
    QuietEvalFTN quiet;
    try {
        return StepBody();
    } catch (const std::exception& e) {
        ShownFitError = e.what();
        Ui().ErrorMsgFont(e.what(), nullptr);
        return StepEnd::Failed;
    }
}

// Finally part of NonlinearFit.
struct CleanupOnExit {
    ~CleanupOnExit() { FitCleanup(); }
};

}  // namespace

void FreeNonlinearWork()
{
    delete Work;
    Work = nullptr;
}

bool NonlinearFit(TDynamic2DArray*, TDynamic2DArray*, TDynamic2DArray*, TVarExtValues P, TVarExtValues PDev,
                  bool ConstrainParameters, TExtValues PLL, TExtValues PUL, Extended& ChiSquare,
                  Extended& FitVariance, Extended QLimit, int32_t& FitIterations, TExtValues K, int32_t NTerms,
                  int32_t FirstPt, int32_t LastPt, int32_t NPts, int32_t, int32_t MaxIters, int32_t AnalysisMethod,
                  bool DisplayStatus)
{
    CleanupOnExit cleanup;
    NonlinearRun run(P, PDev, ConstrainParameters, PLL, PUL, ChiSquare, QLimit, K, NTerms, FirstPt, LastPt,
                     AnalysisMethod);
    const int32_t n = NTerms;
    const int32_t dofPoints = LastPt - FirstPt + 1;

    // 1-4. Constant independent variables.
    FitIterations = 0;
    if (!VecCreate(FitXWork, NPts)) {
        ShowNotEnoughMemory();
        return false;
    }
    for (int32_t c = 1; c <= GlobalVars.NIV; ++c) {
        AppProcessMessages();
        for (int32_t i = 1; i <= NPts; ++i) FitXWork->SetElem(i - 1, 0, GetX(i, c));
        Extended lo = 0;
        Extended hi = 0;
        VecMinMax(FitXWork, FirstPt, LastPt, lo, hi);
        if (lo == hi) {
            char text[512];
            std::snprintf(text, sizeof text, rscfmt_alldatasame, ColName(c).c_str());
            if (Ui().ConfirmMsgFont(text, mrYes, nullptr) == mrYes) return false;
        }
    }
    VecFree(FitXWork);
    FitRunning = true;

    // 5. Weights and the step's work.
    if (!VecCreate(FitWeights, NPts)) {
        ShowNotEnoughMemory();
        return false;
    }
    FreeNonlinearWork();
    try {
        Work = new NonlinearWork;
        Work->YcalcCur.resize(dofPoints);
        Work->YcalcTrial.resize(dofPoints);
    } catch (const std::bad_alloc&) {
        ShowNotEnoughMemory();
        return false;
    }

    // 6. Status dialog.
    if (DisplayStatus) {
        if (!FitStatusDlg) FitStatusDlg = Ui().ShowStatusDlg(rscfitting);
        if (FitStatusDlg) {
            FitStatusDlg->SetCaption(rscfitting);
            FitStatusDlg->Repaint();
        }
    }

    // 7.
    CalcWeights(AnalysisMethod, FirstPt, LastPt, FitWeights, MeanWeight);

    const Extended nearZero = std::sqrt(100 * ExtMinExtended);
    bool restarted = false;
    for (;;) {
        // 8. Restart point A.
        Clamp(ConstrainParameters, P, PLL, PUL, n);
        {
            bool unchanged = false;
            const ResidualSums s = run.Pass(P, Work->YcalcCur, unchanged);
            ChiSquare = ObjectiveOf(s, AnalysisMethod, FirstPt, LastPt, n);
            FitVariance = ObjectiveOf(s, 0, FirstPt, LastPt, n) / MeanWeight;
            run.CacheValid = unchanged;
            run.CacheSums = s;
            std::copy(P.begin(), P.end(), run.CacheP.begin());
        }
        RepaintDlg();

        bool converged = false;
        for (;;) {
            // 9. Loop point B.
            RepaintDlg();
            PostFitProgress(static_cast<int32_t>(int64_t(FitIterations) * 100 / MaxIters));
            // 10.
            const Extended prev = ChiSquare;
            if (CheckNaN(ChiSquare) <= nearZero || CheckNaN(FitVariance) <= nearZero) {
                FitErrorMsg(rscerrchisqrnearzero);
                return false;
            }
            // 11.
            if (WeightingMode == 2) {
                CalcWeights(AnalysisMethod, FirstPt, LastPt, FitWeights, MeanWeight);
                run.CacheValid = false;
            }
            // 12.
            const StepEnd end = run.Step();
            if (end == StepEnd::Failed) return false;
            if (end == StepEnd::AtMinimum) {
                converged = true;
                break;
            }
            // 13. The variance is the squared sum of the accepted trial's pass.
            ++FitIterations;
            if (run.CacheValid) {
                FitVariance = ObjectiveOf(run.CacheSums, 0, FirstPt, LastPt, n) / MeanWeight;
            } else {
                FitVariance = ObjectiveOf(SumResiduals(FirstPt, LastPt, P, K, nullptr), 0, FirstPt, LastPt, n) / MeanWeight;
            }
            RepaintDlg();
            // 14. An objective of exactly 0 goes round once more to end at the near-zero test.
            if (ChiSquare == 0) continue;
            converged = std::fabs(CheckedDiv(ChiSquare - prev, ChiSquare)) < QLimit;
            bool stop = converged || FitIterations % MaxIters == 0;
            if (!stop && FitStatusDlg) stop = FitStatusDlg->Cancelled();
            if (FitAbortRequested) return false;
            if (stop) break;
        }
        // 15. The nlad fit restarts once, from 1.1 times its first result.
        if (FitIterations == 1 && AnalysisMethod == 1 && !restarted) {
            restarted = true;
            FitIterations = 0;
            for (int32_t j = 0; j < n; ++j) {
                P[j] = CheckedMul(P[j], 1.1L);
                PDev[j] = 0;
            }
            continue;
        }
        // 16.
        if (FitIterations % MaxIters == 0 && !converged && !DlgCancelled() && !LoopRunning()) {
            char text[128];
            std::snprintf(text, sizeof text, rscnoconvergenceafter, FitIterations);
            if (Ui().ConfirmMsgFont(text, mrYes, nullptr) == mrYes) continue;
        }
        // 17. A parameter the model still ignores at the final P has not been fitted: the fit is lost there
        // (P stays the last accepted point), unless the user cancelled it.
        if (!run.DeviationsAtSolution() && !DlgCancelled()) {
            FitErrorMsg(rscgettinglost);
            return false;
        }
        return true;
    }
}

void GaussJordanSolve(int32_t N, FitMatrix& A, Extended& Det)
{
    // 1-based notation inside: a(i, j) is row i, column j.
    auto a = [&A](int32_t i, int32_t j) -> Extended& { return A[i - 1][j - 1]; };
    std::array<int32_t, KXL_NVALS + 1> IK{};
    std::array<int32_t, KXL_NVALS + 1> JK{};
    Det = 1;
    for (int32_t k = 1; k <= N; ++k) {
        AppProcessMessages();
        Extended AMax = 0;
        for (;;) {
            AMax = 0;
            for (int32_t i = k; i <= N; ++i)
                for (int32_t j = k; j <= N; ++j)
                    if (std::fabs(CheckNaN(a(i, j))) >= std::fabs(AMax)) {
                        AMax = a(i, j);
                        IK[k] = i;
                        JK[k] = j;
                    }
            if (AMax == 0) {
                Det = 0;
                return;
            }
            const int32_t i = IK[k];
            if (i < k) continue;
            if (i > k)
                for (int32_t j = 1; j <= N; ++j) {
                    const Extended save = a(k, j);
                    a(k, j) = a(i, j);
                    a(i, j) = -save;
                }
            const int32_t j = JK[k];
            if (j < k) continue;
            if (j > k)
                for (int32_t r = 1; r <= N; ++r) {
                    const Extended save = a(r, k);
                    a(r, k) = a(r, j);
                    a(r, j) = -save;
                }
            break;
        }
        for (int32_t i = 1; i <= N; ++i)
            if (i != k) a(i, k) = -a(i, k) / AMax;
        for (int32_t i = 1; i <= N; ++i) {
            if (i == k) continue;
            const Extended aik = a(i, k);
            for (int32_t j = 1; j <= N; ++j)
                if (j != k) a(i, j) = a(i, j) + aik * a(k, j);
        }
        for (int32_t j = 1; j <= N; ++j)
            if (j != k) a(k, j) = a(k, j) / AMax;
        a(k, k) = CheckOverflow(1 / AMax);
        Det = CheckOverflow(Det * AMax);
    }
    for (int32_t L = 1; L <= N; ++L) {
        const int32_t k = N - L + 1;
        AppProcessMessages();
        const int32_t j = IK[k];
        if (j > k)
            for (int32_t i = 1; i <= N; ++i) {
                const Extended save = a(i, k);
                a(i, k) = -a(i, j);
                a(i, j) = save;
            }
        const int32_t i = JK[k];
        if (i > k)
            for (int32_t c = 1; c <= N; ++c) {
                const Extended save = a(k, c);
                a(k, c) = -a(i, c);
                a(i, c) = save;
            }
    }
}

}  // namespace kx
