// The cost of the program's commonest window message: a page asking its host to update the menu (2294)
// by post-and-process, against calling the host's UpdateMenu directly, in the same run on the offscreen
// platform. The host is a main-window-like QMainWindow with three pages; its UpdateMenu only counts.
// The ratio of the two times is the price of the message round trip.

#include <QApplication>
#include <QMainWindow>

#include <cstdint>

#include <benchmark/benchmark.h>

#include "shell/KxMessages.h"
#include "shell/PgCtrlChildForm.h"
#include "shell/PgCtrlFormext.h"

namespace {

class BenchHost : public QMainWindow, public kx::TPgCtrlFormext {
public:
    BenchHost() : kx::TPgCtrlFormext(this)
    {
        setCentralWidget(PageControl1);
        for (const char* caption : {"Data", "Fit", "Residuals"})
            kx::AddPage(kx::PageFactory<kx::TPgCtrlChildForm>(), PageControl1, QString::fromUtf8(caption), 0,
                        nullptr);
        OnUpdateMenu = [this] { ++MenuUpdates; };
    }
    int64_t MenuUpdates = 0;

protected:
    bool event(QEvent* Event) override { return DispatchKxMsg(Event) || QMainWindow::event(Event); }
};

void BM_PostAndProcessUpdateMenu(benchmark::State& state)
{
    BenchHost host;
    for (auto _ : state) kx::PostKxMsgAndProcess(&host, kx::QVRM_UPDATEMENU, 0, 0);
    if (host.MenuUpdates != static_cast<int64_t>(state.iterations())) state.SkipWithError("message lost");
}
BENCHMARK(BM_PostAndProcessUpdateMenu);

void BM_DirectUpdateMenu(benchmark::State& state)
{
    BenchHost host;
    kx::TPgCtrlFormext& formext = host;
    for (auto _ : state) {
        formext.UpdateMenu();
        benchmark::DoNotOptimize(host.MenuUpdates);
    }
}
BENCHMARK(BM_DirectUpdateMenu);

}  // namespace
