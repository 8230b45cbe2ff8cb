#pragma once

// The vocabulary of the plot control: its enumerations with their fixed ordinals (the settings file stores
// the ordinals), its colour values and the pen and brush style ordinals of its line and point attributes.
// Nothing here paints; colours become palette colours only when the plot paints them.

#include <cstdint>
#include <optional>

#include "core/ColorValues.h"

namespace kx {

enum class TConfidenceBandPercent : int32_t { cbp_50 = 0, cbp_67 = 1, cbp_95 = 2, cbp_99 = 3 };

// First letter: top, centre, bottom; second: left, centre, right.
enum class TLegendLocation : int32_t {
    ll_tl = 0, ll_cl = 1, ll_bl = 2, ll_tc = 3, ll_cc = 4, ll_bc = 5, ll_tr = 6, ll_cr = 7, ll_br = 8
};

enum class TPointKind : int32_t {
    ptEllipse = 0, ptRectangle = 1, ptDiamond = 2, ptPlus = 3, ptEx = 4, ptStar = 5, ptTriangle = 6,
    ptDownTriangle = 7, ptCustom = 8
};

enum class TLineKind : int32_t { lk_None = 0, lk_Bars = 1, lk_Candles = 2, lk_Lines = 3, lk_Spline = 4, lk_Steps = 5 };

enum class Tsp_BorderStyle : int32_t {
    bs_None = 0, bs_Raised = 1, bs_Lowered = 2, bs_Gutter = 3, bs_Solid = 4, bs_Solid2 = 5, bs_Solid3 = 6,
    bs_FocusRect = 7
};

enum class Tsp_zpDirections : int32_t { zpdNone = 0, zpdHorizontal = 1, zpdVertical = 2, zpdBoth = 3 };

// Axis positions of a plot, by which series and markers are bound to axes.
enum class Tsp_WhichAxis : int32_t { dsBottom = 0, dsTop = 1, dsLeft = 2, dsRight = 3 };

enum class Tsp_WhenDrawMarker : int32_t { dmBeforeSeries = 0, dmAfterSeries = 1 };

enum class TPenStyle : int32_t {
    psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4, psinsideFrame = 5, psPattern = 6,
    psClear = 7
};

enum class TBrushStyle : int32_t {
    bsSolid = 0, bsClear = 1, bsHorizontal = 2, bsVertical = 3, bsFDiagonal = 4, bsBDiagonal = 5, bsCross = 6,
    bsDiagCross = 7, bsImage = 8, bsPattern = 9
};

// Colour value 0x00BBGGRR, clNone, clDefault or a system colour 0x80000000 + index: the same 32-bit
// encoding as the shell's TColor, so values pass between them unchanged.
using TGraphicsColor = TColor;
inline constexpr TGraphicsColor clGray = 0x808080;
inline constexpr TGraphicsColor clNone = 0x1FFFFFFF;
inline constexpr TGraphicsColor clDefault = 0x20000000;
inline constexpr uint32_t SystemColorBase = 0x80000000u;
inline constexpr uint32_t SystemColorLastIndex = 0xFF;

// Checked conversions from a stored integer: the value when it is one of the type's, else nothing (the
// caller keeps what it has).
std::optional<TConfidenceBandPercent> ToConfidenceBandPercent(int64_t v);
std::optional<TLegendLocation> ToLegendLocation(int64_t v);
std::optional<TPointKind> ToPointKind(int64_t v);
std::optional<TLineKind> ToLineKind(int64_t v);
std::optional<Tsp_BorderStyle> ToBorderStyle(int64_t v);
std::optional<Tsp_zpDirections> ToZpDirections(int64_t v);
std::optional<Tsp_WhichAxis> ToWhichAxis(int64_t v);
std::optional<Tsp_WhenDrawMarker> ToWhenDrawMarker(int64_t v);
std::optional<TPenStyle> ToPenStyle(int64_t v);
std::optional<TBrushStyle> ToBrushStyle(int64_t v);
// A plain colour 0..0xFFFFFF, clNone, clDefault or a system colour; stored colours are 32-bit patterns, so
// both the signed and the unsigned reading of a system colour are accepted.
std::optional<TGraphicsColor> ToGraphicsColor(int64_t v);

template <typename E>
constexpr int32_t Ord(E e)
{
    return static_cast<int32_t>(e);
}

}  // namespace kx
