#pragma once

// Tests of what an ordinary user may not do (read a file without read permission, replace a read-only
// file): root may read and write every file, so as root the part under test runs as the unprivileged user
// "nobody", in a child process, on files handed to that user.

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace kx::testing {

inline constexpr uid_t UnprivilegedUser = 65534;  // nobody, also its group

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// In a child process: becomes the unprivileged user when running as root (an ordinary user stays who he
// is). False when the change failed.
inline bool BecomeUnprivileged()
{
    if (!RunningAsRoot()) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(UnprivilegedUser) == 0 && ::setuid(UnprivilegedUser) == 0;
}

// When running as root: Path and, for a folder, everything in it become the unprivileged user's. Links are
// not followed. False when a change failed.
inline bool HandToUnprivileged(const std::filesystem::path& Path)
{
    if (!RunningAsRoot()) return true;
    const auto give = [](const std::filesystem::path& p) {
        return ::lchown(p.c_str(), UnprivilegedUser, UnprivilegedUser) == 0;
    };
    if (!give(Path)) return false;
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(Path, ec))) return true;
    for (auto it = std::filesystem::recursive_directory_iterator(Path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (!give(it->path())) return false;
    return !ec;
}

}  // namespace kx::testing
