// The plot control on the offscreen platform: series binding and extremes, the calculated curve, stored
// ordinals, pixel probes on RenderToImage with fixed pixel fonts, the stage cache, errors and boxes inside a
// paint, the clipboard copy.

#include <QApplication>
#include <QClipboard>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "results/plot/DataSeries.h"
#include "results/plot/GdiPainter.h"
#include "results/plot/XYPlot.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxApplication.h"
#include "shell/QtHostUi.h"
#include "shell/Responders.h"

namespace kx {
namespace {

// Point data read by the series; an sy shorter than x reads as 0 for the points past its end.
struct Data {
    std::vector<double> x, y, sy = {};
};

// A line series over Data, owned by the plot.
Tsp_ndsXYLine* AddLine(Tsp_XYPlot& plot, const Data& d)
{
    auto* s = new Tsp_ndsXYLine(&plot);
    // The handlers capture d by reference, so d must outlive the series, and changing d later
    // changes what the series reads.
    s->OnGetXYCount = [&d](Tsp_DataSeries& ds) { ds.XYCount = static_cast<int32_t>(d.x.size()); };
    s->OnGetXY = [&d](Tsp_DataSeries& ds, int32_t i) {
        const auto k = static_cast<std::size_t>(i);
        ds.XV = d.x[k];
        ds.YV = d.y[k];
        ds.SYV = k < d.sy.size() ? d.sy[k] : 0;
    };
    // Joining the plot only after both handlers are set lets the plot read the data when the
    // series enters its list.
    s->SetPlot(&plot);
    return s;
}

// A negative Height gives the character height in pixels, so text sizes, and the pixel probes that
// depend on them, do not vary with the screen.
TKxFont PixelFont(int px)
{
    TKxFont f;
    f.Name = QStringLiteral("DejaVu Sans");
    f.Size = 0;
    f.Height = -px;
    f.Quality = TFontQuality::fqDraft;
    return f;
}

class PlotTest : public ::testing::Test {
protected:
    // A fixed size and fixed pixel fonts keep the layout, and so the probed pixel positions, the
    // same on every run.
    void SetUp() override
    {
        plot.resize(320, 240);
        plot.SetFontC1(PixelFont(16));
        plot.SetFontC2(PixelFont(12));
        plot.SetFontAL(PixelFont(12));
        plot.SetFontAN(PixelFont(11));
        plot.SetFontLgnd(PixelFont(11));
    }
    // Counts the pixels equal to c in r, edges included; a null r means the whole image.
    int Count(const QImage& img, QRgb c, QRect r = {}) const
    {
        if (r.isNull()) r = img.rect();
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += img.pixel(x, y) == c;
        return n;
    }
    Tsp_XYPlot plot;
    // Five points with largest X 4 and Y from 1 to 5; each sy is 0.5.
    Data data{{0, 1, 2, 3, 4}, {1, 3, 2, 5, 4}, {0.5, 0.5, 0.5, 0.5, 0.5}};
};

// Opaque QRgb values as read back from the rendered image.
constexpr QRgb White = 0xFFFFFFFF, Black = 0xFF000000, Grid = 0xFF808080;

TEST_F(PlotTest, ConstructionDefaultsAndRefusedOrdinals)
{
    // The flag values of the four axes as the plot constructs them.
    EXPECT_EQ(plot.LeftAxis().Flags(), 1);
    EXPECT_EQ(plot.RightAxis().Flags(), 57);
    EXPECT_EQ(plot.BottomAxis().Flags(), 0);
    EXPECT_EQ(plot.TopAxis().Flags(), 56);
    EXPECT_TRUE(plot.LeftAxis().GridAttr().Visible());
    EXPECT_FALSE(plot.RightAxis().GridAttr().Visible());
    EXPECT_EQ(Tsp_XYPlot::DefaultFont(4).Name, QStringLiteral("Courier New"));
    EXPECT_EQ(Tsp_XYPlot::DefaultFont(0).Height, -35);

    Tsp_ndsXYLine* s = AddLine(plot, data);
    EXPECT_EQ(s->SYValueDataCol(), 0);
    EXPECT_EQ(s->CalcdCurvePointCount(), 300);
    plot.SetLegendLocation(TLegendLocation::ll_bc);
    plot.SetBorderStyle(Tsp_BorderStyle::bs_Raised);
    plot.SetBorderStyleInner(Tsp_BorderStyle::bs_Gutter);
    s->SetLineKind(TLineKind::lk_Steps);
    s->PointAttr().SetKind(TPointKind::ptStar);
    s->SetConfidenceBandPercent(TConfidenceBandPercent::cbp_99);
    // 99 and -1 lie outside every one of these types, so each setter must keep the value set
    // above.
    for (int64_t v : {int64_t{99}, int64_t{-1}}) {
        plot.SetLegendLocationOrdinal(v);
        plot.SetBorderStyleOrdinal(v);
        plot.SetBorderStyleInnerOrdinal(v);
        plot.SetZoomOrdinal(v);
        s->SetLineKindOrdinal(v);
        s->PointAttr().SetKindOrdinal(v);
        s->SetConfidenceBandPercentOrdinal(v);
        s->SetXAxisOrdinal(v);
        s->SetYAxisOrdinal(v);
        s->LineAttr().SetStyleOrdinal(v);
    }
    EXPECT_EQ(plot.LegendLocation(), TLegendLocation::ll_bc);
    EXPECT_EQ(plot.BorderStyle(), Tsp_BorderStyle::bs_Raised);
    EXPECT_EQ(plot.BorderStyleInner(), Tsp_BorderStyle::bs_Gutter);
    // Zoom was never set, so this is the value it holds after the refused ordinals.
    EXPECT_EQ(plot.Zoom, Tsp_zpDirections::zpdBoth);
    EXPECT_EQ(s->LineKind(), TLineKind::lk_Steps);
    EXPECT_EQ(s->PointAttr().Kind(), TPointKind::ptStar);
    EXPECT_EQ(s->ConfidenceBandPercent(), TConfidenceBandPercent::cbp_99);
    EXPECT_EQ(s->XAxis(), Tsp_WhichAxis::dsBottom);
    EXPECT_EQ(s->YAxis(), Tsp_WhichAxis::dsLeft);
    EXPECT_EQ(s->LineAttr().Style(), TPenStyle::psSolid);
}

TEST_F(PlotTest, SeriesListBindingAndRescaling)
{
    Data far{{0, 100}, {0, 1000}};
    Tsp_ndsXYLine* s = AddLine(plot, data);
    EXPECT_EQ(plot.GetSeriesCount(), 1);
    // The first active series rescales the bottom axis to its largest X, 4.
    EXPECT_EQ(plot.BottomAxis().Max(), 4);
    EXPECT_THROW(plot.GetSeries(1), std::out_of_range);

    // An inactive series joins without rescaling; RemoveSeries invalidates nothing.
    auto* inactive = new Tsp_ndsXYLine(&plot);
    // Deactivated before joining, so its X of 100 does not widen the axis.
    inactive->SetActive(false);
    inactive->OnGetXYCount = [&far](Tsp_DataSeries& ds) { ds.XYCount = 2; };
    inactive->OnGetXY = [&far](Tsp_DataSeries& ds, int32_t i) {
        ds.XV = far.x[static_cast<std::size_t>(i)];
        ds.YV = far.y[static_cast<std::size_t>(i)];
    };
    inactive->SetPlot(&plot);
    EXPECT_EQ(plot.GetSeriesCount(), 2);
    EXPECT_EQ(plot.BottomAxis().Max(), 4);
    static_cast<void>(plot.RenderToImage());
    // Invalidating no stage leaves validity as the render set it, so the check below sees only
    // what RemoveSeries does.
    plot.InvalidateStages(false, false, false);
    const bool layout = plot.LayoutValid();
    plot.RemoveSeries(inactive);
    EXPECT_EQ(plot.LayoutValid(), layout);
    EXPECT_EQ(plot.GetSeriesCount(), 1);
    // Rejoining and then deleting shows that the destructor takes the series out of the plot's
    // list.
    inactive->SetPlot(&plot);
    delete inactive;  // a freed series leaves the list
    EXPECT_EQ(plot.GetSeriesCount(), 1);

    // Swapping the X binding onto the Y axis exchanges the captions of the first series' axes.
    plot.BottomAxis().SetCaption("X");
    plot.LeftAxis().SetCaption("Y");
    // Moving X onto the left axis puts Y on the bottom axis, and the two captions change places.
    s->SetXAxis(Tsp_WhichAxis::dsLeft);
    EXPECT_EQ(s->XAxis(), Tsp_WhichAxis::dsLeft);
    EXPECT_EQ(s->YAxis(), Tsp_WhichAxis::dsBottom);
    EXPECT_EQ(plot.BottomAxis().Caption(), "Y");
    EXPECT_EQ(plot.LeftAxis().Caption(), "X");
    EXPECT_TRUE(s->Swapped());

    // The data column captions only the first series' axis.
    s->OnGetDataColName = [](Tsp_DataSeries&, int32_t c, std::string& n) { n = "col" + std::to_string(c); };
    // With the series swapped its Y column captions the bottom axis, so the bottom caption becomes
    // col5.
    s->SetYValueDataCol(5);
    EXPECT_EQ(plot.BottomAxis().Caption(), "col5");
    Tsp_ndsXYLine* second = AddLine(plot, data);
    second->OnGetDataColName = s->OnGetDataColName;
    // A second series' column does not touch the captions, so the left axis keeps X.
    second->SetXValueDataCol(7);
    EXPECT_EQ(plot.LeftAxis().Caption(), "X");

    // The stored curve point count becomes XYCount when the curve follows the data.
    s->SetCalcdCurvePtCntToDataCnt(true);
    s->XYCount = 5;
    s->SetCalcdCurvePointCount(50);
    EXPECT_EQ(s->CalcdCurvePointCount(), 5);
}

TEST_F(PlotTest, ExtremesSkipNonFiniteValuesAndLogAxesUseMagnitudes)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // Index 1 is infinite, 2 is NaN and 3 is minus infinite; only 2 and 6 count as extremes.
    Data d{{1, 2, 3, 4, 5}, {2, inf, nan, -inf, 6}};
    Tsp_ndsXYLine* s = AddLine(plot, d);
    double v = 0;
    ASSERT_TRUE(s->GetYMin(v));
    EXPECT_EQ(v, 2);
    ASSERT_TRUE(s->GetYMax(v));
    EXPECT_EQ(v, 6);
    EXPECT_LE(plot.LeftAxis().Min(), 2);
    EXPECT_GE(plot.LeftAxis().Max(), 6);
    // An upper bound below 100 shows that the infinities did not widen the axis.
    EXPECT_LT(plot.LeftAxis().Max(), 100);
    // No segment reaches the missing points: only segments between finite neighbours... none here but none
    // to the infinite ones either.
    static_cast<void>(plot.RenderToImage());
    for (const PlotPath& p : s->ConnectorGeometry())
        for (const PlotPoint& q : p) EXPECT_FALSE(PixelOut(q));
    // Every segment here touches a non-finite point, so none is kept.
    EXPECT_TRUE(s->ConnectorGeometry().empty());
    // The series reads d by reference; with only index 2 infinite, segments 0 to 1 and 3 to 4
    // remain, two in all.
    d.y = {2, 3, inf, 5, 6};
    EXPECT_EQ(s->ConnectorGeometry().size(), 2u);

