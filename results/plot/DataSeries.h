#pragma once

// A data series of the plot: it holds no points itself but fetches their number, each point and the
// calculated curve through events that the graph pages handle. It binds itself to two of the plot's axes,
// offers its extremes to automatic scaling (non-finite values count as missing points), and draws its
// connectors, spline, calculated curve with confidence band, error bars and markers through the plot's
// drawing canvas. Tsp_ndsXYLine is the series the program draws with.
//
// The events run inside painting: they only serve values already computed. The plot's pre-draw hook is where
// results are brought up to date.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "results/plot/AutoScale.h"
#include "results/plot/LineAttr.h"
#include "results/plot/PlotLayout.h"
#include "results/plot/PlotTypes.h"
#include "results/plot/PointAttr.h"
#include "results/plot/SeriesGeometry.h"

namespace kx {

class GdiPainter;
class Tsp_Axis;
class Tsp_XYPlot;

class Tsp_DataSeries : public QObject, public AutoScaleSeries {
    Q_OBJECT

public:
    using CountEvent = std::function<void(Tsp_DataSeries& DS)>;
    using ColNameEvent = std::function<void(Tsp_DataSeries& DS, int32_t AColNum, std::string& AColName)>;
    using XYEvent = std::function<void(Tsp_DataSeries& DS, int32_t idx)>;
    using MinMaxEvent = std::function<void(Tsp_DataSeries& DS, double& V)>;
    using YCalcEvent = std::function<void(Tsp_DataSeries& ADS, double AXV, double& AYV)>;
    using CustomPointEvent = std::function<void(Tsp_DataSeries& DS, double xv, double yv, int x, int y)>;
    enum class ChangeKind { Rescale, Redraw };

    explicit Tsp_DataSeries(QObject* Owner = nullptr);
    ~Tsp_DataSeries() override;

    // Point exchange fields, written by the event handlers.
    int32_t XYCount = 0;
    int32_t AvailableDataCols = 0;
    double XV = 0, YV = 0, SYV = 0;

    CountEvent OnGetXYCount, OnGetAvailableDataCols;
    ColNameEvent OnGetDataColName;
    XYEvent OnGetXY;
    MinMaxEvent OnGetXMin, OnGetXMax, OnGetYMin, OnGetYMax;
    YCalcEvent OnGetYCalc, OnGetYAbsPartials;
    CustomPointEvent OnDrawCustomPoint;

    Tsp_XYPlot* Plot() const { return plot_.data(); }
    void SetPlot(Tsp_XYPlot* Value);
    // The plot is going away: forget it without touching it.
    void DetachPlot() { plot_ = nullptr; }

    Tsp_PointAttr& PointAttr() { return pointAttr_; }
    Tsp_LineAttr& LineAttr() { return lineAttr_; }
    Tsp_LineAttr& ErrorBarsLineAttr() { return errorBarsAttr_; }
    Tsp_LineAttr& ConfidenceBandLineAttr() { return bandAttr_; }
    Tsp_LineAttr& CalcdCurveLineAttr() { return curveAttr_; }
    void SetPointAttr(const Tsp_PointAttr& v) { pointAttr_.Assign(v); }
    // Copied in when any of Color, Style, Width, Visible differs, then the field is redrawn.
    void SetLineAttr(const Tsp_CustomLineAttr& v) { SetAttr(lineAttr_, v); }
    void SetErrorBarsLineAttr(const Tsp_CustomLineAttr& v) { SetAttr(errorBarsAttr_, v); }
    void SetConfidenceBandLineAttr(const Tsp_CustomLineAttr& v) { SetAttr(bandAttr_, v); }
    void SetCalcdCurveLineAttr(const Tsp_CustomLineAttr& v) { SetAttr(curveAttr_, v); }

    TConfidenceBandPercent ConfidenceBandPercent() const { return bandPercent_; }
    void SetConfidenceBandPercent(TConfidenceBandPercent v);
    bool ConfidenceBandRecalc() const { return bandRecalc_; }
    void SetConfidenceBandRecalc(bool v);
    bool CalcdCurveRecalc() const { return curveRecalc_; }
    void SetCalcdCurveRecalc(bool v);
    TLineKind LineKind() const { return lineKind_; }
    void SetLineKind(TLineKind v);
    Tsp_WhichAxis XAxis() const override { return xAxis_; }
    Tsp_WhichAxis YAxis() const override { return yAxis_; }
    void SetXAxis(Tsp_WhichAxis p);
    void SetYAxis(Tsp_WhichAxis p);
    int32_t XValueDataCol() const { return xCol_; }
    int32_t YValueDataCol() const { return yCol_; }
    int32_t SYValueDataCol() const { return syCol_; }
    void SetXValueDataCol(int32_t c);
    void SetYValueDataCol(int32_t c);
    void SetSYValueDataCol(int32_t c);
    const std::string& Legend() const { return legend_; }
    void SetLegend(const std::string& v);
    bool Active() const override { return active_; }
    void SetActive(bool v);
    bool CalcdCurvePtCntToDataCnt() const { return ptCntToDataCnt_; }
    void SetCalcdCurvePtCntToDataCnt(bool v);
    int32_t CalcdCurvePointCount() const { return curvePointCount_; }
    void SetCalcdCurvePointCount(int32_t v);
    // Stored integers: a value outside the type is refused and the property keeps its value.
    void SetConfidenceBandPercentOrdinal(int64_t v);
    void SetLineKindOrdinal(int64_t v);
    void SetXAxisOrdinal(int64_t v);
    void SetYAxisOrdinal(int64_t v);

