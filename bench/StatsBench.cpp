// The statistics pages' computations. Kendall's tau of one pair of 20,000 points as the page runs it (the
// user-interface seam's throttled message processing after every comparison, QtHostUi on the offscreen
// platform) against a bare loop of the same comparisons in the same run; the ratio of the two is the figure
// of interest. The standard statistics of three columns of 2^21 points (copy, sort and the sums), and one
// Spearman pair of 2^18 points.

#include <benchmark/benchmark.h>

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

// The same comparisons and counts without any processing.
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

// The standard statistics page's work for three columns of 2^21 points: each column copied out of the data
// table, then minimum, maximum, the descending sort, median and the moments.
void BM_StandardStats3x2M(benchmark::State& state)
{
    constexpr int32_t N = 2097152;
    kx::InitExtMath();
    kx::StartupAnalysisState();
    kx::RecreateDataTables(N, 3);
    kx::GlobalVars.NC = 3;
    kx::GlobalVars.NPts = N;
    std::mt19937_64 rng(3);
    std::normal_distribution<double> g(10, 2);
    for (int32_t i = 1; i <= N; ++i) {
        kx::SetX(i, 1, g(rng));
        kx::SetY(i, g(rng));
        kx::SetSigmaY(i, 1);
    }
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

// One pair of the Spearman and rank-difference pages at 2^18 points with ties: two sorts of the pairs, the
// ranks and the sums (well under a second; the comb sort of the pairs took seconds per sort).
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
