/*
 * Turns integers read from the settings file into plot enumerations and colour values, refusing
 * any value the target type does not hold so that the caller's setter keeps its current value.
 * Each enumeration check relies on the ordinals running without gaps from 0 to the last member.
 */
#include "results/plot/PlotTypes.h"

namespace kx {
namespace {

template <typename E>
std::optional<E> InRange(int64_t v, E last)
{
    // Accepts 0 through the ordinal of last; for example ToLegendLocation(9) gives nothing because
    // ll_br is 8.
    if (v < 0 || v > static_cast<int64_t>(last)) return std::nullopt;
    return static_cast<E>(v);
}

}  // namespace

std::optional<TConfidenceBandPercent> ToConfidenceBandPercent(int64_t v)
{
    return InRange(v, TConfidenceBandPercent::cbp_99);
}
std::optional<TLegendLocation> ToLegendLocation(int64_t v) { return InRange(v, TLegendLocation::ll_br); }
std::optional<TPointKind> ToPointKind(int64_t v) { return InRange(v, TPointKind::ptCustom); }
std::optional<TLineKind> ToLineKind(int64_t v) { return InRange(v, TLineKind::lk_Steps); }
std::optional<Tsp_BorderStyle> ToBorderStyle(int64_t v) { return InRange(v, Tsp_BorderStyle::bs_FocusRect); }
std::optional<Tsp_zpDirections> ToZpDirections(int64_t v) { return InRange(v, Tsp_zpDirections::zpdBoth); }
std::optional<Tsp_WhichAxis> ToWhichAxis(int64_t v) { return InRange(v, Tsp_WhichAxis::dsRight); }
std::optional<Tsp_WhenDrawMarker> ToWhenDrawMarker(int64_t v) { return InRange(v, Tsp_WhenDrawMarker::dmAfterSeries); }
std::optional<TPenStyle> ToPenStyle(int64_t v) { return InRange(v, TPenStyle::psClear); }
std::optional<TBrushStyle> ToBrushStyle(int64_t v) { return InRange(v, TBrushStyle::bsPattern); }

std::optional<TGraphicsColor> ToGraphicsColor(int64_t v)
{
    // A system colour read back as signed, such as -2147483643, becomes 0x80000005 here and then
    // passes as system index 5; -1 becomes 0xFFFFFFFF and is refused below.
    if (v < 0 && v >= INT32_MIN) v += int64_t{1} << 32;  // the signed reading of a 32-bit pattern
    if (v < 0 || v > UINT32_MAX) return std::nullopt;
    const auto u = static_cast<uint32_t>(v);
    const bool plain = u <= 0xFFFFFFu;
    const bool special = u == static_cast<uint32_t>(clNone) || u == static_cast<uint32_t>(clDefault);
    const bool system = u >= SystemColorBase && u - SystemColorBase <= SystemColorLastIndex;
    if (!plain && !special && !system) return std::nullopt;
    return static_cast<TGraphicsColor>(u);
}

}  // namespace kx
