#pragma once

// A plot link that records what its axes ask of the plot.

#include <string>
#include <vector>

#include "results/plot/Axis.h"
#include "results/plot/AxisPlotLink.h"

namespace kx::testing {

class RecordingPlotLink : public AxisPlotLink {
public:
    struct Invalidation {
        bool layout, frame, field;
        bool operator==(const Invalidation&) const = default;
    };
    std::vector<Invalidation> invalidations;
    std::vector<Tsp_Axis*> autoScaled;
    // When set, the tick-label event appends this text to every label.
    std::string labelSuffix;

    void InvalidateStages(bool Layout, bool Frame, bool Field) override
    {
        invalidations.push_back({Layout, Frame, Field});
    }
    bool AutoScaleAxis(Tsp_Axis& Axis) override
    {
        autoScaled.push_back(&Axis);
        return true;
    }
    void GetTickLabel(Tsp_Axis&, int32_t, double, std::string& LS) override { LS += labelSuffix; }
    void Clear()
    {
        invalidations.clear();
        autoScaled.clear();
    }
};

}  // namespace kx::testing
