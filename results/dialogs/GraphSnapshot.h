#pragma once

// Every property of a plot that the graph-properties dialog writes: the plot's own, its left and bottom
// axes, and each series with its attributes and axis binding, plus the pending flags of the graph page
// holding the plot. Taken before the dialog's deferred transfers, it puts the plot back as it was when one
// of them fails. Two snapshots compare equal when the plot was not changed between them.

#include <QFont>

#include <array>
#include <string>
#include <vector>

#include "results/plot/LineAttr.h"
#include "results/plot/PlotTypes.h"
#include "shell/KxFont.h"

namespace kx {

class TPgCustomGraph;
class Tsp_Axis;
class Tsp_XYPlot;

struct TLineSnapshot {
    TGraphicsColor Color = 0;
    int Width = 0;
    bool Visible = false;
    bool operator==(const TLineSnapshot&) const = default;
};

struct TAxisSnapshot {
    bool ScaleLog = false, ScaleReversed = false, AutoScale = false, TicksVisible = false, TickLabels = false;
    bool CaptionVisible = false;
    double Min = 0, Max = 0, ScaleFactor = 0;
    int WantedTicks = 0;
    std::string Caption, LabelFormat, ScaleFactorFormat;
    TLineSnapshot Grid;
    bool operator==(const TAxisSnapshot&) const = default;
};

struct TSeriesSnapshot {
    int XCol = 0, YCol = 0, PointCount = 0, PointKind = 0, HSize = 0, VSize = 0, LineKind = 0,
        BandPercent = 0;
    int XAxis = 0, YAxis = 0;
    bool Active = false, CurveRecalc = false, BandRecalc = false, PointsVisible = false;
    TGraphicsColor PointColor = 0, PointBorderColor = 0;
    TLineSnapshot Line, ErrorBars, Curve, Band;
    bool operator==(const TSeriesSnapshot&) const = default;
};

struct TGraphSnapshot {
    std::string Caption, Caption2, LegendNumFmt;
    bool CaptionVisible = false, Caption2Visible = false, LegendVisible = false;
    int LegendLocation = 0, BorderStyle = 0, BorderStyleInner = 0;
    TGraphicsColor ColorAround = 0, ColorField = 0, ColorLegend = 0;
    QFont WidgetFont;
    std::array<TKxFont, 5> Fonts;  // FontC1 .. FontLgnd
    TAxisSnapshot Left, Bottom;
    std::vector<TSeriesSnapshot> Series;
    bool PageRecalcPending = false, PageDisplayPending = false;
    bool operator==(const TGraphSnapshot&) const = default;
};

// Page: the graph page holding the plot, or nullptr.
TGraphSnapshot TakeGraphSnapshot(Tsp_XYPlot& Plot, const TPgCustomGraph* Page);
// Writes the snapshot back and invalidates the plot.
void RestoreGraphSnapshot(Tsp_XYPlot& Plot, TPgCustomGraph* Page, const TGraphSnapshot& Snapshot);

}  // namespace kx
