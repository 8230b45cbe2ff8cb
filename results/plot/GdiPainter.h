#pragma once

// The plot's drawing surface: a small adapter over QPainter with the pixel rules the plot's geometry was
// laid out for. Move-to and line-to leave out the end pixel; rectangles and ellipses cover the columns
// Left .. Right - 1 and the rows Top .. Bottom - 1; text is placed by the top-left corner of its cell; a
// pen draws in copy, not (invert the target) or not-xor mode. Antialiasing is off, so that every drawing
// is crisp and pixel-exact. Colours are the plot's TGraphicsColor values; clNone is never painted.

#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "results/plot/PlotTypes.h"
#include "shell/KxFont.h"

namespace kx {

enum class TPenMode : int32_t { pmCopy = 0, pmNot = 1, pmNotXor = 2 };

// The QFont of a plot font: a negative height -n is a character height of n pixels, a positive height n a
// cell height (the pixel size whose ascent plus descent is n); 0 uses the point size. fqDraft and
// fqNonAntialiased draw without antialiasing. Rotation (Orientation) is not part of the QFont.
QFont PlotQFont(const TKxFont& Font);

// The colour of a plot colour value; nothing for clNone.
std::optional<QColor> PlotQColor(TGraphicsColor Color);

class GdiPainter {
public:
    // Paints on Device for the lifetime of this object.
    explicit GdiPainter(QPaintDevice* Device);
    // Paints through a painter that the caller has begun (a widget's paint event).
    explicit GdiPainter(QPainter& Painter);
    ~GdiPainter();
    GdiPainter(const GdiPainter&) = delete;
    GdiPainter& operator=(const GdiPainter&) = delete;

    QPainter& Painter() { return *painter_; }

    // Pen: width 1 is a cosmetic one-pixel pen; wider pens have round caps and joins.
    void SetPen(TGraphicsColor Color, TPenStyle Style, int Width, TPenMode Mode = TPenMode::pmCopy);
    TGraphicsColor PenColor() const { return penColor_; }
    TPenStyle PenStyle() const { return penStyle_; }
    int PenWidth() const { return penWidth_; }
    TPenMode PenMode() const { return penMode_; }
    void SetBrush(TGraphicsColor Color, TBrushStyle Style);
    TGraphicsColor BrushColor() const { return brushColor_; }
    TBrushStyle BrushStyle() const { return brushStyle_; }
    void SetFont(const TKxFont& Font);
    const TKxFont& Font() const { return font_; }

    void MoveTo(int X, int Y);
    // A line from the current position to (X, Y) without its end pixel; (X, Y) becomes the position.
    void LineTo(int X, int Y);
    QPoint PenPos() const { return pos_; }
    // Outline with the pen, inside filled with the brush.
    void Rectangle(int Left, int Top, int Right, int Bottom);
    // Filled with the brush only.
    void FillRect(int Left, int Top, int Right, int Bottom);
    void Ellipse(int Left, int Top, int Right, int Bottom);
    void Polygon(const std::vector<QPoint>& Points);
    // Joined segments without the last end pixel; a patterned pen draws them as one line, its dashes
    // running on across the joints.
    void Polyline(const std::vector<QPoint>& Points);
    // Text with its cell's top-left corner at (X, Y), in the font's colour; the background is the brush's
    // unless the brush is clear. A font with Orientation 900 runs upwards from (X, Y).
    void TextOut(int X, int Y, std::string_view Text);
    int TextWidth(std::string_view Text) const;
    int TextHeight(std::string_view Text) const;

    // Clip to the rectangle (Left .. Right - 1, Top .. Bottom - 1) intersected with the present clip, and
    // back to the clip that was in force before.
    void IntersectClip(int Left, int Top, int Right, int Bottom);
    void RestoreClip();

private:
    void ApplyPen();
    void ApplyBrush();
    bool PenPaints() const;

    std::unique_ptr<QPainter> own_;
    QPainter* painter_ = nullptr;
    TGraphicsColor penColor_ = clBlack;
    TPenStyle penStyle_ = TPenStyle::psSolid;
    int penWidth_ = 1;
    TPenMode penMode_ = TPenMode::pmCopy;
    TGraphicsColor brushColor_ = clWhite;
    TBrushStyle brushStyle_ = TBrushStyle::bsSolid;
    TKxFont font_;
    QFont qfont_;
    QPoint pos_;
    struct SavedClip {
        bool Enabled;
        QRegion Region;
    };
    std::vector<SavedClip> clips_;
};

}  // namespace kx
