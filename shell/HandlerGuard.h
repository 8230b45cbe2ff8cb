#pragma once

// The guard around a handler of a dialog or page: whatever the handler throws (a library error, a number
// that does not read, a file that cannot be written) is shown in an "Error" box and goes no further, so the
// dialog stays open and the application's exception handler, which would close the main window's active
// tab, never sees it.

#include <functional>

namespace kx {

// Runs Handler; on an exception clears GlobalVars.LibError and shows the exception's text (ExceptionText)
// in an "Error" box. True when the handler ended normally.
bool GuardHandler(const std::function<void()>& Handler);

}  // namespace kx