    // On a log axis the 0 is skipped, so the smallest Y is 0.1.
    Data lg{{1, 2, 3, 4}, {5, 0, 0.1, 20}};
    Tsp_XYPlot p2;
    p2.LeftAxis().SetScaleLog(true);
    Tsp_ndsXYLine* l = AddLine(p2, lg);
    ASSERT_TRUE(l->GetYMin(v));
    EXPECT_EQ(v, 0.1);
    ASSERT_TRUE(l->GetYMax(v));
    EXPECT_EQ(v, 20);
    Data one{{1}, {1}};
    Tsp_ndsXYLine* single = AddLine(p2, one);
    // A series with a single point reports no X minimum.
    EXPECT_FALSE(single->GetXMin(v));
}

TEST_F(PlotTest, CalculatedCurveAndBand)
{
    plot.AllowCalcdCurve = true;
    Tsp_ndsXYLine* s = AddLine(plot, data);
    s->CalcdCurveLineAttr().SetVisible(true);
    s->ConfidenceBandLineAttr().SetVisible(true);
    int calls = 0;
    // The calculated curve is y = 2x and every absolute partial is 0.5; calls counts how often the
    // curve is evaluated.
    s->OnGetYCalc = [&calls](Tsp_DataSeries&, double x, double& y) {
        ++calls;
        y = 2 * x;
    };
    s->OnGetYAbsPartials = [](Tsp_DataSeries&, double, double& d) { d = 0.5; };
    // Five curve points spread evenly over the bottom axis range 0 to 4 give X 0, 1, 2, 3, 4.
    s->SetCalcdCurvePointCount(5);
    static_cast<void>(s->CurveGeometry(0));
    EXPECT_EQ(s->CurveX, (std::vector<double>{0, 1, 2, 3, 4}));  // the axis range 0 .. 4
    EXPECT_EQ(s->CurveY, (std::vector<double>{0, 2, 4, 6, 8}));
    EXPECT_FALSE(s->CalcdCurveRecalc());
    const int before = calls;
    static_cast<void>(s->CurveGeometry(0));
    EXPECT_EQ(calls, before);  // recomputed only when its flag is set

    for (const auto p : {TConfidenceBandPercent::cbp_50, TConfidenceBandPercent::cbp_67,
                         TConfidenceBandPercent::cbp_95, TConfidenceBandPercent::cbp_99}) {
        // Each new percent sets the band's recalculation flag, and drawing with factor k clears
        // it.
        s->SetConfidenceBandPercent(p);
        const double k = ConfidenceBandFactors(p);
        EXPECT_TRUE(s->ConfidenceBandRecalc());
        static_cast<void>(s->CurveGeometry(k));
        EXPECT_FALSE(s->ConfidenceBandRecalc());
        for (std::size_t i = 0; i < s->CurveX.size(); ++i) {
            // The band lies k times the partial away from the curve, e.g. with factor 1.96 at X 1
            // it runs from 1.02 to 2.98.
            EXPECT_DOUBLE_EQ(s->BandUpper[i], 2 * s->CurveX[i] + k * 0.5);
            EXPECT_DOUBLE_EQ(s->BandLower[i], 2 * s->CurveX[i] - k * 0.5);
        }
    }
    // At the data X, whatever the axis range.
    plot.BottomAxis().SetMinMax(-10, 10);
    // Following the data count, the curve X are the data X even though the axis now spans -10 to
    // 10.
    s->SetCalcdCurvePtCntToDataCnt(true);
    s->RecalcCalcdCurve(0);
    EXPECT_EQ(s->CurveX, data.x);
    // Without AllowCalcdCurve nothing is drawn.
    plot.AllowCalcdCurve = false;
    EXPECT_TRUE(s->CurveGeometry(0).empty());
}

TEST_F(PlotTest, MarkersAreDrawnFromLeftUpToButNotOnRight)
{
    Tsp_ndsXYLine* s = AddLine(plot, data);
    Data edge{{1, 2}, {2.5, 2.5}};
    Tsp_ndsXYLine* e = AddLine(plot, edge);
    static_cast<void>(plot.RenderToImage());
    const PlotRect f = plot.FieldRect();
    Tsp_Axis& b = plot.BottomAxis();
    // The edge series is moved onto the values at the field's left and right pixels after a render
    // has fixed the field.
    edge.x = {b.PixelToValue(f.Left), b.PixelToValue(f.Right)};
    ASSERT_EQ(b.ValueToPixel(edge.x[1]), f.Right);
    // Calls the series' own count handler so its count is read again after the change to edge.
    e->OnGetXYCount(*e);
    const auto marked = e->MarkerPoints();
    // Only the point on the left pixel is marked; the one on the right pixel is not.
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].Pixel.x, f.Left);
    // The first series is kept only as the series the custom-point check below uses.
    static_cast<void>(s);

    // ptCustom without a handler marks nothing.
    s->PointAttr().SetVisible(true);
    s->PointAttr().SetKind(TPointKind::ptCustom);
    int custom = 0;
    // With ptCustom and a visible point, the handler is called for the drawn points during the
    // render.
    s->OnDrawCustomPoint = [&custom](Tsp_DataSeries&, double, double, int, int) { ++custom; };
    static_cast<void>(plot.RenderToImage());
    EXPECT_GT(custom, 0);
}

