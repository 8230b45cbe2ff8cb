#pragma once

// What a window draws or measures of a text that comes from the data (a column name, a title): at most
// MaxDrawnTextLength UTF-16 code units, then an ellipsis. A name read whole from a file may hold megabytes;
// laying it out would cost seconds on every paint, and a control sized to it would run off the screen. The
// data keep the whole text; only what is shown is cut. The rule is the grid's (TKGrid::DrawnText), on
// UTF-8, so that a name reads the same in a grid, a list, a combo box and a graph.

#include <string>
#include <string_view>

namespace kx {

inline constexpr int MaxDrawnTextLength = 256;

// Text itself while it has at most MaxLength UTF-16 code units; else its first code points that fit in them
// (never half of a pair) followed by U+2026.
std::string DrawnText(std::string_view Text, int MaxLength = MaxDrawnTextLength);

}  // namespace kx
