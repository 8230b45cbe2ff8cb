#pragma once

// The host routine table handed to every function-library module by InitCBFuncs, and the three routines
// that exist only for modules.
//
// Each position holds an extern "C" thunk that calls the program's routine. No exception leaves a thunk:
// it clears the record's HostError on entry, and a routine that throws (a FloatError, an index check of the
// data or vector layer, a failing window) sets HostError and HostErrorMsg and the thunk answers 0, False or
// NaN. Every thunk leaves the caller's invalid, zero-divide and overflow flags as it found them, so neither
// the program's own arithmetic nor the toolkit's ever turns into a library error of the module.

#include <cstddef>
#include <cstdint>
#include <string>

#include "modules/kxl_abi.h"

namespace kx {

// The one table, valid for the whole run.
const kxl_host_table& HostTable();

// While True, a routine of the table leaves the floating-point exception flags as they are, its own
// included, instead of keeping the caller's aside and clearing what it raised (reading the x87 status word
// twice per routine). Only the evaluation wrappers set it, around kxl_FTN and kxl_AnalyticalDerivatives of
// a module whose evaluations test the flags themselves (TkxlFtnModulesItem::EvaluationsTestFlags).
extern bool HostRoutinesLeaveFlags;

// Shows "Kurvex is not able to automatically provide ..." in the information box, unless a Monte Carlo
// or multi-fit run is under way or the current function is linear.
void NoAutoEstimatesMsg();
// Shows the text on the main window's status line (an empty text clears it), then processes messages.
void StatusLineText(const kxl_char16* Text);
// Queues the fit-error notice, clears LibError and throws LibraryError with the text of LibErrorMsg. Through
// the table the throw becomes the host error that the module relays.
[[noreturn]] void RaiseLibraryError();

inline constexpr const char* rscnoautoestimates =
    "Kurvex is not able to automatically provide the required\r\ninitial parameter estimates!\r\n"
    "You must enter them.";

// The vectors and matrices that modules created through the table. A handle not among them (nor one of
// the record's data objects) is refused as a host error.
std::size_t HostVectorCount();
// Test hook: the next VecCreate or MatCreate through the table fails as an allocation failure does (the
// variable then holds an empty object that the module must free).
void FailNextHostVectorCreation();

// The text of a borrowed NUL-terminated UTF-16 text (nullptr reads as empty).
std::string BorrowedTextToUtf8(const kxl_char16* Text);

}  // namespace kx
