#pragma once

// The XY plot control: four axes, a list of data series (not owned) and two lists of plot markers, titles,
// a legend, an X cursor line and an optional off-screen buffer. It draws in three cached stages: the layout
// (fonts, margins, FieldRect, axis positions), the frame (everything outside the field plus the axes) and
// the field (background, grid, inner border, markers, series, legend). Property setters only mark stages
// invalid; Invalidate marks all and requests a repaint.
//
// Drawing never reaches outside: a paint raises the shell's paint depth (boxes are queued, event processing
// and progress are held back), and anything thrown inside it is handed to the application's handler later.
// The pre-draw hook runs at the start of every drawing, before the layout: that is where the plot's user
// brings its results up to date, so that the series events only serve values already computed.

#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "results/plot/Axis.h"
#include "results/plot/AxisPlotLink.h"
#include "results/plot/MouseGesture.h"
#include "results/plot/PlotLayout.h"
#include "results/plot/PlotTypes.h"
#include "shell/KxFont.h"

namespace kx {

class GdiPainter;
class Tsp_DataSeries;
class Tsp_XYPlot;

// Base of the marks a plot draws before or after its series. The program defines no concrete marker; the
// plot still runs both marker passes.
class Tsp_PlotMarker : public QObject {
    Q_OBJECT

public:
    explicit Tsp_PlotMarker(QObject* Owner = nullptr);
    ~Tsp_PlotMarker() override;

    Tsp_XYPlot* Plot() const { return plot_.data(); }
    void SetPlot(Tsp_XYPlot* Value);
    void DetachPlot();
    Tsp_WhichAxis XAxis() const { return xAxis_; }
    Tsp_WhichAxis YAxis() const { return yAxis_; }
    void SetXAxis(Tsp_WhichAxis v);
    void SetYAxis(Tsp_WhichAxis v);
    Tsp_WhenDrawMarker WhenDraw() const { return whenDraw_; }
    void SetWhenDraw(Tsp_WhenDrawMarker v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    Tsp_Axis* XAxisObject() const { return xAxisObj_; }
    Tsp_Axis* YAxisObject() const { return yAxisObj_; }

    // Draws on the plot's drawing canvas with the two axes.
    virtual void Draw() = 0;

protected:
    void Changed();

private:
    QPointer<Tsp_XYPlot> plot_;
    Tsp_WhichAxis xAxis_ = Tsp_WhichAxis::dsBottom;
    Tsp_WhichAxis yAxis_ = Tsp_WhichAxis::dsBottom;
    Tsp_WhenDrawMarker whenDraw_ = Tsp_WhenDrawMarker::dmBeforeSeries;
    bool visible_ = false;
    Tsp_Axis* xAxisObj_ = nullptr;
    Tsp_Axis* yAxisObj_ = nullptr;
};

// The off-screen buffer: an image of the control's size at the widget's device pixel ratio. An image that
// cannot be allocated is not Valid.
class Tsp_MemBitmap {
public:
    Tsp_MemBitmap(int W, int H, qreal Ratio) { Resize(W, H, Ratio); }
    void Resize(int W, int H, qreal Ratio);
    void Release() { image_ = QImage(); }
    bool Valid() const { return !image_.isNull(); }
    int Width() const { return w_; }
    int Height() const { return h_; }
    QImage& Canvas() { return image_; }

private:
    QImage image_;
    int w_ = 0, h_ = 0;
};

class Tsp_XYPlot : public QWidget, public AxisPlotLink {
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(Tsp_XYPlot& Sender)>;
    using LegendStringsEvent = std::function<void(std::vector<std::string>& ALegendStrings)>;

    explicit Tsp_XYPlot(QWidget* Parent = nullptr);
    ~Tsp_XYPlot() override;

    Tsp_Axis& BottomAxis() { return bottom_; }
    Tsp_Axis& LeftAxis() { return left_; }
    Tsp_Axis& RightAxis() { return right_; }
    Tsp_Axis& TopAxis() { return top_; }
    Tsp_Axis& AxisAt(Tsp_WhichAxis p);
    // Copies another axis' settings into the plot's own; the plot's own axis does nothing.
    void SetAxis(Tsp_Axis& Own, const Tsp_Axis& Source);

    // Series and markers.
    Tsp_DataSeries* GetSeries(int Index) const;  // std::out_of_range outside the list
    int GetSeriesCount() const { return static_cast<int>(series_.size()); }
    void AddSeries(Tsp_DataSeries* DS);
    void RemoveSeries(Tsp_DataSeries* DS);
    void AddMarker(Tsp_PlotMarker* M, Tsp_WhenDrawMarker WhenDraw);
    void RemoveMarker(Tsp_PlotMarker* M, Tsp_WhenDrawMarker WhenDraw);
    void SeriesChanged(Tsp_DataSeries* DS);
    bool AutoScaleAxis(Tsp_Axis& Axis) override;
    void InvalidateStages(bool Layout, bool Frame, bool Field) override;
    void GetTickLabel(Tsp_Axis& Sender, int32_t LabelNum, double LabelVal, std::string& LS) override;

