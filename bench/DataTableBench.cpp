// The data table's cost: memory per stored value, and point inserts and deletes on a full-size data set
// next to what moving the element data by one row would cost (a table without row pointers).

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"

namespace {

using namespace kx;

constexpr int32_t BigPts = 1 << 21;

size_t DataTableBytes()
{
    return XDataArray()->AllocatedBytes() + YDataArray()->AllocatedBytes() +
           SigmaYDataArray()->AllocatedBytes();
}

void BM_DataTableBytesPerValue(benchmark::State& state)
{
    const auto maxNC = static_cast<int32_t>(state.range(0));
    InitExtMath();
    StartupAnalysisState();
    for (auto _ : state) {
        if (!RecreateDataTables(BigPts, maxNC)) state.SkipWithError("allocation failed");
    }
    state.counters["bytes_per_value"] =
        static_cast<double>(DataTableBytes()) / (static_cast<double>(BigPts) * maxNC);
    ShutdownAnalysisState();
}
BENCHMARK(BM_DataTableBytesPerValue)->Arg(32)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_InsertThenDeletePoint(benchmark::State& state)
{
    InitExtMath();
    StartupAnalysisState();
    if (!RecreateDataTables(BigPts, 32)) state.SkipWithError("allocation failed");
    GlobalVars.NC = 32;
    GlobalVars.NPts = BigPts - 1;
    for (auto _ : state) {
        InsertDataPoints(0, 1);
        DeleteDataPoints(1, 1);
    }
    state.SetItemsProcessed(state.iterations() * 2);  // edits
    ShutdownAnalysisState();
}
BENCHMARK(BM_InsertThenDeletePoint)->Unit(benchmark::kMicrosecond);

// Moving the element data of 2^21 - 1 points of 30 X columns, Y and SigmaY by one row.
void BM_MemmoveByOneRow(benchmark::State& state)
{
    const size_t rowBytes = 32 * sizeof(Extended);
    const size_t bytes = static_cast<size_t>(BigPts) * rowBytes;
    std::unique_ptr<unsigned char[]> block(new unsigned char[bytes]);
    std::memset(block.get(), 1, bytes);
    for (auto _ : state) {
        std::memmove(block.get() + rowBytes, block.get(), bytes - rowBytes);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MemmoveByOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace
