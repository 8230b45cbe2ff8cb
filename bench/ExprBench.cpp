// The scripted-function evaluator on P1*exp(-P2*X)+P3, compiled once and evaluated 10^6 times with X
// changing per call, next to the same formula written in C++ with the facade's ExtExp. The ratio of the
// two is the evaluator's overhead; the target is below 300 ns per evaluation.

#include <benchmark/benchmark.h>

#include "core/ExtMath.h"
#include "fitting/ExprEvaluator.h"

namespace {

using kx::Extended;

constexpr int64_t Evaluations = 1000000;
constexpr Extended P1 = 2.5L, P2 = 0.75L, P3 = -1.25L;

void BM_ExprEvaluator(benchmark::State& state)
{
    kx::InitExtMath();
    kx::TExprEvaluator e;
    const int32_t x = e.DefineFloatVariable("X", 0);
    e.DefineFloatVariable("P1", P1);
    e.DefineFloatVariable("P2", P2);
    e.DefineFloatVariable("P3", P3);
    e.SetExpression("P1*exp(-P2*X)+P3");
    Extended X = 0;
    for (auto _ : state) {
        e.SetVariable(x, X);
        benchmark::DoNotOptimize(e.EvaluateFloat());
        X += 1e-5L;
    }
}
BENCHMARK(BM_ExprEvaluator)->Iterations(Evaluations);

void BM_CppWithExtExp(benchmark::State& state)
{
    Extended p1 = P1, p2 = P2, p3 = P3;
    Extended X = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p1);
        benchmark::DoNotOptimize(p2);
        benchmark::DoNotOptimize(p3);
        benchmark::DoNotOptimize(p1 * kx::ExtExp(-p2 * X) + p3);
        X += 1e-5L;
    }
}
BENCHMARK(BM_CppWithExtExp)->Iterations(Evaluations);

}  // namespace