    // Properties.
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& v) { caption_ = v; }
    const std::string& Caption2() const { return caption2_; }
    void SetCaption2(const std::string& v) { caption2_ = v; }
    bool CaptionVisible() const { return captionVisible_; }
    void SetCaptionVisible(bool v);
    bool Caption2Visible() const { return caption2Visible_; }
    void SetCaption2Visible(bool v);
    bool AllowCalcdCurve = false;
    bool AllowConnectPts = true;
    bool AllowDataXColSelect = true;
    bool AllowDataYColSelect = true;
    bool AllowErrorBars = true;
    bool AllowLegend = false;
    bool ImmediateUpdates = false;
    // While set, AutoScaleAxis leaves an axis whose AutoScale is off as it is (a graph page's stages).
    bool KeepFixedAxes = false;
    std::string LegendNumFmt;
    TLegendLocation LegendLocation() const { return legendLocation_; }
    void SetLegendLocation(TLegendLocation v);
    void SetLegendLocationOrdinal(int64_t v);
    bool LegendVisible() const { return legendVisible_; }
    void SetLegendVisible(bool v);
    int TitlesMargin() const { return titlesMargin_; }
    void SetTitlesMargin(int v);
    const TKxFont& FontC1() const { return fonts_[0]; }
    const TKxFont& FontC2() const { return fonts_[1]; }
    const TKxFont& FontAL() const { return fonts_[2]; }
    const TKxFont& FontAN() const { return fonts_[3]; }
    const TKxFont& FontLgnd() const { return fonts_[4]; }
    void SetFontC1(const TKxFont& v) { SetPlotFont(0, v); }
    void SetFontC2(const TKxFont& v) { SetPlotFont(1, v); }
    void SetFontAL(const TKxFont& v) { SetPlotFont(2, v); }
    void SetFontAN(const TKxFont& v) { SetPlotFont(3, v); }
    void SetFontLgnd(const TKxFont& v) { SetPlotFont(4, v); }
    // The five default fonts, which ResetFonts copies in.
    static TKxFont DefaultFont(int Index);
    void ResetFonts();
    Tsp_zpDirections Zoom = Tsp_zpDirections::zpdBoth;
    Tsp_zpDirections Pan = Tsp_zpDirections::zpdBoth;
    void SetZoomOrdinal(int64_t v);
    void SetPanOrdinal(int64_t v);
    // Shift states as Qt keyboard modifiers; stored with the left button added, read back without it.
    Qt::KeyboardModifiers ZoomShiftKeys() const { return zoomShiftKeys_; }
    void SetZoomShiftKeys(Qt::KeyboardModifiers v) { zoomShiftKeys_ = v; }
    Qt::KeyboardModifiers PanShiftKeys() const { return panShiftKeys_; }
    void SetPanShiftKeys(Qt::KeyboardModifiers v) { panShiftKeys_ = v; }
    int32_t PanCursor = 0;
    Tsp_BorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(Tsp_BorderStyle v);
    void SetBorderStyleOrdinal(int64_t v);
    Tsp_BorderStyle BorderStyleInner() const { return borderStyleInner_; }
    void SetBorderStyleInner(Tsp_BorderStyle v);
    void SetBorderStyleInnerOrdinal(int64_t v);
    TGraphicsColor ColorAround() const { return colorAround_; }
    void SetColorAround(TGraphicsColor v);
    TGraphicsColor ColorField() const { return colorField_; }
    void SetColorField(TGraphicsColor v);
    TGraphicsColor ColorLegendBkgrd() const { return colorLegend_; }
    void SetColorLegendBkgrd(TGraphicsColor v);
    bool BufferedDisplay() const { return buffer_ != nullptr; }
    void SetBufferedDisplay(bool v);
    bool XCursorOn() const { return xCursorOn_; }
    void SetXCursorOn(bool v);
    double XCursorVal() const { return xCursorVal_; }
    void SetXCursorVal(double v);

    // Events.
    TZoomAxisEvent OnAxisZoom;
    TGetTickLabelEvent OnGetTickLabel;
    NotifyEvent OnFieldDraw;
    LegendStringsEvent OnGetLegendStrings;
    NotifyEvent OnDrawEnd;
    // Runs at the start of every drawing, before the layout.
    std::function<void()> PreDraw;
    // Fired after the plot's own handling of each mouse event.
    using MouseEvent = std::function<void(Tsp_XYPlot& Sender, QMouseEvent& Event)>;
    MouseEvent OnMouseDown, OnMouseMove, OnMouseUp;

