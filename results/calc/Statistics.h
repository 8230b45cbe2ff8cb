#pragma once

// The computations of the statistics pages: the standard statistics of a column and Pearson's r, Kendall's
// tau, Spearman's rank correlation and the sum of squared rank differences of a pair of columns. Vectors
// are the 1-based vectors of core/DynArray.h.

#include <cstdint>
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
// Over X[1..N], Y[1..N]. Tick is called after every 256th comparison and after every outer step (Tick
// processes messages at most every 20 ms anyway; a call per comparison would cost as much as the
// comparison); when it answers False the computation stops and the answer is False.
template <typename TickFn>
bool CalcKendallTau(const TDynamic2DArray* X, const TDynamic2DArray* Y, int32_t N, KendallStats& S, TickFn&& Tick);
// Kendall's tau from the counts of the comparisons (the closing steps of CalcKendallTau).
KendallStats KendallFromCounts(Extended S, Extended NX, Extended NY, int32_t N);

struct SpearmanStats {
    Extended D = 0, ZD = 0, ProbD = 0, Rs = 0, ProbRs = 0;
};
// SpearmanRank on copies of X[1..N] and Y[1..N] (the inputs stay as they are).
SpearmanStats CalcSpearman(const TDynamic2DArray* X, const TDynamic2DArray* Y, int32_t N);

// True when V[First..Last] holds one value throughout (its correlations are not defined).
bool VecIsConstant(const TDynamic2DArray* V, int32_t First, int32_t Last);
// "Constant over the analysis range, correlation not defined: " and the names, ", "-separated; empty
// when there are none.
std::string ConstantColumnsMessage(const std::vector<std::string>& Names);

template <typename TickFn>
bool CalcKendallTau(const TDynamic2DArray* X, const TDynamic2DArray* Y, int32_t N, KendallStats& S, TickFn&& Tick)
{
    Extended nx = 0, ny = 0, s = 0;
    uint32_t steps = 0;
    for (int32_t j = 1; j <= N - 1; ++j) {
        const Extended xj = VecGet(X, j);
        const Extended yj = VecGet(Y, j);
        for (int32_t k = j + 1; k <= N; ++k) {
            const Extended dx = xj - VecGet(X, k);
            const Extended dy = yj - VecGet(Y, k);
            const Extended p = dx * dy;
            if (p != 0) {
                nx += 1;
                ny += 1;
                s += p > 0 ? 1 : -1;
            } else {
                if (dx != 0) nx += 1;
                if (dy != 0) ny += 1;
            }
            if ((++steps & 255u) == 0 && !Tick()) return false;
        }
        if (!Tick()) return false;
    }
    S = KendallFromCounts(s, nx, ny, N);
    return true;
}

}  // namespace kx
