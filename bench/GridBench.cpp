// The grid control on the offscreen platform:
// - GridToText of a 100000 x 8 grid against joining the same cell strings straight from their table (the
//   ratio is the price of the grid's text event and the export's checks);
// - creating, updating and showing a grid page of 10^6 rows against one of 10^3 rows (the grid is virtual,
//   so the ratio should stay near 1);
// - GridAutoSizeCols on 10000 x 8 cells;
// - fitting and painting a grid page whose column heading holds 10 or 10^6 characters (a name read whole
//   from a file: the ratio should stay near 1);
// - GridAutoSizeCols on 10^6 rows above AutoAdjRowCount (no cell is measured: the time must not depend on
//   the number of rows).

#include <QApplication>
#include <QMainWindow>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/GridText.h"
#include "core/Preferences.h"
#include "shell/KGrid.h"
#include "shell/PgCtrlFormext.h"
#include "shell/PgGrid.h"

namespace {

// Cell texts of a Rows x Cols table.
std::vector<QString> Table(int32_t Rows, int32_t Cols)
{
    std::vector<QString> cells;
    cells.reserve(static_cast<size_t>(Rows) * static_cast<size_t>(Cols));
    for (int32_t r = 0; r < Rows; ++r)
        for (int32_t c = 0; c < Cols; ++c) cells.push_back(QString::number(r * 0.001 + c, 'g', 12));
    return cells;
}

void Wire(kx::TKGrid& Grid, const std::vector<QString>& Cells, int32_t Rows, int32_t Cols)
{
    Grid.SetColCount(Cols);
    Grid.SetRowCount(Rows);
    Grid.OnGetTextData = [&Cells, Cols](int32_t Col, int32_t Row, QString& Text, bool) {
        Text = Cells[static_cast<size_t>(Row) * static_cast<size_t>(Cols) + static_cast<size_t>(Col)];
    };
}

constexpr int32_t ExportRows = 100000;
constexpr int32_t ExportCols = 8;

void BM_GridToText(benchmark::State& state)
{
    const std::vector<QString> cells = Table(ExportRows, ExportCols);
    kx::TKGrid grid;
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    Wire(grid, cells, ExportRows, ExportCols);
    for (auto _ : state) benchmark::DoNotOptimize(kx::GridToText(grid));
}
BENCHMARK(BM_GridToText)->Unit(benchmark::kMillisecond);

void BM_JoinCellsDirectly(benchmark::State& state)
{
    const std::vector<QString> cells = Table(ExportRows, ExportCols);
    for (auto _ : state) {
        std::string text;
        for (int32_t r = 0; r < ExportRows; ++r) {
            for (int32_t c = 0; c < ExportCols; ++c) {
                if (c > 0) text += '\t';
                text += cells[static_cast<size_t>(r) * ExportCols + static_cast<size_t>(c)].toStdString();
            }
            text += "\r\n";
        }
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_JoinCellsDirectly)->Unit(benchmark::kMillisecond);

class BenchHost : public QMainWindow, public kx::TPgCtrlFormext {
public:
    BenchHost() : kx::TPgCtrlFormext(this) { setCentralWidget(PageControl1); }

protected:
    bool event(QEvent* Event) override { return DispatchKxMsg(Event) || QMainWindow::event(Event); }
};

// Creates a grid page of state.range(0) rows in a shown host, runs its refresh and paints it.
void BM_CreateAndShowGridPage(benchmark::State& state)
{
    const auto rows = static_cast<int32_t>(state.range(0));
    BenchHost host;
    host.resize(800, 600);
    host.show();
    for (auto _ : state) {
        auto* page = static_cast<kx::TPg1Grid*>(
            kx::AddPage(kx::PageFactory<kx::TPg1Grid>(), host.PageControl1, QStringLiteral("Data"), 0, nullptr));
        page->Grid2->SetColCount(8);
        page->Grid2->OnGetTextData = [](int32_t Col, int32_t Row, QString& Text, bool) {
            Text = QString::number(Row * 0.001 + Col, 'g', 12);
        };
        page->Grid2->SetRowCount(rows);
        page->UpdateForm();
        benchmark::DoNotOptimize(page->grab());
        state.PauseTiming();
        page->Sheet()->Release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateAndShowGridPage)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GridAutoSizeCols(benchmark::State& state)
{
    const std::vector<QString> cells = Table(10000, 8);
    kx::AutoAdjRowCount = 10000;
    BenchHost host;
    auto* page = static_cast<kx::TPg1Grid*>(
        kx::AddPage(kx::PageFactory<kx::TPg1Grid>(), host.PageControl1, QStringLiteral("Data"), 0, nullptr));
    Wire(*page->Grid2, cells, 10000, 8);
    for (auto _ : state) page->GridAutoSizeCols(*page->Grid2);
}
BENCHMARK(BM_GridAutoSizeCols)->Unit(benchmark::kMillisecond);

void BM_LongHeadingFitAndPaint(benchmark::State& state)
{
    const QString heading(static_cast<qsizetype>(state.range(0)), QLatin1Char('N'));
    kx::AutoAdjRowCount = 10000;
    BenchHost host;
    host.resize(800, 600);
    host.show();
    auto* page = static_cast<kx::TPg1Grid*>(
        kx::AddPage(kx::PageFactory<kx::TPg1Grid>(), host.PageControl1, QStringLiteral("Data"), 0, nullptr));
    page->Grid2->SetColCount(4);
    page->Grid2->SetRowCount(100);
    page->Grid2->OnGetTextData = [&heading](int32_t Col, int32_t Row, QString& Text, bool) {
        Text = Row == 0 ? heading : QString::number(Row * 0.001 + Col, 'g', 12);
    };
    for (auto _ : state) {
        page->GridAutoSizeCols(*page->Grid2);
        benchmark::DoNotOptimize(page->grab());
    }
}
BENCHMARK(BM_LongHeadingFitAndPaint)->Arg(10)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GridAutoSizeColsAboveAutoAdjRowCount(benchmark::State& state)
{
    kx::AutoAdjRowCount = 10000;
    BenchHost host;
    auto* page = static_cast<kx::TPg1Grid*>(
        kx::AddPage(kx::PageFactory<kx::TPg1Grid>(), host.PageControl1, QStringLiteral("Data"), 0, nullptr));
    page->Grid2->SetColCount(8);
    page->Grid2->SetFixedCols(1);
    page->Grid2->SetRowCount(static_cast<int32_t>(state.range(0)));
    page->Grid2->OnGetTextData = [](int32_t Col, int32_t Row, QString& Text, bool) {
        Text = QString::number(Row * 0.001 + Col, 'g', 12);
    };
    for (auto _ : state) page->GridAutoSizeCols(*page->Grid2);
}
BENCHMARK(BM_GridAutoSizeColsAboveAutoAdjRowCount)->Arg(20000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
