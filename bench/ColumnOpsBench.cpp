// Column operations, transforms, ranks and sorts on the largest data set (2^21 points), each beside a bare
// loop or std::sort doing the same work on plain vectors.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "core/AnalysisState.h"
#include "core/ColumnOps.h"
#include "core/DataSort.h"
#include "core/DataStore.h"
#include "core/DynArray.h"
#include "core/ExtMath.h"
#include "core/RankCorrelation.h"
#include "core/Sorting.h"

namespace {

using kx::Extended;

// 2^21 points, the size of the shared data set and of the bare vectors. The vector sorts and
// SpearmanRank use the smaller sizes given as arguments.
constexpr int32_t N = 2097152;

// Fixed seeds give the same values in every benchmark and run. X1 and the bare loop's first
// operand both come from seed 1, and X2 and the second operand from seed 2, so each column
// operation and its bare loop see equal inputs.
std::vector<Extended> RandomValues(unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.5, 2.0);
    std::vector<Extended> v(N);
    for (auto& x : v) x = u(rng);
    return v;
}

// The data set: X1, X2 random in [0.5, 2), Y increasing, SigmaY 1.
void Setup()
{
    // The data set is built on the first call only. Later benchmarks reuse the tables as earlier
    // ones left them, including the reordered X2 from the Sort benchmark.
    static bool done = false;
    if (done) return;
    done = true;
    kx::InitExtMath();
    kx::StartupAnalysisState();
    kx::RecreateDataTables(N, 4);
    kx::GlobalVars.NC = 4;
    kx::GlobalVars.NPts = N;
    const auto a = RandomValues(1);
    const auto b = RandomValues(2);
    // The store is indexed from 1, so point i takes element i - 1 of the vectors. Y rises by 0.001
    // per point, from 0.001 to about 2097.
    for (int32_t i = 1; i <= N; ++i) {
        kx::SetX(i, 1, a[i - 1]);
        kx::SetX(i, 2, b[i - 1]);
        kx::SetY(i, i * 0.001L);
        kx::SetSigmaY(i, 1);
    }
}

// Times one call of the column operation with the given code and constant on the shared data set.
// The arguments 4, 1 and 2 are passed as they stand.
void Code(benchmark::State& state, int code, Extended c)
{
    Setup();
    for (auto _ : state) benchmark::DoNotOptimize(kx::RunColumnOperation(code, 4, 1, 2, c));
}

// The bare counterpart applies f element by element to the same two seeded vectors. It writes into
// a preallocated result, so no allocation is timed.
template <class F>
void Bare(benchmark::State& state, F f)
{
    const auto a = RandomValues(1);
    const auto b = RandomValues(2);
    std::vector<Extended> r(N);
    for (auto _ : state) {
        for (int32_t i = 0; i < N; ++i) r[i] = f(a[i], b[i]);
        // Together, DoNotOptimize on the data pointer and ClobberMemory keep the stores to r from
        // being dropped as dead.
        benchmark::DoNotOptimize(r.data());
        benchmark::ClobberMemory();
    }
}

void BM_Code2(benchmark::State& s) { Code(s, 2, 0); }
void BM_Bare2(benchmark::State& s) { Bare(s, [](Extended a, Extended) { return 1 / a; }); }
void BM_Code11(benchmark::State& s) { Code(s, 11, 0); }
void BM_Bare11(benchmark::State& s) { Bare(s, [](Extended a, Extended) { return std::sin(a); }); }
void BM_Code38(benchmark::State& s) { Code(s, 38, 0); }
void BM_Bare38(benchmark::State& s) { Bare(s, [](Extended a, Extended b) { return a + b; }); }
void BM_Code56(benchmark::State& s) { Code(s, 56, 6); }
void BM_Bare56(benchmark::State& s) { Bare(s, [](Extended a, Extended) { return kx::RoundToSigFigs(a, 6); }); }
void BM_Code32(benchmark::State& s) { Code(s, 32, 0); }
void BM_Code33(benchmark::State& s) { Code(s, 33, 0); }
void BM_Code58(benchmark::State& s) { Code(s, 58, 4); }
void BM_Code42(benchmark::State& s)
{
    Setup();
    for (auto _ : s) benchmark::DoNotOptimize(kx::RunColumnOperation(42, 4, 1, 3, 0));
}
void BM_Code43(benchmark::State& s)
{
    Setup();
    for (auto _ : s) benchmark::DoNotOptimize(kx::RunColumnOperation(43, 4, 1, 3, 0));
}
// The constant comes from the benchmark argument, 11 or 1001.
void BM_Code57(benchmark::State& s) { Code(s, 57, static_cast<Extended>(s.range(0))); }