TEST_F(PlotTest, PixelProbesOfBorderGridAndField)
{
    // With the line hidden, only the border, grid and field colour show in the probed pixels.
    AddLine(plot, data)->LineAttr().SetVisible(false);
    QImage img = plot.RenderToImage();
    ASSERT_EQ(img.size(), plot.size());
    const PlotRect f = plot.FieldRect();
    // bs_Solid: the outline at FieldRect (right and bottom edge left out), then two rings of field colour.
    EXPECT_EQ(img.pixel(f.Left, f.Top), Black);
    EXPECT_EQ(img.pixel(f.Right - 1, f.Bottom - 1), Black);
    EXPECT_EQ(img.pixel((f.Left + f.Right) / 2, f.Top), Black);
    EXPECT_EQ(img.pixel(f.Left + 1, f.Top + 1), White);
    // Grid lines of the left axis at its tick rows, painted over by the border rings near the edge.
    Tsp_Axis& l = plot.LeftAxis();
    // At least three ticks make tick 1 a row inside the field rather than on its edge.
    ASSERT_GT(l.TicksCount(), 2);
    const int row = l.TickPixel(1);
    EXPECT_EQ(img.pixel((f.Left + f.Right) / 2, row), Grid);
    // Beside the left edge the ring of field colour is painted over the grid line.
    EXPECT_EQ(img.pixel(f.Left + 1, row), White);
    const int col = plot.BottomAxis().TickPixel(1);
    EXPECT_EQ(img.pixel(col, (f.Top + f.Bottom) / 2 + 1), Grid);

    // bs_None: the border first, the grid after it, so the grid reaches the field's edge.
    plot.SetBorderStyleInner(Tsp_BorderStyle::bs_None);
    img = plot.RenderToImage();
    EXPECT_EQ(img.pixel(f.Left + 1, row), Grid);
    // With no inner border the grid line reaches even the outline's column.
    EXPECT_EQ(img.pixel(f.Left, row), Grid);

    // clNone: the field keeps what the target held, and OnFieldDraw still fires.
    int fieldDraws = 0;
    plot.OnFieldDraw = [&fieldDraws](Tsp_XYPlot&) { ++fieldDraws; };
    plot.SetColorField(clNone);
    // A red target shows whether the field is painted at all, since clNone leaves the red in
    // place.
    QImage red(plot.size(), QImage::Format_RGB32);
    red.fill(0xFFFF0000);
    plot.DrawToCanvas(&red, red.width(), red.height());
    EXPECT_EQ(fieldDraws, 1);
    EXPECT_EQ(red.pixel(f.Left + 5, row + 3), 0xFFFF0000);
    EXPECT_EQ(red.pixel(2, 2), White);  // the frame is painted

    // 9 pixels or less: nothing drawn, stages as they were.
    QImage small(9, 9, QImage::Format_RGB32);
    small.fill(0xFFFF0000);
    plot.InvalidateStages(false, true, false);
    const auto runs = plot.StageRuns();
    plot.DrawToCanvas(&small, 9, 9);
    EXPECT_EQ(small.pixel(4, 4), 0xFFFF0000);
    EXPECT_FALSE(plot.FrameValid());
    EXPECT_EQ(plot.StageRuns().Frame, runs.Frame);
}

