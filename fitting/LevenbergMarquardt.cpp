#include "fitting/LevenbergMarquardt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/FloatError.h"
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

// The state of one NonlinearFit.
struct NonlinearRun {
    NonlinearRun(TVarExtValues P_, TVarExtValues PDev_, bool Constrain_, TExtValues PLL_, TExtValues PUL_,
                 Extended& ChiSquare_, TExtValues K_, int32_t NTerms_, int32_t First_, int32_t Last_,
                 int32_t Method_)
        : P(P_), PDev(PDev_), Constrain(Constrain_), PLL(PLL_), PUL(PUL_), ChiSquare(ChiSquare_), K(K_),
          NTerms(NTerms_), First(First_), Last(Last_), Method(Method_)
    {
    }
    TVarExtValues P;
    TVarExtValues PDev;
    bool Constrain;
    TExtValues PLL;
    TExtValues PUL;
    Extended& ChiSquare;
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

    // One step; False when it failed (its message shown) or was cancelled.
    bool Step();
    bool StepBody();
};

bool NonlinearRun::StepBody()
{
    NonlinearWork& w = *Work;
    const int32_t n = NTerms;
    const bool nlad = Method == 1;

    // 1. The objective at P.
    Extended Chisq1;
    const bool reuse = CacheValid && SameValues(TExtValues(P), CacheP);
    if (reuse) {
        Chisq1 = ObjectiveOf(CacheSums, Method, First, Last, n);
    } else {
        bool unchanged = false;
        Chisq1 = ObjectiveOf(Pass(P, w.YcalcCur, unchanged), Method, First, Last, n);
        CacheValid = false;
        if (unchanged) {
            std::copy(P.begin(), P.end(), CacheP.begin());
            CacheValid = true;
        }
    }
    const bool ycalcKnown = CacheValid && SameValues(TExtValues(P), CacheP);

    // 2. Gradient and curvature.
    Values beta{};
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
        if (FitSkipsOverwrittenDifferences)
            FitPartials(ftn, fvs, TExtValues(x), K, P, TExtValues(PDev), TVarExtValues(deriv));
        else
            NumericPartials(ftn, fvs, TExtValues(x), K, P, TExtValues(PDev), TVarExtValues(deriv));
        const Extended yc = ycalcKnown ? w.YcalcCur[i - First] : EvalFTN(ftn, fvs, TExtValues(x), K, P);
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
    // 3. Mirror; an entry that reached infinity overflowed.
    for (int32_t j = 0; j < n; ++j) {
        if (std::isinf(beta[j])) RaiseOverflow();
        for (int32_t k = 0; k <= j; ++k) {
            if (std::isinf(w.Alpha[j][k]) || (nlad && std::isinf(w.Alpha2[j][k]))) RaiseOverflow();
            w.Alpha[k][j] = w.Alpha[j][k];
            if (nlad) w.Alpha2[k][j] = w.Alpha2[j][k];
        }
    }
    // sqrt(alpha[j,j] alpha[k,k]) of the scaling; a zero product (a parameter the model ignores) is 0/0.
    FitMatrix& S = w.Scaled;
    auto root = [&](int32_t j, int32_t k) {
        const Extended d = CheckNaN(CheckedMul(w.Alpha[j][j], w.Alpha[k][k]));
        if (d <= 0) RaiseInvalidOp();
        return std::sqrt(d);
    };

    // 4. Trials.
    StepCount = 0;
    Values b;
    Extended Chisqr = 0;
    bool trialUnchanged = false;
    ResidualSums trialSums;
    bool done = false;
    while (!done) {
        RepaintDlg();
        for (int32_t j = 0; j < n; ++j) {
            AppProcessMessages();
            for (int32_t k = 0; k < n; ++k) S[j][k] = w.Alpha[j][k] / root(j, k);
            S[j][j] = 1 + Lambda;
        }
        RepaintDlg();
        Extended det;
        GaussJordanSolve(n, S, det);
        RepaintDlg();
        std::copy(P.begin(), P.end(), b.begin());
        for (int32_t j = 0; j < n; ++j) {
            AppProcessMessages();
            for (int32_t k = 0; k < n; ++k) b[j] += beta[k] * S[j][k] / root(j, k);
        }
        RepaintDlg();
        Clamp(Constrain, TVarExtValues(b), PLL, PUL, n);
        trialSums = Pass(TVarExtValues(b), w.YcalcTrial, trialUnchanged);
        Chisqr = ObjectiveOf(trialSums, Method, First, Last, n);
        // Every trial counts; only a worse one raises lambda.
        if (CheckNaN(Chisq1) < CheckNaN(Chisqr)) Lambda = CheckedMul(Lambda, 10);
        ++StepCount;
        done = Chisqr <= Chisq1 || StepCount > LambdaStepLimit;
        if (!done && FitStatusDlg) done = FitStatusDlg->Cancelled();
        if (!done) done = FitAbortRequested;
    }

    // 5. Cancel or abort seen inside the step.
    if (DlgCancelled() || FitAbortRequested) return false;
    RepaintDlg();
    // 6. Too many trials, also when the last one improved.
    if (StepCount >= LambdaStepLimit) {
        FitErrorMsg(rscgettinglost);
        return false;
    }
    // 7. Accept.
    ChiSquare = Chisqr;
    std::copy(b.begin(), b.end(), P.begin());
    std::swap(w.YcalcCur, w.YcalcTrial);
    CacheSums = trialSums;
    CacheValid = trialUnchanged;
    CacheP = b;
    // 8. Deviations from the inverse of the damped, scaled matrix.
    const FitMatrix& curv = nlad ? w.Alpha2 : w.Alpha;
    for (int32_t j = 0; j < n; ++j) {
        const Extended q = CheckedDiv(S[j][j], curv[j][j]);
        if (CheckNaN(q) < 0) RaiseInvalidOp();
        PDev[j] = std::sqrt(q);
        if (WeightingMode == 0) PDev[j] = nlad ? CheckedMul(PDev[j], ChiSquare) : PDev[j] * std::sqrt(ChiSquare);
    }
    // 9.
    Lambda = Lambda * 0.1L;
    return true;
}

bool NonlinearRun::Step()
{
    try {
        return StepBody();
    } catch (const std::exception& e) {
        Ui().ErrorMsgFont(e.what(), nullptr);
        return false;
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
    NonlinearRun run(P, PDev, ConstrainParameters, PLL, PUL, ChiSquare, K, NTerms, FirstPt, LastPt, AnalysisMethod);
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
            if (!run.Step()) return false;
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
        // 17.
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
