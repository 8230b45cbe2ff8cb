// Automatic scaling: the nice limits and counts of typical data, RoundNice, the role of an axis, the count
// map, and a property test over generated ranges (constant, one-signed, straddling zero, tiny, huge,
// subnormal widths, near the double limits; linear and log) that the limits are finite and hold the data.

#include "results/plot/AutoScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "results/plot/Axis.h"

namespace kx {
namespace {

// A series given by its binding and its extremes (none: the series offers no extreme), counting the
// calls it gets.
class FakeSeries : public AutoScaleSeries {
public:
    bool active = true;
    Tsp_WhichAxis xAxis = Tsp_WhichAxis::dsBottom;
    Tsp_WhichAxis yAxis = Tsp_WhichAxis::dsLeft;
    std::optional<double> xMin, xMax, yMin, yMax;

    bool Active() const override { return active; }
    Tsp_WhichAxis XAxis() const override { return xAxis; }
    Tsp_WhichAxis YAxis() const override { return yAxis; }
    bool GetXMin(double& V) override { return Give(xMin, V); }
    bool GetXMax(double& V) override { return Give(xMax, V); }
    bool GetYMin(double& V) override { return Give(yMin, V); }
    bool GetYMax(double& V) override { return Give(yMax, V); }

private:
    static bool Give(const std::optional<double>& v, double& V)
    {
        if (v) V = *v;
        return v.has_value();
    }
};

// A plot's four axes in their designed flag sets, with a SetMinMax counter on top of the axis.
struct FourAxes {
    Tsp_Axis bottom{0}, top{56}, left{1}, right{57};
    PlotAxes View() { return {&bottom, &top, &left, &right}; }
};

TEST(AutoScale, NiceScaleOfTypicalData)
{
    struct Case {
        bool log;
        double a, b;
        double min, max;
        int count;  // before the count map
    };
    const std::vector<Case> cases = {
        {false, 0.3, 9.7, 0, 10, 11},   {false, 12, 87, 0, 90, 10},     {false, 45, 55, 45, 56, 12},
        {false, -10, -4, -10, 0, 11},   {false, 5, 5, 0, 10, 11},       {false, 0, 0, -0.2, 0.2, 5},
        {true, std::log10(2.0), std::log10(800.0), 0, 3, 4},           {false, 87, 12, 0, 90, 10},
    };
    for (const Case& c : cases) {
        const NiceScale n = CalcNiceScale(c.log, c.a, c.b, 0);
        EXPECT_DOUBLE_EQ(n.Min, c.min) << c.a << ".." << c.b;
        EXPECT_DOUBLE_EQ(n.Max, c.max) << c.a << ".." << c.b;
        EXPECT_EQ(n.Count, c.count) << c.a << ".." << c.b;
    }
}

TEST(AutoScale, RoundNice)
{
    struct Case {
        long double x;
        int d, w;
        long double expected;
    };
    const std::vector<Case> cases = {
        {3.5L, +1, 5, 4.0L},  {3.5L, -1, 5, 3.5L},  {3.2L, +1, 5, 3.5L}, {3.2L, -1, 5, 3.0L},
        {3.0L, +1, 5, 3.0L},  {-3.5L, -1, 5, -4.0L}, {-3.5L, +1, 5, -3.5L}, {0.97L, +1, 10, 1.0L},
        {8.7L, +1, 10, 9.0L}, {4.5L, -1, 1, 4.5L},  {5.5L, +1, 1, 5.6L},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(static_cast<double>(RoundNice(c.x, c.d, c.w)), static_cast<double>(c.expected), 1e-15)
            << static_cast<double>(c.x) << " d " << c.d << " w " << c.w;
}

TEST(AutoScale, ExtremesOverTheActiveSeriesOfOnePosition)
{
    FakeSeries a, b, c, d;
    a.xMin = 3;
    b.xMin = 1;
    b.active = false;
    c.xMin = 2;
    d.xMin = -5;
    d.xAxis = Tsp_WhichAxis::dsTop;
    FakeSeries overflow;
    overflow.xMin = -std::numeric_limits<double>::infinity();
    const SeriesListView list = {&a, &b, &c, &d, &overflow};
    double v = 0;
    ASSERT_TRUE(SeriesXMin(list, Tsp_WhichAxis::dsBottom, v));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(SeriesXMin(list, Tsp_WhichAxis::dsLeft, v));
    EXPECT_FALSE(SeriesXMax(list, Tsp_WhichAxis::dsBottom, v));
}

TEST(AutoScale, AxisRoleAndCountMap)
{
    FakeSeries s;
    s.xMin = 0.3;
    s.xMax = 9.7;
    s.yMin = 12;
    s.yMax = 87;
    FourAxes axes;
    SeriesListView list = {&s};

    EXPECT_TRUE(AutoScaleAxis(list, axes.View(), axes.bottom));
    EXPECT_EQ(axes.bottom.Min(), 0);
    EXPECT_EQ(axes.bottom.Max(), 10);
    EXPECT_EQ(axes.bottom.WantedTicksCount(), 6);  // 11 maps to 6
    EXPECT_EQ(axes.bottom.TicksCount(), 6);

    // Any axis that is not at the first series' XAxis position takes the Y extremes.
    for (Tsp_Axis* axis : {&axes.left, &axes.top, &axes.right}) {
        EXPECT_TRUE(AutoScaleAxis(list, axes.View(), *axis));
        EXPECT_EQ(axis->Min(), 0);
        EXPECT_EQ(axis->Max(), 90);
        EXPECT_EQ(axis->WantedTicksCount(), 4);  // 10 maps to 4
    }

    // A first series bound to the left axis for X makes the left axis an X axis.
    s.xAxis = Tsp_WhichAxis::dsLeft;
    s.yAxis = Tsp_WhichAxis::dsBottom;
    EXPECT_TRUE(AutoScaleAxis(list, axes.View(), axes.left));
    EXPECT_EQ(axes.left.Max(), 10);
}

TEST(AutoScale, UnchangedLimitsKeepTheTicksAndMissingExtremesUseTheAxis)
{
    FakeSeries s;
    s.xMin = 45;
    s.xMax = 55;
    FourAxes axes;
    SeriesListView list = {&s};
    ASSERT_TRUE(AutoScaleAxis(list, axes.View(), axes.bottom));
    EXPECT_EQ(axes.bottom.Min(), 45);
    EXPECT_EQ(axes.bottom.Max(), 56);
    EXPECT_EQ(axes.bottom.WantedTicksCount(), 12);
    const int ticksInUse = axes.bottom.TicksCount();
    // The same limits again with data asking for another count: the count is written, the ticks stay.
    axes.bottom.SetWantedTicksCount(3);
    ASSERT_TRUE(AutoScaleAxis(list, axes.View(), axes.bottom));
    EXPECT_EQ(axes.bottom.WantedTicksCount(), 12);
    EXPECT_EQ(axes.bottom.TicksCount(), ticksInUse);
    // Without SetMinMax the saved range survives, as it does in the plot.
    axes.bottom.SaveMinMax();
    ASSERT_TRUE(AutoScaleAxis(list, axes.View(), axes.bottom));
    EXPECT_TRUE(axes.bottom.HasSavedRange());

    // Only a maximum: the axis' own minimum stands in.
    FakeSeries onlyMax;
    onlyMax.xMax = 7;
    FourAxes fresh;  // 0..10
    EXPECT_TRUE(AutoScaleAxis({&onlyMax}, fresh.View(), fresh.bottom));
    EXPECT_EQ(fresh.bottom.Min(), 0);
    EXPECT_EQ(fresh.bottom.Max(), 7);
}

TEST(AutoScale, FalseWithoutSeriesOrExtremes)
{
    FourAxes axes;
    EXPECT_FALSE(AutoScaleAxis({}, axes.View(), axes.bottom));
    FakeSeries none;
    FakeSeries inactive;
    inactive.active = false;
    inactive.xMin = 1;
    inactive.xMax = 2;
    EXPECT_FALSE(AutoScaleAxis({&none, &inactive}, axes.View(), axes.bottom));
    EXPECT_EQ(axes.bottom.Min(), 0);
    EXPECT_EQ(axes.bottom.Max(), 10);
}

// Generated data ranges of every awkward kind: the limits are finite and hold the data, the ticks are
// at most 21, and nothing is undefined (the sanitizer build runs this too).
TEST(AutoScale, PropertyLimitsHoldTheDataForAnyRange)
{
    const double big = std::numeric_limits<double>::max();
    const double tiny = std::numeric_limits<double>::denorm_min();
    std::vector<std::pair<double, double>> ranges = {
        {-100, -100}, {-10, -10}, {-1e300, -1e300}, {1e308, 1e308}, {-big, -big}, {big, big}, {-big, big},
        {0, big}, {-big, 0}, {1e-320, 1e-320 + 8 * tiny}, {0, tiny}, {-tiny, tiny}, {tiny, tiny},
        {1e-300, 2e-300}, {-5, 3}, {1e15, 1e15 + 1}, {-3e-7, -2e-7}, {0.1, 0.1}, {1.7e308, 1.79e308},
    };
    std::mt19937_64 rng(20261213);
    std::uniform_real_distribution<double> exponent(-330, 308);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 2000; ++i) {
        const double scale = std::pow(10.0, exponent(rng));
        const double centre = unit(rng) * scale;
        const double width = std::fabs(unit(rng)) * scale * std::pow(10.0, -std::fabs(exponent(rng)) / 20);
        ranges.push_back({centre - width, centre + width});
        if (i % 4 == 0) ranges.push_back({centre, centre});
    }
    for (const auto& [lo, hi] : ranges) {
        if (!std::isfinite(lo) || !std::isfinite(hi)) continue;
        for (const bool log : {false, true}) {
            FakeSeries s;
            s.xMin = log ? std::min(std::fabs(lo), std::fabs(hi)) : lo;
            s.xMax = log ? std::max(std::fabs(lo), std::fabs(hi)) : hi;
            if (log && *s.xMin == 0) s.xMin = *s.xMax;
            for (const bool even : {false, true}) {
                FourAxes axes;
                axes.bottom.SetTicksAdjusted(!even);
                axes.bottom.SetScaleLog(log);
                ASSERT_TRUE(AutoScaleAxis({&s}, axes.View(), axes.bottom));
                const Tsp_Axis& a = axes.bottom;
                const double dataMin = log ? SgrLog10(*s.xMin) : *s.xMin;
                const double dataMax = log ? SgrLog10(*s.xMax) : *s.xMax;
                SCOPED_TRACE(::testing::Message() << (log ? "log " : "linear ") << lo << ".." << hi);
                ASSERT_TRUE(std::isfinite(a.Min()) && std::isfinite(a.Max()));
                EXPECT_LT(a.Min(), a.Max());
                EXPECT_LE(a.Min(), dataMin);
                EXPECT_GE(a.Max(), dataMax);
                EXPECT_LE(a.TicksCount(), 21);
                std::string label;
                for (int t = 0; t < a.TicksCount(); ++t) {
                    axes.bottom.GetTickLabelText(t, label);
                    (void)a.TickPixel(t);
                }
            }
        }
    }
}

}  // namespace
}  // namespace kx
