#pragma once

// What the targets of the settings file and the version block share beyond fuzz/FuzzSupport.h.

#include <string>

namespace kx::fuzz {

// Puts the scratch folder into memory (/dev/shm when it exists): every input is saved through a temporary
// file and fsync, which on a disk costs more than the reading. Call before the first ScratchFolder().
void UseMemoryScratchFolder();

// The whole content of a file; aborts when it cannot be read.
std::string ReadScratchFile(const std::string& FileName);

}  // namespace kx::fuzz
