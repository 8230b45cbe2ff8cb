#pragma once

// What the targets of the settings readers (preferences, named set-ups, plot settings) share.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace kx::fuzz {

// Every save of the settings class syncs its file to the disk, which makes a disk-backed scratch folder
// the slowest part of an input: the scratch folder goes to the memory file system when there is one and
// TMPDIR names no other place. Call before the first ScratchFolder().
inline void PreferMemoryScratchFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    if ((tmp == nullptr || *tmp == '\0') && access("/dev/shm", W_OK | X_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
}

// Ends the input as a finding of the target named Target.
[[noreturn]] inline void Fail(const char* Target, const std::string& What)
{
    std::fprintf(stderr, "%s: %s\n", Target, What.c_str());
    std::abort();
}

// The bytes of a file (empty when it cannot be read).
inline std::string FileText(const std::string& FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kx::fuzz
