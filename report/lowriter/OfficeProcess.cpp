#include "report/lowriter/OfficeProcess.h"

#include <dirent.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace kx::lowriter {

std::vector<std::string> OfficePipeSocketPaths(const std::string& pipeName, unsigned uid)
{
    const std::string name = "OSL_PIPE_" + std::to_string(uid) + "_" + pipeName;
    return {"/tmp/" + name, "/var/tmp/" + name};
}

namespace {

// The inodes of the sockets bound to one of the paths. A line of net/unix: "Num RefCount Protocol Flags
// Type St Inode Path"; the path, when there is one, is the rest of the line after the blank that follows the
// inode, blanks of its own included (a pipe name may hold them).
std::set<std::string> SocketInodes(const std::vector<std::string>& paths, const std::string& procRoot)
{
    std::set<std::string> inodes;
    std::ifstream table(procRoot + "/net/unix");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string num, refs, protocol, flags, type, state, inode;
        if (!(fields >> num >> refs >> protocol >> flags >> type >> state >> inode) || fields.get() != ' ')
            continue;
        std::string path;
        std::getline(fields, path);
        for (const std::string& wanted : paths)
            if (path == wanted) inodes.insert(inode);
    }
    return inodes;
}

struct TCloseDir {
    void operator()(DIR* dir) const { closedir(dir); }
};
using TDir = std::unique_ptr<DIR, TCloseDir>;

bool HoldsSocket(const std::string& fdFolder, const std::set<std::string>& inodes)
{
    const TDir dir(opendir(fdFolder.c_str()));
    if (dir == nullptr) return false;
    while (const dirent* entry = readdir(dir.get())) {
        char target[64];
        const std::string link = fdFolder + "/" + entry->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0) continue;
        const std::string_view text(target, size_t(length));
        // "socket:[12345]"
        if (!text.starts_with("socket:[") || !text.ends_with("]")) continue;
        if (inodes.count(std::string(text.substr(8, text.size() - 9))) != 0) return true;
    }
    return false;
}

}  // namespace

long SocketOwnerProcess(const std::vector<std::string>& socketPaths, const std::string& procRoot)
{
    const std::set<std::string> inodes = SocketInodes(socketPaths, procRoot);
    if (inodes.empty()) return 0;
    const TDir processes(opendir(procRoot.c_str()));
    if (processes == nullptr) return 0;
    const long self = long(getpid());
    while (const dirent* entry = readdir(processes.get())) {
        long pid = 0;
        const std::string_view name(entry->d_name);
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (error != std::errc() || end != name.data() + name.size() || pid == self) continue;
        if (HoldsSocket(procRoot + "/" + std::string(name) + "/fd", inodes)) return pid;
    }
    return 0;
}

long long CpuTicksOfStat(std::string_view stat)
{
    // "pid (name) state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime ...":
    // after the name's last bracket, utime and stime are the 12th and 13th fields.
    const size_t close = stat.rfind(')');
    if (close == std::string_view::npos) return -1;
    std::istringstream fields{std::string(stat.substr(close + 1))};
    std::string field;
    for (int i = 0; i < 11; ++i)
        if (!(fields >> field)) return -1;
    long long user = 0;
    long long system = 0;
    if (!(fields >> user >> system) || user < 0 || system < 0) return -1;
    return user + system;
}

long long ProcessCpuMilliseconds(long pid)
{
    if (pid <= 0) return -1;
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat)) return -1;
    const long long ticks = CpuTicksOfStat(stat);
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (ticks < 0 || perSecond <= 0) return -1;
    return ticks * 1000 / perSecond;
}

}  // namespace kx::lowriter
