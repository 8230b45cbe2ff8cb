/*
 * Wraps a QPainter behind a GDI-like drawing state. Pen, brush and font settings are kept in
 * fields and pushed to Qt by ApplyPen, ApplyBrush and SetFont. MoveTo and LineTo share a current
 * position. A stack of saved clip states lets RestoreClip undo IntersectClip calls in reverse
 * order. The painter is either owned on a device or borrowed. Line, rectangle, ellipse and polygon
 * calls switch the composition mode from the pen mode and set it back to source-over afterwards.
 */
#include "results/plot/GdiPainter.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kx {
namespace {

// The explicit length means the view needs no terminator.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

Qt::PenStyle QtPenStyle(TPenStyle s)
{
    switch (s) {
    case TPenStyle::psDash: return Qt::DashLine;
    case TPenStyle::psDot: return Qt::DotLine;
    case TPenStyle::psDashDot: return Qt::DashDotLine;
    case TPenStyle::psDashDotDot: return Qt::DashDotDotLine;
    case TPenStyle::psClear: return Qt::NoPen;
    case TPenStyle::psSolid:
    // Inside-frame and pattern pens are drawn solid.
    case TPenStyle::psinsideFrame:
    case TPenStyle::psPattern: break;
    }
    return Qt::SolidLine;
}

// The hatch names follow the lines' direction from left to right: forward diagonal lines fall (\), backward
// diagonal lines rise (/).
Qt::BrushStyle QtBrushStyle(TBrushStyle s)
{
    switch (s) {
    case TBrushStyle::bsClear: return Qt::NoBrush;
    case TBrushStyle::bsHorizontal: return Qt::HorPattern;
    case TBrushStyle::bsVertical: return Qt::VerPattern;
    case TBrushStyle::bsFDiagonal: return Qt::FDiagPattern;
    case TBrushStyle::bsBDiagonal: return Qt::BDiagPattern;
    case TBrushStyle::bsCross: return Qt::CrossPattern;
    case TBrushStyle::bsDiagCross: return Qt::DiagCrossPattern;
    case TBrushStyle::bsSolid:
    case TBrushStyle::bsImage:
    // Image and pattern brushes fill solidly in the brush color.
    case TBrushStyle::bsPattern: break;
    }
    return Qt::SolidPattern;
}

QPainter::CompositionMode QtMode(TPenMode m)
{
    switch (m) {
    case TPenMode::pmNot: return QPainter::RasterOp_NotDestination;
    case TPenMode::pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case TPenMode::pmCopy: break;
    }
    return QPainter::CompositionMode_SourceOver;
}

}  // namespace

QFont PlotQFont(const TKxFont& Font)
{
    // The copy has Size and Height cleared, so the pixel size set below is the only size. With
    // Height 0 the font's own Size applies instead.
    TKxFont sized = Font;
    sized.Size = 0;
    sized.Height = 0;
    QFont f = Font.Height == 0 ? Font.ToQFont() : sized.ToQFont();
    if (Font.Height < 0) {
        // A negative height is the character height: -12 gives pixel size 12.
        f.setPixelSize(-Font.Height);
    } else if (Font.Height > 0) {
        // A cell height: the largest pixel size whose ascent plus descent does not exceed it.
        int px = Font.Height;
        // Searches down from Height: for Height 16, if pixel size 16 has ascent plus descent 19,
        // it tries 15, 14 and so on, stopping at 1 at the latest.
        for (; px > 1; --px) {
            f.setPixelSize(px);
            const QFontMetrics m(f);
            if (m.ascent() + m.descent() <= Font.Height) break;
        }
        f.setPixelSize(std::max(px, 1));
    }
    return f;
}

std::optional<QColor> PlotQColor(TGraphicsColor Color)
{
    // A nullopt result means nothing to paint; callers either skip drawing or fall back to black.
    if (Color == clNone) return std::nullopt;
    return TColorToQColor(static_cast<TColor>(Color));
}

GdiPainter::GdiPainter(QPaintDevice* Device) : own_(std::make_unique<QPainter>(Device)), painter_(own_.get())
{
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    ApplyPen();
    ApplyBrush();
    // Also fills qfont_, which the text metrics read.
    SetFont(font_);
}