    void Changed(ChangeKind Kind);
    // Change notification of the point and line attributes.
    void AttrChanged();
    bool IsAxisLog(Tsp_WhichAxis p) const;

    virtual int32_t GetXYCount();
    virtual int32_t GetAvailableDataCols();
    virtual void GetDataColName(int32_t i, std::string& S);
    virtual void GetXY(int32_t i);
    virtual double GetX(int32_t i);
    virtual double GetY(int32_t i);
    virtual double GetSY(int32_t i);
    virtual double GetYCalc(double x);
    virtual double GetYAbsPartials(double x);
    bool GetXMin(double& V) override;
    bool GetXMax(double& V) override;
    bool GetYMin(double& V) override;
    bool GetYMax(double& V) override;

    // Takes the settings, handlers and plot reference of Source (without entering the plot's list).
    void Assign(const Tsp_DataSeries& Source);

    // Draws the series on the plot's drawing canvas; the base draws nothing.
    virtual void Draw() {}
    // One legend row's sample on Canvas in Rect.
    virtual void DrawLegendSample(GdiPainter& Canvas, const PlotRect& Rect);
    // The marker of the point attribute's kind at (x, y), with the canvas pen and brush as they are.
    void DrawPoint(GdiPainter& Canvas, int x, int y) const;

    // The calculated curve and the confidence band, recomputed by RecalcCalcdCurve.
    std::vector<double> CurveX, CurveY, BandUpper, BandLower;
    // k = 0: the curve; k <> 0: the curve and both band lines at +-k (CurveY always matches CurveX).
    void RecalcCalcdCurve(double k);

protected:
    Tsp_Axis* AxisAt(Tsp_WhichAxis p) const;

private:
    bool Extreme(bool x, bool max, double& V);
    void SetAttr(Tsp_LineAttr& own, const Tsp_CustomLineAttr& v);
    void SetDataCol(int32_t& col, int32_t c, Tsp_WhichAxis axis);
    void SetAxisBinding(Tsp_WhichAxis& mine, Tsp_WhichAxis& other, Tsp_WhichAxis p);

    QPointer<Tsp_XYPlot> plot_;
    Tsp_PointAttr pointAttr_;
    Tsp_LineAttr lineAttr_{clBlack, TPenStyle::psSolid, 1, true};
    Tsp_LineAttr errorBarsAttr_{clBlack, TPenStyle::psSolid, 1, false};
    Tsp_LineAttr bandAttr_{clBlack, TPenStyle::psSolid, 1, false};
    Tsp_LineAttr curveAttr_{clBlack, TPenStyle::psSolid, 1, false};
    TConfidenceBandPercent bandPercent_ = TConfidenceBandPercent::cbp_67;
    bool bandRecalc_ = true;
    bool curveRecalc_ = true;
    TLineKind lineKind_ = TLineKind::lk_Lines;
    Tsp_WhichAxis xAxis_ = Tsp_WhichAxis::dsBottom;
    Tsp_WhichAxis yAxis_ = Tsp_WhichAxis::dsLeft;
    int32_t xCol_ = 1, yCol_ = 2, syCol_ = 0;
    std::string legend_;
    bool active_ = true;
    bool ptCntToDataCnt_ = false;
    int32_t curvePointCount_ = 300;
};

class Tsp_ndsXYLine : public Tsp_DataSeries {
    Q_OBJECT

public:
    using Tsp_DataSeries::Tsp_DataSeries;

    void Draw() override;

    // The geometry of the parts of a drawing, in pixels of the plot's present layout (tests read them).
    // Whether the Y axis is horizontal, so that X values run along the rows.
    bool Swapped() const;
    std::vector<PlotPath> ConnectorGeometry();
    std::vector<PlotPath> SplineGeometry();
    // k = 0: the curve, else a band line (recomputing what its flag asks for).
    std::vector<PlotPath> CurveGeometry(double k);
    std::vector<PlotPath> ErrorBarGeometry();
    // The marked points: pixel and value of each point inside the field.
    struct MarkedPoint {
        PlotPoint Pixel;
        double X, Y;
    };
    std::vector<MarkedPoint> MarkerPoints();

private:
    PlotPoint PixelOf(double x, double y) const;
    void ClippedPaths(const std::vector<double>& xs, const std::vector<double>& ys, std::vector<PlotPath>& out) const;
};

// Draws the paths with one move-to and line-tos each.
void DrawPaths(GdiPainter& Canvas, const std::vector<PlotPath>& Paths);

}  // namespace kx