TEST_F(PlotTest, LegendDrawnOrRefusedPerLocation)
{
    // The stored colour 0x00FFFF paints as QRgb 0xFFFFFF00, so yellow pixels are legend
    // background.
    constexpr TGraphicsColor legendColour = 0x00FFFF;  // yellow
    const QRgb yellow = 0xFFFFFF00;
    plot.AllowLegend = true;
    plot.SetColorLegendBkgrd(legendColour);
    Tsp_ndsXYLine* s = AddLine(plot, data);
    s->SetLegend("a series");
    EXPECT_GT(Count(plot.RenderToImage(), yellow), 100);
    // Hides the legend only if it is shown, and the render then has no legend background.
    plot.LegendVisible() ? plot.SetLegendVisible(false) : void();
    EXPECT_EQ(Count(plot.RenderToImage(), yellow), 0);
    plot.SetLegendVisible(true);

    // A legend wider than the field: refused at the top right, drawn (and clipped) at the bottom right.
    s->SetLegend(std::string(80, 'W'));
    EXPECT_EQ(Count(plot.RenderToImage(), yellow), 0);
    plot.SetLegendLocation(TLegendLocation::ll_br);
    const QImage img = plot.RenderToImage();
    const PlotRect f = plot.FieldRect();
    EXPECT_GT(Count(img, yellow), 100);
    // The clipped legend leaves no background to the left of the field.
    EXPECT_EQ(Count(img, yellow, QRect(0, 0, f.Left, img.height())), 0);

    // Strings mode: one row per string, no samples.
    plot.SetLegendLocation(TLegendLocation::ll_tl);
    int asked = 0;
    // When set, the legend shows these strings, and the handler is asked once for this render.
    plot.OnGetLegendStrings = [&asked](std::vector<std::string>& l) {
        ++asked;
        l = {"one", "two", "three"};
    };
    EXPECT_GT(Count(plot.RenderToImage(), yellow), 100);
    EXPECT_EQ(asked, 1);
}

