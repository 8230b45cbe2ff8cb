/*
 * Keeps one data series whose points, column names, extremes and calculated-curve values all come
 * from handler callbacks; once it is bound to a plot, its setters tell the plot what to redo.
 * Changes that only affect drawing invalidate the field stage, and changes that affect scaling go
 * through SeriesChanged or AutoScaleAxis. GetXYCount and GetXY fill the shared fields XYCount, XV,
 * YV and SYV, which the geometry methods then read, so XYCount must be refreshed (Draw does it
 * first). The XY line draws in layers: connectors or spline, then the calculated curve, the upper
 * and lower confidence band, error bars and finally markers. Each layer is built as clipped pixel
 * paths from the axes' ValueToPixel and drawn with the pen of its own attribute. RecalcCalcdCurve
 * caches CurveX, CurveY and the band arrays until the recalc flags are set again.
 */
#include "results/plot/DataSeries.h"

#include <algorithm>
#include <cmath>

#include "results/plot/Axis.h"
#include "results/plot/GdiPainter.h"
#include "results/plot/XYPlot.h"

namespace kx {

Tsp_DataSeries::Tsp_DataSeries(QObject* Owner) : QObject(Owner)
{
    // Any change of the owned point or line attributes only needs a redraw, never a rescale.
    pointAttr_.OnChange = [this](Tsp_PointAttr&) { AttrChanged(); };
    for (Tsp_LineAttr* a : {&lineAttr_, &errorBarsAttr_, &bandAttr_, &curveAttr_})
        a->OnChange = [this](Tsp_CustomLineAttr&) { AttrChanged(); };
}

Tsp_DataSeries::~Tsp_DataSeries()
{
    // A series that still knows its plot removes itself from it, so the plot does not keep a
    // pointer to a destroyed series.
    if (Tsp_XYPlot* p = plot_.data()) p->RemoveSeries(this);
}

void Tsp_DataSeries::SetPlot(Tsp_XYPlot* Value)
{
    // Rebinding to the same plot would remove the series and add it again at another place, so it
    // is skipped.
    if (Value == plot_.data()) return;
    if (plot_) plot_->RemoveSeries(this);
    plot_ = Value;
    if (Value) Value->AddSeries(this);
}

Tsp_Axis* Tsp_DataSeries::AxisAt(Tsp_WhichAxis p) const
{
    // Null when unbound; callers such as IsAxisLog and RecalcCalcdCurve check for it.
    return plot_ ? &plot_->AxisAt(p) : nullptr;
}

bool Tsp_DataSeries::IsAxisLog(Tsp_WhichAxis p) const
{
    const Tsp_Axis* a = AxisAt(p);
    return a != nullptr && a->ScaleLog();
}

void Tsp_DataSeries::Changed(ChangeKind Kind)
{
    // An inactive or unbound series notifies nothing.
    if (!active_ || !plot_) return;
    if (Kind == ChangeKind::Rescale)
        plot_->SeriesChanged(this);
    else
        plot_->InvalidateStages(false, false, true);
}

void Tsp_DataSeries::AttrChanged() { Changed(ChangeKind::Redraw); }

void Tsp_DataSeries::SetAttr(Tsp_LineAttr& own, const Tsp_CustomLineAttr& v)
{
    // Equal attributes cause no copy and no redraw.
    if (own.SameAs(v)) return;
    own.Assign(v);
    Changed(ChangeKind::Redraw);
}

void Tsp_DataSeries::SetConfidenceBandPercent(TConfidenceBandPercent v)
{
    if (v == bandPercent_) return;
    bandPercent_ = v;
    // A new percent changes the band factor, so the cached band must be rebuilt.
    bandRecalc_ = true;
    Changed(ChangeKind::Redraw);
}

void Tsp_DataSeries::SetConfidenceBandRecalc(bool v)
{
    if (v == bandRecalc_) return;
    bandRecalc_ = v;
    // Clearing the flag only drops the request; only setting it needs a redraw.
    if (v) Changed(ChangeKind::Redraw);
}

void Tsp_DataSeries::SetCalcdCurveRecalc(bool v)
{
    if (v == curveRecalc_) return;
    curveRecalc_ = v;
    if (v) Changed(ChangeKind::Redraw);
}

void Tsp_DataSeries::SetLineKind(TLineKind v)
{
    if (v == lineKind_) return;
    lineKind_ = v;
    Changed(ChangeKind::Redraw);
}

void Tsp_DataSeries::SetAxisBinding(Tsp_WhichAxis& mine, Tsp_WhichAxis& other, Tsp_WhichAxis p)
{
    // Choosing the axis the other coordinate already uses swaps the two bindings. For example,
    // with X on the bottom axis and Y on the left, SetXAxis(left) leaves X on the left and Y on
    // the bottom. Both axes are then rescaled.
    if (p == mine) return;
    if (p == other) {
        // Only the first series of the plot owns the axis captions, so only it swaps them along
        // with the bindings.
        if (plot_ && plot_->GetSeriesCount() > 0 && plot_->GetSeries(0) == this) {
            Tsp_Axis& a = plot_->AxisAt(mine);
            Tsp_Axis& b = plot_->AxisAt(other);
            const std::string ca = a.Caption();
            a.SetCaption(b.Caption());
            b.SetCaption(ca);
        }
        // The other coordinate takes the old axis before this one is overwritten; swapping these
        // two lines would bind both coordinates to p.
        other = mine;
        mine = p;
        if (plot_) {
            plot_->AutoScaleAxis(plot_->AxisAt(p));
            plot_->AutoScaleAxis(plot_->AxisAt(other));
        }
    } else {
        mine = p;
        if (plot_) plot_->AutoScaleAxis(plot_->AxisAt(p));
    }
    // The cached curve and band depend on the axes, but they are marked stale only when a plot
    // exists.
    if (!plot_) return;
    curveRecalc_ = true;
    bandRecalc_ = true;
}

void Tsp_DataSeries::SetXAxis(Tsp_WhichAxis p) { SetAxisBinding(xAxis_, yAxis_, p); }
void Tsp_DataSeries::SetYAxis(Tsp_WhichAxis p) { SetAxisBinding(yAxis_, xAxis_, p); }

void Tsp_DataSeries::SetDataCol(int32_t& col, int32_t c, Tsp_WhichAxis axis)
{
    if (c == col) return;
    col = c;
    if (!plot_) return;
    // Only the first series renames the axis after the new column and rescales it; every bound
    // series invalidates all three stages.
    if (plot_->GetSeriesCount() > 0 && plot_->GetSeries(0) == this) {
        std::string name;
        GetDataColName(c, name);
        Tsp_Axis& a = plot_->AxisAt(axis);
        a.SetCaption(name);
        plot_->AutoScaleAxis(a);
    }
    plot_->InvalidateStages(true, true, true);
}

void Tsp_DataSeries::SetXValueDataCol(int32_t c) { SetDataCol(xCol_, c, xAxis_); }
void Tsp_DataSeries::SetYValueDataCol(int32_t c) { SetDataCol(yCol_, c, yAxis_); }

void Tsp_DataSeries::SetSYValueDataCol(int32_t c)
{
    if (c == syCol_) return;
    syCol_ = c;
    if (plot_) plot_->InvalidateStages(true, true, true);
}

void Tsp_DataSeries::SetLegend(const std::string& v)
{
    if (v == legend_) return;
    legend_ = v;
    Changed(ChangeKind::Redraw);
}

void Tsp_DataSeries::SetActive(bool v)
{
    if (v == active_) return;
    active_ = v;
    // Deactivating still rescales the plot without this series.
    if (plot_) plot_->SeriesChanged(this);
}

void Tsp_DataSeries::SetCalcdCurvePtCntToDataCnt(bool v)
{
    if (v == ptCntToDataCnt_) return;
    ptCntToDataCnt_ = v;
    if (plot_) plot_->SeriesChanged(this);
}

void Tsp_DataSeries::SetCalcdCurvePointCount(int32_t v)
{
    if (v == curvePointCount_) return;
    // In data-count mode the given value is discarded and XYCount, as last read, is stored
    // instead; the comparison above is still against the old stored count.
    curvePointCount_ = ptCntToDataCnt_ ? XYCount : v;
    curveRecalc_ = true;
    bandRecalc_ = true;
}

void Tsp_DataSeries::SetConfidenceBandPercentOrdinal(int64_t v)
{
    // An ordinal that has no matching enumerator is ignored without any change.
    if (const auto p = ToConfidenceBandPercent(v)) SetConfidenceBandPercent(*p);
}
void Tsp_DataSeries::SetLineKindOrdinal(int64_t v)
{
    if (const auto k = ToLineKind(v)) SetLineKind(*k);
}
void Tsp_DataSeries::SetXAxisOrdinal(int64_t v)
{
    if (const auto p = ToWhichAxis(v)) SetXAxis(*p);
}
void Tsp_DataSeries::SetYAxisOrdinal(int64_t v)
{
    if (const auto p = ToWhichAxis(v)) SetYAxis(*p);
}

int32_t Tsp_DataSeries::GetXYCount()
{
    // The handler is expected to set XYCount itself; without one the count is 0.
    if (OnGetXYCount)
        OnGetXYCount(*this);
    else
        XYCount = 0;
    return XYCount;
}

int32_t Tsp_DataSeries::GetAvailableDataCols()
{
    if (OnGetAvailableDataCols)
        OnGetAvailableDataCols(*this);
    else
        AvailableDataCols = 0;
    return AvailableDataCols;
}

void Tsp_DataSeries::GetDataColName(int32_t i, std::string& S)
{
    S.clear();
    if (OnGetDataColName) OnGetDataColName(*this, i, S);
}

void Tsp_DataSeries::GetXY(int32_t i)
{
    if (OnGetXY) {
        OnGetXY(*this, i);
        return;
    }
    // Without a handler every point reads as (1, 1) with error 1.
    XV = YV = SYV = 1.0;
}

double Tsp_DataSeries::GetX(int32_t i)
{
    // With a handler, all of XV, YV and SYV are refreshed; without one, only XV is set.
    if (OnGetXY)
        OnGetXY(*this, i);
    else
        XV = 1.0;
    return XV;
}

double Tsp_DataSeries::GetY(int32_t i)
{
    GetXY(i);
    return YV;
}

double Tsp_DataSeries::GetSY(int32_t i)
{
    GetXY(i);
    return SYV;
}

double Tsp_DataSeries::GetYCalc(double x)
{
    double y = 0;
    // Without a handler the calculated value is 0.
    if (OnGetYCalc) OnGetYCalc(*this, x, y);
    return y;
}

double Tsp_DataSeries::GetYAbsPartials(double x)
{
    double y = 0;
    if (OnGetYAbsPartials) OnGetYAbsPartials(*this, x, y);
    return y;
}

// The extreme of the X or Y values: the handler's value when one is set; nothing with fewer than 2 points;
// on a log axis the largest magnitude, or the smallest non-zero one (0 when all are 0). Non-finite values
// are left out as missing points are; nothing when no finite value remains.
bool Tsp_DataSeries::Extreme(bool x, bool max, double& V)
{
    // The count is read before the handler check, so XYCount is refreshed even when a handler
    // supplies the extreme.
    const int32_t n = GetXYCount();
    const MinMaxEvent& handler = x ? (max ? OnGetXMax : OnGetXMin) : (max ? OnGetYMax : OnGetYMin);
    if (handler) {
        handler(*this, V);
        return true;
    }
    if (n < 2) return false;
    const bool log = IsAxisLog(x ? xAxis_ : yAxis_);
    bool found = false, anyZero = false;
    double best = 0;
    for (int32_t i = 0; i < n; ++i) {
        double v = x ? GetX(i) : GetY(i);
        if (!std::isfinite(v)) continue;
        // On a log axis only magnitudes count. For example, the values 0, -0.5 and 2 give a
        // minimum of 0.5, because the zero is skipped, and a maximum of 2.
        if (log) {
            v = std::fabs(v);
            if (!max && v == 0) {
                anyZero = true;
                continue;
            }
        }
        if (!found || (max ? v > best : v < best)) best = v;
        found = true;
    }
    if (!found && anyZero) {
        V = 0;
        return true;
    }
    if (found) V = best;
    return found;
}

bool Tsp_DataSeries::GetXMin(double& V) { return Extreme(true, false, V); }
bool Tsp_DataSeries::GetXMax(double& V) { return Extreme(true, true, V); }
bool Tsp_DataSeries::GetYMin(double& V) { return Extreme(false, false, V); }
bool Tsp_DataSeries::GetYMax(double& V) { return Extreme(false, true, V); }

void Tsp_DataSeries::Assign(const Tsp_DataSeries& S)
{
    // Self-assignment would be a no-op anyway; the guard skips the attribute copies.
    if (&S == this) return;
    plot_ = S.plot_;
    curvePointCount_ = S.curvePointCount_;
    ptCntToDataCnt_ = S.ptCntToDataCnt_;
    OnGetXYCount = S.OnGetXYCount;
    OnGetAvailableDataCols = S.OnGetAvailableDataCols;
    OnGetDataColName = S.OnGetDataColName;
    OnGetXY = S.OnGetXY;
    OnGetXMin = S.OnGetXMin;
    OnGetXMax = S.OnGetXMax;
    OnGetYMin = S.OnGetYMin;
    OnGetYMax = S.OnGetYMax;
    OnGetYCalc = S.OnGetYCalc;
    OnGetYAbsPartials = S.OnGetYAbsPartials;
    OnDrawCustomPoint = S.OnDrawCustomPoint;
    xAxis_ = S.xAxis_;
    yAxis_ = S.yAxis_;
    xCol_ = S.xCol_;
    yCol_ = S.yCol_;
    syCol_ = S.syCol_;
    active_ = S.active_;
    legend_ = S.legend_;
    bandPercent_ = S.bandPercent_;
    curveRecalc_ = S.curveRecalc_;
    bandRecalc_ = S.bandRecalc_;
    lineKind_ = S.lineKind_;
    pointAttr_.Assign(S.pointAttr_);
    pointAttr_.SetBorderWidth(S.pointAttr_.BorderWidth());
    pointAttr_.SetBorderColor(S.pointAttr_.BorderColor());
    lineAttr_.Assign(S.lineAttr_);
    errorBarsAttr_.Assign(S.errorBarsAttr_);
    bandAttr_.Assign(S.bandAttr_);
    curveAttr_.Assign(S.curveAttr_);
}

void Tsp_DataSeries::RecalcCalcdCurve(double k)
{
    // The point count follows the data when ptCntToDataCnt_ is set, otherwise the stored count.
    const int32_t n = ptCntToDataCnt_ ? XYCount : curvePointCount_;
    if (n < 1) {
        CurveX.clear();
        return;
    }
    if (ptCntToDataCnt_) {
        // In data-count mode the curve is evaluated at the data's own X values.
        CurveX.resize(static_cast<std::size_t>(n));
        for (int32_t i = 0; i < n; ++i) CurveX[static_cast<std::size_t>(i)] = GetX(i);
    } else if (const Tsp_Axis* a = AxisAt(xAxis_)) {
        CurveX = CurveXOnAxis(a->Min(), a->Max(), a->ScaleLog(), curvePointCount_);
    }
    // The curve follows every new CurveX, also one built for the band.
    CurveY.resize(CurveX.size());
    for (std::size_t i = 0; i < CurveX.size(); ++i) CurveY[i] = GetYCalc(CurveX[i]);
    curveRecalc_ = false;
    // With k of 0 only the curve is rebuilt; the band arrays and their flag are left as they were.
    if (k == 0) return;
    BandUpper.resize(CurveX.size());
    BandLower.resize(CurveX.size());
    for (std::size_t i = 0; i < CurveX.size(); ++i) {
        const double y = CurveY[i], d = GetYAbsPartials(CurveX[i]);
        // The band spans y plus or minus k times the absolute partials. For example, y = 5, d =
        // 0.2 and k = 1.96 give 5.392 and 4.608.
        BandUpper[i] = y + k * d;
        BandLower[i] = y - k * d;
    }
    bandRecalc_ = false;
}

void Tsp_DataSeries::DrawPoint(GdiPainter& Canvas, int x, int y) const
{
    const Tsp_PointAttr& a = pointAttr_;
    // The shape is computed from the extents without painting, then rendered with the canvas's
    // current pen and brush.
    const PointShape s =
        PointShapeOf(a.Kind(), x, y, a.LeftExtent(), a.RightExtent(), a.TopExtent(), a.BottomExtent());
    using F = PointShape::Form;
    switch (s.form) {
    case F::Ellipse: Canvas.Ellipse(s.Left, s.Top, s.Right, s.Bottom); break;
    case F::Rectangle: Canvas.Rectangle(s.Left, s.Top, s.Right, s.Bottom); break;
    case F::Polygon: {
        std::vector<QPoint> pts;
        for (const PlotPoint& p : s.Points) pts.emplace_back(p.x, p.y);
        Canvas.Polygon(pts);
        break;
    }
    case F::Lines:
        for (const auto& [p1, p2] : s.Lines) {
            Canvas.MoveTo(p1.x, p1.y);
            Canvas.LineTo(p2.x, p2.y);
        }
        break;
    }
}

namespace {

void SetLinePen(GdiPainter& c, const Tsp_CustomLineAttr& a)
{
    c.SetPen(a.Color(), a.Style(), a.Width());
}

void SetMarkerPenAndBrush(GdiPainter& c, const Tsp_PointAttr& a)
{
    c.SetPen(a.BorderColor(), TPenStyle::psSolid, a.BorderWidth());
    c.SetBrush(a.Color(), a.Style());
}

// The canvas pen and brush come back when the scope ends.
class PenBrushKeeper {
public:
    explicit PenBrushKeeper(GdiPainter& c)
        : c_(c), pc_(c.PenColor()), ps_(c.PenStyle()), pw_(c.PenWidth()), pm_(c.PenMode()), bc_(c.BrushColor()),
          bs_(c.BrushStyle())
    {
    }
    ~PenBrushKeeper()
    {
        c_.SetPen(pc_, ps_, pw_, pm_);
        c_.SetBrush(bc_, bs_);
    }
    PenBrushKeeper(const PenBrushKeeper&) = delete;
    PenBrushKeeper& operator=(const PenBrushKeeper&) = delete;

private:
    GdiPainter& c_;
    TGraphicsColor pc_;
    TPenStyle ps_;
    int pw_;
    TPenMode pm_;
    TGraphicsColor bc_;
    TBrushStyle bs_;
};

}  // namespace

void Tsp_DataSeries::DrawLegendSample(GdiPainter& Canvas, const PlotRect& Rect)
{
    if (!lineAttr_.Visible() && !pointAttr_.Visible()) return;
    // Pen and brush are restored when the function returns, so the caller's canvas state survives
    // the sample.
    PenBrushKeeper keep(Canvas);
    // Both the line sample and the marker sit on the vertical centre of the rectangle.
    const int cy = (Rect.Top + Rect.Bottom) / 2;
    if (lineAttr_.Visible()) {
        SetLinePen(Canvas, lineAttr_);
        Canvas.SetBrush(clWhite, TBrushStyle::bsClear);
        Canvas.MoveTo(Rect.Left + 1, cy);
        Canvas.LineTo(Rect.Right, cy);
    }
    if (pointAttr_.Visible()) {
        SetMarkerPenAndBrush(Canvas, pointAttr_);
        const int cx = (Rect.Left + Rect.Right) / 2;
        if (pointAttr_.Kind() == TPointKind::ptCustom && OnDrawCustomPoint)
            OnDrawCustomPoint(*this, 0, 0, cx, cy);
        else
            DrawPoint(Canvas, cx, cy);
    }
}

void DrawPaths(GdiPainter& Canvas, const std::vector<PlotPath>& Paths)
{
    std::vector<QPoint> points;
    // Each path is a separate polyline, so gaps left by clipping stay gaps.
    for (const PlotPath& p : Paths) {
        points.clear();
        for (const PlotPoint& q : p) points.emplace_back(q.x, q.y);
        Canvas.Polyline(points);
    }
}

// ---- Tsp_ndsXYLine ----

bool Tsp_ndsXYLine::Swapped() const
{
    // The series counts as swapped when its Y axis is horizontal; with no Y axis it is not
    // swapped.
    const Tsp_Axis* y = AxisAt(YAxis());
    return y != nullptr && !y->IsVertical();
}

PlotPoint Tsp_ndsXYLine::PixelOf(double x, double y) const
{
    // Both axes must exist, which callers ensure by checking for a plot first.
    return ToPixel(AxisAt(XAxis())->ValueToPixel(x), AxisAt(YAxis())->ValueToPixel(y), Swapped());
}

void Tsp_ndsXYLine::ClippedPaths(const std::vector<double>& xs, const std::vector<double>& ys,
                                 std::vector<PlotPath>& out) const
{
    if (xs.empty()) return;
    SegmentClipper clip;
    PlotPoint prev = PixelOf(xs[0], ys[0]);
    clip.Start(prev);
    // Pairs run to the shorter of the two vectors.
    for (std::size_t i = 1; i < xs.size() && i < ys.size(); ++i) {
        const PlotPoint p = PixelOf(xs[i], ys[i]);
        // Next reports whether the segment from the previous point is visible after clipping.
        if (clip.Next(p)) {
            // Joined to the previous segment when it ended here.
            if (!out.empty() && out.back().back() == prev)
                out.back().push_back(p);
            else
                out.push_back({prev, p});
        }
        prev = p;
    }
}

std::vector<PlotPath> Tsp_ndsXYLine::ConnectorGeometry()
{
    std::vector<PlotPath> out;
    Tsp_XYPlot* plot = Plot();
    const int32_t n = XYCount;
    // A connector needs at least two points.
    if (plot == nullptr || n < 2) return out;
    const bool swapped = Swapped();
    Tsp_Axis* xa = AxisAt(XAxis());
    Tsp_Axis* ya = AxisAt(YAxis());
    const PlotRect& f = plot->FieldRect();
    // The side the X axis lies on and the zero pixel of the Y axis give the baseline that
    // ConnectorPaths may use for kinds drawn down to a base.
    const bool xIsBottomOrRight = swapped ? xa == &plot->RightAxis() : xa == &plot->BottomAxis();
    const int base = BarBaseline(ya->ValueToPixel(0), swapped, xIsBottomOrRight, f.Left, f.Top, f.Right, f.Bottom);
    // In (a, b): a from the X axis, b from the Y axis.
    auto ab = [&](int32_t i) {
        GetXY(i);
        return PlotPoint{xa->ValueToPixel(XV), ya->ValueToPixel(YV)};
    };
    PlotPoint p1 = ab(0);
    SegmentClipper clip;
    clip.Start(p1);
    for (int32_t i = 0; i + 1 < n; ++i) {
        const PlotPoint p2 = ab(i + 1);
        // ConnectorPaths is told whether this is the first segment (i == 0) and the last one (i +
        // 2 == n).
        if (clip.Next(p2)) ConnectorPaths(LineKind(), p1, p2, i == 0, i + 2 == n, base, swapped, out);
        p1 = p2;
    }
    return out;
}

std::vector<PlotPath> Tsp_ndsXYLine::SplineGeometry()
{
    std::vector<PlotPath> out;
    const int32_t n = XYCount;
    // Fewer than four points give no path, so with an XYCount of 3 Draw asks for a spline but
    // draws no line.
    if (Plot() == nullptr || n < 4) return out;
    std::vector<double> xs(static_cast<std::size_t>(n)), ys(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        GetXY(i);
        xs[static_cast<std::size_t>(i)] = XV;
        ys[static_cast<std::size_t>(i)] = YV;
    }
    // An empty result from SplineCurve leaves no path.
    const auto c = SplineCurve(xs, ys, CalcdCurvePointCount(), IsAxisLog(XAxis()), IsAxisLog(YAxis()));
    if (c) ClippedPaths(c->X, c->Y, out);
    return out;
}

std::vector<PlotPath> Tsp_ndsXYLine::CurveGeometry(double k)
{
    std::vector<PlotPath> out;
    Tsp_XYPlot* plot = Plot();
    // The curve needs more than one evaluation point, and the plot must allow calculated curves.
    if (plot == nullptr || CalcdCurvePointCount() <= 1 || !plot->AllowCalcdCurve) return out;
    if (k == 0) {
        if (!CalcdCurveLineAttr().Visible() || !OnGetYCalc) return out;
        if (CalcdCurveRecalc()) RecalcCalcdCurve(0);
        ClippedPaths(CurveX, CurveY, out);
        return out;
    }
    if (!ConfidenceBandLineAttr().Visible() || !OnGetYCalc || !OnGetYAbsPartials) return out;
    // The cache is built with |k|, so the upper and lower calls share one recalculation;
    // RecalcCalcdCurve clears the flag, and the second call reuses the arrays.
    if (ConfidenceBandRecalc()) RecalcCalcdCurve(std::fabs(k));
    ClippedPaths(CurveX, k > 0 ? BandUpper : BandLower, out);
    return out;
}

std::vector<PlotPath> Tsp_ndsXYLine::ErrorBarGeometry()
{
    std::vector<PlotPath> out;
    if (Plot() == nullptr) return out;
    const bool swapped = Swapped();
    Tsp_Axis* xa = AxisAt(XAxis());
    Tsp_Axis* ya = AxisAt(YAxis());
    // The whisker width is the minor tick length of the axis along which the points are spread.
    const int w = swapped ? ya->MinorTickLength : xa->MinorTickLength;
    for (int32_t i = 0; i < XYCount; ++i) {
        GetXY(i);
        // The magnitude is used, so a negative error draws the same bar as a positive one.
        const double s = std::fabs(SYV);
        const int a = xa->ValueToPixel(XV);
        for (PlotPath& p : ErrorBarPaths(a, ya->ValueToPixel(YV + s), ya->ValueToPixel(YV - s), w, swapped))
            out.push_back(std::move(p));
    }
    return out;
}

std::vector<Tsp_ndsXYLine::MarkedPoint> Tsp_ndsXYLine::MarkerPoints()
{
    std::vector<MarkedPoint> out;
    Tsp_XYPlot* plot = Plot();
    if (plot == nullptr) return out;
    const PlotRect& f = plot->FieldRect();
    for (int32_t i = 0; i < XYCount; ++i) {
        GetXY(i);
        const PlotPoint p = PixelOf(XV, YV);
        // Markers are kept only inside the half-open field rectangle; the right and bottom edges
        // are excluded.
        if (f.Left <= p.x && p.x < f.Right && f.Top <= p.y && p.y < f.Bottom) out.push_back({p, XV, YV});
    }
    return out;
}

void Tsp_ndsXYLine::Draw()
{
    Tsp_XYPlot* plot = Plot();
    // Drawing needs both data handlers and a live canvas.
    if (!OnGetXYCount || !OnGetXY || plot == nullptr || plot->DrawCanvas() == nullptr) return;
    // This refreshes XYCount, which every geometry method below reads.
    if (GetXYCount() < 1) return;
    GdiPainter& c = *plot->DrawCanvas();
    if (XYCount > 1 && LineAttr().Visible() && LineAttr().Style() != TPenStyle::psClear) {
        SetLinePen(c, LineAttr());
        c.SetBrush(clWhite, TBrushStyle::bsClear);
        if (LineKind() != TLineKind::lk_Spline)
            DrawPaths(c, ConnectorGeometry());
        else if (XYCount > 2)
            DrawPaths(c, SplineGeometry());
    }
    SetLinePen(c, CalcdCurveLineAttr());
    DrawPaths(c, CurveGeometry(0));
    const double k = ConfidenceBandFactors(ConfidenceBandPercent());
    SetLinePen(c, ConfidenceBandLineAttr());
    DrawPaths(c, CurveGeometry(k));
    DrawPaths(c, CurveGeometry(-k));
    if (ErrorBarsLineAttr().Visible()) {
        SetLinePen(c, ErrorBarsLineAttr());
        c.SetBrush(clWhite, TBrushStyle::bsClear);
        DrawPaths(c, ErrorBarGeometry());
    }
    if (PointAttr().Visible()) {
        SetMarkerPenAndBrush(c, PointAttr());
        const bool custom = PointAttr().Kind() == TPointKind::ptCustom;
        // A custom point kind without its handler draws no markers; returning here is safe because
        // markers are the last layer.
        if (custom && !OnDrawCustomPoint) return;
        for (const MarkedPoint& m : MarkerPoints()) {
            if (custom)
                OnDrawCustomPoint(*this, m.X, m.Y, m.Pixel.x, m.Pixel.y);
            else
                DrawPoint(c, m.Pixel.x, m.Pixel.y);
        }
    }
}

}  // namespace kx
