/*
 * Each setter stores a new value and calls Changed only when the value really differs. The Ordinal
 * setters check a stored integer before passing it on to the typed setter. Assign and SameAs deal
 * with the four values alone and never touch OnChange.
 */
#include "results/plot/LineAttr.h"

namespace kx {

void Tsp_CustomLineAttr::Changed()
{
    // An empty OnChange is skipped, so a change made before the owner assigns it notifies no one.
    if (OnChange) OnChange(*this);
}

void Tsp_CustomLineAttr::SetColor(TGraphicsColor value)
{
    // An equal value returns early, so setting the same value again fires no notification.
    if (value == color_) return;
    color_ = value;
    Changed();
}

void Tsp_CustomLineAttr::SetStyle(TPenStyle value)
{
    if (value == style_) return;
    style_ = value;
    Changed();
}

void Tsp_CustomLineAttr::SetWidth(uint16_t value)
{
    if (value == width_) return;
    width_ = value;
    Changed();
}

void Tsp_CustomLineAttr::SetVisible(bool value)
{
    if (value == visible_) return;
    visible_ = value;
    Changed();
}

void Tsp_CustomLineAttr::SetColorOrdinal(int64_t value)
{
    // An integer that ToGraphicsColor cannot map keeps the present colour. A mapped one goes
    // through SetColor, so it notifies only if the colour changes.
    if (const auto c = ToGraphicsColor(value)) SetColor(*c);
}

void Tsp_CustomLineAttr::SetStyleOrdinal(int64_t value)
{
    if (const auto s = ToPenStyle(value)) SetStyle(*s);
}

void Tsp_CustomLineAttr::SetWidthOrdinal(int64_t value)
{
    // Widths run from 0 to 65535. For example, 3 becomes width 3, while 70000 or -1 leave the
    // width as it is.
    if (value >= 0 && value <= UINT16_MAX) SetWidth(static_cast<uint16_t>(value));
}

void Tsp_CustomLineAttr::Assign(const Tsp_CustomLineAttr& source)
{
    // The fields are written directly, not through the setters, which is why Assign fires nothing.
    color_ = source.color_;
    style_ = source.style_;
    width_ = source.width_;
    visible_ = source.visible_;
}

bool Tsp_CustomLineAttr::SameAs(const Tsp_CustomLineAttr& other) const
{
    return color_ == other.color_ && style_ == other.style_ && width_ == other.width_ && visible_ == other.visible_;
}

}  // namespace kx
