/*
 * Implements the point marker's setters, copying, resolution scaling and the coordinate layout of
 * one marker's shape; setters store only changed values and fire OnChange once per change. Sizes
 * are kept as two extents per direction, so the border-width limit depends on the sizes set before
 * it, and Scale changes extents without notifying.
 */
#include "results/plot/PointAttr.h"

#include <algorithm>
#include <cmath>

namespace kx {

void Tsp_PointAttr::Changed()
{
    if (OnChange) OnChange(*this);
}

void Tsp_PointAttr::SetKind(TPointKind v) { Set(kind_, v); }

void Tsp_PointAttr::SetHSize(int32_t v)
{
    // A negative size becomes 1, giving extents 0 and 1; a size of 7 gives 3 and 4 and reads back
    // as 7. Only the left extent is compared, so a size whose half equals it changes nothing.
    if (v < 0) v = 1;
    if (v / 2 == left_) return;
    left_ = v / 2;
    right_ = v / 2 + 1;
    Changed();
}

void Tsp_PointAttr::SetVSize(int32_t v)
{
    if (v < 0) v = 1;
    if (v / 2 == top_) return;
    top_ = v / 2;
    bottom_ = v / 2 + 1;
    Changed();
}

void Tsp_PointAttr::SetVisible(bool v) { Set(visible_, v); }

void Tsp_PointAttr::SetBorderWidth(int32_t v)
{
    if (v < 0) v = 1;
    // With a left extent of 2 and a top extent of 1, a requested width of 3 is stored as 1.
    v = std::min({v, left_, top_});
    if (v == borderWidth_) return;
    borderWidth_ = v;
    Changed();
}

void Tsp_PointAttr::SetBorderColor(TGraphicsColor v) { Set(borderColor_, v); }

void Tsp_PointAttr::SetColor(TGraphicsColor v) { Set(color_, v); }

void Tsp_PointAttr::SetStyle(TBrushStyle v) { Set(style_, v); }

void Tsp_PointAttr::SetKindOrdinal(int64_t v)
{
    if (const auto k = ToPointKind(v)) SetKind(*k);
}

void Tsp_PointAttr::SetStyleOrdinal(int64_t v)
{
    if (const auto s = ToBrushStyle(v)) SetStyle(*s);
}

void Tsp_PointAttr::SetColorOrdinal(int64_t v)
{
    if (const auto c = ToGraphicsColor(v)) SetColor(*c);
}

void Tsp_PointAttr::SetBorderColorOrdinal(int64_t v)
{
    if (const auto c = ToGraphicsColor(v)) SetBorderColor(*c);
}

void Tsp_PointAttr::Assign(const Tsp_PointAttr& Source)
{
    if (&Source == this) return;
    // Shape and visibility are copied without notifying; each size setter notifies only when its
    // extent changes, and the final Changed reports the fill even when nothing differs.
    kind_ = Source.kind_;
    visible_ = Source.visible_;
    SetHSize(Source.HSize());
    SetVSize(Source.VSize());
    // The fill, as a brush assignment: one notification.
    color_ = Source.color_;
    style_ = Source.style_;
    Changed();
}

void Tsp_PointAttr::Scale(int32_t M, int32_t D)
{
    // A zero divisor leaves the marker unchanged; M = 3, D = 2 turns extents 2 and 3 into 3 and 4,
    // since 4.5 rounds to even in the default rounding mode. No notification follows.
    if (D == 0) return;
    auto scaled = [M, D](int32_t v) {
        return static_cast<int32_t>(std::nearbyint(static_cast<double>(v) * M / D));
    };
    left_ = scaled(left_);
    right_ = scaled(right_);
    top_ = scaled(top_);
    bottom_ = scaled(bottom_);
    borderWidth_ = scaled(borderWidth_);
}

PointShape PointShapeOf(TPointKind Kind, int x, int y, int L, int R, int T, int B)
{
    PointShape s;
    using F = PointShape::Form;
    auto line = [&s](int x1, int y1, int x2, int y2) { s.Lines.push_back({{x1, y1}, {x2, y2}}); };
    switch (Kind) {
    case TPointKind::ptEllipse:
        s.form = F::Ellipse;
        s.Left = x - L, s.Top = y - T, s.Right = x + R, s.Bottom = y + B;
        break;
    case TPointKind::ptDiamond:
        s.form = F::Polygon;
        // The diamond and both triangles use only the left and top extents, so they are symmetric
        // about the point.
        s.Points = {{x, y - T}, {x + L, y}, {x, y + T}, {x - L, y}};
        break;
    case TPointKind::ptPlus:
        s.form = F::Lines;
        line(x - L, y, x + R, y);
        line(x, y - T, x, y + B);
        break;
    case TPointKind::ptEx:
        s.form = F::Lines;
        line(x - L, y - T, x + R, y + B);
        line(x + L, y - T, x - R, y + B);
        break;
    case TPointKind::ptStar:
        s.form = F::Lines;
        line(x - L, y, x + R, y);
        line(x, y - T, x, y + B);
        line(x - L, y - T, x + R, y + B);
        line(x + L, y - T, x - R, y + B);
        break;
    case TPointKind::ptTriangle:
        s.form = F::Polygon;
        s.Points = {{x, y - T}, {x + L, y + T}, {x - L, y + T}};
        break;
    case TPointKind::ptDownTriangle:
        s.form = F::Polygon;
        s.Points = {{x - L, y - T}, {x + L, y - T}, {x, y + T}};
        break;
    case TPointKind::ptRectangle:
    case TPointKind::ptCustom:
        s.form = F::Rectangle;
        // Unlike the ellipse, the rectangle's box reaches one row further down: with B = 3 at y =
        // 10 it ends at 14.
        s.Left = x - L, s.Top = y - T, s.Right = x + R, s.Bottom = y + B + 1;
        break;
    }
    return s;
}

}  // namespace kx
