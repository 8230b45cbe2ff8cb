/*
 * Draws an XY plot widget with captions, four axes, a grid, data series, markers and a legend, and
 * handles mouse zoom and pan. Drawing is split into three cached stages (layout, frame and field)
 * whose valid flags are cleared by InvalidateStages and set again by CalcLayout, DrawFrame and
 * DrawField. paintEvent calls Paint, which either redraws only the stale stages into a memory
 * image and copies it to the screen, or draws everything straight onto the screen. Each drawing
 * method uses canvas_, which PlotCanvasScope sets only for the length of a paint or export. Series
 * and markers register themselves through AddSeries and AddMarker and are held as QPointer lists,
 * and mouse events go through gesture_, whose actions ApplyGesture turns into band drawing,
 * panning and zooming.
 */
#include "results/plot/XYPlot.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/DrawnText.h"
#include "results/plot/DataSeries.h"
#include "results/plot/GdiPainter.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxApplication.h"

namespace kx {

// ---- Tsp_PlotMarker ----

Tsp_PlotMarker::Tsp_PlotMarker(QObject* Owner) : QObject(Owner) {}

// Leaves the list of its current drawing stage while plot_ still points to a plot; DetachPlot,
// called from the plot's destructor, has already cleared plot_ by then, so no call reaches a plot
// that is going away.
Tsp_PlotMarker::~Tsp_PlotMarker()
{
    if (Tsp_XYPlot* p = plot_.data()) p->RemoveMarker(this, whenDraw_);
}

// The marker leaves the old plot before plot_ changes, because RemoveMarker needs the old plot and
// the list picked by whenDraw_. It then caches the new plot's axis objects. Passing the current
// plot returns early, so the marker is never added twice and no stage is invalidated.
void Tsp_PlotMarker::SetPlot(Tsp_XYPlot* Value)
{
    if (Value == plot_.data()) return;
    if (plot_) plot_->RemoveMarker(this, whenDraw_);
    plot_ = Value;
    if (!Value) {
        xAxisObj_ = yAxisObj_ = nullptr;
        return;
    }
    xAxisObj_ = &Value->AxisAt(xAxis_);
    yAxisObj_ = &Value->AxisAt(yAxis_);
    Value->AddMarker(this, whenDraw_);
}

// Clears the links without calling RemoveMarker, so a plot in its destructor is never called back.
void Tsp_PlotMarker::DetachPlot()
{
    plot_ = nullptr;
    xAxisObj_ = yAxisObj_ = nullptr;
}

// The cached axis object is refreshed only while attached; when unattached, SetPlot fills it in
// later from xAxis_.
void Tsp_PlotMarker::SetXAxis(Tsp_WhichAxis v)
{
    if (v == xAxis_) return;
    xAxis_ = v;
    if (plot_) xAxisObj_ = &plot_->AxisAt(v);
    Changed();
}

// Same as SetXAxis, for the vertical axis.
void Tsp_PlotMarker::SetYAxis(Tsp_WhichAxis v)
{
    if (v == yAxis_) return;
    yAxis_ = v;
    if (plot_) yAxisObj_ = &plot_->AxisAt(v);
    Changed();
}

// RemoveMarker must run before whenDraw_ changes, since whenDraw_ picks the list to search.
// AddMarker and RemoveMarker already invalidate the field when the marker is visible, so Changed
// is not called here.
void Tsp_PlotMarker::SetWhenDraw(Tsp_WhenDrawMarker v)
{
    if (v == whenDraw_) return;
    if (plot_) plot_->RemoveMarker(this, whenDraw_);
    whenDraw_ = v;
    if (plot_) plot_->AddMarker(this, whenDraw_);
}

void Tsp_PlotMarker::SetVisible(bool v)
{
    if (v == visible_) return;
    visible_ = v;
    Changed();
}

// Only the field stage is cleared, because markers are drawn in DrawField. No repaint is requested
// here.
void Tsp_PlotMarker::Changed()
{
    if (plot_) plot_->InvalidateStages(false, false, true);
}

// ---- Tsp_MemBitmap ----

void Tsp_MemBitmap::Resize(int W, int H, qreal Ratio)
{
    // The logical size is kept, and the image gets device pixels. For example, 200x100 at Ratio
    // 1.5 gives a 300x150 image with a device pixel ratio of 1.5, so painters still use logical
    // coordinates. The image is reset first, so a zero, negative or failed size leaves a null
    // image.
    w_ = W;
    h_ = H;
    image_ = QImage();
    if (W <= 0 || H <= 0) return;
    image_ = QImage(qRound(W * Ratio), qRound(H * Ratio), QImage::Format_RGB32);
    if (!image_.isNull()) image_.setDevicePixelRatio(Ratio);
}

// ---- helpers ----

// The drawing canvas for the lifetime of the scope; the previous one comes back on every path.
class PlotCanvasScope {
public:
    // Keeps the previous canvas_ so that nested scopes restore it in turn. Copying is deleted so
    // the restore happens exactly once.
    PlotCanvasScope(Tsp_XYPlot& Plot, GdiPainter& Canvas) : plot_(Plot), previous_(Plot.canvas_)
    {
        plot_.canvas_ = &Canvas;
    }
    ~PlotCanvasScope() { plot_.canvas_ = previous_; }
    PlotCanvasScope(const PlotCanvasScope&) = delete;
    PlotCanvasScope& operator=(const PlotCanvasScope&) = delete;

private:
    Tsp_XYPlot& plot_;
    GdiPainter* previous_;
};

namespace {

// Text sizes of the axis numbers and their exponents, and the sink that paints what an axis lays out.
class AxisCanvas final : public AxisTextMetrics, public AxisDrawSink {
public:
    // Font metrics are built once from the two fonts. The canvas and font references must outlive
    // the object, so it is created inside DrawAxes and used only there.
    AxisCanvas(GdiPainter& Canvas, const TKxFont& Numbers, const TKxFont& Exponent)
        : c_(Canvas), numbers_(Numbers), exponent_(Exponent), mn_(PlotQFont(Numbers)), me_(PlotQFont(Exponent))
    {
    }
    // Converts the UTF-8 view to a QString for measuring. The height ignores the text and depends
    // only on the font.
    int TextWidth(AxisFontRole font, std::string_view text) const override
    {
        return Metrics(font).horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    int TextHeight(AxisFontRole font, std::string_view) const override { return Metrics(font).height(); }
    void Line(int x1, int y1, int x2, int y2) override
    {
        c_.MoveTo(x1, y1);
        c_.LineTo(x2, y2);
    }
    // Sets the canvas font for each text, because an axis may alternate between numbers and
    // exponents.
    void Text(int x, int y, AxisFontRole font, const std::string& text) override
    {
        c_.SetFont(font == AxisFontRole::Numbers ? numbers_ : exponent_);
        c_.TextOut(x, y, text);
    }

private:
    const QFontMetrics& Metrics(AxisFontRole f) const { return f == AxisFontRole::Numbers ? mn_ : me_; }
    GdiPainter& c_;
    const TKxFont& numbers_;
    const TKxFont& exponent_;
    QFontMetrics mn_, me_;
};

// Line height of a plot font, used for the caption and axis text heights in metrics_.
int TextHeightOf(const TKxFont& f) { return QFontMetrics(PlotQFont(f)).height(); }

// Builds a font at a fixed 96 pixels per inch, in black, with draft quality and variable pitch.
TKxFont MakeDefaultFont(const char* name, int32_t size, int32_t height, uint8_t style)
{
    TKxFont f;
    f.Name = QString::fromLatin1(name);
    f.Size = size;
    f.Height = height;
    f.PixelsPerInch = 96;
    f.Style = style;
    f.Pitch = TFontPitch::fpVariable;
    f.Quality = TFontQuality::fqDraft;
    f.CharSet = 0;
    f.Orientation = 0;
    f.Color = clBlack;
    return f;
}

}  // namespace

// ---- Tsp_XYPlot ----

Tsp_XYPlot::Tsp_XYPlot(QWidget* Parent)
    : QWidget(Parent), bottom_(0, this), left_(1, this), right_(57, this), top_(56, this)
{
    // The widget paints all of its own pixels, so Qt skips erasing the background first. The major
    // grid starts shown on the left and bottom axes and the minor grid hidden. All three stages
    // start stale.
    setAttribute(Qt::WA_OpaquePaintEvent);
    left_.GridAttr().SetVisible(true);
    bottom_.GridAttr().SetVisible(true);
    left_.GridAttrMinor().SetVisible(false);
    bottom_.GridAttrMinor().SetVisible(false);
    resize(180, 120);
    InvalidateStages(true, true, true);
}

Tsp_XYPlot::~Tsp_XYPlot()
{
    // Series and markers forget this plot before it goes; no call reaches it from their destructors.
    for (const QPointer<Tsp_DataSeries>& s : series_)
        if (s) s->DetachPlot();
    // Also reaches child series that are no longer in series_.
    for (Tsp_DataSeries* s : findChildren<Tsp_DataSeries*>()) s->DetachPlot();
    for (auto& list : markers_)
        for (const QPointer<Tsp_PlotMarker>& m : list)
            if (m) m->DetachPlot();
    // Also reaches child markers that are in neither list.
    for (Tsp_PlotMarker* m : findChildren<Tsp_PlotMarker*>()) m->DetachPlot();
}

// dsLeft and any value outside the four enumerators map to the left axis.
Tsp_Axis& Tsp_XYPlot::AxisAt(Tsp_WhichAxis p)
{
    switch (p) {
    case Tsp_WhichAxis::dsBottom: return bottom_;
    case Tsp_WhichAxis::dsTop: return top_;
    case Tsp_WhichAxis::dsRight: return right_;
    case Tsp_WhichAxis::dsLeft: break;
    }
    return left_;
}

// Guards against assigning an axis to itself.
void Tsp_XYPlot::SetAxis(Tsp_Axis& Own, const Tsp_Axis& Source)
{
    if (&Own == &Source) return;
    Own.Assign(Source);
}

// Throws for an index outside 0..count-1. An entry whose series has been destroyed gives null.
Tsp_DataSeries* Tsp_XYPlot::GetSeries(int Index) const
{
    if (Index < 0 || Index >= GetSeriesCount()) throw std::out_of_range("List index out of bounds");
    return series_[static_cast<std::size_t>(Index)].data();
}

// A series already in the list is not added again. An inactive series is added without autoscaling
// or invalidating.
void Tsp_XYPlot::AddSeries(Tsp_DataSeries* DS)
{
    if (DS == nullptr) return;
    if (std::find(series_.begin(), series_.end(), DS) == series_.end()) series_.emplace_back(DS);
    if (DS->Active()) SeriesChanged(DS);
}

// Also drops entries whose series has been destroyed.
void Tsp_XYPlot::RemoveSeries(Tsp_DataSeries* DS)
{
    std::erase_if(series_, [DS](const QPointer<Tsp_DataSeries>& s) { return s.data() == DS || s.isNull(); });
}

// Index 0 of markers_ is drawn before the series and index 1 after them, in DrawField. A hidden
// marker is added without invalidating.
void Tsp_XYPlot::AddMarker(Tsp_PlotMarker* M, Tsp_WhenDrawMarker WhenDraw)
{
    if (M == nullptr) return;
    auto& list = markers_[static_cast<std::size_t>(WhenDraw)];
    if (std::find(list.begin(), list.end(), M) == list.end()) list.emplace_back(M);
    if (M->Visible()) InvalidateStages(false, false, true);
}

// Also drops entries whose marker has been destroyed. A null M only prunes the list.
void Tsp_XYPlot::RemoveMarker(Tsp_PlotMarker* M, Tsp_WhenDrawMarker WhenDraw)
{
    auto& list = markers_[static_cast<std::size_t>(WhenDraw)];
    std::erase_if(list, [M](const QPointer<Tsp_PlotMarker>& m) { return m.data() == M || m.isNull(); });
    if (M != nullptr && M->Visible()) InvalidateStages(false, false, true);
}

// An active series may change the range of its axes. When either axis rescales, layout and frame
// are cleared as well, since tick labels and margins depend on the range. The field stage is
// cleared in every case.
void Tsp_XYPlot::SeriesChanged(Tsp_DataSeries* DS)
{
    if (DS == nullptr) return;
    if (DS->Active()) {
        const bool x = AutoScaleAxis(AxisAt(DS->XAxis()));
        const bool y = AutoScaleAxis(AxisAt(DS->YAxis()));
        if (x || y) InvalidateStages(true, true, false);
    }
    InvalidateStages(false, false, true);
}

// With KeepFixedAxes set, an axis without AutoScale is left alone. Only live series are passed to
// the scaler, which returns whether the axis changed.
bool Tsp_XYPlot::AutoScaleAxis(Tsp_Axis& Axis)
{
    if (KeepFixedAxes && !Axis.AutoScale()) return false;
    SeriesListView view;
    for (const QPointer<Tsp_DataSeries>& s : series_)
        if (s) view.push_back(s.data());
    return kx::AutoScaleAxis(view, PlotAxes{&bottom_, &top_, &left_, &right_}, Axis);
}

// Only clears flags and never schedules a repaint. Callers that need the screen updated call
// update(), as Invalidate does.
void Tsp_XYPlot::InvalidateStages(bool Layout, bool Frame, bool Field)
{
    if (Layout) layoutValid_ = false;
    if (Frame) frameValid_ = false;
    if (Field) fieldValid_ = false;
}

// Lets a handler rewrite the label text in LS. Without a handler the label stays as the axis made
// it.
void Tsp_XYPlot::GetTickLabel(Tsp_Axis& Sender, int32_t LabelNum, double LabelVal, std::string& LS)
{
    if (OnGetTickLabel) OnGetTickLabel(Sender, LabelNum, LabelVal, LS);
}

// ---- properties ----

void Tsp_XYPlot::SetCaptionVisible(bool v) { SetStaged(captionVisible_, v, true, true, true); }

void Tsp_XYPlot::SetCaption2Visible(bool v) { SetStaged(caption2Visible_, v, true, true, true); }

// The legend is drawn inside DrawField, so only the field stage is cleared.
void Tsp_XYPlot::SetLegendLocation(TLegendLocation v) { SetStaged(legendLocation_, v, false, false, true); }

// An ordinal that ToLegendLocation does not accept is ignored.
void Tsp_XYPlot::SetLegendLocationOrdinal(int64_t v)
{
    if (const auto l = ToLegendLocation(v)) SetLegendLocation(*l);
}

void Tsp_XYPlot::SetLegendVisible(bool v) { SetStaged(legendVisible_, v, false, false, true); }

void Tsp_XYPlot::SetTitlesMargin(int v) { SetStaged(titlesMargin_, v, true, true, true); }

// Only colour, character set, height, name, pitch, size and style are compared before copying, so
// a font that differs in any other field is not stored. Stages are cleared even when nothing
// changed. Index 4 clears only the field stage; every other index also clears layout and frame,
// since their text heights feed the layout.
void Tsp_XYPlot::SetPlotFont(int Index, const TKxFont& v)
{
    TKxFont& f = fonts_[static_cast<std::size_t>(Index)];
    const bool differs = f.Color != v.Color || f.CharSet != v.CharSet || f.Height != v.Height || f.Name != v.Name ||
                         f.Pitch != v.Pitch || f.Size != v.Size || f.Style != v.Style;
    if (differs) f = v;
    if (Index == 4)
        InvalidateStages(false, false, true);
    else
        InvalidateStages(true, true, true);
}

// Indexes 0 to 3 have their own defaults; any other index, including 4, gets the Courier New font.
TKxFont Tsp_XYPlot::DefaultFont(int Index)
{
    switch (Index) {
    case 0: return MakeDefaultFont("Times New Roman", 26, -35, fsBold);
    case 1: return MakeDefaultFont("Arial", 16, -21, fsItalic);
    case 2: return MakeDefaultFont("Arial", 16, -21, fsBold);
    case 3: return MakeDefaultFont("Arial", 16, -21, 0);
    default: break;
    }
    return MakeDefaultFont("Courier New", 12, -16, 0);
}

// Resets the five font slots 0..4.
void Tsp_XYPlot::ResetFonts()
{
    for (int i = 0; i < 5; ++i) fonts_[static_cast<std::size_t>(i)] = DefaultFont(i);
    InvalidateStages(true, true, true);
}

// Invalid ordinals are ignored. Zoom and Pan only steer gestures, so no stage is cleared.
void Tsp_XYPlot::SetZoomOrdinal(int64_t v)
{
    if (const auto z = ToZpDirections(v)) Zoom = *z;
}

void Tsp_XYPlot::SetPanOrdinal(int64_t v)
{
    if (const auto z = ToZpDirections(v)) Pan = *z;
}

// The border is drawn with the next paint: a widget draws only inside its paint event.
void Tsp_XYPlot::SetBorderStyle(Tsp_BorderStyle v)
{
    // Stages are cleared only with a buffer; without one, DrawAll redraws frame and field on every
    // paint anyway.
    if (v == borderStyle_) return;
    borderStyle_ = v;
    if (buffer_) InvalidateStages(false, true, true);
}

void Tsp_XYPlot::SetBorderStyleOrdinal(int64_t v)
{
    if (const auto s = ToBorderStyle(v)) SetBorderStyle(*s);
}

void Tsp_XYPlot::SetBorderStyleInner(Tsp_BorderStyle v)
{
    if (v == borderStyleInner_) return;
    borderStyleInner_ = v;
    if (buffer_) InvalidateStages(false, true, true);
}

void Tsp_XYPlot::SetBorderStyleInnerOrdinal(int64_t v)
{
    if (const auto s = ToBorderStyle(v)) SetBorderStyleInner(*s);
}

// The surrounding colour is painted by DrawFrame, so only the frame stage is cleared. The field
// and legend colours belong to DrawField.
void Tsp_XYPlot::SetColorAround(TGraphicsColor v) { SetStaged(colorAround_, v, false, true, false); }

void Tsp_XYPlot::SetColorField(TGraphicsColor v) { SetStaged(colorField_, v, false, false, true); }

void Tsp_XYPlot::SetColorLegendBkgrd(TGraphicsColor v) { SetStaged(colorLegend_, v, false, false, true); }

// A new buffer has the widget's current size and device pixel ratio but no content yet, so every
// stage must be drawn again.
void Tsp_XYPlot::SetBufferedDisplay(bool v)
{
    if (v == BufferedDisplay()) return;
    if (v)
        buffer_ = std::make_unique<Tsp_MemBitmap>(width(), height(), devicePixelRatioF());
    else
        buffer_.reset();
    InvalidateStages(true, true, true);
}

// The cursor is drawn onto the screen after the image is copied, so toggling it needs only a
// repaint and no stage invalidation.
void Tsp_XYPlot::SetXCursorOn(bool v)
{
    if (v == xCursorOn_) return;
    xCursorOn_ = v;
    update();
}

// Moving the cursor repaints only while it is shown.
void Tsp_XYPlot::SetXCursorVal(double v)
{
    xCursorVal_ = v;
    if (xCursorOn_) update();
}

// The cursor value is mapped to a pixel through the bottom axis only.
int Tsp_XYPlot::CursorPixel() const { return bottom_.ValueToPixel(xCursorVal_); }

// ---- events ----

void Tsp_XYPlot::DoDrawEnd()
{
    if (OnDrawEnd) OnDrawEnd(*this);
}

void Tsp_XYPlot::DoFieldDraw()
{
    if (OnFieldDraw) OnFieldDraw(*this);
}

// With no handler the list is emptied, which makes DrawLegend list the active series instead.
void Tsp_XYPlot::GetLegendStrings()
{
    if (OnGetLegendStrings)
        OnGetLegendStrings(LegendStrings);
    else
        LegendStrings.clear();
}

void Tsp_XYPlot::RunPreDraw()
{
    if (PreDraw) PreDraw();
}

void Tsp_XYPlot::paintEvent(QPaintEvent*)
{
    // The QPainter on the widget is created before the try block and ends when the method returns.
    const shell::PaintDepthGuard depth;
    QPainter screen(this);
    try {
        RunPreDraw();
        Paint(screen);
    } catch (...) {
        // Nothing leaves the paint event: the application's handler reports the error after it.
        QPointer<Tsp_XYPlot> self(this);
        // The QPointer lets the queued handler receive null if the widget is gone by the time it
        // runs.
        QMetaObject::invokeMethod(
            qApp, [self, error = std::current_exception()] { KxApplication::HandleException(self.data(), error); },
            Qt::QueuedConnection);
    }
}

void Tsp_XYPlot::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Rendering a hidden widget repeats its resize event with the same size: only a new size counts.
    if (size() == sizeSeen_) return;
    sizeSeen_ = size();
    // Clears every stage and schedules a repaint.
    Invalidate();
}

void Tsp_XYPlot::changeEvent(QEvent* Event)
{
    // MeasureFonts clears every stage.
    if (Event->type() == QEvent::FontChange) MeasureFonts();
    // A palette change matters only to the cached image; the unbuffered path repaints everything
    // anyway.
    if (Event->type() == QEvent::PaletteChange && buffer_) {
        InvalidateStages(false, true, true);
        update();
    }
    QWidget::changeEvent(Event);
}

// ---- the pipeline ----

void Tsp_XYPlot::Invalidate()
{
    InvalidateStages(true, true, true);
    update();
}

// With a buffer, only the stale stages are redrawn into the image, while DoDrawEnd and the outer
// border run on every paint. The inner block ends the canvas scope and its painter before the
// image is copied to the screen. Without a usable buffer, DrawAll paints straight onto the screen.
// The cursor is always drawn last, over either result.
void Tsp_XYPlot::Paint(QPainter& Screen)
{
    // bandBase_ is the snapshot taken when the band first showed; while the gesture state is 2 the
    // plot is not redrawn, only the band.
    if (gesture_.State() == 2 && !bandBase_.isNull()) {
        // The band over the copy of the last drawing: frame and field are not drawn again.
        Screen.drawImage(0, 0, bandBase_);
        const PlotRect b = gesture_.Band();
        QPen pen(Qt::black, 1, Qt::DotLine);
        Screen.setPen(pen);
        Screen.setBrush(Qt::NoBrush);
        // NotDestination inverts the pixels under the dotted outline, so the band shows on any
        // background. SourceOver is restored after the outline.
        Screen.setCompositionMode(QPainter::RasterOp_NotDestination);
        // Five points close the rectangle back at its first corner.
        const QPoint corners[] = {{b.Left, b.Top}, {b.Right, b.Top}, {b.Right, b.Bottom}, {b.Left, b.Bottom},
                                  {b.Left, b.Top}};
        Screen.drawPolyline(corners, 5);
        Screen.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    }
    // drawW_ and drawH_ are the sizes every drawing step uses. DrawToCanvas sets them to other
    // values for an export.
    drawW_ = width();
    drawH_ = height();
    if (buffer_) {
        // A missing image or a new widget size makes the buffer resize, and every stage must then
        // be redrawn into the new image.
        if (!buffer_->Valid() || buffer_->Width() != width() || buffer_->Height() != height()) {
            buffer_->Resize(width(), height(), devicePixelRatioF());
            InvalidateStages(true, true, true);
        }
    }
    if (buffer_ && buffer_->Valid()) {
        {
            GdiPainter canvas(&buffer_->Canvas());
            const PlotCanvasScope scope(*this, canvas);
            if (!layoutValid_) CalcLayout();
            if (!frameValid_) DrawFrame();
            if (!fieldValid_) DrawField();
            DoDrawEnd();
            DrawOuterBorder();
        }
        Screen.drawImage(0, 0, buffer_->Canvas());
    } else {
        GdiPainter canvas(Screen);
        const PlotCanvasScope scope(*this, canvas);
        DrawAll();
    }
    DrawCursor(Screen);
}

// The line is drawn only strictly inside the field's left and right edges. It runs from Top+1 to
// Bottom-1 with a pmNot pen, so it inverts whatever lies under it.
void Tsp_XYPlot::DrawCursor(QPainter& Target)
{
    if (!xCursorOn_) return;
    const int px = CursorPixel();
    const PlotRect& f = fieldRect_;
    if (!(f.Left < px && px < f.Right)) return;
    GdiPainter c(Target);
    c.SetPen(clBlack, TPenStyle::psSolid, 1, TPenMode::pmNot);
    c.MoveTo(px, f.Top + 1);
    c.LineTo(px, f.Bottom - 1);
}

// Layout is recomputed only when stale, while frame and field are always redrawn. Here the border
// comes before DoDrawEnd, the reverse of the buffered path in Paint.
void Tsp_XYPlot::DrawAll()
{
    if (!layoutValid_) CalcLayout();
    DrawFrame();
    DrawField();
    DrawOuterBorder();
    DoDrawEnd();
}

// Sizes of 9 pixels or less draw nothing. DrawAll marks frame and field valid even though the
// buffer was not touched, so the saved flags are put back afterwards. An export at another size,
// for example 800x600 from a 400x300 widget, leaves the layout invalid so the next paint lays out
// for 400x300 again. On an exception the sizes are reset and the layout marked stale before
// rethrowing, and the scope puts the canvas back.
void Tsp_XYPlot::DrawToCanvas(QPaintDevice* Device, int W, int H)
{
    if (Device == nullptr || W <= 9 || H <= 9) return;
    const bool frame = frameValid_, field = fieldValid_;
    const bool sameSize = W == width() && H == height();
    GdiPainter canvas(Device);
    const PlotCanvasScope scope(*this, canvas);
    drawW_ = W;
    drawH_ = H;
    try {
        DrawAll();
    } catch (...) {
        layoutValid_ = false;
        drawW_ = width();
        drawH_ = height();
        throw;
    }
    drawW_ = width();
    drawH_ = height();
    // The control's own image (the buffer) was not drawn: its stages stay as they were, and a layout for
    // another size does not hold for it.
    frameValid_ = frame;
    fieldValid_ = field;
    if (!sameSize) layoutValid_ = false;
}

// ---- zoom and pan ----

void Tsp_XYPlot::SaveAxesRanges()
{
    // Ranges are saved only when not all four axes already hold a saved range. In a row of zooms
    // and pans, the first one keeps the ranges from before them, and RestoreAxesRanges returns to
    // those.
    Tsp_Axis* axes[] = {&bottom_, &left_, &right_, &top_};
    if (std::all_of(std::begin(axes), std::end(axes), [](Tsp_Axis* a) { return a->HasSavedRange(); })) return;
    for (Tsp_Axis* a : axes) a->SaveMinMax();
}

// Does nothing unless all four axes hold a saved range. Restoring changes the ranges, so
// calculated curves and every stage are renewed.
void Tsp_XYPlot::RestoreAxesRanges()
{
    Tsp_Axis* axes[] = {&bottom_, &left_, &right_, &top_};
    if (!std::all_of(std::begin(axes), std::end(axes), [](Tsp_Axis* a) { return a->HasSavedRange(); })) return;
    for (Tsp_Axis* a : axes) a->RestoreMinMax();
    RangesChanged();
    InvalidateStages(true, true, true);
}

void Tsp_XYPlot::RangesChanged()
{
    // The calculated curves and bands span the visible range: a new range needs them anew.
    if (!AllowCalcdCurve) return;
    for (const auto& s : series_) {
        s->SetCalcdCurveRecalc(true);
        s->SetConfidenceBandRecalc(true);
    }
}

// Either drag direction gives the same range, because the two values are ordered into min and max.
// OnAxisZoom may change mn and mx or veto the zoom. A log axis receives SgrLog10 of both values.
void Tsp_XYPlot::ZoomAxis(Tsp_Axis& A, int Pa, int Pb)
{
    const double va = A.PixelToValue(Pa), vb = A.PixelToValue(Pb);
    double mn = std::min(va, vb), mx = std::max(va, vb);
    bool canZoom = true;
    if (OnAxisZoom) OnAxisZoom(A, mn, mx, canZoom);
    if (!canZoom) return;
    if (A.ScaleLog())
        A.SetMinMax(SgrLog10(mn), SgrLog10(mx));
    else
        A.SetMinMax(mn, mx);
}

// A band of 2 pixels or less in width or height, such as a plain click, is ignored. The bottom and
// top axes share the band's horizontal pixels, and the left and right axes share its vertical
// pixels. The vertical order given does not matter, since ZoomAxis orders the values.
void Tsp_XYPlot::ZoomToRect(const PlotRect& R, Tsp_zpDirections D)
{
    const int w = R.Right - R.Left, h = R.Bottom - R.Top;
    if (D == Tsp_zpDirections::zpdNone || w <= 2 || h <= 2) return;
    SaveAxesRanges();
    const bool both = D == Tsp_zpDirections::zpdBoth;
    if (both || D == Tsp_zpDirections::zpdHorizontal) {
        ZoomAxis(bottom_, R.Left, R.Right);
        ZoomAxis(top_, R.Left, R.Right);
    }
    if (both || D == Tsp_zpDirections::zpdVertical) {
        ZoomAxis(left_, R.Bottom, R.Top);
        ZoomAxis(right_, R.Bottom, R.Top);
    }
    RangesChanged();
    InvalidateStages(true, true, true);
}

// Shifts both paired axes by the same pixel delta. Layout is not recomputed after a pan; only
// frame and field are cleared. Panning in both directions calls RangesChanged twice.
void Tsp_XYPlot::PanBy(int X0, int Y0, int X1, int Y1, Tsp_zpDirections D)
{
    SaveAxesRanges();
    const bool both = D == Tsp_zpDirections::zpdBoth;
    if (X1 != X0 && (both || D == Tsp_zpDirections::zpdHorizontal)) {
        bottom_.ShiftPixels(X1 - X0);
        top_.ShiftPixels(X1 - X0);
        RangesChanged();
        InvalidateStages(false, true, true);
    }
    if (Y1 != Y0 && (both || D == Tsp_zpDirections::zpdVertical)) {
        left_.ShiftPixels(Y1 - Y0);
        right_.ShiftPixels(Y1 - Y0);
        RangesChanged();
        InvalidateStages(false, true, true);
    }
}

// Cursor codes are negated table indexes. For example, -3 gives shapes[3], the cross cursor. Zero
// gives the arrow, and any positive code or code past the table's end also falls back to the
// arrow.
Qt::CursorShape Tsp_XYPlot::CursorShapeOf(int32_t Cursor)
{
    static const Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,     Qt::BlankCursor,   Qt::ArrowCursor,      Qt::CrossCursor,   Qt::IBeamCursor,
        Qt::SizeAllCursor,   Qt::SizeBDiagCursor, Qt::SizeVerCursor,  Qt::SizeFDiagCursor, Qt::SizeHorCursor,
        Qt::UpArrowCursor,   Qt::WaitCursor,    Qt::DragMoveCursor,   Qt::ForbiddenCursor, Qt::SplitVCursor,
        Qt::SplitHCursor,    Qt::DragCopyCursor, Qt::WaitCursor,      Qt::ForbiddenCursor, Qt::BusyCursor,
        Qt::WhatsThisCursor, Qt::PointingHandCursor, Qt::SizeAllCursor};
    const int32_t i = -Cursor;
    return i >= 0 && i < int32_t(std::size(shapes)) ? shapes[i] : Qt::ArrowCursor;
}

