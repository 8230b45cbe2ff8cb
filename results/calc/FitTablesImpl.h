/*
 * Counts each point's residual into its bin, then turns the counts into percents of the
 * denominator.
 */
#pragma once

// The template part of FitTables.h.

#include <array>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "fitting/ExportWrappers.h"

namespace kx {

template <typename TickFn>
bool BuildResidualHistogram(const HistogramBounds& Bounds, ResidualHistogram& H, TickFn&& Tick)
{
    // Reset first, so a count that is skipped or stopped leaves no earlier values behind.
    H = ResidualHistogram{};
    if (!Bounds.Count) return true;
    for (int32_t pt = Bounds.First; pt <= Bounds.Last; ++pt) {
        const ResidualRow row = ComputeResidualRow(pt);
        // The negated Diff bins Ycalc - Y.
        const int32_t bin = ResidualBin(-row.Diff, Bounds.SD);
        if (bin >= 0) H.Counts[static_cast<size_t>(bin)] += 1;
        // Tick runs after every point and every bin, so a caller can stop the count early.
        if (!Tick()) return false;
    }
    for (size_t b = 0; b < H.Counts.size(); ++b) {
        // A zero denominator gives 0 percents instead of dividing by zero.
        H.Percents[b] = Bounds.Denominator > 0 ? H.Counts[b] / Bounds.Denominator * 100 : Extended(0);
        if (!Tick()) return false;
    }
    return true;
}

}  // namespace kx