    // Zoom and pan. Each changes ranges, marks the calculated curves and bands for recalculation (on a plot
    // that allows them) and marks stages invalid; the mouse handlers repaint after them.
    // Nothing for d zpdNone or a rectangle 2 pixels or less wide or high; then the ranges are saved, the
    // horizontal axes zoomed from left to right, the vertical ones from bottom to top.
    void ZoomToRect(const PlotRect& R, Tsp_zpDirections D);
    // The axis to the values at pixels Pa and Pb, unless OnAxisZoom vetoes it (a log axis takes decades).
    void ZoomAxis(Tsp_Axis& A, int Pa, int Pb);
    // Shifts the axes by the pixels from the old point (X1, Y1) to the new one (X0, Y0): the data follow.
    void PanBy(int X0, int Y0, int X1, int Y1, Tsp_zpDirections D);
    // Saves the four ranges unless all four are saved; restores them only when all four are.
    void SaveAxesRanges();
    void RestoreAxesRanges();
    // Marks the calculated curve and band of every series for recalculation when AllowCalcdCurve is set.
    void RangesChanged();
    const PlotMouseGesture& Gesture() const { return gesture_; }
    // The screen cursor of a program cursor number (0 the default arrow, -3 the cross).
    static Qt::CursorShape CursorShapeOf(int32_t Cursor);

    std::vector<std::string> LegendStrings;
    const PlotRect& FieldRect() const { return fieldRect_; }
    int DrawWidth() const { return drawW_; }
    int DrawHeight() const { return drawH_; }
    // The canvas the stages draw on; nullptr outside a drawing.
    GdiPainter* DrawCanvas() const { return canvas_; }
    const PlotMetrics& Metrics() const { return metrics_; }
    bool LayoutValid() const { return layoutValid_; }
    bool FrameValid() const { return frameValid_; }
    bool FieldValid() const { return fieldValid_; }
    // How often each stage ran (tests observe the cache through them).
    struct StageCounts {
        int Layout = 0, Frame = 0, Field = 0;
    };
    const StageCounts& StageRuns() const { return runs_; }

    // The pipeline.
    void Invalidate();
    void MeasureFonts();
    void CalcLayout();
    void DrawAll();
    // Draws the whole plot on Device in W by H; nothing for a null device or a size of 9 pixels or less.
    // The stages of the control's own drawing stay as they were.
    void DrawToCanvas(QPaintDevice* Device, int W, int H);
    void DrawFrame();
    void DrawField();
    void DrawGrid();
    void DrawBorder(const PlotRect& R, Tsp_BorderStyle Style);
    void DrawLegend();
    void DrawOuterBorder();
    // The whole plot drawn off-screen in the control's size, with the cursor line when it is on.
    QImage RenderToImage();
    // RenderToImage on the clipboard.
    void CopyToClipboard();

    // The rotated axis caption font and the exponent font.
    const TKxFont& RotatedFont() const { return rotatedFont_; }
    const TKxFont& ExponentFont() const { return exponentFont_; }

protected:
    virtual void DoDrawEnd();
    virtual void DoFieldDraw();
    virtual void GetLegendStrings();
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    friend class PlotCanvasScope;
    // Stores a changed value and marks the given stages invalid.
    template <class T>
    void SetStaged(T& Member, const T& Value, bool Layout, bool Frame, bool Field)
    {
        if (Value == Member) return;
        Member = Value;
        InvalidateStages(Layout, Frame, Field);
    }
    void Paint(QPainter& Screen);
    void SetPlotFont(int Index, const TKxFont& v);
    void RunPreDraw();
    void DrawCursor(QPainter& Target);
    int CursorPixel() const;
    void DrawAxes();
    void DrawCaptions();
    PlotMouseGesture::Settings GestureSettings() const;
    void ApplyGesture(PlotMouseGesture::Action A);

    Tsp_Axis bottom_, left_, right_, top_;
    std::vector<QPointer<Tsp_DataSeries>> series_;
    std::array<std::vector<QPointer<Tsp_PlotMarker>>, 2> markers_;
    PlotRect fieldRect_;
    GdiPainter* canvas_ = nullptr;
    int drawW_ = 180, drawH_ = 120;
    std::unique_ptr<Tsp_MemBitmap> buffer_;
    bool layoutValid_ = false, frameValid_ = false, fieldValid_ = false;
    std::array<TKxFont, 5> fonts_;
    TKxFont rotatedFont_, exponentFont_;
    PlotMetrics metrics_;
    std::string caption_, caption2_;
    bool captionVisible_ = true, caption2Visible_ = true;
    TLegendLocation legendLocation_ = TLegendLocation::ll_tr;
    bool legendVisible_ = true;
    int titlesMargin_ = 0;
    Qt::KeyboardModifiers zoomShiftKeys_ = Qt::ShiftModifier;
    Qt::KeyboardModifiers panShiftKeys_ = Qt::ControlModifier;
    Tsp_BorderStyle borderStyle_ = Tsp_BorderStyle::bs_None;
    Tsp_BorderStyle borderStyleInner_ = Tsp_BorderStyle::bs_Solid;
    TGraphicsColor colorAround_ = clWhite, colorField_ = clWhite, colorLegend_ = clWhite;
    bool xCursorOn_ = false;
    double xCursorVal_ = 0;
    StageCounts runs_;
    QSize sizeSeen_;
    PlotMouseGesture gesture_;
    // The last drawing while a band is shown: moves repaint it with the band on top.
    QImage bandBase_;
    QCursor ownCursor_;
};

}  // namespace kx
