#pragma once

// What the targets of the settings readers (preferences, named set-ups, plot settings) share.

#include <unistd.h>

#include <cstdlib>

namespace kx::fuzz {

// Every save of the settings class syncs its file to the disk, which makes a disk-backed scratch folder
// the slowest part of an input: the scratch folder goes to the memory file system when there is one and
// TMPDIR names no other place. Call before the first ScratchFolder().
inline void PreferMemoryScratchFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    if ((tmp == nullptr || *tmp == '\0') && access("/dev/shm", W_OK | X_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
}

}  // namespace kx::fuzz
