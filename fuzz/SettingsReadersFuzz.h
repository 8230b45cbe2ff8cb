#pragma once

// What the targets of the settings readers (preferences, named set-ups, plot settings) share.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kx::fuzz {

// Ends the input as a finding of the target named Target.
[[noreturn]] inline void Fail(const char* Target, const std::string& What)
{
    std::fprintf(stderr, "%s: %s\n", Target, What.c_str());
    std::abort();
}

}  // namespace kx::fuzz
