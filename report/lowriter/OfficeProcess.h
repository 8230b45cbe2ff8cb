// The office's process as the system shows it, for telling an office that works on a long call from one that
// has stopped: the process that listens on the office's pipe, and the CPU time it has used. Read from /proc,
// without the office and without Qt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kx::lowriter {

// The paths of the Unix socket behind an office pipe of this name for this user: the office's runtime puts
// it at <folder>/OSL_PIPE_<uid>_<name> in /tmp, or in /var/tmp where /tmp cannot be written.
std::vector<std::string> OfficePipeSocketPaths(const std::string& pipeName, unsigned uid);

// The process, other than this one, that holds a Unix socket bound to one of these paths (found through
// procRoot/net/unix and the descriptors under procRoot/<pid>/fd); 0 when none is found, e.g. an office of
// another user, whose descriptors cannot be read.
long SocketOwnerProcess(const std::vector<std::string>& socketPaths, const std::string& procRoot = "/proc");

// The CPU time, user and system, of all threads of a process from the text of its /proc/<pid>/stat, in
// clock ticks; -1 when the text is not one. The process name in brackets may hold blanks and brackets.
long long CpuTicksOfStat(std::string_view stat);

// The CPU time a process has used so far, in milliseconds; -1 when it is gone or cannot be read.
long long ProcessCpuMilliseconds(long pid);

}  // namespace kx::lowriter
