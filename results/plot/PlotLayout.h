#pragma once

// The plot's layout arithmetic without painting: the axis margins and tick lengths from the measured text
// metrics, the field rectangle between titles, axis labels and captions, and the legend box of each
// location. The plot measures its fonts and hands the numbers in; tests inject them.

#include <optional>
#include <string>

#include "results/plot/AutoScale.h"
#include "results/plot/PlotTypes.h"

namespace kx {

struct PlotRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const PlotRect&) const = default;
};

// Heights of "|" in the title, subtitle, axis caption and axis number fonts, and the width of "M" in the
// axis number font.
struct PlotMetrics {
    int C1h = 0, C2h = 0, ALh = 0, ANh = 0, ANw = 0;
};

// Margins of the four axes (room for their captions) and the tick lengths of the left and bottom axes.
void MeasureAxisMargins(const PlotAxes& Axes, const PlotMetrics& M);

struct PlotLayoutResult {
    PlotRect Field;
    int TitlesMargin = 0;
};

// The field in a drawing of W by H and the titles' margin (Title / Subtitle: a caption is shown); places the
// four axes around the field. The field is never narrower or lower than 3 pixels.
PlotLayoutResult CalcPlotLayout(const PlotAxes& Axes, const PlotMetrics& M, int W, int H, bool Title,
                                bool Subtitle);

// An axis caption as drawn: the Caption cut as core/DrawnText.h cuts a shown text, followed by " / " and the
// scale factor in ScaleFactorFormat when the factor is not 1 (the factor stays visible after a long name).
std::string AxisCaptionText(const Tsp_Axis& Axis);

// The legend box of n rows of height lh and width w in Field; nothing where the location refuses it.
std::optional<PlotRect> LegendBox(TLegendLocation Location, const PlotRect& Field, int w, int n, int lh);

}  // namespace kx
