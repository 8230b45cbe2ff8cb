#pragma once

// Program-wide preference variables that the Qt-free libraries read as well as the windows. Each bears the
// name of its settings key; the value here is the built-in one, which holds until the settings are read.

#include <cstdint>

namespace kx {

// Grids fit their column widths and row heights to every cell only while they have at most this many rows.
extern int32_t AutoAdjRowCount;  // 10000
// Grid text export (clipboard, text files) takes the cell texts as shown rather than the stored values.
extern bool CopyDataAsDisplayed;  // True

// The fit table shows the relative deviations of the parameters.
extern bool IncludeRSDInFitWindow;  // True
// The fit graphs show (and the graph's residual histogram counts) all points, not only the analysis range.
extern bool DisplayAllDataInFitGraphs;  // False

}  // namespace kx
