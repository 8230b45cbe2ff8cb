// The time from a process start to its main window on the screen: the program (a copy with its module,
// start-up screen off) against a bare Qt program that shows an empty QMainWindow of the same size, started
// alternately. The screen of the X server is grabbed every 10 ms until the grab is not blank: until it
// differs from the grab of the empty screen (the bare window is a single colour, so a count of colours
// would not see it). Run under xvfb-run with QT_QPA_PLATFORM=xcb. The figures are the medians of both
// times and their ratio.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

#include "shell/tests/ProgramCopy.h"

namespace {

using kx::testing::ProgramCopy;

constexpr int PollMs = 10;

// The screen as it is, compared with the empty screen.
struct Screen {
    QScreen& Device;
    QImage Empty;
    bool ShowsAWindow() const { return Device.grabWindow(0).toImage() != Empty; }
};

// Seconds from the start of Program to its window on the screen; the process is killed and the screen is
// blank again afterwards. None when the window did not appear in time.
std::optional<double> TimeToWindow(ProgramCopy& Copy, const Screen& Screen, const QString& Program)
{
    QElapsedTimer timer;
    timer.start();
    QProcess* p = Copy.Start({}, Program);
    std::optional<double> seconds;
    while (p != nullptr && p->state() == QProcess::Running && timer.elapsed() < ProgramCopy::WaitMs) {
        if (Screen.ShowsAWindow()) {
            seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
            break;
        }
        QThread::msleep(PollMs);
    }
    if (p != nullptr) {
        p->kill();
        p->waitForFinished(ProgramCopy::WaitMs);
    }
    QElapsedTimer blank;
    blank.start();
    while (Screen.ShowsAWindow() && blank.elapsed() < ProgramCopy::WaitMs) QThread::msleep(PollMs);
    return seconds;
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const size_t n = Values.size();
    return n % 2 == 1 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

void BM_StartupToWindowOnScreen(benchmark::State& state)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || screen == nullptr) {
        state.SkipWithError("needs an X server: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        return;
    }
    ProgramCopy copy(QStringLiteral("xcb"));
    // The update check is not due for a long time, so no copy writes the settings during start-up.
    if (!copy.Ok() ||
        !copy.WriteSettings("[All Instances]\nDisplaySplashScreen=0\nUpdateCheckLast=2000000\n")) {
        state.SkipWithError("could not copy the program");
        return;
    }
    const Screen empty{*screen, screen->grabWindow(0).toImage()};
    std::vector<double> program;
    std::vector<double> bare;
    for (auto _ : state) {
        const std::optional<double> p = TimeToWindow(copy, empty, copy.Program());
        const std::optional<double> b = TimeToWindow(copy, empty, QStringLiteral(KX_BARE_WINDOW));
        if (!p || !b) {
            state.SkipWithError(!p ? "the program's window did not reach the screen"
                                   : "the bare window did not reach the screen");
            return;
        }
        program.push_back(*p);
        bare.push_back(*b);
        state.SetIterationTime(*p);
    }
    const double programMedian = Median(program);
    const double bareMedian = Median(bare);
    state.counters["program_ms"] = programMedian * 1e3;
    state.counters["bare_window_ms"] = bareMedian * 1e3;
    state.counters["ratio"] = programMedian / bareMedian;
}
BENCHMARK(BM_StartupToWindowOnScreen)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