TEST_F(PlotTest, TitlesMarginIsRecomputedByTheLayout)
{
    plot.SetCaption("Title");
    // The 100 set here is replaced by the layout: 2 plus the caption font's height.
    plot.SetTitlesMargin(100);
    static_cast<void>(plot.RenderToImage());
    EXPECT_EQ(plot.TitlesMargin(), 2 + plot.Metrics().C1h);
    plot.SetCaption("");
    plot.SetCaption2("Sub");
    // All stages are invalidated so the next render recomputes the margin from the subtitle alone.
    plot.InvalidateStages(true, true, true);
    static_cast<void>(plot.RenderToImage());
    EXPECT_EQ(plot.TitlesMargin(), 2 + plot.Metrics().C2h);
    // Negative heights are character heights in pixels; the exponent font has the positive (cell) height.
    EXPECT_EQ(plot.ExponentFont().Height, 11);
    EXPECT_EQ(plot.RotatedFont().Orientation, 900);
}

TEST_F(PlotTest, StageCacheWithAndWithoutTheBuffer)
{
    AddLine(plot, data);
    // Buffered display keeps the staged drawing between paints, which the run counters below show.
    plot.SetBufferedDisplay(true);
    ASSERT_TRUE(plot.BufferedDisplay());
    static_cast<void>(plot.grab());
    const auto first = plot.StageRuns();
    EXPECT_TRUE(plot.LayoutValid() && plot.FrameValid() && plot.FieldValid());

    // A repaint with nothing changed reruns no stage.
    static_cast<void>(plot.grab());
    EXPECT_EQ(plot.StageRuns().Layout, first.Layout);
    EXPECT_EQ(plot.StageRuns().Frame, first.Frame);
    EXPECT_EQ(plot.StageRuns().Field, first.Field);

    // A new legend background reruns only the field stage.
    plot.SetColorLegendBkgrd(0x00FF00);
    static_cast<void>(plot.grab());
    EXPECT_EQ(plot.StageRuns().Layout, first.Layout);
    EXPECT_EQ(plot.StageRuns().Frame, first.Frame);
    EXPECT_EQ(plot.StageRuns().Field, first.Field + 1);

    // RenderToImage draws elsewhere: the buffer's stages stay as they were.
    plot.InvalidateStages(false, false, true);
    static_cast<void>(plot.RenderToImage());
    EXPECT_FALSE(plot.FieldValid());
    static_cast<void>(plot.grab());

    const auto before = plot.StageRuns();
    // A new size reruns all three stages, and the field widens past 300 pixels.
    plot.resize(400, 300);
    static_cast<void>(plot.grab());
    EXPECT_EQ(plot.StageRuns().Layout, before.Layout + 1);
    EXPECT_EQ(plot.StageRuns().Frame, before.Frame + 1);
    EXPECT_EQ(plot.StageRuns().Field, before.Field + 1);
    EXPECT_EQ(plot.FieldRect().Right > 300, true);

    // Without the buffer the layout is kept, but frame and field are drawn again on every paint.
    plot.SetBufferedDisplay(false);
    EXPECT_FALSE(plot.BufferedDisplay());
    static_cast<void>(plot.grab());
    const auto direct = plot.StageRuns();
    static_cast<void>(plot.grab());
    EXPECT_EQ(plot.StageRuns().Layout, direct.Layout);
    EXPECT_EQ(plot.StageRuns().Frame, direct.Frame + 1);
    EXPECT_EQ(plot.StageRuns().Field, direct.Field + 1);
}

