// The axis' value-to-pixel map over 2^20 values on a linear and a log axis, against a bare affine map
// with std::nearbyint in the same run. The ratio linear/bare is the figure of interest: the clamps and the
// log test should cost little next to the map itself.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "results/plot/Axis.h"

namespace {

constexpr std::size_t Count = std::size_t{1} << 20;

std::vector<double> Values(double lo, double hi)
{
    std::mt19937_64 rng(28);
    std::uniform_real_distribution<double> u(lo, hi);
    std::vector<double> v(Count);
    for (double& x : v) x = u(rng);
    return v;
}

void BM_BareAffine(benchmark::State& state)
{
    const std::vector<double> in = Values(-5, 105);
    const double origin = 0, ppu = 800.0 / 100.0;
    const int originPixel = 40;
    for (auto _ : state) {
        int64_t sum = 0;
        for (const double v : in) sum += static_cast<int>(std::nearbyint((v - origin) * ppu + originPixel));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * Count));
}

// The axis' map over values in lo..hi on an 800-pixel axis from Min to Max.
void AxisMap(benchmark::State& state, int32_t flags, double min, double max, double lo, double hi)
{
    const std::vector<double> in = Values(lo, hi);
    kx::Tsp_Axis axis(flags);
    axis.SetPosition(40, 500, 800);
    axis.SetMinMax(min, max);
    for (auto _ : state) {
        int64_t sum = 0;
        for (const double v : in) sum += axis.ValueToPixel(v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * Count));
}

void BM_ValueToPixelLinear(benchmark::State& state) { AxisMap(state, 0, 0, 100, -5, 105); }

// Decades 0..5 (1 to 100000).
void BM_ValueToPixelLog(benchmark::State& state) { AxisMap(state, 1 << kx::Tsp_Axis::LogBit, 0, 5, 0.5, 2e4); }

BENCHMARK(BM_BareAffine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueToPixelLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueToPixelLog)->Unit(benchmark::kMillisecond);

}  // namespace
