// The graph pages on 100,000 points. A pan step of the data graph (the axes shifted by one pixel, frame and
// field redrawn into the buffer) against a full redraw of the same graph (layout, frame and field); and the
// sensitivity graph's stage for 5 parameters (function 11, a polynomial of degree 4) against a bare loop of
// the same NumericPartials calls. The ratios within one run are the figures of interest.

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/IniFile.h"
#include "fitting/ModuleHost.h"
#include "fitting/PartialDerivatives.h"
#include "results/pages/GraphPages.h"
#include "results/plot/XYPlot.h"
#include "shell/QtHostUi.h"

namespace {

constexpr int32_t N = 100000;
constexpr int32_t Terms = 5;

// The analysis state with N points of y = 1 + x + x^2 + x^3 + x^4 and the model module.
class Session {
public:
    Session()
    {
        kx::SetHostUi(&ui_);
        kx::StartupAnalysisState();
        kx::StartupModuleHost();
        kx::ModuleFolder = std::string(KX_BENCH_MODULE_FOLDER) + "/";
        kx::LoadFtnModules();
        kx::IniFile.reset();
        kx::IniFileName = dir_.filePath(QStringLiteral("bench.ini")).toStdString();
        kx::RecreateDataTables(N, 3);
        kxl_global_vars& g = kx::GlobalVars;
        g.NC = 3;
        g.NIV = 1;
        g.NPts = N;
        g.FirstPt = 1;
        g.LastPt = N;
        g.FtnNum = 11;
        g.FVS[0] = 0;
        g.FVS[1] = Terms - 1;
        g.NTerms = Terms;
        for (int32_t i = 0; i < Terms; ++i) {
            g.P[i] = 1;
            g.PDev[i] = 0.01L;
        }
        for (int32_t pt = 1; pt <= N; ++pt) {
            const kx::Extended x = kx::Extended(pt) / N;
            kx::SetX(pt, 1, x);
            kx::SetY(pt, 1 + x + x * x + x * x * x + x * x * x * x);
            kx::SetSigmaY(pt, 1);
        }
        notebook_.resize(900, 650);
        notebook_.show();
    }
    template <typename TPage>
    TPage* Open()
    {
        auto* page = static_cast<TPage*>(
            kx::AddPage(kx::PageFactory<TPage>(), &notebook_, QStringLiteral("Bench"), 0, nullptr));
        page->UpdateForm();
        QApplication::processEvents();
        return page;
    }

private:
    kx::QtHostUi ui_;
    QTemporaryDir dir_;
    QTabWidget notebook_;
};

// Made once and left to the process's end (its widgets must not outlive the application object).
Session& TheSession()
{
    static Session* s = new Session;
    return *s;
}

kx::TPgDataG* DataGraph()
{
    static kx::TPgDataG* page = [] {
        auto* p = TheSession().Open<kx::TPgDataG>();
        p->XYPlot->SetBufferedDisplay(true);
        p->XYPlot->repaint();
        return p;
    }();
    return page;
}

void BM_DataGraphPanStep(benchmark::State& state)
{
    kx::Tsp_XYPlot& plot = *DataGraph()->XYPlot;
    int step = 1;
    for (auto _ : state) {
        step = -step;  // back and forth, so that the data stay in view
        plot.PanBy(100 + step, 100, 100, 100, kx::Tsp_zpDirections::zpdBoth);
        plot.repaint();
    }
}
BENCHMARK(BM_DataGraphPanStep)->Unit(benchmark::kMillisecond);

void BM_DataGraphFullRedraw(benchmark::State& state)
{
    kx::Tsp_XYPlot& plot = *DataGraph()->XYPlot;
    for (auto _ : state) {
        plot.InvalidateStages(true, true, true);
        plot.repaint();
    }
}
BENCHMARK(BM_DataGraphFullRedraw)->Unit(benchmark::kMillisecond);

void BM_SensitivityStage(benchmark::State& state)
{
    static kx::TPgSenG* page = TheSession().Open<kx::TPgSenG>();
    for (auto _ : state) {
        page->ContentsPending = true;
        page->RecalcPending = true;
        page->UpdateForm();
    }
    benchmark::DoNotOptimize(page->Row(Terms - 1));
}
BENCHMARK(BM_SensitivityStage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SensitivityBareLoop(benchmark::State& state)
{
    TheSession();
    const kxl_global_vars& g = kx::GlobalVars;
    std::vector<double> out(size_t(Terms) * N);
    for (auto _ : state) {
        for (int32_t pt = 1; pt <= N; ++pt) {
            std::array<kx::Extended, KXL_NVALS> x{}, p{}, d{};
            kx::GetXRow(pt, x);
            std::copy(std::begin(g.P), std::end(g.P), p.begin());
            kx::NumericPartials(g.FtnNum, kx::TIntValues(g.FVS), kx::TExtValues(x), kx::TExtValues(g.K),
                                kx::TVarExtValues(p), kx::TExtValues(g.PDev), kx::TVarExtValues(d));
            for (int32_t i = 0; i < Terms; ++i) out[size_t(i) * N + size_t(pt - 1)] = double(g.P[i] * d[size_t(i)]);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SensitivityBareLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
