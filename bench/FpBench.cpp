// Cost of the checked extended-precision routines next to the plain glibc call on the same inputs.
// The ratio is the figure of interest: domain checks and exact reductions should cost little.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/FpExpLog.h"
#include "core/FpTrigHyp.h"

namespace {

using kx::Extended;

// Builds 1024 inputs spread evenly over [lo, hi) from a fixed seed, so every run, and each routine
// and its glibc counterpart, sees the same values; for example, lo = -700, hi = 700 and a draw of
// 0.25 give -350.
std::vector<Extended> Uniform(Extended lo, Extended hi, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<Extended> v(1024);
    for (Extended& x : v) x = lo + (hi - lo) * static_cast<Extended>(u(rng));
    return v;
}

template <class F>
void Unary(benchmark::State& state, const std::vector<Extended>& in, F f)
{
    // The index cycles through the 1024 inputs: masking with 1023 wraps 1023 + 1 back to 0, so the
    // input vector must hold at least 1024 values.
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(in[i]));
        i = (i + 1) & 1023;
    }
}

template <class F>
void Binary(benchmark::State& state, const std::vector<Extended>& a, const std::vector<Extended>& b, F f)
{
    // Pairs a[i] with b[i] at the same index, so each x meets the same y on every pass.
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(a[i], b[i]));
        i = (i + 1) & 1023;
    }
}

// Filled once during static initialisation, before any benchmark runs, so generating the inputs is
// never timed.
const std::vector<Extended> ExpIn = Uniform(-700, 700, 1);
const std::vector<Extended> LnIn = Uniform(1e-10L, 1e10L, 2);
const std::vector<Extended> PowX = Uniform(0.01L, 100, 3);
const std::vector<Extended> PowY = Uniform(-40.3L, 40.7L, 4);
const std::vector<Extended> SinIn = Uniform(-1000, 1000, 5);

void BM_FpExp(benchmark::State& s) { Unary(s, ExpIn, [](Extended x) { return kx::FpExp(x); }); }
void BM_glibc_expl(benchmark::State& s) { Unary(s, ExpIn, [](Extended x) { return ::expl(x); }); }
void BM_FpLn(benchmark::State& s) { Unary(s, LnIn, [](Extended x) { return kx::FpLn(x); }); }
void BM_glibc_logl(benchmark::State& s) { Unary(s, LnIn, [](Extended x) { return ::logl(x); }); }
void BM_FpPower(benchmark::State& s) { Binary(s, PowX, PowY, [](Extended x, Extended y) { return kx::FpPower(x, y); }); }
void BM_glibc_powl(benchmark::State& s) { Binary(s, PowX, PowY, [](Extended x, Extended y) { return ::powl(x, y); }); }
void BM_FpSin(benchmark::State& s) { Unary(s, SinIn, [](Extended x) { return kx::FpSin(x); }); }
void BM_glibc_sinl(benchmark::State& s) { Unary(s, SinIn, [](Extended x) { return ::sinl(x); }); }

}  // namespace

// Each routine is registered next to its glibc counterpart, so the two times sit side by side in
// the report.
BENCHMARK(BM_FpExp);
BENCHMARK(BM_glibc_expl);
BENCHMARK(BM_FpLn);
BENCHMARK(BM_glibc_logl);
BENCHMARK(BM_FpPower);
BENCHMARK(BM_glibc_powl);
BENCHMARK(BM_FpSin);
BENCHMARK(BM_glibc_sinl);
