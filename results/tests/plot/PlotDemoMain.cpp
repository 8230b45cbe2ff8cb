// The plot demo: shows the sample plot in a window, or with --save FILE renders it off-screen into FILE
// (PNG) and exits.

#include <QApplication>
#include <QImage>

#include <clocale>
#include <cstring>

#include "results/plot/XYPlot.h"
#include "results/tests/plot/PlotDemo.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    kx::PlotDemo demo;
    if (argc == 3 && std::strcmp(argv[1], "--save") == 0) return demo.Plot().RenderToImage().save(argv[2]) ? 0 : 1;
    demo.Plot().setWindowTitle(QStringLiteral("Plot demo"));
    demo.Plot().show();
    return QApplication::exec();
}
