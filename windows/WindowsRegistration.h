#pragma once

namespace kx {

// Hands the windows of this library to the shell: the dialogs of the main window's commands, the pages of
// the view commands and the number-entry dialog behind the library prompts. Called once by the program's
// main() before the main window is made.
void RegisterWindows();

}  // namespace kx
