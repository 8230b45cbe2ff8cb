// The statistics pages' computations. The pair pages (Kendall's tau, Spearman's rank correlation, the sum of
// squared rank differences) on a data set of three columns (X1, Y, SigmaY: three pairs) at 2^16, 2^18 and
// 2^21 points, each doing what the page does per pair: the two columns copied out of the data table, the
// statistic, and the user-interface seam's throttled message processing (QtHostUi, offscreen) as its tick.
// Kendall's tau of one pair of 20,000 points beside the comparison of every pair, the loop it replaced, in
// the same run (the ratio of the two is the figure of interest). The standard statistics of three columns of
// 2^21 points (copy, sort and the sums), and one Spearman pair of 2^18 points.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/DynArray.h"
#include "core/ExtMath.h"
#include "core/HostUi.h"
#include "results/calc/Statistics.h"
#include "shell/QtHostUi.h"

namespace {

using kx::Extended;

// A 1-based vector of n values, uniform in [0, 1000) rounded to whole numbers (ties, as measured data have).
kx::TDynamic2DArray* RandomVec(int32_t n, unsigned seed)
{
    kx::TDynamic2DArray* v = nullptr;
    kx::VecCreate(v, n);
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> u(0, 999);
    for (int32_t i = 1; i <= n; ++i) kx::VecSet(v, i, u(rng));
    return v;
}

constexpr int32_t KendallN = 20000;

// One pair as the Kendall page runs it.
void BM_KendallAsThePageRunsIt(benchmark::State& state)
{
    kx::QtHostUi ui;
    kx::SetHostUi(&ui);
    auto* x = RandomVec(KendallN, 1);
    auto* y = RandomVec(KendallN, 2);
    const bool closing = false;
    for (auto _ : state) {
        kx::KendallStats s;
        kx::CalcKendallTau(x, y, KendallN, s, [&closing] {
            kx::AppProcessMessages();
            return !closing;
        });
        benchmark::DoNotOptimize(s.Tau);
    }
    kx::VecFree(x);
    kx::VecFree(y);
    kx::SetHostUi(nullptr);
}
BENCHMARK(BM_KendallAsThePageRunsIt)->Unit(benchmark::kMillisecond)->Iterations(2);

// The comparison of every pair, without any processing.
void BM_KendallBareLoop(benchmark::State& state)
{
    auto* x = RandomVec(KendallN, 1);
    auto* y = RandomVec(KendallN, 2);
    for (auto _ : state) {
        Extended nx = 0, ny = 0, s = 0;
        for (int32_t j = 1; j < KendallN; ++j) {
            const Extended xj = kx::VecGet(x, j), yj = kx::VecGet(y, j);
            for (int32_t k = j + 1; k <= KendallN; ++k) {
                const Extended dx = xj - kx::VecGet(x, k), dy = yj - kx::VecGet(y, k), p = dx * dy;
                if (p != 0) {
                    nx += 1;
                    ny += 1;
                    s += p > 0 ? 1 : -1;
                } else {
                    if (dx != 0) nx += 1;
                    if (dy != 0) ny += 1;
                }
            }
        }
        benchmark::DoNotOptimize(kx::KendallFromCounts(s, nx, ny, KendallN).Tau);
    }
    kx::VecFree(x);
    kx::VecFree(y);
}
BENCHMARK(BM_KendallBareLoop)->Unit(benchmark::kMillisecond)->Iterations(2);

// The data set of the pair pages: n points of X1 normal, Y = X1 plus noise rounded to 0.001 (ties), SigmaY
// whole numbers 1..100 (many ties).
void LoadThreeColumns(int32_t n)
{
    kx::InitExtMath();
    kx::StartupAnalysisState();
    kx::RecreateDataTables(n, 3);
    kx::GlobalVars.NC = 3;
    kx::GlobalVars.NPts = n;
    std::mt19937_64 rng(7);
    std::normal_distribution<double> g(10, 2);
    std::uniform_int_distribution<int> u(1, 100);
    for (int32_t i = 1; i <= n; ++i) {
        const double x = g(rng);
        kx::SetX(i, 1, x);
        kx::SetY(i, std::round((x + g(rng)) * 1000) / 1000);
        kx::SetSigmaY(i, u(rng));
    }
}

// Every pair of the three columns as a pair page computes it: both columns copied, then Stat(x, y, n, tick,
// work) with the work memory that the page keeps over its pairs.
template <class Stat>
void ThreePairs(benchmark::State& state, Stat stat)
{
    const auto n = static_cast<int32_t>(state.range(0));
    kx::QtHostUi ui;
    kx::SetHostUi(&ui);
    LoadThreeColumns(n);
    kx::TDynamic2DArray *x = nullptr, *y = nullptr;
    kx::VecCreate(x, n);
    kx::VecCreate(y, n);
    const auto tick = [] {
        kx::AppProcessMessages();
        return true;
    };
    for (auto _ : state) {
        kx::RankWork work;
        for (const auto& [a, b] : kx::ColumnPairs(3)) {
            kx::GetDataColumnRange(a, 1, n, x);
            kx::GetDataColumnRange(b, 1, n, y);
            benchmark::DoNotOptimize(stat(x, y, n, tick, &work));
            tick();
        }
    }
    kx::VecFree(x);
    kx::VecFree(y);
    kx::ShutdownAnalysisState();
    kx::SetHostUi(nullptr);
}

void BM_KendallPage(benchmark::State& state)
{
    ThreePairs(state, [](auto* x, auto* y, int32_t n, auto tick, kx::RankWork* work) {
        kx::KendallStats s;
        kx::CalcKendallTau(x, y, n, s, tick, work);
        return s.Tau;
    });
}
void BM_SpearmanPage(benchmark::State& state)
{
    ThreePairs(state, [](auto* x, auto* y, int32_t n, auto, kx::RankWork* work) {
        return kx::CalcSpearman(x, y, n, work).Rs;
    });
}
void BM_SumSqrdDiffPage(benchmark::State& state)
{
    ThreePairs(state, [](auto* x, auto* y, int32_t n, auto, kx::RankWork* work) {
        return kx::CalcSpearman(x, y, n, work).D;
    });
}
BENCHMARK(BM_KendallPage)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 21)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SpearmanPage)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 21)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SumSqrdDiffPage)
    ->Arg(1 << 16)
    ->Arg(1 << 18)
    ->Arg(1 << 21)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The standard statistics page's work for the three columns of 2^21 points: each column copied out of the
