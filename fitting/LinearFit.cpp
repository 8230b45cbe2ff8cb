#include "fitting/LinearFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "fitting/Svd.h"

namespace kx {

FitMatrix SVDRightVectors;

namespace {

FitMatrix* Covariance = nullptr;

// Finally part of LinearFit.
struct LinearCleanup {
    ~LinearCleanup()
    {
        PostFitProgress(0);
        FitCleanup();
    }
};

// Rows 1..m of U and b from the weighted basis functions of the fit range.
void BuildDesign(int32_t First, int32_t Last, int32_t n, TExtValues K)
{
    std::array<Extended, KXL_NVALS> row{};
    for (int32_t i = First; i <= Last; ++i) {
        AppProcessMessages();
        const int32_t r = i - First;
        LinearBasisRow(i, n, TVarExtValues(row), K);
        const Extended s = std::sqrt(std::fabs(FitWeights->GetElem(i - 1, 0)));
        Extended* u = SVDDesignMatrix->ElementAddress(r, 0);
        for (int32_t j = 0; j < n; ++j) u[j] = CheckOverflow(s * row[j]);
        SVDRightSide->SetElem(r, 0, CheckOverflow(s * GetY(i)));
    }
}

// Scales every column of U by a power of two that brings its largest magnitude to [0.5, 1); exact, so the
// decomposition sees the same problem with columns of one order. Returns False when nothing was scaled.
bool ScaleColumns(int32_t m, int32_t n, std::array<Extended, KXL_NVALS>& scale)
{
    bool any = false;
    for (int32_t j = 0; j < n; ++j) {
        Extended big = 0;
        for (int32_t r = 0; r < m; ++r) big = std::max(big, std::fabs(SVDDesignMatrix->GetElem(r, j)));
        scale[j] = 1;
        if (big == 0 || !std::isfinite(big)) continue;
        int e = 0;
        std::frexp(big, &e);
        if (e == 0) continue;
        scale[j] = std::ldexp(1.0L, -e);
        any = true;
        for (int32_t r = 0; r < m; ++r) *SVDDesignMatrix->ElementAddress(r, j) *= scale[j];
    }
    return any;
}

// Decomposes, then zeroes the negligible singular values; True when one was zeroed. A value below
// n * eps * Wmax (eps = 2^-63) is what rounding leaves of an exact zero: two proportional basis functions
// give one of about 1e-19 Wmax, not 0, and dividing by it would give parameters of about 1e16 instead of
// the minimum-norm solution.
bool Decompose(int32_t m, int32_t n, TVarExtValues W)
{
    SingularValueDecompose(m, n, *SVDDesignMatrix, W, SVDRightVectors);
    Extended wmax = 0;
    for (int32_t j = 0; j < n; ++j)
        if (W[j] > wmax) wmax = W[j];
    const Extended cut = wmax * (n * std::numeric_limits<Extended>::epsilon());
    bool zeroed = false;
    for (int32_t j = 0; j < n; ++j)
        if (W[j] < cut || W[j] == 0) {
            W[j] = 0;
            zeroed = true;
        }
    return zeroed;
}

}  // namespace

void FreeLinearWork()
{
    delete Covariance;
    Covariance = nullptr;
}

void LinearBasisRow(int32_t Point, int32_t N, TVarExtValues Row, TExtValues K)
{
    std::array<Extended, KXL_NVALS> x;
    GetXRow(Point, x);
    std::array<Extended, KXL_NVALS> e{};
    for (int32_t j = 0; j < N; ++j) {
        e.fill(0);
        e[j] = 1;
        Row[j] = EvalFTN(GlobalVars.FtnNum, TIntValues(GlobalVars.FVS), TExtValues(x), K, TVarExtValues(e));
    }
}

bool LinearFit(TDynamic2DArray*, TDynamic2DArray*, TDynamic2DArray*, int32_t NTerms, int32_t FirstPt,
               int32_t LastPt, int32_t, int32_t Method, TVarExtValues P, TVarExtValues PDev,
               Extended& ChiSquare, Extended& FitVariance, TExtValues K)
{
    const int32_t npts = GlobalVars.NPts;
    const int32_t n = NTerms;
    const int32_t m = LastPt - FirstPt + 1;
    // 1.
    FreeLinearWork();
    Covariance = new (std::nothrow) FitMatrix;
    if (!VecCreate(FitWeights, npts) || !VecCreate(SVDRightSide, npts) || !MatCreate(SVDDesignMatrix, npts, n) ||
        Covariance == nullptr) {
        ShowNotEnoughMemory();
        FitCleanup();
        return false;
    }
    LinearCleanup cleanup;
    // 2.
    CalcWeights(Method, FirstPt, LastPt, FitWeights, MeanWeight);
    PostFitProgress(10);
    // 3.
    BuildDesign(FirstPt, LastPt, n, K);
    // 4, 5. The singular values stay in PDev while the fit runs.
    PostFitProgress(20);
    std::array<Extended, KXL_NVALS> scale{};
    const bool scaled = ScaleColumns(m, n, scale);
    bool zeroed = Decompose(m, n, PDev);
    if (zeroed && scaled) {
        // A rank-deficient design: its minimum-norm solution is that of the parameters themselves.
        BuildDesign(FirstPt, LastPt, n, K);
        scale.fill(1);
        Decompose(m, n, PDev);
    } else if (scaled) {
        for (int32_t j = 0; j < n; ++j)
            for (int32_t k = 0; k < n; ++k) SVDRightVectors[j][k] *= scale[j];
    }
    PostFitProgress(40);
    PostFitProgress(50);
    // 6.
    SVDBackSubstitute(*SVDDesignMatrix, TExtValues(PDev), SVDRightVectors, P, *SVDRightSide, n, m);
    PostFitProgress(80);
    // 7.
    ChiSquare = ObjectiveOf(SumResiduals(FirstPt, LastPt, P, K, nullptr), Method, FirstPt, LastPt, n);
    FitVariance = ChiSquare / MeanWeight;
    // 8.
    SVDCovariance(SVDRightVectors, n, TExtValues(PDev), ChiSquare, *Covariance);
    for (int32_t j = 0; j < n; ++j) {
        const Extended c = (*Covariance)[j][j];
        if (CheckNaN(c) < 0) RaiseInvalidOp();
        PDev[j] = std::sqrt(c);
    }
    // 9.
    AppProcessMessages();
    PostFitProgress(90);
    return true;
}

}  // namespace kx
