#pragma once

// Colour, pen style, width and visibility of one kind of line of the plot (axis line, grid, connectors,
// error bars, confidence band, calculated curve). The owner sets OnChange right after creation; every
// setter that changes a value calls Changed, which fires it. Assign copies without notification.

#include <cstdint>
#include <functional>

#include "results/plot/PlotTypes.h"

namespace kx {

class Tsp_CustomLineAttr {
public:
    using ChangeEvent = std::function<void(Tsp_CustomLineAttr&)>;

    Tsp_CustomLineAttr() = default;
    Tsp_CustomLineAttr(TGraphicsColor color, TPenStyle style, uint16_t width, bool visible)
        : color_(color), style_(style), width_(width), visible_(visible)
    {
    }
    virtual ~Tsp_CustomLineAttr() = default;
    // Copies hold the values only; the change notification belongs to the owner.
    Tsp_CustomLineAttr(const Tsp_CustomLineAttr& other) { Assign(other); }
    Tsp_CustomLineAttr& operator=(const Tsp_CustomLineAttr& other)
    {
        Assign(other);
        return *this;
    }

    TGraphicsColor Color() const { return color_; }
    TPenStyle Style() const { return style_; }
    uint16_t Width() const { return width_; }
    bool Visible() const { return visible_; }

    void SetColor(TGraphicsColor value);
    void SetStyle(TPenStyle value);
    void SetWidth(uint16_t value);
    void SetVisible(bool value);
    // Stored integers: a value outside the type is refused and the property keeps its value.
    void SetColorOrdinal(int64_t value);
    void SetStyleOrdinal(int64_t value);
    void SetWidthOrdinal(int64_t value);

    ChangeEvent OnChange;
    virtual void Changed();
    // Copies Color, Style, Width and Visible without firing OnChange.
    void Assign(const Tsp_CustomLineAttr& source);
    bool SameAs(const Tsp_CustomLineAttr& other) const;

private:
    TGraphicsColor color_ = clBlack;
    TPenStyle style_ = TPenStyle::psSolid;
    uint16_t width_ = 1;
    bool visible_ = true;
};

// The published form; the same behaviour.
class Tsp_LineAttr : public Tsp_CustomLineAttr {
public:
    using Tsp_CustomLineAttr::Tsp_CustomLineAttr;
};

}  // namespace kx
