// Segment clipping, connector outlines in both orientations, the natural spline against values worked out
// by hand, the calculated curve's X and the band factors, error bars.

#include <gtest/gtest.h>

#include <cmath>

#include "results/plot/SeriesGeometry.h"

namespace kx {
namespace {

TEST(SeriesGeometry, ClippingDrawsOnlySegmentsWithBothEndsIn)
{
    const PlotPoint in{10, 10}, outX{16001, 5}, outY{5, -16001}, edge{16000, -16000};
    struct Case {
        std::vector<PlotPoint> pts;
        std::vector<bool> drawn;
    };
    const Case cases[] = {
        {{in, outX, in, in}, {false, false, true}},
        {{outY, in, in, outX, outY, in}, {false, true, false, false, false}},
        {{edge, in}, {true}},
    };
    for (const Case& c : cases) {
        SegmentClipper clip;
        clip.Start(c.pts.front());
        std::vector<bool> drawn;
        for (std::size_t i = 1; i < c.pts.size(); ++i) drawn.push_back(clip.Next(c.pts[i]));
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST(SeriesGeometry, ConnectorOutlines)
{
    // Pixels of three points in (a, b): X pixel, Y pixel; baseline b = 100.
    const PlotPoint p0{10, 90}, p1{30, 70}, p2{50, 80};
    auto paths = [&](TLineKind k, bool swapped) {
        std::vector<PlotPath> out;
        ConnectorPaths(k, p0, p1, true, false, 100, swapped, out);
        ConnectorPaths(k, p1, p2, false, true, 100, swapped, out);
        return out;
    };
    // Bars: up from the baseline at the first point, divided halfway, down to the baseline at the last.
    EXPECT_EQ(paths(TLineKind::lk_Bars, false),
              (std::vector<PlotPath>{{{10, 100}, {10, 90}, {20, 90}, {20, 100}, {20, 70}, {30, 70}},
                                     {{30, 70}, {40, 70}, {40, 100}, {40, 80}, {50, 80}, {50, 100}}}));
    EXPECT_EQ(paths(TLineKind::lk_Steps, false),
              (std::vector<PlotPath>{{{10, 90}, {30, 90}, {30, 70}}, {{30, 70}, {50, 70}, {50, 80}}}));
    // Swapped: the X value runs down the rows, so a step goes vertically first.
    EXPECT_EQ(paths(TLineKind::lk_Steps, true),
              (std::vector<PlotPath>{{{90, 10}, {90, 30}, {70, 30}}, {{70, 30}, {70, 50}, {80, 50}}}));
    EXPECT_EQ(paths(TLineKind::lk_Bars, true).front(),
              (PlotPath{{100, 10}, {90, 10}, {90, 20}, {100, 20}, {70, 20}, {70, 30}}));
    EXPECT_EQ(paths(TLineKind::lk_Candles, false),
              (std::vector<PlotPath>{{{10, 90}, {10, 100}}, {{30, 70}, {30, 100}}, {{50, 80}, {50, 100}}}));
    EXPECT_EQ(paths(TLineKind::lk_Lines, false), (std::vector<PlotPath>{{{10, 90}, {30, 70}}, {{30, 70}, {50, 80}}}));
    EXPECT_TRUE(paths(TLineKind::lk_None, false).empty());
    EXPECT_TRUE(paths(TLineKind::lk_Spline, false).empty());

    // Field (10, 20, 110, 120): the baseline stays inside it on the X axis' side.
    EXPECT_EQ(BarBaseline(500, false, true, 10, 20, 110, 120), 120);
    EXPECT_EQ(BarBaseline(60, false, true, 10, 20, 110, 120), 60);
    EXPECT_EQ(BarBaseline(-500, false, false, 10, 20, 110, 120), 20);
    EXPECT_EQ(BarBaseline(500, true, true, 10, 20, 110, 120), 110);
    EXPECT_EQ(BarBaseline(-500, true, false, 10, 20, 110, 120), 10);
}

TEST(SeriesGeometry, ErrorBars)
{
    EXPECT_EQ(ErrorBarPaths(50, 20, 40, 3, false),
              (std::vector<PlotPath>{{{47, 20}, {50, 20}}, {{53, 20}, {50, 20}, {50, 40}}, {{47, 40}, {50, 40}},
                                     {{53, 40}, {50, 40}}}));
    EXPECT_EQ(ErrorBarPaths(50, 20, 40, 3, true)[1], (PlotPath{{20, 53}, {20, 50}, {40, 50}}));
}

TEST(SeriesGeometry, NaturalSplineMatchesTheWorkedValues)
{
    // Through (0,0), (1,1), (2,0), (3,1): second derivatives 0, -4, 4, 0; halfway values 0.75, 0.5, 0.25.
    const std::vector<double> x{0, 1, 2, 3}, y{0, 1, 0, 1};
    const auto y2 = PrepareSpline(x, y);
    ASSERT_TRUE(y2);
    const std::vector<double> want{0, -4, 4, 0};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR((*y2)[i], want[i], 1e-12);
    EXPECT_NEAR(SplineValue(x, y, *y2, 0.5), 0.75, 1e-12);
    EXPECT_NEAR(SplineValue(x, y, *y2, 1.5), 0.5, 1e-12);
    EXPECT_NEAR(SplineValue(x, y, *y2, 2.5), 0.25, 1e-12);
    EXPECT_NEAR(SplineValue(x, y, *y2, 2.0), 0.0, 1e-12);

    const auto lin = SplineCurve(x, y, 7, false, false);
    ASSERT_TRUE(lin);
    const std::vector<double> linY{0, 0.75, 1, 0.5, 0, 0.25, 1};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_NEAR(lin->X[i], 0.5 * static_cast<double>(i), 1e-12);
        EXPECT_NEAR(lin->Y[i], linY[i], 1e-12);
    }
    // On a log Y axis the spline runs through the decades.
    std::vector<double> yl;
    for (double v : y) yl.push_back(std::pow(10.0, v));
    const auto lg = SplineCurve(x, yl, 7, false, true);
    ASSERT_TRUE(lg);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_NEAR(std::log10(lg->Y[i]), linY[i], 1e-12);
    // On a log X axis the sample X are equally spaced in decades.
    const auto lx = SplineCurve({1, 10, 100, 1000}, y, 4, true, false);
    ASSERT_TRUE(lx);
    EXPECT_NEAR(lx->X[1], 10.0, 1e-9);
    EXPECT_NEAR(lx->X[3], 1000.0, 1e-9);

    // No spline: three points, two equal X, falling X, fewer than two curve points.
    EXPECT_FALSE(PrepareSpline({1, 2, 3}, {1, 2, 3}));
    EXPECT_FALSE(PrepareSpline({1, 2, 2, 3, 4}, {1, 2, 3, 4, 5}));
    EXPECT_FALSE(PrepareSpline({4, 3, 2, 1}, {1, 2, 3, 4}));
    EXPECT_FALSE(SplineCurve(x, y, 1, false, false));
}

TEST(SeriesGeometry, CurveXSpansTheAxisAndBandFactors)
{
    EXPECT_EQ(CurveXOnAxis(-1, 3, false, 5), (std::vector<double>{-1, 0, 1, 2, 3}));
    const auto lg = CurveXOnAxis(0, 2, true, 3);
    ASSERT_EQ(lg.size(), 3u);
    EXPECT_NEAR(lg[1], 10.0, 1e-12);
    EXPECT_NEAR(lg[2], 100.0, 1e-12);
    EXPECT_TRUE(CurveXOnAxis(0, 1, false, 1).empty());
    EXPECT_EQ(ConfidenceBandFactors(TConfidenceBandPercent::cbp_50), 0.67);
    EXPECT_EQ(ConfidenceBandFactors(TConfidenceBandPercent::cbp_67), 1.0);
    EXPECT_EQ(ConfidenceBandFactors(TConfidenceBandPercent::cbp_95), 1.96);
    EXPECT_EQ(ConfidenceBandFactors(TConfidenceBandPercent::cbp_99), 2.58);
}

}  // namespace
}  // namespace kx
