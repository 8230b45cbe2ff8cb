// The settings save on close: the preferences and five plots of three series each (as the graph pages save
// them) written into a freshly erased section and the file written, against writing the same number of keys
// with plain WriteString and writing the file, in the same run on the offscreen platform.

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/AnalysisState.h"
#include "core/IniFile.h"
#include "core/Preferences.h"
#include "results/plot/DataSeries.h"
#include "results/plot/PlotSettings.h"
#include "results/plot/XYPlot.h"
#include "shell/PreferencesSettings.h"

namespace {

constexpr const char* Section = "1";
constexpr int PlotCount = 5;
constexpr int SeriesCount = 3;

struct TSaveFixture {
    QTemporaryDir dir;
    std::string fileName = dir.filePath(QStringLiteral("kurvex.ini")).toStdString();
    std::unique_ptr<kx::TqvrIniFile> ini;
    std::vector<std::unique_ptr<kx::Tsp_XYPlot>> plots;

    TSaveFixture()
    {
        kx::StartupAnalysisState();
        kx::ResetPreferenceVariables();
        for (int p = 0; p < PlotCount; ++p) {
            auto plot = std::make_unique<kx::Tsp_XYPlot>();
            plot->setObjectName(QStringLiteral("XYPlot%1").arg(p));
            for (int s = 0; s < SeriesCount; ++s) (new kx::Tsp_ndsXYLine(plot.get()))->SetPlot(plot.get());
            plots.push_back(std::move(plot));
        }
    }
    ~TSaveFixture()
    {
        plots.clear();
        ini.reset();
        kx::ShutdownAnalysisState();
    }
    void Save()
    {
        kx::EnsureIniFile(ini, fileName);
        ini->EraseSection(Section);
        kx::WritePreferences(ini, fileName, Section, false, nullptr);
        for (const auto& plot : plots) kx::WritePlotSettings(ini, fileName, Section, plot.get());
        ini->UpdateFile();
    }
};

// The keys the save wrote: the file holds the one section.
int WrittenKeys(const std::string& FileName)
{
    QFile file(QString::fromStdString(FileName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return 0;
    int keys = 0;
    while (!file.atEnd())
        if (file.readLine().contains('=')) ++keys;
    return keys;
}

void BM_SettingsSaveOnClose(benchmark::State& state)
{
    TSaveFixture f;
    for (auto _ : state) f.Save();
    state.counters["keys"] = WrittenKeys(f.fileName);
}

void BM_PlainWriteStringSameKeys(benchmark::State& state)
{
    TSaveFixture f;
    f.Save();
    const int keys = WrittenKeys(f.fileName);
    std::vector<std::string> names;
    for (int i = 0; i < keys; ++i) names.push_back("Key" + std::to_string(i));
    kx::TqvrIniFile plain(f.fileName + ".plain");
    for (auto _ : state) {
        plain.EraseSection(Section);
        for (const std::string& name : names) plain.WriteString(Section, name, "12345");
        plain.UpdateFile();
    }
    state.counters["keys"] = keys;
}

BENCHMARK(BM_SettingsSaveOnClose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteStringSameKeys)->Unit(benchmark::kMillisecond);

}  // namespace
