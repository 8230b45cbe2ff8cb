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

void BM_ValueToPixelLinear(benchmark::State& state)
{
    const std::vector<double> in = Values(-5, 105);
    kx::Tsp_Axis axis(0);
    axis.SetPosition(40, 500, 800);
    axis.SetMinMax(0, 100);
    for (auto _ : state) {
        int64_t sum = 0;
        for (const double v : in) sum += axis.ValueToPixel(v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * Count));
}

void BM_ValueToPixelLog(benchmark::State& state)
{
    const std::vector<double> in = Values(0.5, 2e4);
    kx::Tsp_Axis axis(1 << kx::Tsp_Axis::LogBit);
    axis.SetPosition(40, 500, 800);
    axis.SetMinMax(0, 5);
    for (auto _ : state) {
        int64_t sum = 0;
        for (const double v : in) sum += axis.ValueToPixel(v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * Count));
}

BENCHMARK(BM_BareAffine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueToPixelLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueToPixelLog)->Unit(benchmark::kMillisecond);

}  // namespace
