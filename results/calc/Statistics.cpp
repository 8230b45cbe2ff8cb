#include "results/calc/Statistics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "core/AnalysisState.h"
#include "core/FpErfGamma.h"
#include "core/FpIncGammaBeta.h"
#include "core/RankCorrelation.h"
#include "core/Sorting.h"

namespace kx {

StatsRange CurrentStatsRange()
{
    StatsRange r;
    r.First = std::max<int32_t>(1, GlobalVars.FirstPt);
    r.Last = std::min<int32_t>(GlobalVars.LastPt, GlobalVars.NPts);
    return r;
}

std::string MinimumPointsMessage(int32_t Minimum)
{
    return "Minimum of " + std::to_string(Minimum) + " data points required to do these stats";
}

std::vector<std::pair<int32_t, int32_t>> ColumnPairs(int32_t NC)
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t a = 1; a <= NC - 1; ++a)
        for (int32_t b = a + 1; b <= NC; ++b) pairs.emplace_back(a, b);
    return pairs;
}

namespace {

// V[First..Last] in descending order, as SortVector leaves them. SortVector's comb sort leaves more and more
// of its work to the final passes of gap 1 as n grows (some 6,000 bubble passes for 2^18 values, hours for
// 2^21), so the values are sorted by std::sort; a NaN among them still goes to SortVector, which raises the
// invalid-operation fault of comparing it. False when SortVector failed (it has shown its message).
bool SortDescending(TDynamic2DArray* V, int32_t First, int32_t Last)
{
    std::vector<Extended> w;
    w.reserve(static_cast<size_t>(Last - First + 1));
    for (int32_t i = First; i <= Last; ++i) {
        w.push_back(VecGet(V, i));
        if (std::isnan(w.back())) return SortVector(V, First, Last, false);
    }
    std::sort(w.begin(), w.end(), std::greater<Extended>());
    for (int32_t i = First; i <= Last; ++i) VecSet(V, i, w[static_cast<size_t>(i - First)]);
    return true;
}

}  // namespace

bool CalcStandardStats(TDynamic2DArray* V, int32_t First, int32_t Last, StandardStats& S)
{
    S = StandardStats{};
    const int32_t n = Last - First + 1;
    if (n < 1) return true;
    VecMinMax(V, First, Last, S.Minimum, S.Maximum);
    if (!SortDescending(V, First, Last)) return false;
    if (S.Minimum == S.Maximum) {
        // A constant column: its sums would leave a rounding residue (25 x 0.02 is not 25 times 0.02 in
        // binary) that the moments would show as a spread.
        S.Mean = S.Median = S.Minimum;
        return true;
    }
    const int32_t m = (First + Last) / 2;
    S.Median = n % 2 == 1 ? VecGet(V, m) : (VecGet(V, m) + VecGet(V, m + 1)) * 0.5L;
    Extended sum = 0;
    for (int32_t i = First; i <= Last; ++i) sum += VecGet(V, i);
    S.Mean = sum / n;
    Extended ss = 0, sa = 0;
    for (int32_t i = First; i <= Last; ++i) {
        const Extended d = VecGet(V, i) - S.Mean;
        ss += d * d;
        sa += std::fabs(d);
    }
    S.StdDev = n > 1 ? std::sqrt(ss / (n - 1)) : Extended(0);
    S.AveDev = sa / n;
    if (S.StdDev > std::sqrt(3.3e-4928L)) {
        Extended s3 = 0, s4 = 0;
        for (int32_t i = First; i <= Last; ++i) {
            const Extended z = (VecGet(V, i) - S.Mean) / S.StdDev;
            s3 += z * z * z;
            s4 += z * z * z * z;
        }
        S.Skew = s3 / n;
        S.Kurtosis = s4 / n;
    }
    return true;
}