// data table, then minimum, maximum, the descending sort, median and the moments.
void BM_StandardStats3x2M(benchmark::State& state)
{
    constexpr int32_t N = 2097152;
    LoadThreeColumns(N);
    kx::TDynamic2DArray* v = nullptr;
    kx::VecCreate(v, N);
    for (auto _ : state) {
        for (int32_t c = 1; c <= 3; ++c) {
            kx::GetDataColumn(c, v);
            kx::StandardStats s;
            kx::CalcStandardStats(v, 1, N, s);
            benchmark::DoNotOptimize(s.Kurtosis);
        }
    }
    kx::VecFree(v);
    kx::ShutdownAnalysisState();
}
BENCHMARK(BM_StandardStats3x2M)->Unit(benchmark::kMillisecond)->Iterations(2);

// One pair of the Spearman and rank-difference pages at 2^18 points with ties, with the memory of the call:
// one sort per column, the ranks and the sums (the comb sort of the pairs took seconds per sort).
void BM_SpearmanPair256K(benchmark::State& state)
{
    constexpr int32_t N = 262144;
    kx::InitExtMath();
    auto* x = RandomVec(N, 5);
    auto* y = RandomVec(N, 6);
    for (auto _ : state) {
        const kx::SpearmanStats s = kx::CalcSpearman(x, y, N);
        benchmark::DoNotOptimize(s.Rs);
    }
    kx::VecFree(x);
    kx::VecFree(y);
}
BENCHMARK(BM_SpearmanPair256K)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
