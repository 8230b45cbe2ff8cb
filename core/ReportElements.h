#pragma once

// The list of report elements: which parts of an analysis a report contains, in the user's order.

#include <array>
#include <string>

namespace kx {

inline constexpr int RptElementCount = 16;

struct TRptElements {
    std::array<std::string, RptElementCount> Names;
    std::array<bool, RptElementCount> Checked{};
};

// The default order and choice; the names are also the keys by which the report writer knows an element.
const TRptElements& DefaultRptElements();

// The current list; start-up copies the default into it before the settings are read.
extern TRptElements RptElements;

}  // namespace kx