TEST_F(PlotTest, CursorLineInvertsOnlyInsideTheField)
{
    AddLine(plot, data)->LineAttr().SetVisible(false);
    const QImage plain = plot.RenderToImage();
    plot.SetXCursorVal(2);
    plot.SetXCursorOn(true);
    const QImage cursor = plot.RenderToImage();
    const PlotRect f = plot.FieldRect();
    const int px = plot.BottomAxis().ValueToPixel(2);
    // Inside the field the cursor pixel is the bitwise inverse of the plain pixel in its colour
    // bits.
    EXPECT_EQ(cursor.pixel(px, f.Top + 3) & 0xFFFFFF, ~plain.pixel(px, f.Top + 3) & 0xFFFFFF);
    EXPECT_EQ(cursor.pixel(px, f.Top), plain.pixel(px, f.Top));
    // A cursor far outside the axis range leaves the image exactly as without it.
    plot.SetXCursorVal(1e6);
    EXPECT_EQ(plot.RenderToImage(), plain);
}

// Installs an application exception handler for its lifetime, counting the errors and keeping the
// last message; the destructor removes the handler.
class ExceptionRecorder {
public:
    ExceptionRecorder()
    {
        KxApplication::SetExceptionHandler([this](QObject*, std::exception_ptr e) {
            ++Count;
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                Text = x.what();
            }
        });
    }
    ~ExceptionRecorder() { KxApplication::SetExceptionHandler({}); }
    int Count = 0;
    std::string Text;
};

