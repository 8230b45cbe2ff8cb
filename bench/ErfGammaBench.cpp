// Cost of the special functions next to Boost.Math at long double on the same inputs, in the same run.
// The inputs (fixed seeds) spread over the branches of each routine: erf inside and beyond |x| = 1 and
// past its cut-off; ln Gamma on small, large and negative arguments; P(a, x) over a from 0.01 to 1e4 with
// x/a from 0.01 to 10, so that every method of IncompleteGammaPQ takes its share; I_x(a, b) with a, b
// from 0.1 to 100. The ratio of the paired figures is what matters.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/FpErfGamma.h"
#include "core/FpIncGammaBeta.h"

#if __has_include(<boost/math/special_functions/erf.hpp>)
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#define KX_BENCH_BOOST 1
#endif

namespace {

using kx::Extended;

constexpr size_t N = 1024;  // a power of two: the index wraps by masking

struct Inputs {
    std::vector<Extended> a;
    std::vector<Extended> b;
    std::vector<Extended> x;
};

Extended LogUniform(std::mt19937_64& rng, double lo, double hi)
{
    std::uniform_real_distribution<double> u(std::log(lo), std::log(hi));
    return static_cast<Extended>(std::exp(u(rng)));
}

Extended Uniform(std::mt19937_64& rng, double lo, double hi)
{
    std::uniform_real_distribution<double> u(lo, hi);
    return static_cast<Extended>(u(rng));
}

Inputs ErfInputs()
{
    std::mt19937_64 rng(11);
    Inputs in;
    for (size_t i = 0; i < N; ++i) in.x.push_back(Uniform(rng, -7, 7));
    return in;
}

Inputs LnGammaInputs()
{
    std::mt19937_64 rng(12);
    Inputs in;
    for (size_t i = 0; i < N; ++i) {
        switch (i % 4) {
            case 0: in.x.push_back(Uniform(rng, 0.01, 8)); break;
            case 1: in.x.push_back(LogUniform(rng, 8, 1e6)); break;
            case 2: in.x.push_back(LogUniform(rng, 1e-6, 1e300)); break;
            default: {
                Extended v = Uniform(rng, -30, 0);
                if (v == std::trunc(v)) v += 0.5L;
                in.x.push_back(v);
            }
        }
    }
    return in;
}

Inputs GammaPInputs()
{
    std::mt19937_64 rng(13);
    Inputs in;
    for (size_t i = 0; i < N; ++i) {
        Extended a = LogUniform(rng, 0.01, 1e4);
        if (i % 8 == 0) a = std::round(Uniform(rng, 1, 29)) + (i % 16 == 0 ? 0.5L : 0);  // the finite sums
        in.a.push_back(a);
        in.x.push_back(a * LogUniform(rng, 0.01, 10));
    }
    return in;
}

Inputs BetaInputs()
{
    std::mt19937_64 rng(14);
    Inputs in;
    for (size_t i = 0; i < N; ++i) {
        in.a.push_back(LogUniform(rng, 0.1, 100));
        in.b.push_back(LogUniform(rng, 0.1, 100));
        in.x.push_back(Uniform(rng, 0, 1));
    }
    return in;
}

const Inputs ErfIn = ErfInputs();
const Inputs LnGammaIn = LnGammaInputs();
const Inputs GammaPIn = GammaPInputs();
const Inputs BetaIn = BetaInputs();

template <class F>
void Run(benchmark::State& state, F f)
{
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(i));
        i = (i + 1) & (N - 1);
    }
}

void BM_Erf(benchmark::State& s)
{
    Run(s, [](size_t i) { return kx::Erf(ErfIn.x[i]); });
}
void BM_LnGamma(benchmark::State& s)
{
    Run(s, [](size_t i) { return kx::LnGamma(LnGammaIn.x[i]); });
}
void BM_GammaP(benchmark::State& s)
{
    Run(s, [](size_t i) { return kx::GammaP(GammaPIn.a[i], GammaPIn.x[i]); });
}
void BM_IncompleteBeta(benchmark::State& s)
{
    Run(s, [](size_t i) { return kx::IncompleteBeta(BetaIn.a[i], BetaIn.b[i], BetaIn.x[i]); });
}

BENCHMARK(BM_Erf);
#ifdef KX_BENCH_BOOST
void BM_boost_erf(benchmark::State& s)
{
    Run(s, [](size_t i) { return boost::math::erf(ErfIn.x[i]); });
}
BENCHMARK(BM_boost_erf);
#endif

BENCHMARK(BM_LnGamma);
#ifdef KX_BENCH_BOOST
void BM_boost_lgamma(benchmark::State& s)
{
    Run(s, [](size_t i) { return boost::math::lgamma(LnGammaIn.x[i]); });
}
BENCHMARK(BM_boost_lgamma);
#endif

BENCHMARK(BM_GammaP);
#ifdef KX_BENCH_BOOST
void BM_boost_gamma_p(benchmark::State& s)
{
    Run(s, [](size_t i) { return boost::math::gamma_p(GammaPIn.a[i], GammaPIn.x[i]); });
}
BENCHMARK(BM_boost_gamma_p);
#endif

BENCHMARK(BM_IncompleteBeta);
#ifdef KX_BENCH_BOOST
void BM_boost_ibeta(benchmark::State& s)
{
    Run(s, [](size_t i) { return boost::math::ibeta(BetaIn.a[i], BetaIn.b[i], BetaIn.x[i]); });
}
BENCHMARK(BM_boost_ibeta);
#endif

}  // namespace
