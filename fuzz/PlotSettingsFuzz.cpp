// A graph page's plot settings as the page reads them when it opens: the first byte is the user's decimal
// separator (',' when it is one, else '.'), the rest is the settings file, read into a plot built as the
// graph pages build theirs (named "XYPlot", a data series with error bars and a calculated curve with its
// band, and a second series) on the offscreen platform. The plot is then drawn, as the page would draw it.
//
// Beyond "no crash": what was read, written and read into a fresh plot writes the same keys a second time,
// except an axis' "TicksCount": it stores the ticks the axis computed, which the range read with it may make
// differ from the count asked for.

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "core/IniFile.h"
#include "core/NumberText.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SettingsReadersFuzz.h"
#include "results/plot/DataSeries.h"
#include "results/plot/PlotSettings.h"
#include "results/plot/XYPlot.h"
#include "shell/KxFont.h"

namespace {

using namespace kx;

constexpr const char* Section = "1-Fit Graph";

[[noreturn]] void Fail(const std::string& What)
{
    kx::fuzz::Fail("plot settings", What);
}

// Ten points on a line with deviations; the fit curve and its band follow the line.
void FillSeries(Tsp_DataSeries& S, bool Fit)
{
    S.OnGetXYCount = [](Tsp_DataSeries& ds) { ds.XYCount = 10; };
    S.OnGetXY = [](Tsp_DataSeries& ds, int32_t i) {
        ds.XV = i + 1;
        ds.YV = 2.0 * i + std::sin(i);
        ds.SYV = 0.5;
    };
    if (!Fit) return;
    S.OnGetYCalc = [](Tsp_DataSeries&, double x, double& y) { y = 2.0 * x - 2; };
    S.OnGetYAbsPartials = [](Tsp_DataSeries&, double x, double& d) { d = 0.1 + 0.01 * x; };
}

std::unique_ptr<Tsp_XYPlot> MakePlot()
{
    auto plot = std::make_unique<Tsp_XYPlot>();
    plot->setObjectName(QStringLiteral("XYPlot"));
    plot->resize(320, 240);
    plot->AllowCalcdCurve = true;
    for (int i = 0; i < 2; ++i) {
        auto* s = new Tsp_ndsXYLine(plot.get());
        s->setObjectName(QStringLiteral("XYLine%1").arg(i + 1));
        FillSeries(*s, i == 0);
        s->SetPlot(plot.get());
    }
    return plot;
}

// The largest of the plot's fonts in pixels (at 96 pixels per inch).
int LargestFontPixels(const Tsp_XYPlot& Plot)
{
    const QFont control = Plot.font();
    int largest = control.pixelSize() > 0 ? control.pixelSize() : control.pointSize() * 96 / 72;
    for (const TKxFont* f : {&Plot.FontAL(), &Plot.FontAN(), &Plot.FontC1(), &Plot.FontC2(), &Plot.FontLgnd()})
        largest = std::max<int>(largest, f->Size > 0 ? f->Size * 96 / 72 : std::abs(f->Height));
    return largest;
}

// Reads the plot from In, then writes it into a new file Out; answers the written text.
std::string ReadAndWrite(std::unique_ptr<TqvrIniFile>& In, const std::string& FileName, Tsp_XYPlot& Plot,
                         const std::string& Out)
{
    ReadPlotSettings(In, FileName, Section, &Plot);
    std::filesystem::remove(Out);
    std::unique_ptr<TqvrIniFile> out;
    WritePlotSettings(out, Out, Section, &Plot);
    out->UpdateFile();
    std::istringstream in(kx::fuzz::ReadScratchFile(Out));
    std::string text;
    for (std::string line; std::getline(in, line);)
        if (line.find("-TicksCount=") == std::string::npos) text += line + "\n";
    return text;
}

}  // namespace

// The font configuration library keeps the font patterns that Qt's font database asked for until the
// process ends, beyond what the leak check at exit can see as reachable.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(*argc, *argv);  // lives as long as the process
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    kx::fuzz::FuzzHostUi ui;
    kx::fuzz::FileHandleCheck handles;
    SetDecimalSeparator(data[0] == ',' ? ',' : '.');
    const std::string file = kx::fuzz::WriteScratchFile("kurvex.ini", data + 1, size - 1);
    const std::string folder = kx::fuzz::ScratchFolder();

    std::unique_ptr<TqvrIniFile> ini;
    auto plot = MakePlot();
    const std::string first = ReadAndWrite(ini, file, *plot, folder + "first.ini");
    // Text in fonts up to the 512 points the reader takes draws in seconds under the sanitizers: the plot
    // is drawn with fonts up to 72 points.
    if (LargestFontPixels(*plot) <= 96) {
        QImage image(plot->width(), plot->height(), QImage::Format_RGB32);
        plot->DrawToCanvas(&image, image.width(), image.height());
    }

    std::unique_ptr<TqvrIniFile> written;
    auto again = MakePlot();
    const std::string second = ReadAndWrite(written, folder + "first.ini", *again, folder + "second.ini");
    if (first != second) Fail("the written settings read back differently:\n" + first + "----\n" + second);
    SetDecimalSeparator('.');
    return 0;
}
