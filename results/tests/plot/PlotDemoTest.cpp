// The demo plot rendered off-screen and saved into the test output (plot_demo.png beside the test program).

#include <QImage>

#include <gtest/gtest.h>

#include "results/plot/DataSeries.h"
#include "results/plot/XYPlot.h"
#include "results/tests/plot/PlotDemo.h"

namespace kx {
namespace {

TEST(PlotDemo, RendersEveryKindAndSavesThePicture)
{
    PlotDemo demo;
    Tsp_XYPlot& p = demo.Plot();
    const QImage img = p.RenderToImage();
    ASSERT_EQ(img.size(), p.size());
    EXPECT_TRUE(img.save(QStringLiteral(KX_TEST_OUTPUT "/plot_demo.png")));
    EXPECT_EQ(p.GetSeriesCount(), 8);
    // The legend box (its own background colour) and the data colours are on the picture.
    auto count = [&img](QRgb c) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == c;
        return n;
    };
    EXPECT_GT(count(0xFFFFFFF0), 500);  // legend background 0xF0FFFF
    EXPECT_GT(count(0xFF0000C0), 50);   // the first series' colour 0xC00000
    EXPECT_GT(count(0xFF800080), 50);   // the spline
    // The calculated curve and band were computed over the axis range.
    auto* first = static_cast<Tsp_ndsXYLine*>(p.GetSeries(0));
    EXPECT_EQ(first->CurveX.size(), 300u);
    EXPECT_FALSE(first->BandUpper.empty());
}

}  // namespace
}  // namespace kx