TEST_F(PlotTest, ErrorInsideAPaintReachesTheHandlerOnceLater)
{
    ExceptionRecorder recorder;
    Tsp_ndsXYLine* s = AddLine(plot, data);
    // Every data read throws, so each paint fails.
    s->OnGetXY = [](Tsp_DataSeries&, int32_t) { throw std::runtime_error("no data"); };
    for (const bool buffered : {false, true}) {
        recorder.Count = 0;
        plot.SetBufferedDisplay(buffered);
        static_cast<void>(plot.grab());
        // After the failed paint the draw canvas is reset and the paint depth is back to 0.
        EXPECT_EQ(plot.DrawCanvas(), nullptr);
        EXPECT_EQ(shell::PaintDepth(), 0);
        // The error is not delivered during the paint but queued, and arrives once when posted
        // events are processed.
        EXPECT_EQ(recorder.Count, 0);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(recorder.Count, 1);
        EXPECT_EQ(recorder.Text, "no data");
    }
    // Outside a paint the error passes to the caller, and the canvas is restored.
    EXPECT_THROW(static_cast<void>(plot.RenderToImage()), std::runtime_error);
    EXPECT_EQ(plot.DrawCanvas(), nullptr);
    EXPECT_FALSE(plot.LayoutValid());
}

TEST_F(PlotTest, BoxRequestedDuringAPaintIsShownAfterIt)
{
    QtHostUi ui;
    std::vector<int> depthAtBox;
    int requests = 0;
    // Records the paint depth at the moment each box is shown, and answers mrOk.
    Responders().MsgBox = [&depthAtBox](const MsgBoxRequest&) {
        depthAtBox.push_back(shell::PaintDepth());
        return mrOk;
    };
    int progressSeen = 0;
    ui.SetMainFormSink([&progressSeen](const MainFormNotice&) { ++progressSeen; });
    Tsp_ndsXYLine* s = AddLine(plot, data);
    s->OnGetXYCount = [&](Tsp_DataSeries& ds) {
        ds.XYCount = 5;
        // The box and progress are requested only while a paint is running.
        if (shell::PaintDepth() > 0) {
            ++requests;
            // During a paint ErrorMsg still returns mrOk without showing a box.
            EXPECT_EQ(ui.ErrorMsg("while painting"), mrOk);
            ui.StatusProgress(1, 50);
            ui.ProcessMessages();
        }
    };
    static_cast<void>(plot.grab());
    // No box appeared during the grab itself.
    EXPECT_TRUE(depthAtBox.empty());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Each request shown once, after the paint; the progress of the paint was dropped.
    ASSERT_GT(requests, 0);
    // One box per request, each shown at depth 0, after the paint ended.
    EXPECT_EQ(depthAtBox, std::vector<int>(static_cast<std::size_t>(requests), 0));
    EXPECT_EQ(progressSeen, 0);
}

