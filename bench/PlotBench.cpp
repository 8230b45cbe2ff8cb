// The plot control on the offscreen platform, each figure also as a ratio to its bare counterpart measured in
// the same run (counter "ratio"):
// - a 100,000-point series with lines and markers drawn into a QImage through the plot, against
//   QPainter::drawPolyline of the same points;
// - a buffered repaint with all stages valid (the widget renders into an image), against a plain drawImage
//   of the same size;
// - AutoScaleAxis of that series through its point events, against std::minmax_element on the same doubles.

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "results/plot/DataSeries.h"
#include "results/plot/XYPlot.h"

namespace {

constexpr int Points = 100000;

struct Series {
    std::vector<double> x, y;
    Series()
    {
        for (int i = 0; i < Points; ++i) {
            x.push_back(i * 0.01);
            y.push_back(std::sin(i * 0.001) * 10 + (i % 7) * 0.1);
        }
    }
};

const Series& Data()
{
    static const Series s;
    return s;
}

kx::Tsp_ndsXYLine* AddSeries(kx::Tsp_XYPlot& plot, bool markers)
{
    const Series& d = Data();
    auto* s = new kx::Tsp_ndsXYLine(&plot);
    s->OnGetXYCount = [](kx::Tsp_DataSeries& ds) { ds.XYCount = Points; };
    s->OnGetXY = [&d](kx::Tsp_DataSeries& ds, int32_t i) {
        ds.XV = d.x[static_cast<std::size_t>(i)];
        ds.YV = d.y[static_cast<std::size_t>(i)];
    };
    s->PointAttr().SetVisible(markers);
    s->PointAttr().SetKind(kx::TPointKind::ptRectangle);
    s->SetPlot(&plot);
    return s;
}

// Seconds per call of f, over enough calls to take about 0.2 s.
template <class F>
double SecondsPerCall(F&& f)
{
    using Clock = std::chrono::steady_clock;
    int n = 1;
    for (;;) {
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) f();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (s > 0.2 || n > (1 << 24)) return s / n;
        n *= 4;
    }
}

// Runs f in the benchmark loop and reports its time per call as a ratio to the baseline's.
template <class F>
void RunWithRatio(benchmark::State& state, double baseline, F&& f)
{
    using Clock = std::chrono::steady_clock;
    double total = 0;
    int64_t calls = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        f();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        ++calls;
    }
    state.counters["ratio"] = total / static_cast<double>(calls) / baseline;
    state.counters["baseline_us"] = baseline * 1e6;
}

void BM_PlotRender100k(benchmark::State& state)
{
    kx::Tsp_XYPlot plot;
    plot.resize(800, 600);
    kx::Tsp_ndsXYLine* s = AddSeries(plot, true);
    QImage image(800, 600, QImage::Format_RGB32);
    static_cast<void>(plot.RenderToImage());
    // The same pixels through a bare painter.
    std::vector<QPoint> pts;
    kx::Tsp_Axis& xa = plot.BottomAxis();
    kx::Tsp_Axis& ya = plot.LeftAxis();
    for (int i = 0; i < Points; ++i)
        pts.emplace_back(xa.ValueToPixel(Data().x[static_cast<std::size_t>(i)]),
                         ya.ValueToPixel(Data().y[static_cast<std::size_t>(i)]));
    const double bare = SecondsPerCall([&] {
        QPainter p(&image);
        p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
    });
    static_cast<void>(s);
    RunWithRatio(state, bare, [&] { plot.DrawToCanvas(&image, 800, 600); });
}
BENCHMARK(BM_PlotRender100k)->Unit(benchmark::kMillisecond);

void BM_BufferedRepaintValidStages(benchmark::State& state)
{
    kx::Tsp_XYPlot plot;
    plot.resize(800, 600);
    AddSeries(plot, false);
    plot.SetBufferedDisplay(true);
    QImage target(800, 600, QImage::Format_RGB32);
    plot.render(&target);  // fills the buffer; later paints find every stage valid
    const QImage source(800, 600, QImage::Format_RGB32);
    const double bare = SecondsPerCall([&] {
        QPainter p(&target);
        p.drawImage(0, 0, source);
    });
    RunWithRatio(state, bare, [&] { plot.render(&target); });
}
BENCHMARK(BM_BufferedRepaintValidStages)->Unit(benchmark::kMicrosecond);

void BM_AutoScaleThroughEvents(benchmark::State& state)
{
    kx::Tsp_XYPlot plot;
    AddSeries(plot, false);
    const std::vector<double>& y = Data().y;
    const double bare = SecondsPerCall([&] { benchmark::DoNotOptimize(std::minmax_element(y.begin(), y.end())); });
    RunWithRatio(state, bare, [&] { benchmark::DoNotOptimize(plot.AutoScaleAxis(plot.LeftAxis())); });
}
BENCHMARK(BM_AutoScaleThroughEvents)->Unit(benchmark::kMicrosecond);

}  // namespace