// The data page's Sort command on points 1..n of X2: keys random (pattern 0), of 100 values only (1), or in
// descending order (2).
void BM_SortDataRows(benchmark::State& state)
{
    Setup();
    const auto n = static_cast<int32_t>(state.range(0));
    const auto pattern = state.range(1);
    auto keys = RandomValues(3);
    // Pattern 1 maps keys in [0.5, 2) to the integers 33 to 131. Pattern 2 gives N, N - 1, ..., 1
    // whatever n is.
    for (int32_t i = 0; i < N; ++i) {
        if (pattern == 1) keys[i] = std::floor(keys[i] * 66);
        if (pattern == 2) keys[i] = N - i;
    }
    for (auto _ : state) {
        // This step is untimed. The sort reorders column 2, so the keys are written back before
        // every pass; without this, the second pass would sort data already in order.
        state.PauseTiming();
        for (int32_t i = 1; i <= N; ++i) kx::SetX(i, 2, keys[i - 1]);
        state.ResumeTiming();
        // Only points 1..n are sorted. With n = 2^16, the keys above it are rewritten but the sort
        // does not reach them.
        benchmark::DoNotOptimize(kx::SortDataRowsByColumn(2, 1, n, false));
    }
}

void BM_StdSortRows(benchmark::State& state)
{
    // Key and partners (X1, Y, SigmaY) moved together.
    struct Row {
        Extended key, x1, y, s;
    };
    const auto keys = RandomValues(3);
    std::vector<Row> rows(N);
    for (auto _ : state) {
        state.PauseTiming();
        // Rows are rebuilt outside the timing, so each pass sorts the same random keys.
        for (int32_t i = 0; i < N; ++i) rows[i] = {keys[i], Extended(i), Extended(i), 1};
        state.ResumeTiming();
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
        benchmark::DoNotOptimize(rows.data());
    }
}

// The comb sort's gap-1 passes grow much faster than n log n past about 2^15 elements (2^21 took minutes),
// so the vector sorts and SpearmanRank run on the sizes given as arguments.
void BM_SortTwoVectors(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    const auto keys = RandomValues(4);
    kx::TDynamic2DArray *a = nullptr, *b = nullptr;
    // The vectors are 1-based like the data store and are freed after the loop, so only the sort
    // is timed.
    kx::VecCreate(a, n);
    kx::VecCreate(b, n);
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t i = 1; i <= n; ++i) {
            kx::VecSet(a, i, keys[i - 1]);
            kx::VecSet(b, i, i);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(kx::SortTwoVectors(a, b, 1, n, true));
    }
    kx::VecFree(a);
    kx::VecFree(b);
}

void BM_StdSortPairs(benchmark::State& state)
{
    const auto keys = RandomValues(4);
    std::vector<std::pair<Extended, Extended>> v(N);
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t i = 0; i < N; ++i) v[i] = {keys[i], Extended(i)};
        state.ResumeTiming();
        std::sort(v.begin(), v.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        benchmark::DoNotOptimize(v.data());
    }
}

void BM_SpearmanRank(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    const auto x = RandomValues(5);
    const auto y = RandomValues(6);
    kx::TDynamic2DArray *a = nullptr, *b = nullptr;
    kx::VecCreate(a, n);
    kx::VecCreate(b, n);
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t i = 1; i <= n; ++i) {
            kx::VecSet(a, i, x[i - 1]);
            kx::VecSet(b, i, y[i - 1]);
        }
        state.ResumeTiming();
        Extended d, zd, pd, rs, prs;
        // All five outputs are filled, and only rs is kept alive for DoNotOptimize.
        kx::SpearmanRank(a, b, n, d, zd, pd, rs, prs);
        benchmark::DoNotOptimize(rs);
    }
    kx::VecFree(a);
    kx::VecFree(b);
}

}  // namespace

BENCHMARK(BM_Code2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Code11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Code38)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare38)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Code56)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare56)->Unit(benchmark::kMillisecond);
// The slower operations and the sorts run a fixed two iterations, or one for code 57 and the
// vector sorts, instead of the count the library would choose.
BENCHMARK(BM_Code32)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Code33)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Code58)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Code42)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Code43)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Code57)->Arg(11)->Arg(1001)->Unit(benchmark::kMillisecond)->Iterations(1);
// This gives nine cases: three sizes times the three key patterns.
BENCHMARK(BM_SortDataRows)
    ->ArgsProduct({{1 << 16, 1 << 18, 1 << 21}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_StdSortRows)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SortTwoVectors)->Arg(1 << 14)->Arg(1 << 16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StdSortPairs)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SpearmanRank)->Arg(1 << 14)->Arg(1 << 16)->Unit(benchmark::kMillisecond)->Iterations(1);
