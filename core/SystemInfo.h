#pragma once

// Texts about the system, for the support text: the operating system's name and the kernel release.

#include <string>

namespace kx {

// PRETTY_NAME of /etc/os-release (or of the given file), "Linux" when it has none.
std::string OsPrettyName(const std::string& osReleaseFile = "/etc/os-release");
// The kernel release from uname, e.g. "6.1.0-18-amd64".
std::string KernelRelease();

}  // namespace kx
