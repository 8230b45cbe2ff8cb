#pragma once

// Tests of what an ordinary user may not do (read a file without read permission, replace a read-only
// file): root may read and write every file, so as root the part under test runs as the unprivileged user
// "nobody", in a child process, on files handed to that user.

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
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

// The result of a child process that could not become the unprivileged user, or whose Body found that the
// test would prove nothing there (the test is then skipped).
inline constexpr int CannotRunAsUser = 77;

// Runs Body in a child process that has become the unprivileged user (see BecomeUnprivileged) and answers
// Body's result, a small number passed as the child's exit code; CannotRunAsUser when the child could not
// become that user, -1 when the child could not be made, ended otherwise or Body threw. Body runs in a
// copy of the test process: it reports through its result only, never through the test's assertions.
inline int RunAsUnprivilegedChild(const std::function<int()>& Body)
{
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        int result = CannotRunAsUser;
        if (BecomeUnprivileged()) {
            try {
                result = Body();
            } catch (...) {
                result = 255;
            }
        }
        ::_exit(result);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}

}  // namespace kx::testing
