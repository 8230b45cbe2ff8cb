#include "results/calc/Statistics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "core/AnalysisState.h"
#include "core/ExtMath.h"
#include "core/FloatError.h"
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

namespace {

// The sort key of a value to rank: a NaN raises the invalid-operation fault, as comparing it would.
SortKey KeyOf(Extended v, uint32_t Tag)
{
    if (std::isnan(v)) RaiseInvalidOp();
    return SortKeyOf(v, Tag);
}

}  // namespace

struct RankWork::Buffers {
    int32_t Size = 0;
    std::unique_ptr<SortKey[]> Keys;
    std::unique_ptr<int32_t[]> A;
    std::unique_ptr<int32_t[]> B;
};

RankWork::RankWork() = default;
RankWork::~RankWork() = default;

RankWork::Buffers& RankWork::For(int32_t N)
{
    if (!FBuffers) FBuffers = std::make_unique<Buffers>();
    Buffers& b = *FBuffers;
    if (b.Size < N) {
        // Left uninitialised: every entry used is written first.
        b.Keys.reset();
        b.A.reset();
        b.B.reset();
        b.Size = 0;
        const auto n = static_cast<size_t>(N);
        b.Keys.reset(new SortKey[n]);
        b.A.reset(new int32_t[n]);
        b.B.reset(new int32_t[n]);
        b.Size = N;
    }
    return b;
}

namespace {

// The keys of V[1..N] tagged with their positions 0..N-1, sorted.
void SortedKeys(const TDynamic2DArray* V, int32_t N, SortKey* Keys)
{
    for (int32_t i = 0; i < N; ++i) Keys[i] = KeyOf(VecGet(V, i + 1), static_cast<uint32_t>(i));
    std::sort(Keys, Keys + N);
}

// Calls F(first, last) for every run first..last (0-based, inclusive) of equal values of the sorted keys.
template <class Same, class F>
void ForEachRun(const SortKey* Keys, int32_t N, Same same, F f)
{
    int32_t first = 0;
    for (int32_t i = 1; i <= N; ++i) {
        if (i < N && same(Keys[i], Keys[i - 1])) continue;
        f(first, i - 1);
        first = i;
    }
}

// t (t - 1) / 2, the pairs among t tied values.
int64_t PairsAmong(int32_t first, int32_t last)
{
    const int64_t t = static_cast<int64_t>(last) - first + 1;
    return t * (t - 1) / 2;
}

// A stable merge sort of A[0..N-1] (B the same size, for the passes) that counts the pairs it puts in the
// other order: an element moved ahead of every earlier one it is strictly less than; equal ones count
// nothing. Runs of 32 by insertion, then merge passes, Tick after each. The sorted values end in A. False
// when Tick answered False.
bool MergeSortCounting(int32_t* A, int32_t* B, int32_t N, int64_t& Inversions, const std::function<bool()>& Tick)
{
    constexpr int32_t Run = 32;
    for (int32_t lo = 0; lo < N; lo += Run) {
        const int32_t hi = std::min(N, lo + Run);
        for (int32_t i = lo + 1; i < hi; ++i) {
            const int32_t v = A[i];
            int32_t j = i;
            for (; j > lo && v < A[j - 1]; --j) A[j] = A[j - 1];
            A[j] = v;
            Inversions += i - j;
        }
    }
    if (!Tick()) return false;
    int32_t* from = A;
    int32_t* to = B;
    for (int32_t width = Run; width < N; width *= 2) {
        for (int32_t lo = 0; lo < N; lo += 2 * width) {
            const int32_t mid = std::min(N, lo + width);
            const int32_t hi = static_cast<int32_t>(std::min<int64_t>(N, int64_t(lo) + 2 * width));
            int32_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                if (from[j] < from[i]) {
                    Inversions += mid - i;
                    to[k++] = from[j++];
                } else {
                    to[k++] = from[i++];
                }
            }
            k = static_cast<int32_t>(std::copy(from + i, from + mid, to + k) - to);
            std::copy(from + j, from + hi, to + k);
        }
        std::swap(from, to);
        if (!Tick()) return false;
    }
    if (from != A) std::copy(from, from + N, A);
    return true;
}

// The buffers of Work, or of Own when there is no Work.
RankWork::Buffers& BuffersFor(RankWork* Work, std::optional<RankWork>& Own, int32_t N)
{
    if (Work == nullptr) Work = &Own.emplace();
    return Work->For(N);
}

}  // namespace

