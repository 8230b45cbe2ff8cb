// Starts an office process detached from the program: its own session, no shell, standard streams on
// /dev/null, and no zombie left behind. The pid answered leads the office's process group, so the whole
// office (the starter and the office it runs) can be ended through it.
#pragma once

#include <string>
#include <vector>

namespace kx::lowriter {

// The started process id, or -1 when it could not be started.
long StartOffice(const std::string& program, const std::vector<std::string>& args);

}  // namespace kx::lowriter
