// Zoom, restore and pan with the mouse on a shown plot (offscreen platform): ranges, the veto of one axis,
// ticks that move with the data, and the repaints the gestures ask for.

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "results/plot/DataSeries.h"
#include "results/plot/XYPlot.h"

namespace kx {
namespace {

// A shown 400 by 300 plot with one series of five points (i, 10·i) for i 0..4, on autoscaled
// bottom and left axes.
class PlotMouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plot.resize(400, 300);
        // The tests compare StageRuns counts before and after gestures to see which drawing stages
        // ran.
        plot.SetBufferedDisplay(true);
        auto* s = new Tsp_ndsXYLine(&plot);
        s->OnGetXYCount = [](Tsp_DataSeries& ds) { ds.XYCount = 5; };
        s->OnGetXY = [](Tsp_DataSeries& ds, int32_t i) {
            ds.XV = i;
            ds.YV = 10 * i;
        };
        plot.BottomAxis().SetAutoScale(true);
        plot.LeftAxis().SetAutoScale(true);
        // The series is attached after autoscale is turned on, so both axes scale to its points.
        s->SetPlot(&plot);
        plot.show();
        // Paints and layout must have run before FieldRect and PixelToValue give usable numbers.
        Settle();
    }
    // Lets the pending paints run.
    void Settle()
    {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    void Drag(Qt::KeyboardModifiers Keys, QPoint From, QPoint To)
    {
        QTest::mousePress(&plot, Qt::LeftButton, Keys, From);
        // The drag passes through the midpoint, so the gesture sees an intermediate move before
        // the end point.
        QTest::mouseMove(&plot, (From + To) / 2);
        QTest::mouseMove(&plot, To);
        QTest::mouseRelease(&plot, Qt::LeftButton, Keys, To);
    }
    QPoint Inside(double fx, double fy) const
    {
        const PlotRect& f = plot.FieldRect();
        // A fraction of the field, truncated: in a field with left 50 and width 300, fx 0.2 gives
        // 110.
        return {f.Left + int(fx * (f.Right - f.Left)), f.Top + int(fy * (f.Bottom - f.Top))};
    }
    Tsp_XYPlot plot;
};

TEST_F(PlotMouseTest, ShiftDragZoomsToTheBandAndShiftClickRestores)
{
    Tsp_Axis& b = plot.BottomAxis();
    Tsp_Axis& l = plot.LeftAxis();
    const double bMin = b.Min(), bMax = b.Max(), lMin = l.Min(), lMax = l.Max();
    const QPoint from = Inside(0.2, 0.3), to = Inside(0.6, 0.7);
    // The expected range is read before the press, because the zoom changes the mapping from
    // pixels to values.
    const double x1 = b.PixelToValue(from.x()), x2 = b.PixelToValue(to.x());
    // y1 comes from the lower point (to), because a larger pixel y maps to a smaller value on the
    // left axis, and the test expects it as the new minimum.
    const double y1 = l.PixelToValue(to.y()), y2 = l.PixelToValue(from.y());

    QTest::mousePress(&plot, Qt::LeftButton, Qt::ShiftModifier, from);
    QTest::mouseMove(&plot, to);
    // One move past the dead zone leaves the gesture in state 2 with the band showing.
    EXPECT_EQ(plot.Gesture().State(), 2);
    EXPECT_EQ(plot.cursor().shape(), Qt::CrossCursor);
    const int fieldRuns = plot.StageRuns().Field;
    QTest::mouseMove(&plot, to + QPoint(1, 1));
    QTest::mouseMove(&plot, to);
    Settle();
    // Moving the band must not redraw the field stage.
    EXPECT_EQ(plot.StageRuns().Field, fieldRuns) << "a band move redrew the field";
    QTest::mouseRelease(&plot, Qt::LeftButton, Qt::ShiftModifier, to);
    Settle();
    EXPECT_GT(plot.StageRuns().Field, fieldRuns) << "the zoom was not repainted";
    EXPECT_EQ(plot.cursor().shape(), Qt::ArrowCursor);
    EXPECT_DOUBLE_EQ(b.Min(), x1);
    EXPECT_DOUBLE_EQ(b.Max(), x2);
    EXPECT_DOUBLE_EQ(l.Min(), y1);
    EXPECT_DOUBLE_EQ(l.Max(), y2);

    // A second zoom, then one click: the ranges before the first zoom.
    Drag(Qt::ShiftModifier, Inside(0.1, 0.1), Inside(0.5, 0.5));
    // The count is taken after the second zoom so that only the click's repaint is measured.
    const int runs = plot.StageRuns().Field;
    // A click without a move restores the ranges. The test expects the ones from before the first
    // zoom, not from before the second.
    QTest::mouseClick(&plot, Qt::LeftButton, Qt::ShiftModifier, Inside(0.5, 0.5));
    Settle();
    EXPECT_GT(plot.StageRuns().Field, runs);
    EXPECT_EQ((std::vector<double>{b.Min(), b.Max(), l.Min(), l.Max()}), (std::vector<double>{bMin, bMax, lMin, lMax}));
    // Nothing saved any more: another click changes nothing.
    QTest::mouseClick(&plot, Qt::LeftButton, Qt::ShiftModifier, Inside(0.5, 0.5));
    EXPECT_EQ(b.Min(), bMin);
}

TEST_F(PlotMouseTest, HorizontalZoomOfOnePixelHeightAndRightToLeftDrags)
{
    Tsp_Axis& b = plot.BottomAxis();
    const double lMin = plot.LeftAxis().Min(), lMax = plot.LeftAxis().Max();
    // Only x zooms; the 1-pixel drop in y is within the dead zone.
    plot.Zoom = Tsp_zpDirections::zpdHorizontal;
    const QPoint from = Inside(0.2, 0.5);
    const double v1 = b.PixelToValue(from.x()), v2 = b.PixelToValue(from.x() + 50);
    Drag(Qt::ShiftModifier, from, from + QPoint(50, 1));
    EXPECT_DOUBLE_EQ(b.Min(), v1);
    EXPECT_DOUBLE_EQ(b.Max(), v2);
    EXPECT_EQ(plot.LeftAxis().Min(), lMin);
    EXPECT_EQ(plot.LeftAxis().Max(), lMax);

    plot.RestoreAxesRanges();
    // Dragged right to left, the band is normalised one pixel further, so its ends are from.x + 1
    // and from.x + 51.
    const double w1 = b.PixelToValue(from.x() + 1), w2 = b.PixelToValue(from.x() + 51);
    Drag(Qt::ShiftModifier, from + QPoint(50, 1), from);
    EXPECT_DOUBLE_EQ(b.Min(), w1);
    EXPECT_DOUBLE_EQ(b.Max(), w2);
}

TEST_F(PlotMouseTest, VetoedAxisKeepsItsRangeWhileTheOthersZoom)
{
    const double lMin = plot.LeftAxis().Min(), lMax = plot.LeftAxis().Max(), bMax = plot.BottomAxis().Max();
    std::vector<Tsp_Axis*> asked;
    // The handler is called for each of the four axes in turn. Clearing CanZoom for the left axis
    // keeps its range while the bottom axis zooms.
    plot.OnAxisZoom = [&](Tsp_Axis& A, double&, double&, bool& CanZoom) {
        asked.push_back(&A);
        if (&A == &plot.LeftAxis()) CanZoom = false;
    };
    Drag(Qt::ShiftModifier, Inside(0.2, 0.2), Inside(0.6, 0.6));
    EXPECT_EQ(asked, (std::vector<Tsp_Axis*>{&plot.BottomAxis(), &plot.TopAxis(), &plot.LeftAxis(), &plot.RightAxis()}));
    EXPECT_EQ(plot.LeftAxis().Min(), lMin);
    EXPECT_EQ(plot.LeftAxis().Max(), lMax);
    EXPECT_NE(plot.BottomAxis().Max(), bMax);
}

TEST_F(PlotMouseTest, CtrlDragPansAndTheTicksFollowTheData)
{
    Tsp_Axis& b = plot.BottomAxis();
    // The second tick's value and pixel before the pan, for comparison afterwards.
    const double tick = b.GetTickValue(1);
    const int tickPixel = b.ValueToPixel(tick);
    const double range = b.Range();
    // Pan steps are checked on the Frame stage count.
    const int runs = plot.StageRuns().Frame;
    QTest::mousePress(&plot, Qt::LeftButton, Qt::ControlModifier, Inside(0.5, 0.5));
    QTest::mouseMove(&plot, Inside(0.5, 0.5) + QPoint(20, 0));
    Settle();
    EXPECT_GT(plot.StageRuns().Frame, runs) << "the pan step was not repainted";
    QTest::mouseRelease(&plot, Qt::LeftButton, Qt::ControlModifier, Inside(0.5, 0.5) + QPoint(20, 0));
    // The data moved 20 pixels to the right, the range kept its width.
    EXPECT_EQ(b.ValueToPixel(tick), tickPixel + 20);
    EXPECT_DOUBLE_EQ(b.Range(), range);
    const double first = b.GetTickValue(0);
    // Ticks are recomputed for the shifted range, so the first one does not fall below Min.
    EXPECT_GE(first, b.Min());
    // Shift and Ctrl together start nothing.
    const double min = b.Min();
    Drag(Qt::ShiftModifier | Qt::ControlModifier, Inside(0.2, 0.2), Inside(0.7, 0.7));
    EXPECT_EQ(b.Min(), min);
}

}  // namespace
}  // namespace kx