bool CountKendallPairs(const TDynamic2DArray* X, const TDynamic2DArray* Y, int32_t N, KendallCounts& C,
                       const std::function<bool()>& Tick, RankWork* Work)
{
    C = KendallCounts{};
    if (N < 2) return true;
    std::optional<RankWork> own;
    RankWork::Buffers& w = BuffersFor(Work, own, N);
    SortKey* keys = w.Keys.get();
    int32_t* rankY = w.A.get();

    // 1. The ranks of Y (0 the smallest, equal values one rank) and its ties.
    SortedKeys(Y, N, keys);
    int64_t tiesY = 0;
    int32_t rank = 0;
    ForEachRun(keys, N, SortKeysSameValue, [&](int32_t first, int32_t last) {
        tiesY += PairsAmong(first, last);
        for (int32_t k = first; k <= last; ++k) rankY[SortKeyTag(keys[k])] = rank;
        ++rank;
    });
    if (!Tick()) return false;

    // 2. The points by X, ties by the rank of Y; the ties in X and in both.
    for (int32_t i = 0; i < N; ++i) keys[i] = KeyOf(VecGet(X, i + 1), static_cast<uint32_t>(rankY[i]));
    std::sort(keys, keys + N);
    int64_t tiesX = 0;
    int64_t tiesXY = 0;
    ForEachRun(keys, N, SortKeysSameValue, [&](int32_t first, int32_t last) { tiesX += PairsAmong(first, last); });
    ForEachRun(keys, N, std::equal_to<SortKey>(),
               [&](int32_t first, int32_t last) { tiesXY += PairsAmong(first, last); });
    if (!Tick()) return false;

    // 3. In this order an inversion of the Y ranks is a pair with X rising and Y falling, a discordant one;
    // the pairs tied in X are in Y order and add none.
    int32_t* sequence = w.A.get();
    for (int32_t k = 0; k < N; ++k) sequence[k] = static_cast<int32_t>(SortKeyTag(keys[k]));
    int64_t discordant = 0;
    if (!MergeSortCounting(sequence, w.B.get(), N, discordant, Tick)) return false;

    const int64_t all = static_cast<int64_t>(N) * (N - 1) / 2;
    C.NX = all - tiesX;
    C.NY = all - tiesY;
    C.S = all - tiesX - tiesY + tiesXY - 2 * discordant;
    return true;
}

bool CalcKendallTau(const TDynamic2DArray* X, const TDynamic2DArray* Y, int32_t N, KendallStats& S,
                    const std::function<bool()>& Tick, RankWork* Work)
{
    KendallCounts c;
    if (!CountKendallPairs(X, Y, N, c, Tick, Work)) return false;
    S = KendallFromCounts(static_cast<Extended>(c.S), static_cast<Extended>(c.NX), static_cast<Extended>(c.NY), N);
    return true;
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

namespace {

// Twice the rank of every value of V[1..N] into Twice[0..N-1] (rank 1 the largest; a group of ties at
// ascending positions a..b, counted from 1, gets the mean N + 1 - (a + b) / 2 of its descending positions);
// the tie sum of RankWithTies, sum of t^3 - t, into S. Both exact: whole numbers far below 2^64.
void TwiceRanks(const TDynamic2DArray* V, int32_t N, SortKey* Keys, int32_t* Twice, Extended& S)
{
    SortedKeys(V, N, Keys);
    S = 0;
    ForEachRun(Keys, N, SortKeysSameValue, [&](int32_t first, int32_t last) {
        const int32_t twice = 2 * N - first - last;  // 2 (N + 1) - ((first + 1) + (last + 1))
        for (int32_t k = first; k <= last; ++k) Twice[SortKeyTag(Keys[k])] = twice;
        if (last > first) {
            const Extended t = last - first + 1;
            S = S + t * t * t - t;
        }
    });
}

}  // namespace

SpearmanStats CalcSpearman(const TDynamic2DArray* X, const TDynamic2DArray* Y, int32_t N, RankWork* Work)
{
    SpearmanStats out;
    if (N < 2) return out;
    std::optional<RankWork> own;
    RankWork::Buffers& w = BuffersFor(Work, own, N);
    Extended sf = 0, sg = 0;
    TwiceRanks(X, N, w.Keys.get(), w.A.get(), sf);
    TwiceRanks(Y, N, w.Keys.get(), w.B.get(), sg);
    // The squares are multiples of 1/4 below 2^42 and D stays below 2^62: the sum is exact in any order.
    Extended d = 0;
    for (int32_t i = 0; i < N; ++i) d = d + ExtSqr(0.5L * (w.A[size_t(i)] - w.B[size_t(i)]));
    SpearmanFromSums(N, d, sf, sg, out.D, out.ZD, out.ProbD, out.Rs, out.ProbRs);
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
