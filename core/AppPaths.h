#pragma once

// Where the program lives and where it writes its own files.

#include <string>

namespace kx {

// The folder of the running program (of /proc/self/exe), ending in '/'.
std::string ProgramFolder();

// The folder for the files the program writes (settings, set-up memory, scripted functions, named set-ups),
// ending in '/': $KURVEX_CONFIG_DIR when set, else the program folder when it is writable, else
// $XDG_CONFIG_HOME/kurvex (default ~/.config/kurvex). The folder is created when missing.
std::string WritableFilesFolder();

// Joins a folder and a file name with exactly one '/' between them.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace kx
