#pragma once

// The marker drawn at every point of a series and in the legend: its shape, its extents left, right, above
// and below the point, its outline (width and colour) and its fill (colour and brush style). The owning
// series sets OnChange right after creation; every change of a value fires it.
//
// The sizes read back as the sum of the two extents, left := h div 2 and right := h div 2 + 1, so they are
// always odd (4 reads 5). PointShape lays out the shape of one marker as coordinates, without painting.

#include <cstdint>
#include <functional>
#include <vector>

#include "results/plot/PlotTypes.h"

namespace kx {

class Tsp_PointAttr {
public:
    using ChangeEvent = std::function<void(Tsp_PointAttr&)>;

    Tsp_PointAttr() = default;
    Tsp_PointAttr(const Tsp_PointAttr&) = delete;
    Tsp_PointAttr& operator=(const Tsp_PointAttr&) = delete;

    TPointKind Kind() const { return kind_; }
    int32_t HSize() const { return left_ + right_; }
    int32_t VSize() const { return top_ + bottom_; }
    bool Visible() const { return visible_; }
    int32_t BorderWidth() const { return borderWidth_; }
    TGraphicsColor BorderColor() const { return borderColor_; }
    TGraphicsColor Color() const { return color_; }
    TBrushStyle Style() const { return style_; }
    int32_t LeftExtent() const { return left_; }
    int32_t RightExtent() const { return right_; }
    int32_t TopExtent() const { return top_; }
    int32_t BottomExtent() const { return bottom_; }

    void SetKind(TPointKind v);
    // A negative size counts as 1; a change of the left (top) extent sets both extents and notifies.
    void SetHSize(int32_t v);
    void SetVSize(int32_t v);
    void SetVisible(bool v);
    // A negative width counts as 1; the width is limited to the smaller of the left and top extents.
    void SetBorderWidth(int32_t v);
    void SetBorderColor(TGraphicsColor v);
    void SetColor(TGraphicsColor v);
    void SetStyle(TBrushStyle v);
    // Stored integers: a value outside the type is refused and the property keeps its value.
    void SetKindOrdinal(int64_t v);
    void SetStyleOrdinal(int64_t v);
    void SetColorOrdinal(int64_t v);
    void SetBorderColorOrdinal(int64_t v);

    // Copies shape, sizes, visibility and fill; the border width and colour stay the target's.
    void Assign(const Tsp_PointAttr& Source);
    // Extents and border width multiplied by M and divided by D, rounded (screen-resolution scaling).
    void Scale(int32_t M, int32_t D);

    ChangeEvent OnChange;

private:
    void Changed();
    // Stores a changed value and notifies.
    template <class T>
    void Set(T& Field, T Value)
    {
        if (Value == Field) return;
        Field = Value;
        Changed();
    }

    TPointKind kind_ = TPointKind::ptEllipse;
    int32_t left_ = 2, right_ = 3, top_ = 2, bottom_ = 3;
    bool visible_ = false;
    int32_t borderWidth_ = 1;
    TGraphicsColor borderColor_ = clBlack;
    TGraphicsColor color_ = clBlack;
    TBrushStyle style_ = TBrushStyle::bsSolid;
};

struct PlotPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PlotPoint&) const = default;
};

// One marker as drawing operations: an ellipse or rectangle in the box (Left, Top, Right, Bottom) with the
// right and bottom edge left out, a filled polygon, or lines (each from its first to its second point).
struct PointShape {
    enum class Form { Ellipse, Rectangle, Polygon, Lines };
    Form form = Form::Ellipse;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    std::vector<PlotPoint> Points;
    std::vector<std::pair<PlotPoint, PlotPoint>> Lines;
};

// The shape of Kind at (x, y) with the extents L, R, T, B; ptCustom gives the rectangle.
PointShape PointShapeOf(TPointKind Kind, int x, int y, int L, int R, int T, int B);

}  // namespace kx
