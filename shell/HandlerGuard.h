#pragma once

// The guard around a handler of a dialog or page that calls a function library, a file routine or a column
// kernel. Whatever the handler throws stays inside the window: its text (a library error carries the
// library's own message) is shown in an "Error" box with the normal pointer, the library error flag is
// cleared, and the window stays open. It never reaches the application's exception handler, which would
// treat a set library error as a failed page and close the main window's active tab.
//
// A guarded handler works on copies and commits them last, so that a throw leaves everything as it was.

#include <functional>

namespace kx {

// Runs Handler; True when it ran through, False after an exception was shown.
bool RunGuarded(const std::function<void()>& Handler);

}  // namespace kx