PearsonStats CalcPearsonR(const TDynamic2DArray* X, const TDynamic2DArray* Y, int32_t N)
{
    PearsonStats out;
    if (N < 1) return out;
    // A column constant over the range has no spread: r is 0, not the ratio of rounding residues.
    const bool constant = VecIsConstant(X, 1, N) || VecIsConstant(Y, 1, N);
    const Extended tiny = 1000 * std::sqrt(3.3e-4932L);
    Extended ax = 0, ay = 0;
    for (int32_t i = 1; i <= N; ++i) {
        ax += VecGet(X, i);
        ay += VecGet(Y, i);
    }
    ax /= N;
    ay /= N;
    Extended sxx = 0, syy = 0, sxy = 0;
    for (int32_t i = 1; i <= N; ++i) {
        const Extended dx = VecGet(X, i) - ax;
        const Extended dy = VecGet(Y, i) - ay;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    Extended r = constant ? Extended(0) : sxy / std::sqrt((sxx + tiny) * (syy + tiny));
    if (!std::isfinite(r)) r = 0;
    // Rounding can put |r| a hair above 1, where the formulas below leave their domain.
    r = std::clamp<Extended>(r, -1, 1);
    out.R = r;
    out.R2 = r * r;
    const Extended df = N - 2;
    if (r == 1 || r == -1) {
        out.Z = r * std::numeric_limits<Extended>::infinity();
        out.ProbR = 0;
        return out;
    }
    out.Z = 0.5L * std::log((1 + r) / (1 - r));
    if (df > 0) {
        const Extended t = r * std::sqrt(df / ((1 - r) * (1 + r)));
        out.ProbR = IncompleteBeta(0.5L * df, 0.5L, df / (df + t * t));
    }
    return out;
}

KendallStats KendallFromCounts(Extended S, Extended NX, Extended NY, int32_t N)
{
    KendallStats out;
    const Extended small = 1000 * 3.3e-4932L;
    out.Tau = (NX > small && NY > small) ? S / (std::sqrt(NX) * std::sqrt(NY)) : Extended(0);
    const Extended n = N;
    const Extended var = N > 1 ? (4 * n + 10) / (9 * n * (n - 1)) : Extended(0);
    out.ZTau = std::fabs(var) > small ? out.Tau / std::sqrt(var) : Extended(0);
    out.ProbTau = Erfc(std::fabs(out.ZTau) / 1.4142136L);
    return out;
}

SpearmanStats CalcSpearman(const TDynamic2DArray* X, const TDynamic2DArray* Y, int32_t N)
{
    SpearmanStats out;
    TDynamic2DArray* v1 = nullptr;
    TDynamic2DArray* v2 = nullptr;
    if (!VecCreate(v1, N) || !VecCreate(v2, N)) {
        VecFree(v1);
        VecFree(v2);
        throw std::bad_alloc();
    }
    try {
        for (int32_t i = 1; i <= N; ++i) {
            VecSet(v1, i, VecGet(X, i));
            VecSet(v2, i, VecGet(Y, i));
        }
        SpearmanRank(v1, v2, N, out.D, out.ZD, out.ProbD, out.Rs, out.ProbRs);
    } catch (...) {
        VecFree(v1);
        VecFree(v2);
        throw;
    }
    VecFree(v1);
    VecFree(v2);
    return out;
}

bool VecIsConstant(const TDynamic2DArray* V, int32_t First, int32_t Last)
{
    if (Last < First) return false;
    const Extended v0 = VecGet(V, First);
    for (int32_t i = First + 1; i <= Last; ++i)
        if (!(VecGet(V, i) == v0)) return false;
    return true;
}

std::string ConstantColumnsMessage(const std::vector<std::string>& Names)
{
    if (Names.empty()) return {};
    std::string s = "Constant over the analysis range, correlation not defined: ";
    for (size_t i = 0; i < Names.size(); ++i) {
        if (i > 0) s += ", ";
        s += Names[i];
    }
    return s;
}

}  // namespace kx
