#include "results/plot/AutoScale.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "results/plot/Axis.h"

namespace kx {
namespace {

using Getter = bool (AutoScaleSeries::*)(double&);
using Position = Tsp_WhichAxis (AutoScaleSeries::*)() const;

bool SeriesExtreme(const SeriesListView& series, Tsp_WhichAxis p, double& V, Position position, Getter get,
                   bool smaller)
{
    bool found = false;
    for (AutoScaleSeries* s : series) {
        if (s == nullptr || !s->Active() || (s->*position)() != p) continue;
        double v = 0;
        if (!(s->*get)(v) || !std::isfinite(v)) continue;
        if (!found || (smaller ? v < V : v > V)) V = v;
        found = true;
    }
    return found;
}

long double PowerOfTenL(long long n) { return std::pow(10.0L, static_cast<long double>(n)); }

double ToDoubleClamped(long double v)
{
    constexpr long double largest = std::numeric_limits<double>::max();
    return static_cast<double>(std::clamp(v, -largest, largest));
}

}  // namespace

Tsp_Axis* PlotAxes::At(Tsp_WhichAxis p) const
{
    switch (p) {
    case Tsp_WhichAxis::dsBottom: return Bottom;
    case Tsp_WhichAxis::dsTop: return Top;
    case Tsp_WhichAxis::dsLeft: return Left;
    case Tsp_WhichAxis::dsRight: return Right;
    }
    return Left;
}

bool SeriesXMin(const SeriesListView& Series, Tsp_WhichAxis p, double& V)
{
    return SeriesExtreme(Series, p, V, &AutoScaleSeries::XAxis, &AutoScaleSeries::GetXMin, true);
}
bool SeriesXMax(const SeriesListView& Series, Tsp_WhichAxis p, double& V)
{
    return SeriesExtreme(Series, p, V, &AutoScaleSeries::XAxis, &AutoScaleSeries::GetXMax, false);
}
bool SeriesYMin(const SeriesListView& Series, Tsp_WhichAxis p, double& V)
{
    return SeriesExtreme(Series, p, V, &AutoScaleSeries::YAxis, &AutoScaleSeries::GetYMin, true);
}
bool SeriesYMax(const SeriesListView& Series, Tsp_WhichAxis p, double& V)
{
    return SeriesExtreme(Series, p, V, &AutoScaleSeries::YAxis, &AutoScaleSeries::GetYMax, false);
}

// RoundNice (x, d, w): a := |x|, f its fraction, g := trunc(10 f) the first decimal of the stored value;
// r := g (w = 10) or g mod w; q := (w - r)/10 when rounding away from zero (s d > 0), else r/10; q := 0
// for whole numbers; when |s g/10 + d q| > 1, q := 1 - g/10. Result s (trunc(a) + g/10) + d q. A multiple
// of w/10 that is not whole moves one step further away from zero (3.5, +1, 5 gives 4).
long double RoundNice(long double x, int d, int w)
{
    const long double a = std::fabs(x);
    const long double whole = std::trunc(a);
    const long double f = a - whole;
    const int g = static_cast<int>(std::trunc(10 * f));  // 0..9
    const int r = w == 10 ? g : g % w;
    const int s = x >= 0 ? 1 : -1;
    long double q = s * d > 0 ? (w - r) / 10.0L : r / 10.0L;
    if (f == 0) q = 0;
    if (std::fabs(s * g / 10.0L + d * q) > 1) q = 1 - g / 10.0L;
    return s * (whole + g / 10.0L) + d * q;
}

// CalcNiceScale: equal limits are widened (0 to +-0.1, others by a factor 2); a log axis takes whole
// decades; a linear range lying mostly on one side of 0 is extended to 0. With R the range, o :=
// trunc(log10 R), u := R / 10^o, the nice factor w is 10, 5, 2 or 1 (u >= 5, >= 2, > 1, else), the tick
// step t := 10^(o-1) w, the limits O + 10^o RoundNice((A - O)/10^o, -+1, w), and the count
// trunc(|Max - Min| / t + 1.5), on a log axis at most one tick per decade.
NiceScale CalcNiceScale(bool ScaleLog, double A0, double B0, double O0)
{
    long double A = A0, B = B0;
    const long double O = O0;
    if (B < A) std::swap(A, B);
    if (A == B) {
        if (B == 0) {
            A = -0.1L;
            B = 0.1L;
        } else if (B > 0) {
            B = 2 * B;
            A = A / 2;
        } else {
            B = B / 2;
            A = 2 * A;
        }
    }
    if (ScaleLog) {
        A = std::floor(A);
        B = std::ceil(B);
    } else if (A >= 0) {
        if (std::fabs(B) / 2 >= std::fabs(A)) A = 0;
    } else if (B < 0) {
        if (std::fabs(A) / 2 >= std::fabs(B)) B = 0;
    }
    const long double R = std::fabs(B - A);
    // R lies between the smallest subnormal double and twice the largest double: o is within +-400.
    const long long o = static_cast<long long>(std::clamp(std::trunc(std::log10(R)), -5000.0L, 5000.0L));
    const long double scale = PowerOfTenL(o);
    const long double u = R / scale;
    const int w = u >= 5 ? 10 : u >= 2 ? 5 : u > 1 ? 2 : 1;
    const long double t = PowerOfTenL(o - 1) * w;
    const long double newMin = O + scale * RoundNice((A - O) / scale, -1, w);
    const long double newMax = O + scale * RoundNice((B - O) / scale, +1, w);
    const long double span = std::fabs(newMax - newMin);
    long double c = std::trunc(std::clamp(span / t + 1.5L, 0.0L, 255.0L));
    if (ScaleLog && c > 2) c = std::min(c, std::nearbyint(std::min(span, 255.0L)) + 1);
    NiceScale result;
    result.Min = ToDoubleClamped(newMin);
    result.Max = ToDoubleClamped(newMax);
    result.Count = static_cast<int32_t>(c);
    return result;
}

bool AutoScaleAxis(const SeriesListView& Series, const PlotAxes& Axes, Tsp_Axis& Axis)
{
    if (Series.empty() || Series.front() == nullptr) return false;
    AutoScaleSeries& first = *Series.front();
    const bool isX = Axes.At(first.XAxis()) == &Axis;
    double mn = 0, mx = 0;
    bool hasMin = false, hasMax = false;
    if (isX) {
        hasMin = SeriesXMin(Series, first.XAxis(), mn);
        hasMax = SeriesXMax(Series, first.XAxis(), mx);
    } else {
        hasMin = SeriesYMin(Series, first.YAxis(), mn);
        hasMax = SeriesYMax(Series, first.YAxis(), mx);
    }
    if (!hasMin && !hasMax) return false;
    if (Axis.ScaleLog()) {
        mn = SgrLog10(mn);
        mx = SgrLog10(mx);
    }
    if (!hasMin) mn = Axis.Min();
    if (!hasMax) mx = Axis.Max();
    NiceScale nice = CalcNiceScale(Axis.ScaleLog(), mn, mx, 0);
    // The rounding back to double must not cut off the data.
    nice.Min = std::min(nice.Min, std::min(mn, mx));
    nice.Max = std::max(nice.Max, std::max(mn, mx));
    int32_t c = nice.Count;
    if (c == 9) c = 5;
    else if (c == 10) c = 4;
    else if (c == 11) c = 6;
    Axis.SetWantedTicksCount(static_cast<uint8_t>(c));
    if (nice.Min != Axis.Min() || nice.Max != Axis.Max()) Axis.SetMinMax(nice.Min, nice.Max);
    return true;
}

}  // namespace kx
