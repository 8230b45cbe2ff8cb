#pragma once

// What the targets of the settings file and the version block share beyond fuzz/FuzzSupport.h.

#include <string>

namespace kx::fuzz {

// The whole content of a file; aborts when it cannot be read.
std::string ReadScratchFile(const std::string& FileName);

}  // namespace kx::fuzz
