#pragma once

// The geometry a series draws, as coordinates: segment clipping, connector outlines (lines, steps, bars,
// candles), the natural cubic spline, the calculated curve and its confidence band, error bars. Nothing
// here paints.
//
// Connectors and error bars are laid out in (a, b) coordinates: a is the pixel of the X value, b the pixel
// of the Y value. In the normal orientation (Y axis vertical) a is the column and b the row; when the Y
// axis is horizontal the two exchange (ToPixel), and every outline turns with them.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "results/plot/PlotTypes.h"
#include "results/plot/PointAttr.h"

namespace kx {

// A point beyond +-16000 pixels in either direction is out: no segment reaches it.
inline constexpr int SegmentPixelLimit = 16000;
bool PixelOut(PlotPoint p);

// The running mask of segment clipping: Start with the first point, then Next for each following point
// answers whether the segment from the previous point is drawn (both ends in).
class SegmentClipper {
public:
    void Start(PlotPoint First) { mask_ = PixelOut(First) ? 2 : 0; }
    bool Next(PlotPoint p)
    {
        if (PixelOut(p)) mask_ |= 1;
        const bool draw = (mask_ & 3) == 0;
        mask_ = (mask_ << 1) & 3;
        return draw;
    }

private:
    int mask_ = 0;
};

// The pixel of (a, b): (a, b) in the normal orientation, (b, a) when swapped.
inline PlotPoint ToPixel(int a, int b, bool Swapped) { return Swapped ? PlotPoint{b, a} : PlotPoint{a, b}; }

// A path drawn with one move-to and line-tos.
using PlotPath = std::vector<PlotPoint>;

// The connector of one segment from p1 to p2 ((a, b) coordinates), for the segment index i of count - 1
// segments; Base is the b of the bar and candle baseline. Appends its paths in pixels.
void ConnectorPaths(TLineKind Kind, PlotPoint p1, PlotPoint p2, bool First, bool Last, int Base, bool Swapped,
                    std::vector<PlotPath>& Out);

// The baseline of bars and candles from the pixel of Y = 0: limited to the field (Left, Top, Right, Bottom)
// on the side of the X axis (bottom or right axis: towards Bottom or Right; else Top or Left).
int BarBaseline(int ZeroPixel, bool Swapped, bool XAxisIsBottomOrRight, int Left, int Top, int Right, int Bottom);

// The error bar of one point: a = pixel of X, bt and bb the pixels of Y + |SY| and Y - |SY|, w the half
// width. Four paths: the two upper half caps (the right one continuing down to the lower end), the two
// lower half caps.
std::vector<PlotPath> ErrorBarPaths(int a, int bt, int bb, int w, bool Swapped);

// Second derivatives of the natural cubic spline through (x, y), zero at both ends; nothing with fewer
// than 4 points or X not strictly increasing.
std::optional<std::vector<double>> PrepareSpline(const std::vector<double>& x, const std::vector<double>& y);
// The spline's value at t (bisection for the bracketing points); a zero interval gives 0.
double SplineValue(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& y2,
                   double t);
// The drawn spline: Count points from the first to the last X (equally spaced in log10 X on a log X axis);
// on a log Y axis the spline runs through log10 Y and the values come back as powers of ten. Nothing with
// fewer than 2 points or when PrepareSpline fails.
struct CurvePoints {
    std::vector<double> X, Y;
};
std::optional<CurvePoints> SplineCurve(const std::vector<double>& x, const std::vector<double>& y, int32_t Count,
                                       bool LogX, bool LogY);

// The band factor of a confidence band: 0.67, 1.0, 1.96, 2.58.
double ConfidenceBandFactors(TConfidenceBandPercent p);

// The X of the calculated curve: Count points spanning Min .. Max of the X axis (decades on a log axis,
// delivered as powers of ten).
std::vector<double> CurveXOnAxis(double Min, double Max, bool Log, int32_t Count);

}  // namespace kx
