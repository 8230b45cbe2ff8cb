// Writing and reading a data set of 1,000,000 points and 5 columns as .dta and .csv through the silent user
// interface, next to a plain std::getline pass over the same file (the difference is the cost of parsing and
// storing). Each benchmark reports its time and MB/s (10^6 bytes per second of wall time).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/DelimitedDataFile.h"
#include "core/ExtMath.h"
#include "core/NativeDataFile.h"

namespace {

using namespace kx;
namespace fs = std::filesystem;

// Five columns, filled by Fill as X1 to X3, Y and SigmaY.
constexpr int32_t Points = 1'000'000;
constexpr int32_t Columns = 5;

// The analysis state with the data set, and a scratch folder removed at exit.
class BenchData {
public:
    BenchData()
    {
        // The process id in the folder name keeps concurrent runs from sharing files.
        dir_ = fs::temp_directory_path() / ("kx-data-file-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Points the configuration folder into the scratch folder before the analysis state
        // starts.
        setenv("KURVEX_CONFIG_DIR", (dir_ / "config").c_str(), 1);
        InitExtMath();
        StartupAnalysisState();
        // If the tables cannot be allocated, ok_ stays false and Fill is skipped. Every benchmark
        // then skips with an error.
        ok_ = RecreateDataTables(Points, Columns);
        if (ok_) Fill();
    }
    // Runs at program exit, because the only instance is a function-local static. Removing the
    // folder also deletes the written files.
    ~BenchData()
    {
        ShutdownAnalysisState();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bool Ok() const { return ok_; }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    // The data set as written (a read replaces it with the same values).
    static void Fill()
    {
        GlobalVars.NC = Columns;
        GlobalVars.NPts = Points;
        DataTitle = "Benchmark";
        DataSubTitle = "one million points";
        for (int32_t c = 1; c <= Columns; ++c) SetColName(c, "Column " + std::to_string(c));
        // t runs from 1/7 to about 142857, so column 3 falls from about 1 to exp(-1.43), roughly
        // 0.24.
        for (int32_t i = 1; i <= Points; ++i) {
            const Extended t = static_cast<Extended>(i) / 7;
            SetX(i, 1, t);
            SetX(i, 2, std::sin(t) * 1e3L);
            SetX(i, 3, std::exp(-t / 1e5L));
            SetY(i, 3 * t + 0.1L);
            SetSigmaY(i, 1);
        }
    }

private:
    fs::path dir_;
    bool ok_ = false;
};

BenchData& Data()
{
    static BenchData data;
    return data;
}

// MB is the file's size. MB/s is the bytes of all iterations over the wall time, since UseRealTime
// is set: a 100 MB file read 5 times in 2 s shows 250.
void Report(benchmark::State& state, const std::string& file)
{
    const auto bytes = static_cast<double>(fs::file_size(file));
    state.counters["MB"] = bytes / 1e6;
    state.counters["MB/s"] = benchmark::Counter(bytes * static_cast<double>(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
}

bool Write(const std::string& file, bool csv)
{
    return csv ? WriteDelimitedDataFile(file, ',', '"') : WriteNativeDataFile(file);
}

// Lets a read or getline benchmark run alone under a filter. Fill comes first because a read of
// the other format may have replaced the data set.
void EnsureWritten(const std::string& file, bool csv)
{
    if (!fs::exists(file)) {
        BenchData::Fill();
        Write(file, csv);
    }
}

void BM_Write(benchmark::State& state, const char* name, bool csv)
{
    if (!Data().Ok()) return state.SkipWithError("allocation failed");
    const std::string file = Data().Path(name);
    for (auto _ : state) {
        if (!Write(file, csv)) return state.SkipWithError("write failed");
    }
    Report(state, file);
}

void BM_Read(benchmark::State& state, const char* name, bool csv)
{
    if (!Data().Ok()) return state.SkipWithError("allocation failed");
    const std::string file = Data().Path(name);
    EnsureWritten(file, csv);
    for (auto _ : state) {
        const bool ok = csv ? ReadDelimitedDataFile(file, ',', '"') : ReadNativeDataFile(file);
        // The point count check catches a read that stops early yet reports success.
        if (!ok || GlobalVars.NPts != Points) return state.SkipWithError("read failed");
    }
    Report(state, file);
}

void BM_Getline(benchmark::State& state, const char* name, bool csv)
{
    if (!Data().Ok()) return state.SkipWithError("allocation failed");
    const std::string file = Data().Path(name);
    EnsureWritten(file, csv);
    for (auto _ : state) {
        // Binary mode splits lines on the same bytes the readers see. The pass only counts lines
        // and parses nothing.
        std::ifstream in(file, std::ios::binary);
        std::string line;
        size_t lines = 0;
        while (std::getline(in, line)) ++lines;
        benchmark::DoNotOptimize(lines);
    }
    Report(state, file);
}

// For each format, Write is registered before the reads, so its file normally exists when they
// start; Getline reads the same file.
BENCHMARK_CAPTURE(BM_Write, dta, "bench.dta", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Read, dta, "bench.dta", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Getline, dta, "bench.dta", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Write, csv, "bench.csv", true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Read, csv, "bench.csv", true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Getline, csv, "bench.csv", true)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
