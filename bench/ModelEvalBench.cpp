// Cost of one model evaluation through the whole path, and where it goes. Each case evaluates the model
// 10^6 times in four ways:
//   a  EvalFTN: the host wrapper (routing, array copies, floating-point control guard, status and
//      error-relay checks) around
//   b  kxl_FTN of the loaded Mdul001, called through its pointer (the module's copies of the arrays, flag
//      tests, fault guard, dispatch) around
//   c  Grp1FTN of a copy of group 1 compiled into this program and called directly (the model arithmetic
//      with its host numerics, reached through the routine table as in the module);
//   d  b inside the host's FpControlGuard alone (read the x87 control word and MXCSR before the call,
//      compare after it); b and d are the fastest of five alternating rounds.
// The counters give ns per call for a, b, c and d, and the split: c, export = b - c, wrapper = a - b, and
// the guard's share fp_guard = d - b (also as a fraction of a: differences of two noisy loops, so compare
// them within one run).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "FtnGroups.h"
#include "KxlBasic.h"
#include "core/AnalysisState.h"
#include "fitting/ExportWrappers.h"
#include "fitting/HostTable.h"
#include "fitting/ModuleCall.h"
#include "fitting/ModuleHost.h"

namespace {

using kx::Extended;

constexpr int kCalls = 1000000;
constexpr std::size_t kRows = 64;

// The analysis state and the module host, started once, with the module folder of the build.
bool HostReady(std::string& why)
{
    static const std::string problem = [] {
        kx::StartupAnalysisState();
        kx::StartupModuleHost();
        kx::ModuleFolder = KX_BENCH_MODULE_FOLDER "/";
        kx::LoadFtnModules();
        if (kx::GetFtnName(1).empty() || kx::GetFtnName(10).empty())
            return std::string("Mdul001 in " KX_BENCH_MODULE_FOLDER " serves no functions 1 and 10");
        if (!kxbasic::connect_host(&kx::GlobalVars, &kx::MaxPtsLimit, &kx::HostTable()))
            return std::string("the compiled-in group 1 refuses the host table");
        std::u16string name;
        kxbasic::Grp1FtnName(1, name);
        if (name.empty()) return std::string("the compiled-in group 1 answers no name for function 1");
        return std::string();
    }();
    why = problem;
    return problem.empty();
}

template <class F>
double NsPerCall(F call)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) call(static_cast<std::size_t>(i) % kRows);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kCalls;
}

void ModelEvaluation(benchmark::State& state, int32_t FtnNum, std::vector<int32_t> fvs,
                     std::vector<Extended> p, Extended k1)
{
    std::string why;
    if (!HostReady(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    std::array<int32_t, KXL_NVALS> FVS{};
    std::array<Extended, KXL_NVALS> K{};
    std::array<Extended, KXL_NVALS> P{};
    for (std::size_t i = 0; i < fvs.size(); ++i) FVS[i] = fvs[i];
    for (std::size_t i = 0; i < p.size(); ++i) P[i] = p[i];
    K.fill(1);
    K[0] = k1;
    std::vector<std::array<Extended, KXL_NVALS>> X(kRows);
    for (std::size_t r = 0; r < kRows; ++r) {
        X[r].fill(0);
        X[r][0] = 0.1L + 2.9L * static_cast<Extended>(r) / kRows;
    }

    const kxl_FTN_fn ftn = kx::FtnModules[kx::FindFtnModule(FtnNum)].EntryFTN;
    const kxbasic::IntValues fvsCopy(FVS.data());
    const kxbasic::ExtValues kCopy(K.data());
    std::vector<kxbasic::ExtValues> xCopies;
    for (const auto& row : X) xCopies.emplace_back(row.data());

    for (auto _ : state) {
        const double a =
            NsPerCall([&](std::size_t r) { benchmark::DoNotOptimize(kx::EvalFTN(FtnNum, FVS, X[r], K, P)); });
        const auto plain = [&](std::size_t r) {
            kxl_ext y = 0;
            benchmark::DoNotOptimize(ftn(FtnNum, FVS.data(), X[r].data(), K.data(), P.data(), &y));
            benchmark::DoNotOptimize(y);
        };
        const auto guarded = [&](std::size_t r) {
            kxl_ext y = 0;
            {
                kx::FpControlGuard guard;
                benchmark::DoNotOptimize(ftn(FtnNum, FVS.data(), X[r].data(), K.data(), P.data(), &y));
            }
            benchmark::DoNotOptimize(y);
        };
        // b and d alternately, the fastest of five rounds each: their difference is a few ns.
        double b = 1e300;
        double d = 1e300;
        for (int round = 0; round < 5; ++round) {
            b = std::min(b, NsPerCall(plain));
            d = std::min(d, NsPerCall(guarded));
        }
        const double c = NsPerCall([&](std::size_t r) {
            benchmark::DoNotOptimize(
                kxbasic::Grp1FTN(FtnNum, fvsCopy, xCopies[r], kCopy, kxbasic::ExtArray(P.data())));
        });
        if (kx::GlobalVars.LibError != 0) {
            state.SkipWithError("the model reported an error");
            return;
        }
        state.counters["a_EvalFTN_ns"] = a;
        state.counters["b_kxl_FTN_ns"] = b;
        state.counters["c_Grp1FTN_ns"] = c;
        state.counters["d_guarded_kxl_FTN_ns"] = d;
        state.counters["fp_guard_ns"] = d - b;
        state.counters["fp_guard_of_a"] = (d - b) / a;
        state.counters["export_ns"] = b - c;
        state.counters["wrapper_ns"] = a - b;
    }
}

// Function 1 with one background term (P3); function 10 with numerator and denominator of degree 3.
void BM_Function1(benchmark::State& s)
{
    ModelEvaluation(s, 1, {1}, {2, 0.5L, 0.1L}, 1);
}
void BM_Function10(benchmark::State& s)
{
    ModelEvaluation(s, 10, {3, 3}, {1, 0.5L, 0.25L, 0.125L, 0.1L, 0.05L, 0.01L}, 1);
}

}  // namespace

BENCHMARK(BM_Function1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Function10)->Iterations(1)->Unit(benchmark::kMillisecond);
