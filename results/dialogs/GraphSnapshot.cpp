/*
 * Copies the plot's captions, legend, borders, colours and fonts, its left and bottom axes, and
 * each series' settings into a TGraphSnapshot and writes them back. Enumerations are stored
 * through Ord and restored through the Ordinal setters. Series are matched by index. Restoring
 * runs series, then axes, then plot fields, and sets each series' recalculation flags after its
 * other setters.
 */
#include "results/dialogs/GraphSnapshot.h"

#include <algorithm>

#include "results/pages/GraphPages.h"
#include "results/plot/DataSeries.h"
#include "results/plot/XYPlot.h"

namespace kx {

namespace {

// A line attribute is kept as colour, width and visibility only.
TLineSnapshot LineOf(const Tsp_CustomLineAttr& A)
{
    return {A.Color(), A.Width(), A.Visible()};
}

void PutLine(Tsp_CustomLineAttr& A, const TLineSnapshot& S)
{
    A.SetColor(S.Color);
    // SetWidth takes a uint16_t, so the stored width is narrowed on the way back.
    A.SetWidth(static_cast<uint16_t>(S.Width));
    A.SetVisible(S.Visible);
}

TAxisSnapshot AxisOf(const Tsp_Axis& A)
{
    TAxisSnapshot s;
    s.ScaleLog = A.ScaleLog();
    s.ScaleReversed = A.ScaleReversed();
    s.AutoScale = A.AutoScale();
    s.TicksVisible = A.TicksVisible();
    s.TickLabels = A.TickLabels();
    s.CaptionVisible = A.CaptionVisible();
    s.Min = A.Min();
    s.Max = A.Max();
    s.ScaleFactor = A.ScaleFactor();
    // The wanted tick count is read here and written back through SetTicksCount.
    s.WantedTicks = A.WantedTicksCount();
    s.Caption = A.Caption();
    s.LabelFormat = A.LabelFormat();
    s.ScaleFactorFormat = A.ScaleFactorFormat();
    s.Grid = LineOf(A.GridAttr());
    return s;
}

void PutAxis(Tsp_Axis& A, const TAxisSnapshot& s)
{
    A.SetScaleLog(s.ScaleLog);
    A.SetScaleReversed(s.ScaleReversed);
    A.SetTicksVisible(s.TicksVisible);
    A.SetTickLabels(s.TickLabels);
    A.SetCaptionVisible(s.CaptionVisible);
    A.SetScaleFactor(s.ScaleFactor);
    A.SetTicksCount(s.WantedTicks);
    A.SetCaption(s.Caption);
    A.SetLabelFormat(s.LabelFormat);
    A.SetScaleFactorFormat(s.ScaleFactorFormat);
    PutLine(A.GridAttr(), s.Grid);
    // The auto-scale flag and the limits go last, so the recorded Min and Max are the final values
    // written to the axis.
    A.SetAutoScale(s.AutoScale);
    A.SetMinMax(s.Min, s.Max);
}

}  // namespace

// With Page null the snapshot keeps its default page flags.
TGraphSnapshot TakeGraphSnapshot(Tsp_XYPlot& Plot, const TPgCustomGraph* Page)
{
    TGraphSnapshot g;
    g.Caption = Plot.Caption();
    g.Caption2 = Plot.Caption2();
    g.LegendNumFmt = Plot.LegendNumFmt;
    g.CaptionVisible = Plot.CaptionVisible();
    g.Caption2Visible = Plot.Caption2Visible();
    g.LegendVisible = Plot.LegendVisible();
    g.LegendLocation = Ord(Plot.LegendLocation());
    g.BorderStyle = Ord(Plot.BorderStyle());
    g.BorderStyleInner = Ord(Plot.BorderStyleInner());
    g.ColorAround = Plot.ColorAround();
    g.ColorField = Plot.ColorField();
    g.ColorLegend = Plot.ColorLegendBkgrd();
    g.WidgetFont = Plot.font();
    // The five fonts are kept in this order; RestoreGraphSnapshot reads indexes 0..4 in the same
    // order.
    g.Fonts = {Plot.FontC1(), Plot.FontC2(), Plot.FontAL(), Plot.FontAN(), Plot.FontLgnd()};
    g.Left = AxisOf(Plot.LeftAxis());
    g.Bottom = AxisOf(Plot.BottomAxis());
    // One snapshot per series in plot order.
    for (int i = 0; i < Plot.GetSeriesCount(); ++i) {
        Tsp_DataSeries& d = *Plot.GetSeries(i);
        TSeriesSnapshot s;
        s.XCol = d.XValueDataCol();
        s.YCol = d.YValueDataCol();
        s.PointCount = d.CalcdCurvePointCount();
        s.PointKind = Ord(d.PointAttr().Kind());
        s.HSize = d.PointAttr().HSize();
        s.VSize = d.PointAttr().VSize();
        s.LineKind = Ord(d.LineKind());
        s.BandPercent = Ord(d.ConfidenceBandPercent());
        s.XAxis = Ord(d.XAxis());
        s.YAxis = Ord(d.YAxis());
        s.Active = d.Active();
        s.CurveRecalc = d.CalcdCurveRecalc();
        s.BandRecalc = d.ConfidenceBandRecalc();
        s.PointsVisible = d.PointAttr().Visible();
        s.PointColor = d.PointAttr().Color();
        s.PointBorderColor = d.PointAttr().BorderColor();
        s.Line = LineOf(d.LineAttr());
        s.ErrorBars = LineOf(d.ErrorBarsLineAttr());
        s.Curve = LineOf(d.CalcdCurveLineAttr());
        s.Band = LineOf(d.ConfidenceBandLineAttr());
        g.Series.push_back(s);
    }
    if (Page != nullptr) {
        g.PageRecalcPending = Page->RecalcPending;
        g.PageDisplayPending = Page->DisplayPending;
    }
    return g;
}

void RestoreGraphSnapshot(Tsp_XYPlot& Plot, TPgCustomGraph* Page, const TGraphSnapshot& g)
{
    // The series first: their column and axis setters rename and rescale the axes, which follow.
    const int count = std::min<int>(Plot.GetSeriesCount(), static_cast<int>(g.Series.size()));
    for (int i = 0; i < count; ++i) {
        Tsp_DataSeries& d = *Plot.GetSeries(i);
        const TSeriesSnapshot& s = g.Series[static_cast<size_t>(i)];
        d.SetXValueDataCol(s.XCol);
        d.SetYValueDataCol(s.YCol);
        d.SetCalcdCurvePointCount(s.PointCount);
        d.PointAttr().SetKindOrdinal(s.PointKind);
        d.PointAttr().SetHSize(s.HSize);
        d.PointAttr().SetVSize(s.VSize);
        d.SetLineKindOrdinal(s.LineKind);
        d.SetConfidenceBandPercentOrdinal(s.BandPercent);
        d.SetXAxisOrdinal(s.XAxis);
        d.SetYAxisOrdinal(s.YAxis);
        d.SetActive(s.Active);
        d.PointAttr().SetVisible(s.PointsVisible);
        d.PointAttr().SetColor(s.PointColor);
        d.PointAttr().SetBorderColor(s.PointBorderColor);
        PutLine(d.LineAttr(), s.Line);
        PutLine(d.ErrorBarsLineAttr(), s.ErrorBars);
        PutLine(d.CalcdCurveLineAttr(), s.Curve);
        PutLine(d.ConfidenceBandLineAttr(), s.Band);
        // Last: the setters above mark the series for recalculation.
        d.SetCalcdCurveRecalc(s.CurveRecalc);
        d.SetConfidenceBandRecalc(s.BandRecalc);
    }
    PutAxis(Plot.LeftAxis(), g.Left);
    PutAxis(Plot.BottomAxis(), g.Bottom);
    Plot.SetCaption(g.Caption);
    Plot.SetCaption2(g.Caption2);
    Plot.LegendNumFmt = g.LegendNumFmt;
    Plot.SetCaptionVisible(g.CaptionVisible);
    Plot.SetCaption2Visible(g.Caption2Visible);
    Plot.SetLegendVisible(g.LegendVisible);
    Plot.SetLegendLocationOrdinal(g.LegendLocation);
    Plot.SetBorderStyleOrdinal(g.BorderStyle);
    Plot.SetBorderStyleInnerOrdinal(g.BorderStyleInner);
    Plot.SetColorAround(g.ColorAround);
    Plot.SetColorField(g.ColorField);
    Plot.SetColorLegendBkgrd(g.ColorLegend);
    Plot.setFont(g.WidgetFont);
    Plot.SetFontC1(g.Fonts[0]);
    Plot.SetFontC2(g.Fonts[1]);
    Plot.SetFontAL(g.Fonts[2]);
    Plot.SetFontAN(g.Fonts[3]);
    Plot.SetFontLgnd(g.Fonts[4]);
    // Page flags are written only when a page is given.
    if (Page != nullptr) {
        Page->RecalcPending = g.PageRecalcPending;
        Page->DisplayPending = g.PageDisplayPending;
    }
    // Invalidate comes after every value is written.
    Plot.Invalidate();
}

}  // namespace kx
