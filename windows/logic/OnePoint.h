#pragma once

// The rules of the "Evaluate function at one point" dialog: private copies of the constants, the parameters
// and the X values of one data point, the rows of its grid, the evaluation and the clipboard text. The
// program state is only read.

#include <array>
#include <cstdint>
#include <string>

#include "core/Extended.h"
#include "modules/kxl_abi.h"
#include "windows/logic/FtnServices.h"

namespace kx {

struct TOnePointValues {
    std::array<Extended, KXL_NVALS> K{};
    std::array<Extended, KXL_NVALS> P{};
    std::array<Extended, KXL_NVALS> X{};
};

// The data point whose X values the dialog starts from: FirstPt taken into 1..max(NPts, 1).
int32_t OnePointDataPt(int32_t FirstPt, int32_t NPts);
// K and P of the program state and the X values of that point (none without data).
TOnePointValues LoadOnePointValues();

// Rows: the header, then the constants, the parameters and the variables of the program state's counts.
int32_t OnePointRowCount();
// "Item", "Name", "Value"; "K%d", "P%d", then "X" alone for one variable, else "X%d" with the data columns'
// names.
std::string OnePointCellText(const TOnePointValues& Values, int32_t Col, int32_t Row);
// The value a data row edits; nullptr for the header and outside the rows.
Extended* OnePointValue(TOnePointValues& Values, int32_t Row);

// The function's value at the point with the program's function and options.
Extended EvalOnePoint(const TOnePointValues& Values, FtnServices& Services);

// " Function:" TAB name, " Result:" TAB result, then every row's three cells joined by TAB; lines joined
// by CR LF with none at the end.
std::string OnePointClipboardText(const std::string& FtnName, const std::string& Result,
                                  const TOnePointValues& Values);

inline constexpr const char* rsclblftn = " Function:";
inline constexpr const char* rsclblresult = " Result:";

}  // namespace kx