namespace {

// The gesture key bits of Shift, Ctrl, Alt and Meta; the keypad modifier and the rest do not count.
uint32_t GestureKeys(Qt::KeyboardModifiers m)
{
    return (m.testFlag(Qt::ShiftModifier) ? GestureShift : 0u) | (m.testFlag(Qt::ControlModifier) ? GestureCtrl : 0u) |
           (m.testFlag(Qt::AltModifier) ? GestureAlt : 0u) | (m.testFlag(Qt::MetaModifier) ? GestureMeta : 0u);
}

}  // namespace

// Rebuilt on each mouse event, so changes to the key masks or to Zoom and Pan take effect on the
// next event.
PlotMouseGesture::Settings Tsp_XYPlot::GestureSettings() const
{
    return {GestureKeys(zoomShiftKeys_), GestureKeys(panShiftKeys_), Zoom, Pan};
}

// The begin actions save the current cursor in ownCursor_ before replacing it. ShowBand renders a
// snapshot that Paint shows under the band. Restore, Zoom and End fall through to clearing the
// snapshot, restoring the saved cursor and repainting. None and BeginZoom change nothing.
void Tsp_XYPlot::ApplyGesture(PlotMouseGesture::Action A)
{
    using Action = PlotMouseGesture::Action;
    const PlotMouseGesture& g = gesture_;
    switch (A) {
        case Action::None:
        case Action::BeginZoom: return;
        case Action::BeginPan:
            ownCursor_ = cursor();
            setCursor(CursorShapeOf(PanCursor));
            return;
        case Action::ShowBand:
            ownCursor_ = cursor();
            setCursor(Qt::CrossCursor);
            bandBase_ = RenderToImage();
            update();
            return;
        case Action::MoveBand: update(); return;
        case Action::Pan:
            PanBy(g.X0(), g.Y0(), g.X1(), g.Y1(), Pan);
            update();
            return;
        case Action::Restore: RestoreAxesRanges(); break;
        case Action::Zoom: ZoomToRect(g.Band(), Zoom); break;
        case Action::End: break;
    }
    bandBase_ = QImage();
    setCursor(ownCursor_);
    update();
}

