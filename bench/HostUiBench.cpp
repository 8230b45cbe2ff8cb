// The cost of one idle call of the user-interface seam's message processing, which the fit engine makes
// for every data point: the throttled call of QtHostUi (one event-loop pass at most every 20 ms, a clock
// read otherwise) against a plain QCoreApplication::processEvents() pass, in the same run on the offscreen
// platform. The ratio of the two times is the figure of interest. Beside them, one unthrottled pass of the
// shell's own processing, which holds the user's input back (and wakes the event loop for it afterwards).

#include <QApplication>


#include <benchmark/benchmark.h>

#include "shell/InterfaceUtils.h"
#include "shell/QtHostUi.h"

namespace {

void BM_ThrottledProcessMessages(benchmark::State& state)
{
    kx::QtHostUi ui;
    ui.ProcessMessages();  // the first call always runs a pass
    for (auto _ : state) ui.ProcessMessages();
}
BENCHMARK(BM_ThrottledProcessMessages);

void BM_PlainProcessEvents(benchmark::State& state)
{
    for (auto _ : state) QCoreApplication::processEvents();
}
BENCHMARK(BM_PlainProcessEvents);

void BM_ShellProcessMessagesHoldingInput(benchmark::State& state)
{
    for (auto _ : state) kx::shell::AppProcessMessages();
}
BENCHMARK(BM_ShellProcessMessagesHoldingInput);

}  // namespace
