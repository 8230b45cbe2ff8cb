// The data page on the offscreen platform:
// - pasting 100,000 lines of three numbers into an empty data set (parse, plan, apply, progress and the
//   user-interface seam's message processing) against splitting the same text into lines and fields and
//   reading every field with Str2Float (the ratio is the page's overhead);
// - the display texts of one screen of cells (60 rows x 5 columns) in the middle of data sets of 1,000 and
//   2^21 points (the grid is virtual: the time must not grow with the number of points).

#include <QApplication>

#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/HostUi.h"
#include "core/NumberText.h"
#include "shell/QtHostUi.h"
#include "windows/PgData.h"
#include "windows/logic/DataPageRules.h"

namespace {

constexpr int32_t PasteLines = 100000;

std::string PasteText()
{
    std::string text;
    for (int32_t i = 0; i < PasteLines; ++i)
        text += std::to_string(i * 0.25) + "\t" + std::to_string(i * 1.5 + 3) + "\t1.0001\r\n";
    return text;
}

void BM_PasteIntoEmptySet(benchmark::State& state)
{
    kx::StartupAnalysisState();
    if (!kx::RecreateDataTables(PasteLines + 10, 5)) state.SkipWithError("allocation failed");
    kx::QtHostUi host;
    kx::SetHostUi(&host);
    const std::string text = PasteText();
    kx::TPasteState paste;
    paste.NC = 3;
    paste.MaxPts = kx::GlobalVars.MaxPts;
    paste.MaxNC = kx::GlobalVars.MaxNC;
    for (auto _ : state) {
        state.PauseTiming();
        kx::GlobalVars.NPts = 0;
        kx::GlobalVars.NC = 3;
        state.ResumeTiming();
        benchmark::DoNotOptimize(kx::PasteTextIntoDataSet(text, paste, [](int32_t) {}));
    }
    kx::SetHostUi(nullptr);
    kx::ShutdownAnalysisState();
}
BENCHMARK(BM_PasteIntoEmptySet)->Unit(benchmark::kMillisecond);

void BM_SplitAndStr2Float(benchmark::State& state)
{
    const std::string text = PasteText();
    for (auto _ : state) {
        long double sum = 0;
        std::string_view rest = text;
        while (!rest.empty()) {
            const size_t end = rest.find_first_of("\r\n");
            const std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
            while (!rest.empty() && (rest.front() == '\r' || rest.front() == '\n')) rest.remove_prefix(1);
            size_t at = 0;
            while (at <= line.size()) {
                const size_t tab = line.find('\t', at);
                const std::string_view field = line.substr(at, tab == std::string_view::npos ? tab : tab - at);
                if (!field.empty()) sum += kx::Str2Float(field);
                if (tab == std::string_view::npos) break;
                at = tab + 1;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SplitAndStr2Float)->Unit(benchmark::kMillisecond);

void BM_FormatOneScreen(benchmark::State& state)
{
    const auto points = static_cast<int32_t>(state.range(0));
    kx::StartupAnalysisState();
    if (!kx::RecreateDataTables(points, 5)) state.SkipWithError("allocation failed");
    kx::GlobalVars.NC = 5;
    kx::GlobalVars.NPts = points;
    for (int32_t i = 1; i <= points; ++i)
        for (int32_t c = 1; c <= 5; ++c) kx::SetDataValue(i, c, i * 0.001L + c);
    {
        kx::TPgData page(nullptr, nullptr);
        page.Grid2->SetRowCount(points + 1);
        page.Grid2->SetColCount(6);
        const int32_t top = points / 2;
        for (auto _ : state)
            for (int32_t r = top; r < top + 60; ++r)
                for (int32_t c = 1; c <= 5; ++c) benchmark::DoNotOptimize(page.Grid2->GetCellText(c, r, true));
    }
    kx::ShutdownAnalysisState();
}
BENCHMARK(BM_FormatOneScreen)->Arg(1000)->Arg(1 << 21)->Unit(benchmark::kMicrosecond);

}  // namespace
