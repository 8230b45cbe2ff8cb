#pragma once

// The plot as its axes reach it: stage invalidation, automatic scaling and the tick-label event.

#include <cstdint>
#include <functional>
#include <string>

namespace kx {

class Tsp_Axis;

// The plot's axis events: a tick label text the handler may replace, and a mouse zoom of one axis that the
// handler may change or refuse (CanZoom False).
using TGetTickLabelEvent = std::function<void(Tsp_Axis& Sender, int32_t LabelNum, double LabelVal, std::string& LS)>;
using TZoomAxisEvent = std::function<void(Tsp_Axis& Sender, double& min, double& max, bool& CanZoom)>;

class AxisPlotLink {
public:
    virtual ~AxisPlotLink() = default;
    virtual void InvalidateStages(bool Layout, bool Frame, bool Field) = 0;
    virtual bool AutoScaleAxis(Tsp_Axis& Axis) = 0;
    // The plot's OnGetTickLabel: may replace LS. A plot without a handler leaves it.
    virtual void GetTickLabel(Tsp_Axis& Sender, int32_t LabelNum, double LabelVal, std::string& LS) = 0;
};

}  // namespace kx
