#pragma once

// The computations of the statistics pages: the standard statistics of a column and Pearson's r, Kendall's
// tau, Spearman's rank correlation and the sum of squared rank differences of a pair of columns. Vectors
// are the 1-based vectors of core/DynArray.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/DynArray.h"
#include "core/Extended.h"

namespace kx {

// The analysis range clipped to the data: First = max(1, FirstPt), Last = min(LastPt, NPts).
struct StatsRange {
    int32_t First = 1;
    int32_t Last = 0;
    int32_t Count() const { return Last - First + 1; }
};
StatsRange CurrentStatsRange();

// Format("Minimum of %d data points required to do these stats", [Minimum]).
std::string MinimumPointsMessage(int32_t Minimum);

// The column pairs (a, b), a < b, in page order: a = 1..NC-1, b = a+1..NC.
std::vector<std::pair<int32_t, int32_t>> ColumnPairs(int32_t NC);

struct StandardStats {
    Extended Minimum = 0, Mean = 0, Median = 0, Maximum = 0, StdDev = 0, AveDev = 0, Skew = 0, Kurtosis = 0;
};
// The statistics of V[First..Last], which the descending sort leaves reordered. False when the sort failed
// (it has shown its message); a NaN among the values raises the invalid-operation fault.
bool CalcStandardStats(TDynamic2DArray* V, int32_t First, int32_t Last, StandardStats& S);

struct PearsonStats {
    Extended R = 0, R2 = 0, ProbR = 0, Z = 0;
};
// Over X[1..N], Y[1..N]. For |r| = 1 Z is infinite and ProbR 0.
PearsonStats CalcPearsonR(const TDynamic2DArray* X, const TDynamic2DArray* Y, int32_t N);

struct KendallStats {
    Extended Tau = 0, ZTau = 0, ProbTau = 0;
};
// Work memory of the rank statistics of a pair (CountKendallPairs, CalcSpearman), kept by a page over its
// pairs: on a large data set fresh memory, whose pages the system hands out one fault at a time, costs more
// than the sorting itself. Grows to the largest N asked for; freed with the object.
class RankWork {
public:
    RankWork();
    ~RankWork();
    RankWork(const RankWork&) = delete;
    RankWork& operator=(const RankWork&) = delete;
    struct Buffers;
    Buffers& For(int32_t N);

private:
    std::unique_ptr<Buffers> FBuffers;
};

// The counts behind Kendall's tau over the pairs j < k of X[1..N], Y[1..N]: NX the pairs with X[j] != X[k],
// NY those with Y[j] != Y[k], S the concordant minus the discordant pairs among those that differ in both.
struct KendallCounts {
    int64_t NX = 0, NY = 0, S = 0;
};
// The counts in O(N log N) rather than by comparing every pair: the Y values ranked by one sort (the ties in
// Y counted on it), the points sorted by X with those ranks breaking ties (the ties in X and in both counted
// on that order), then the ranks in that order merge-sorted, whose inversions are the discordant pairs.
// Tick is called between the steps and after every merge pass; when it answers False the counting stops and
// the answer is False. A NaN raises the invalid-operation fault, as ranking one does; infinities are ordered
// values, -0 equals 0. Work: the page's work memory, or nullptr for memory of this call.
bool CountKendallPairs(const TDynamic2DArray* X, const TDynamic2DArray* Y, int32_t N, KendallCounts& C,
                       const std::function<bool()>& Tick, RankWork* Work = nullptr);
// Over X[1..N], Y[1..N] from CountKendallPairs (Tick and Work as there); S untouched when it answers False.
bool CalcKendallTau(const TDynamic2DArray* X, const TDynamic2DArray* Y, int32_t N, KendallStats& S,
                    const std::function<bool()>& Tick, RankWork* Work = nullptr);
// Kendall's tau from the counts of the comparisons (the closing steps of CalcKendallTau).
KendallStats KendallFromCounts(Extended S, Extended NX, Extended NY, int32_t N);

struct SpearmanStats {
    Extended D = 0, ZD = 0, ProbD = 0, Rs = 0, ProbRs = 0;
};
// The statistics of SpearmanRank over X[1..N] and Y[1..N], which stay as they are: the same ranks (the mean
// position of a group of ties, rank 1 the largest value) from one sort of each column, and from them the
// same sums, exactly. Work as for CountKendallPairs. A NaN raises the invalid-operation fault.
SpearmanStats CalcSpearman(const TDynamic2DArray* X, const TDynamic2DArray* Y, int32_t N, RankWork* Work = nullptr);

// True when V[First..Last] holds one value throughout (its correlations are not defined).
bool VecIsConstant(const TDynamic2DArray* V, int32_t First, int32_t Last);
// "Constant over the analysis range, correlation not defined: " and the names, ", "-separated; empty
// when there are none.
std::string ConstantColumnsMessage(const std::vector<std::string>& Names);

}  // namespace kx
