// The data-set generation's overhead: ComputeGeneratedData over 1,000,000 points of function 1 (one
// background term, noise kind 0) against a plain loop of EvalFTN over the same X rows in the same run. The
// counter "overhead" is the generation's processor time over the plain loop's; "overhead_without_noise" the same
// for the evaluation pass alone.

#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <string>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/Preferences.h"
#include "fitting/ExportWrappers.h"
#include "fitting/ModuleHost.h"
#include "windows/logic/DataGeneration.h"
#include "windows/logic/GenData.h"

namespace {

using kx::Extended;

constexpr int32_t kPoints = 1000000;

bool Ready(std::string& why)
{
    static const std::string problem = [] {
        kx::StartupAnalysisState();
        kx::StartupModuleHost();
        kx::ModuleFolder = KX_BENCH_MODULE_FOLDER "/";
        kx::LoadFtnModules();
        if (kx::GetFtnName(1).empty()) return std::string("Mdul001 in " KX_BENCH_MODULE_FOLDER " serves no function 1");
        if (!kx::RecreateDataTables(kPoints, 3)) return std::string("no room for the data tables");
        kxl_global_vars& g = kx::GlobalVars;
        g.FtnNum = 1, g.NC = 3, g.NIV = 1, g.NTerms = 3, g.NFVS = 1, g.NPts = kPoints;
        g.FVS[0] = 1;
        g.P[0] = 2, g.P[1] = 0.5L, g.P[2] = 0.1L;
        g.K[0] = 1;
        for (int32_t pt = 1; pt <= kPoints; ++pt) kx::SetX(pt, 1, pt * 1e-5L);
        kx::GenerateErrors = true;
        kx::AddNoiseKind = 0;
        kx::NoiseSD = 1;
        return std::string();
    }();
    why = problem;
    return problem.empty();
}

// The thread's processor time of one run: the machine's other work does not count.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <class F>
double Seconds(F run)
{
    const double start = ThreadSeconds();
    run();
    return ThreadSeconds() - start;
}

void BM_ComputeGeneratedData(benchmark::State& state)
{
    std::string why;
    if (!Ready(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    kxl_global_vars& g = kx::GlobalVars;
    for (auto _ : state) {
        const double plain = Seconds([&] {
            std::array<Extended, KXL_NVALS> row{};
            for (int32_t pt = 1; pt <= kPoints; ++pt) {
                kx::GetXRow(pt, row);
                benchmark::DoNotOptimize(kx::EvalFTN(g.FtnNum, g.FVS, row, g.K, g.P));
            }
        });
        const double generation = Seconds([] { kx::ComputeGeneratedData(); });
        // The same without noise: the per-point part alone.
        kx::GenerateErrors = false;
        const double exact = Seconds([] { kx::ComputeGeneratedData(); });
        kx::GenerateErrors = true;
        state.counters["plain_s"] = plain;
        state.counters["generation_s"] = generation;
        state.counters["overhead"] = generation / plain;
        state.counters["overhead_without_noise"] = exact / plain;
    }
}

}  // namespace

BENCHMARK(BM_ComputeGeneratedData)->Iterations(1)->Unit(benchmark::kMillisecond);