TEST_F(PlotTest, ClipboardHoldsTheOffScreenImageAlsoWhenHidden)
{
    AddLine(plot, data);
    plot.SetCaption("Copy");
    QWidget cover;
    cover.resize(500, 500);
    // The plot was never shown, so the copy cannot come from the screen.
    ASSERT_FALSE(plot.isVisible());
    plot.CopyToClipboard();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), plot.size());
    // The clipboard image matches an offscreen render once converted to the same format.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), plot.RenderToImage());
}

TEST_F(PlotTest, PreDrawHookRunsBeforeEveryDrawing)
{
    int hooks = 0;
    bool depthRaised = true;
    plot.PreDraw = [&] {
        ++hooks;
        // Stays true only if every call ran with a paint depth above 0.
        depthRaised = depthRaised && shell::PaintDepth() > 0;
    };
    static_cast<void>(plot.grab());
    static_cast<void>(plot.RenderToImage());
    plot.CopyToClipboard();
    // One call each for the paint, the offscreen render and the clipboard copy.
    EXPECT_EQ(hooks, 3);
    EXPECT_TRUE(depthRaised);
}

TEST_F(PlotTest, MarkersJoinTheirListsAndInvisibleOnesInvalidateNothing)
{
    // Counts how often the plot draws it.
    struct Mark final : Tsp_PlotMarker {
        int draws = 0;
        void Draw() override { ++draws; }
    };
    Mark before, after;
    // A marker's Y binding starts as dsBottom.
    EXPECT_EQ(before.YAxis(), Tsp_WhichAxis::dsBottom);
    static_cast<void>(plot.RenderToImage());
    plot.InvalidateStages(false, false, false);
    static_cast<void>(plot.grab());
    ASSERT_TRUE(plot.FieldValid());
    // Joining while invisible leaves the field stage valid.
    before.SetPlot(&plot);
    EXPECT_TRUE(plot.FieldValid());
    EXPECT_EQ(before.XAxisObject(), &plot.BottomAxis());
    // Becoming visible on the plot invalidates the field.
    before.SetVisible(true);
    EXPECT_FALSE(plot.FieldValid());
    after.SetWhenDraw(Tsp_WhenDrawMarker::dmAfterSeries);
    after.SetVisible(true);
    after.SetPlot(&plot);
    static_cast<void>(plot.RenderToImage());
    // In one render the marker drawn before the series and the one drawn after them are each drawn
    // once.
    EXPECT_EQ(before.draws, 1);
    EXPECT_EQ(after.draws, 1);
}

}  // namespace
}  // namespace kx