// The borrowed painter's lifetime stays with the caller; own_ stays empty.
GdiPainter::GdiPainter(QPainter& Painter) : painter_(&Painter)
{
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    ApplyPen();
    ApplyBrush();
    SetFont(font_);
}

GdiPainter::~GdiPainter()
{
    while (!clips_.empty()) RestoreClip();
    // A borrowed painter is handed back in the default composition mode.
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GdiPainter::SetPen(TGraphicsColor Color, TPenStyle Style, int Width, TPenMode Mode)
{
    penColor_ = Color;
    penStyle_ = Style;
    // Widths below 1 count as 1.
    penWidth_ = std::max(Width, 1);
    penMode_ = Mode;
    ApplyPen();
}

void GdiPainter::SetBrush(TGraphicsColor Color, TBrushStyle Style)
{
    brushColor_ = Color;
    brushStyle_ = Style;
    ApplyBrush();
}

bool GdiPainter::PenPaints() const
{
    // pmNot inverts the destination whatever the color, so it paints even when the color is
    // clNone.
    return penStyle_ != TPenStyle::psClear && (penColor_ != clNone || penMode_ == TPenMode::pmNot);
}

void GdiPainter::ApplyPen()
{
    if (!PenPaints()) {
        painter_->setPen(Qt::NoPen);
        return;
    }
    // Black is used only when pmNot is set with clNone, where the source color does not count.
    QPen pen(PlotQColor(penColor_).value_or(QColor(Qt::black)));
    pen.setStyle(QtPenStyle(penStyle_));
    // Thin pens are cosmetic single pixels with flat caps, so line ends do not overhang. Wider
    // pens round their caps and joins.
    if (penWidth_ <= 1) {
        pen.setWidth(1);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
    } else {
        pen.setWidth(penWidth_);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    painter_->setPen(pen);
}

void GdiPainter::ApplyBrush()
{
    const std::optional<QColor> c = PlotQColor(brushColor_);
    if (!c || brushStyle_ == TBrushStyle::bsClear) {
        painter_->setBrush(Qt::NoBrush);
        return;
    }
    painter_->setBrush(QBrush(*c, QtBrushStyle(brushStyle_)));
}

void GdiPainter::SetFont(const TKxFont& Font)
{
    font_ = Font;
    qfont_ = PlotQFont(Font);
    painter_->setFont(qfont_);
}

void GdiPainter::MoveTo(int X, int Y) { pos_ = QPoint(X, Y); }

void GdiPainter::LineTo(int X, int Y)
{
    const QPoint start = pos_, end(X, Y);
    pos_ = end;
    // A zero-length or invisible line still moves the position.
    if (!PenPaints() || start == end) return;
    painter_->setCompositionMode(QtMode(penMode_));
    // The raster engine's one-pixel lines cover their pixels from the lower end of the major direction and
    // leave out the higher end. A line that runs towards lower coordinates is moved one step back along
    // itself, so that it covers its start and leaves out its end.
    const int dx = end.x() - start.x(), dy = end.y() - start.y();
    // This is the signed change along the axis with the larger change; ties pick x.
    const int major = std::abs(dx) >= std::abs(dy) ? dx : dy;
    if (penWidth_ > 1 || major > 0) {
        painter_->drawLine(start, end);
    } else {
        // Example: from (10,5) to (4,5), n is 6 and u is (-1,0), so the drawn line runs
        // (11,5)-(5,5) and covers x 5..10, which includes the start and leaves out the end.
        const int n = std::max(std::abs(dx), std::abs(dy));
        const QPoint u(static_cast<int>(std::lround(static_cast<double>(dx) / n)),
                       static_cast<int>(std::lround(static_cast<double>(dy) / n)));
        painter_->drawLine(start - u, end - u);
    }
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GdiPainter::Polyline(const std::vector<QPoint>& Points)
{
    if (Points.empty()) return;
    // A patterned pen runs its dashes on across the joints, as one polyline.
    if (Points.size() > 2 && PenPaints() && QtPenStyle(penStyle_) != Qt::SolidLine) {
        painter_->setCompositionMode(QtMode(penMode_));
        painter_->drawPolyline(Points.data(), static_cast<int>(Points.size()));
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        // This keeps the current position as LineTo would leave it.
        pos_ = Points.back();
        return;
    }
    MoveTo(Points.front().x(), Points.front().y());
    for (std::size_t i = 1; i < Points.size(); ++i) LineTo(Points[i].x(), Points[i].y());
}

void GdiPainter::Rectangle(int Left, int Top, int Right, int Bottom)
{
    // Right and Bottom are exclusive; empty or inverted rectangles draw nothing.
    if (Right <= Left || Bottom <= Top) return;
    painter_->setCompositionMode(QtMode(penMode_));
    if (PenPaints() && penWidth_ <= 1)
        painter_->drawRect(QRect(Left, Top, Right - Left - 1, Bottom - Top - 1));
    else if (PenPaints())
        painter_->drawRect(QRectF(Left + penWidth_ / 2.0, Top + penWidth_ / 2.0, Right - Left - penWidth_,
                                  Bottom - Top - penWidth_));
    else
        painter_->fillRect(QRect(Left, Top, Right - Left, Bottom - Top), painter_->brush());
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GdiPainter::FillRect(int Left, int Top, int Right, int Bottom)
{
    // Ignores the pen and the pen mode.
    if (Right <= Left || Bottom <= Top || painter_->brush().style() == Qt::NoBrush) return;
    painter_->fillRect(QRect(Left, Top, Right - Left, Bottom - Top), painter_->brush());
}

void GdiPainter::Ellipse(int Left, int Top, int Right, int Bottom)
{
    if (Right <= Left || Bottom <= Top) return;
    painter_->setCompositionMode(QtMode(penMode_));
    // Uses the same exclusive right and bottom bounds as Rectangle.
    painter_->drawEllipse(QRect(Left, Top, Right - Left - 1, Bottom - Top - 1));
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GdiPainter::Polygon(const std::vector<QPoint>& Points)
{
    if (Points.empty()) return;
    painter_->setCompositionMode(QtMode(penMode_));
    painter_->drawPolygon(Points.data(), static_cast<int>(Points.size()));
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GdiPainter::TextOut(int X, int Y, std::string_view Text)
{
    if (Text.empty()) return;
    const QString s = Q(Text);
    const QFontMetrics m(qfont_);
    painter_->save();
    painter_->translate(X, Y);
    // Orientation counts tenths of a degree, anticlockwise: 900 rotates by -90 in Qt's clockwise
    // terms.
    if (font_.Orientation != 0) painter_->rotate(-font_.Orientation / 10.0);
    const std::optional<QColor> back = PlotQColor(brushColor_);
    // A background box of advance by line height is filled with the brush color when the brush is
    // not clear.
    if (back && brushStyle_ != TBrushStyle::bsClear)
        painter_->fillRect(QRect(0, 0, m.horizontalAdvance(s), m.height()), *back);
    painter_->setPen(PlotQColor(static_cast<TGraphicsColor>(font_.Color)).value_or(QColor(Qt::black)));
    // Y is the top of the text, so the baseline sits ascent pixels lower.
    painter_->drawText(QPoint(0, m.ascent()), s);
    // This undoes the translation, the rotation and the text pen.
    painter_->restore();
}

int GdiPainter::TextWidth(std::string_view Text) const
{
    return QFontMetrics(qfont_).horizontalAdvance(Q(Text));
}

int GdiPainter::TextHeight(std::string_view Text) const
{
    static_cast<void>(Text);
    // The same line height is returned for every string.
    return QFontMetrics(qfont_).height();
}

void GdiPainter::IntersectClip(int Left, int Top, int Right, int Bottom)
{
    // Each IntersectClip pushes one saved state, to be undone by one RestoreClip.
    clips_.push_back({painter_->hasClipping(), painter_->clipRegion()});
    // Negative sizes become an empty clip. The first clip replaces no clipping, and later ones
    // intersect with it.
    painter_->setClipRect(QRect(Left, Top, std::max(Right - Left, 0), std::max(Bottom - Top, 0)),
                          painter_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void GdiPainter::RestoreClip()
{
    // An unmatched restore does nothing.
    if (clips_.empty()) return;
    const SavedClip saved = clips_.back();
    clips_.pop_back();
    // If clipping was off before, it is switched off rather than set to an empty region.
    if (saved.Enabled)
        painter_->setClipRegion(saved.Region);
    else
        painter_->setClipping(false);
}

}  // namespace kx
