#pragma once

// Texts about the system, for the support text: the operating system's name and the kernel release; and
// the memory the kernel can still hand out.

#include <cstdint>
#include <optional>
#include <string>

namespace kx {

// PRETTY_NAME of /etc/os-release (or of the given file), "Linux" when it has none.
std::string OsPrettyName(const std::string& osReleaseFile = "/etc/os-release");
// The kernel release from uname, e.g. "6.1.0-18-amd64".
std::string KernelRelease();
// MemAvailable of /proc/meminfo (or of the given file) in bytes; nothing when the file has no such line.
std::optional<uint64_t> MemAvailableBytes(const std::string& memInfoFile = "/proc/meminfo");

}  // namespace kx
