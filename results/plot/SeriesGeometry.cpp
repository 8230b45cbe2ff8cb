/*
 * Lays out, in coordinates, what a series draws. Connectors and error bars are built in (a, b) and
 * turned into pixels by ToPixel, and the bar baseline is clamped to the plot field. For the
 * natural cubic spline, PrepareSpline computes the second derivatives once, SplineValue evaluates
 * them at each point, and SplineCurve combines the two for a whole curve. Calculated curves take
 * their X from CurveXOnAxis and their band width from ConfidenceBandFactors.
 */
#include "results/plot/SeriesGeometry.h"

#include <algorithm>
#include <cmath>

namespace kx {

bool PixelOut(PlotPoint p)
{
    return p.x < -SegmentPixelLimit || p.x > SegmentPixelLimit || p.y < -SegmentPixelLimit ||
           p.y > SegmentPixelLimit;
}

void ConnectorPaths(TLineKind Kind, PlotPoint p1, PlotPoint p2, bool First, bool Last, int Base, bool Swapped,
                    std::vector<PlotPath>& Out)
{
    auto px = [Swapped](int a, int b) { return ToPixel(a, b, Swapped); };
    switch (Kind) {
    case TLineKind::lk_Lines: Out.push_back({px(p1.x, p1.y), px(p2.x, p2.y)}); break;
    // Steps go across at the first point's b, then along a to the second point's b.
    case TLineKind::lk_Steps: Out.push_back({px(p1.x, p1.y), px(p2.x, p1.y), px(p2.x, p2.y)}); break;
    case TLineKind::lk_Bars: {
        PlotPath path;
        if (First) path.push_back(px(p1.x, Base));
        // With p1 = (10, 50), p2 = (20, 30) and Base = 100, the path runs (10, 50), (15, 50), (15,
        // 100), (15, 30), (20, 30): each level spans half the interval and drops to the baseline
        // at the midpoint; First and Last close the outer halves down to Base.
        const int m = (p1.x + p2.x) / 2;
        for (const PlotPoint q : {PlotPoint{p1.x, p1.y}, {m, p1.y}, {m, Base}, {m, p2.y}, {p2.x, p2.y}})
            path.push_back(px(q.x, q.y));
        if (Last) path.push_back(px(p2.x, Base));
        Out.push_back(std::move(path));
        break;
    }
    case TLineKind::lk_Candles:
        // Each segment draws only its first point's stem; the last segment also draws its second
        // point's, so n points over all segments give n stems.
        Out.push_back({px(p1.x, p1.y), px(p1.x, Base)});
        if (Last) Out.push_back({px(p2.x, p2.y), px(p2.x, Base)});
        break;
    case TLineKind::lk_None:
    case TLineKind::lk_Spline: break;
    }
}

int BarBaseline(int ZeroPixel, bool Swapped, bool XAxisIsBottomOrRight, int Left, int Top, int Right, int Bottom)
{
    // Clamps one way only: with Bottom at 400, a zero pixel of 500 gives 400, while a zero pixel
    // above Top is kept.
    if (!Swapped) return XAxisIsBottomOrRight ? std::min(ZeroPixel, Bottom) : std::max(ZeroPixel, Top);
    return XAxisIsBottomOrRight ? std::min(ZeroPixel, Right) : std::max(ZeroPixel, Left);
}

std::vector<PlotPath> ErrorBarPaths(int a, int bt, int bb, int w, bool Swapped)
{
    auto px = [Swapped](int u, int v) { return ToPixel(u, v, Swapped); };
    return {
        {px(a - w, bt), px(a, bt)},
        {px(a + w, bt), px(a, bt), px(a, bb)},
        {px(a - w, bb), px(a, bb)},
        {px(a + w, bb), px(a, bb)},
    };
}

std::optional<std::vector<double>> PrepareSpline(const std::vector<double>& x, const std::vector<double>& y)
{
    const std::size_t n = x.size();
    if (n < 4 || y.size() != n) return std::nullopt;
    for (std::size_t i = 1; i < n; ++i)
        if (!(x[i] > x[i - 1])) return std::nullopt;
    std::vector<double> y2(n, 0.0), u(n, 0.0);
    // Forward sweep of the tridiagonal system; y2[0] and u[0] stay 0 for the natural end, and the
    // back substitution below runs k from n - 2 down to 0.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        const double d = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6.0 * d / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    y2[n - 1] = 0.0;
    for (std::size_t k = n - 1; k-- > 0;) y2[k] = y2[k] * y2[k + 1] + u[k];
    return y2;
}

double SplineValue(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& y2,
                   double t)
{
    std::size_t klo = 0, khi = x.size() - 1;
    // Bisection needs x ascending; a t outside the range falls in the first or last interval and
    // is extrapolated by that interval's cubic.
    while (khi - klo > 1) {
        const std::size_t k = (khi + klo) / 2;
        if (x[k] > t)
            khi = k;
        else
            klo = k;
    }
    const double h = x[khi] - x[klo];
    if (h == 0) return 0;
    const double a = (x[khi] - t) / h, b = (t - x[klo]) / h;
    return a * y[klo] + b * y[khi] + ((a * a * a - a) * y2[klo] + (b * b * b - b) * y2[khi]) * h * h / 6.0;
}

std::optional<CurvePoints> SplineCurve(const std::vector<double>& x, const std::vector<double>& y, int32_t Count,
                                       bool LogX, bool LogY)
{
    if (Count < 2) return std::nullopt;
    std::vector<double> ys = y;
    if (LogY)
        for (double& v : ys) v = std::log10(v);
    const auto y2 = PrepareSpline(x, ys);
    if (!y2) return std::nullopt;
    const double x0 = LogX ? std::log10(x.front()) : x.front();
    const double xn = LogX ? std::log10(x.back()) : x.back();
    const int n = Count - 1;
    CurvePoints c;
    c.X.reserve(static_cast<std::size_t>(Count));
    c.Y.reserve(static_cast<std::size_t>(Count));
    for (int j = 0; j <= n; ++j) {
        // On a log X axis, t steps evenly in log10 X and is converted back before evaluation,
        // because the spline is fitted in linear X: x from 1 to 100 with Count 3 gives 1, 10, 100.
        double t = x0 + j * (xn - x0) / n;
        if (LogX) t = std::pow(10.0, t);
        const double v = SplineValue(x, ys, *y2, t);
        c.X.push_back(t);
        c.Y.push_back(LogY ? std::pow(10.0, v) : v);
    }
    return c;
}

double ConfidenceBandFactors(TConfidenceBandPercent p)
{
    switch (p) {
    case TConfidenceBandPercent::cbp_50: return 0.67;
    case TConfidenceBandPercent::cbp_67: return 1.0;
    case TConfidenceBandPercent::cbp_95: return 1.96;
    case TConfidenceBandPercent::cbp_99: return 2.58;
    }
    // Reached only for a value outside the four enumerators.
    return 1.0;
}

std::vector<double> CurveXOnAxis(double Min, double Max, bool Log, int32_t Count)
{
    std::vector<double> xs;
    if (Count < 2) return xs;
    xs.reserve(static_cast<std::size_t>(Count));
    for (int32_t i = 0; i < Count; ++i) {
        // On a log axis, Min and Max are exponents: 0 and 2 with Count 3 give 1, 10, 100.
        const double v = Min + i * (Max - Min) / (Count - 1);
        xs.push_back(Log ? std::pow(10.0, v) : v);
    }
    return xs;
}

}  // namespace kx
