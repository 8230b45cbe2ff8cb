#pragma once

// Automatic scaling of the plot's axes from the extremes of its series: rounded ("nice") limits and a
// tick count. The plot hands a read-only view of its series list (drawing order) and its four axes.

#include <cstdint>
#include <vector>

#include "results/plot/PlotTypes.h"

namespace kx {

class Tsp_Axis;

// What automatic scaling reads of one series. GetXMin ... GetYMax return False when the series has no
// extreme to offer (fewer than 2 points and no extreme event); on a log axis they deliver magnitudes.
class AutoScaleSeries {
public:
    virtual ~AutoScaleSeries() = default;
    virtual bool Active() const = 0;
    virtual Tsp_WhichAxis XAxis() const = 0;
    virtual Tsp_WhichAxis YAxis() const = 0;
    virtual bool GetXMin(double& V) = 0;
    virtual bool GetXMax(double& V) = 0;
    virtual bool GetYMin(double& V) = 0;
    virtual bool GetYMax(double& V) = 0;
};

using SeriesListView = std::vector<AutoScaleSeries*>;

// The plot's four axes by position.
struct PlotAxes {
    Tsp_Axis* Bottom = nullptr;
    Tsp_Axis* Top = nullptr;
    Tsp_Axis* Left = nullptr;
    Tsp_Axis* Right = nullptr;
    Tsp_Axis* At(Tsp_WhichAxis p) const;
};

// Extremes over the active series bound to position p, in list order; True when at least one series
// delivered a value. A non-finite extreme (a double copy of an 80-bit value can overflow) counts as none.
bool SeriesXMin(const SeriesListView& Series, Tsp_WhichAxis p, double& V);
bool SeriesXMax(const SeriesListView& Series, Tsp_WhichAxis p, double& V);
bool SeriesYMin(const SeriesListView& Series, Tsp_WhichAxis p, double& V);
bool SeriesYMax(const SeriesListView& Series, Tsp_WhichAxis p, double& V);

struct NiceScale {
    double Min = 0;
    double Max = 0;
    int32_t Count = 0;
};

// Rounded limits and tick count for the data range A..B (origin O), computed in long double. Limits
// beyond the double range are clamped to +-DBL_MAX; the count is at most 255.
NiceScale CalcNiceScale(bool ScaleLog, double A, double B, double O);

// x rounded to a multiple of w/10, downwards for d = -1 and upwards for d = +1 (see the .cpp).
long double RoundNice(long double x, int d, int w);

// Rescales Axis from the data; True when data extremes were found. The axis is an X axis when it is the
// axis at the first series' XAxis position, otherwise the first series' YAxis extremes are used.
bool AutoScaleAxis(const SeriesListView& Series, const PlotAxes& Axes, Tsp_Axis& Axis);

}  // namespace kx