void Tsp_XYPlot::mousePressEvent(QMouseEvent* Event)
{
    // True only when the left button alone is pressed. The field rectangle goes to the gesture so
    // it can check where the press lands.
    const bool leftOnly = Event->button() == Qt::LeftButton && Event->buttons() == Qt::LeftButton;
    const QPoint p = Event->position().toPoint();
    ApplyGesture(gesture_.Down(leftOnly, GestureKeys(Event->modifiers()), GestureSettings(), p.x(), p.y(), fieldRect_));
    // The user handler runs after the gesture has been applied.
    if (OnMouseDown) OnMouseDown(*this, *Event);
}

void Tsp_XYPlot::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint p = Event->position().toPoint();
    ApplyGesture(gesture_.Move(p.x(), p.y(), GestureSettings(), fieldRect_));
    if (OnMouseMove) OnMouseMove(*this, *Event);
}

void Tsp_XYPlot::mouseReleaseEvent(QMouseEvent* Event)
{
    ApplyGesture(gesture_.Up());
    if (OnMouseUp) OnMouseUp(*this, *Event);
}

// The image is at least 1x1 and starts white. Because DrawToCanvas draws nothing at 9 pixels or
// less, a tiny widget gives a plain white image. The cursor is added when shown, as on screen.
QImage Tsp_XYPlot::RenderToImage()
{
    const shell::PaintDepthGuard depth;
    QImage image(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    RunPreDraw();
    DrawToCanvas(&image, width(), height());
    if (xCursorOn_) {
        QPainter p(&image);
        DrawCursor(p);
    }
    return image;
}

void Tsp_XYPlot::CopyToClipboard()
{
    QGuiApplication::clipboard()->setImage(RenderToImage());
}

// The exponent font uses the absolute height of the axis-number font. ANw is the width of "M" in
// that font. The titles margin set here is replaced by CalcLayout's result. This clears every
// stage, so CalcLayout must call it before setting layoutValid_.
void Tsp_XYPlot::MeasureFonts()
{
    rotatedFont_ = FontAL();
    rotatedFont_.Orientation = 900;
    exponentFont_ = FontAN();
    exponentFont_.Height = std::abs(FontAN().Height);
    metrics_.C1h = TextHeightOf(FontC1());
    metrics_.C2h = TextHeightOf(FontC2());
    metrics_.ALh = TextHeightOf(FontAL());
    metrics_.ANh = TextHeightOf(FontAN());
    metrics_.ANw = QFontMetrics(PlotQFont(FontAN())).horizontalAdvance(QStringLiteral("M"));
    SetTitlesMargin(metrics_.C1h + metrics_.C2h);
    MeasureAxisMargins(PlotAxes{&bottom_, &top_, &left_, &right_}, metrics_);
    InvalidateStages(true, true, true);
}

// A caption takes space only when it is non-empty and visible. A new layout moves the field, so
// frame and field must both be redrawn.
void Tsp_XYPlot::CalcLayout()
{
    ++runs_.Layout;
    MeasureFonts();
    const PlotLayoutResult r =
        CalcPlotLayout(PlotAxes{&bottom_, &top_, &left_, &right_}, metrics_, drawW_, drawH_,
                       !caption_.empty() && captionVisible_, !caption2_.empty() && caption2Visible_);
    SetTitlesMargin(r.TitlesMargin);
    fieldRect_ = r.Field;
    layoutValid_ = true;
    frameValid_ = false;
    fieldValid_ = false;
}

void Tsp_XYPlot::DrawOuterBorder() { DrawBorder({0, 0, drawW_, drawH_}, borderStyle_); }

// Paints only the four strips around the field in the surrounding colour and leaves the field
// itself untouched. These are the full-width bands above and below it, and the left and right
// bands between its top and bottom. The outer border, captions and axes are then drawn over them.
void Tsp_XYPlot::DrawFrame()
{
    ++runs_.Frame;
    GdiPainter& c = *canvas_;
    const PlotRect& f = fieldRect_;
    const int W = drawW_, H = drawH_;
    c.SetBrush(colorAround_, TBrushStyle::bsSolid);
    c.FillRect(0, 0, W, f.Top);
    c.FillRect(0, f.Bottom, W, H);
    c.FillRect(0, f.Top, f.Left, f.Bottom);
    c.FillRect(f.Right, f.Top, W, f.Bottom);
    DrawOuterBorder();
    DrawCaptions();
    DrawAxes();
    frameValid_ = true;
}

// Each caption is centred over the field. For example, a field from 50 to 450 and a text 100 wide
// start at x=200. The second caption sits below the first when the first is drawn, and at y=3
// otherwise. The font is left as FontC1 at the end.
void Tsp_XYPlot::DrawCaptions()
{
    GdiPainter& c = *canvas_;
    const PlotRect& f = fieldRect_;
    c.SetFont(FontC1());
    int y2 = 3;
    // The titles come from the data set's title and subtitle, which a file may make of any length.
    if (!caption_.empty() && captionVisible_) {
        const std::string s = DrawnText(caption_);
        c.SetBrush(colorAround_, TBrushStyle::bsClear);
        c.TextOut((f.Right + f.Left - c.TextWidth(s)) / 2, 3, s);
        y2 = metrics_.C1h + 3;
    }
    if (!caption2_.empty() && caption2Visible_) {
        const std::string s = DrawnText(caption2_);
        c.SetFont(FontC2());
        c.SetBrush(colorAround_, TBrushStyle::bsClear);
        c.TextOut((f.Right + f.Left - c.TextWidth(s)) / 2, y2, s);
    }
    c.SetFont(FontC1());
}

// Axes draw their lines and numbers through AxisCanvas. The bottom caption sits its margin above
// the bottom edge, and the top caption sits its margin above the field. The side captions use the
// rotated font, with the start point half the text width below the field's vertical centre.
void Tsp_XYPlot::DrawAxes()
{
    GdiPainter& c = *canvas_;
    const PlotRect& f = fieldRect_;
    c.SetBrush(clWhite, TBrushStyle::bsClear);
    c.SetPen(clBlack, TPenStyle::psSolid, 1);
    c.SetFont(FontAN());
    AxisCanvas axisCanvas(c, FontAN(), exponentFont_);
    for (Tsp_Axis* a : {&top_, &right_, &left_, &bottom_}) a->Draw(axisCanvas, axisCanvas);

    c.SetFont(FontAL());
    if (bottom_.CaptionVisible()) {
        const std::string s = AxisCaptionText(bottom_);
        c.TextOut((f.Left + f.Right - c.TextWidth(s)) / 2, drawH_ - bottom_.Margin(), s);
    }
    if (top_.CaptionVisible()) {
        const std::string s = AxisCaptionText(top_);
        c.TextOut((f.Left + f.Right - c.TextWidth(s)) / 2, f.Top - top_.Margin(), s);
    }
    c.SetFont(rotatedFont_);
    if (left_.CaptionVisible()) {
        const std::string s = AxisCaptionText(left_);
        c.TextOut(3, (f.Bottom + f.Top + c.TextWidth(s)) / 2, s);
    }
    if (right_.CaptionVisible()) {
        const std::string s = AxisCaptionText(right_);
        c.TextOut(drawW_ - right_.Margin(), (f.Bottom + f.Top + c.TextWidth(s)) / 2, s);
    }
    c.SetFont(FontAN());
}

// Drawing is clipped to the field, and ClipBack restores the clip on every exit, including
// exceptions from callbacks. The fill extends one pixel past Right and Bottom, and a clNone field
// colour leaves the background unfilled. With an inner border, the grid is drawn first and the
// border over it. With bs_None, the border's background-coloured rectangles come first so they do
// not cover the grid. The lists are copied before iterating, so a Draw call that adds or removes
// entries does not disturb the loop.
void Tsp_XYPlot::DrawField()
{
    ++runs_.Field;
    GdiPainter& c = *canvas_;
    const PlotRect& f = fieldRect_;
    c.IntersectClip(f.Left, f.Top, f.Right, f.Bottom);
    struct ClipBack {
        GdiPainter& c;
        ~ClipBack() { c.RestoreClip(); }
    } clipBack{c};
    if (colorField_ != clNone) {
        c.SetBrush(colorField_, TBrushStyle::bsSolid);
        c.FillRect(f.Left, f.Top, f.Right + 1, f.Bottom + 1);
    }
    DoFieldDraw();
    c.SetBrush(clWhite, TBrushStyle::bsClear);
    if (borderStyleInner_ != Tsp_BorderStyle::bs_None) {
        DrawGrid();
        DrawBorder(f, borderStyleInner_);
    } else {
        DrawBorder(f, borderStyleInner_);
        DrawGrid();
    }
    for (const QPointer<Tsp_PlotMarker>& m : std::vector(markers_[0]))
        if (m && m->Visible()) m->Draw();
    for (const QPointer<Tsp_DataSeries>& s : std::vector(series_))
        if (s && s->Active()) s->Draw();
    for (const QPointer<Tsp_PlotMarker>& m : std::vector(markers_[1]))
        if (m && m->Visible()) m->Draw();
    DrawLegend();
    fieldValid_ = true;
}

// Grid lines sit at each tick of an axis with a visible grid and at least one tick, and ticks
// outside the field are skipped. Left ticks give horizontal lines from Left-1 to Right+1 but
// exclude a tick at Bottom. Right ticks give horizontal lines that include Bottom. Bottom and top
// ticks give vertical lines.
void Tsp_XYPlot::DrawGrid()
{
    GdiPainter& c = *canvas_;
    const PlotRect& f = fieldRect_;
    for (Tsp_Axis* a : {&left_, &bottom_, &right_, &top_}) {
        if (!a->GridAttr().Visible() || a->TicksCount() <= 0) continue;
        const Tsp_LineAttr& g = a->GridAttr();
        c.SetPen(g.Color(), g.Style(), g.Width());
        for (int i = 0; i < a->TicksCount(); ++i) {
            const int b = a->TickPixel(i);
            auto line = [&c](int x1, int y1, int x2, int y2) {
                c.MoveTo(x1, y1);
                c.LineTo(x2, y2);
            };
            if (a == &left_) {
                if (f.Top <= b && b < f.Bottom) line(f.Left - 1, b, f.Right + 1, b);
            } else if (a == &right_) {
                if (f.Top <= b && b <= f.Bottom) line(f.Left, b, f.Right + 1, b);
            } else if (f.Left <= b && b <= f.Right) {
                line(b, f.Top, b, f.Bottom);
            }
        }
    }
}

// A rectangle starting at x=0 is the outer border and uses the surrounding colour; any other takes
// the field colour. bs_None paints three inset rectangles in that colour, covering any border
// drawn before. The solid styles paint 1 to 3 black rings, with the rest in the background colour.
void Tsp_XYPlot::DrawBorder(const PlotRect& R, Tsp_BorderStyle Style)
{
    GdiPainter& c = *canvas_;
    c.SetBrush(clWhite, TBrushStyle::bsClear);
    const TGraphicsColor back = R.Left == 0 ? colorAround_ : colorField_;
    auto rect = [&](int n, TGraphicsColor color) {
        c.SetPen(color, TPenStyle::psSolid, 1);
        c.Rectangle(R.Left + n, R.Top + n, R.Right - n, R.Bottom - n);
    };
    auto frame3d = [&](TGraphicsColor topLeft, TGraphicsColor bottomRight) {
        c.SetPen(topLeft, TPenStyle::psSolid, 1);
        c.Polyline({{R.Left, R.Bottom - 1}, {R.Left, R.Top}, {R.Right - 1, R.Top}});
        c.SetPen(bottomRight, TPenStyle::psSolid, 1);
        c.Polyline({{R.Right - 1, R.Top}, {R.Right - 1, R.Bottom - 1}, {R.Left - 1, R.Bottom - 1}});
    };
    switch (Style) {
    case Tsp_BorderStyle::bs_None:
        rect(0, back);
        rect(1, back);
        rect(2, back);
        break;
    case Tsp_BorderStyle::bs_Raised:
        frame3d(clBtnHighlight, clBtnShadow);
        rect(1, back);
        break;
    case Tsp_BorderStyle::bs_Lowered:
        frame3d(clBtnShadow, clBtnHighlight);
        rect(1, back);
        break;
    case Tsp_BorderStyle::bs_Gutter:
        c.SetPen(clBtnHighlight, TPenStyle::psSolid, 1);
        c.Rectangle(R.Left + 1, R.Top + 1, R.Right, R.Bottom);
        c.SetPen(clBtnShadow, TPenStyle::psSolid, 1);
        c.Rectangle(R.Left, R.Top, R.Right - 1, R.Bottom - 1);
        break;
    case Tsp_BorderStyle::bs_Solid:
        rect(0, clBlack);
        rect(1, back);
        rect(2, back);
        break;
    case Tsp_BorderStyle::bs_Solid2:
        rect(0, clBlack);
        rect(1, clBlack);
        rect(2, back);
        break;
    case Tsp_BorderStyle::bs_Solid3:
        rect(0, clBlack);
        rect(1, clBlack);
        rect(2, clBlack);
        break;
    case Tsp_BorderStyle::bs_FocusRect: {
        c.SetBrush(clWhite, TBrushStyle::bsSolid);
        c.SetPen(clBlack, TPenStyle::psDot, 1);
        const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
        c.Polyline({{L, T}, {Rt - 2, T}, {Rt - 2, B - 1}, {L + 1, B - 1}, {L + 1, T}});
        c.Polyline({{L + 1, T + 1}, {Rt - 1, T + 1}, {Rt - 1, B - 2}, {L, B - 2}, {L, T}});
        c.SetBrush(clWhite, TBrushStyle::bsClear);
        break;
    }
    }
}

// Without legend strings, each active series gets a sample and its text, and the width adds room
// for the sample: lh/2 + lh + 8. For example, lh = 14 gives a sample cell 22 wide. With strings,
// each line is right-aligned: a is the box's inner width, and a line ends 4 pixels before it.
// Nothing is drawn when the legend is hidden, when no series is active, or when LegendBox returns
// no box.
void Tsp_XYPlot::DrawLegend()
{
    if (!legendVisible_ || !AllowLegend) return;
    GetLegendStrings();
    GdiPainter& c = *canvas_;
    c.SetFont(FontLgnd());
    const bool seriesMode = LegendStrings.empty();
    // A series' legend is the name of its column: the lines are cut as every shown name is.
    std::vector<std::pair<Tsp_DataSeries*, std::string>> active;
    std::vector<std::string> lines;
    int w = 0, n = 0;
    if (seriesMode) {
        for (const QPointer<Tsp_DataSeries>& s : series_)
            if (s && s->Active()) {
                active.emplace_back(s.data(), DrawnText(s->Legend()));
                w = std::max(w, c.TextWidth(active.back().second));
            }
        n = static_cast<int>(active.size());
        if (n == 0) return;
    } else {
        for (const std::string& s : LegendStrings) {
            lines.push_back(DrawnText(s));
            w = std::max(w, c.TextWidth(lines.back()));
        }
        n = static_cast<int>(lines.size());
    }
    // The row height is the text height plus 2 pixels, and rows start a quarter of it below the
    // box top.
    const int lh = c.TextHeight("|") + 2;
    int a = 0;
    if (seriesMode) {
        w += lh / 2 + lh + 8;
    } else {
        w += 8;
        a = w;
    }
    const std::optional<PlotRect> box = LegendBox(legendLocation_, fieldRect_, w, n, lh);
    if (!box) return;
    c.SetBrush(colorLegend_, TBrushStyle::bsSolid);
    c.SetPen(clBlack, TPenStyle::psSolid, 1);
    c.Rectangle(box->Left, box->Top, box->Right, box->Bottom);
    DrawBorder(*box, borderStyleInner_);
    const int s = lh / 2 + lh + 1;
    PlotRect row{box->Left + 1, box->Top + 1 + lh / 4, box->Left + s + 1, box->Top + lh - 1 + lh / 4};
    c.SetFont(FontLgnd());
    if (seriesMode) {
        for (const auto& [ds, text] : active) {
            ds->DrawLegendSample(c, row);
            c.SetBrush(clWhite, TBrushStyle::bsClear);
            c.TextOut(row.Right + 2, row.Top, text);
            row.Top += lh;
            row.Bottom += lh;
        }
    } else {
        c.SetBrush(clWhite, TBrushStyle::bsClear);
        for (const std::string& str : lines) {
            c.TextOut(row.Left + a - c.TextWidth(str) - 4, row.Top, str);
            row.Top += lh;
            row.Bottom += lh;
        }
    }
}

}  // namespace kx
