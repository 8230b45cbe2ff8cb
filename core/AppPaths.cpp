/*
 * Finds the running program's folder through the /proc/self/exe link. It also picks and creates
 * the folder for the program's own files, trying an environment override, then the program folder,
 * then the XDG or home config folder. WithSlash and JoinPath normalise the slashes of every path
 * built here.
 */
#include "core/AppPaths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kx {

namespace {

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

bool IsWritableFolder(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

}  // namespace

std::string ProgramFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the current directory is used; if that fails too, the empty
    // path comes back as "/".
    if (ec) return WithSlash(std::filesystem::current_path(ec).string());
    return WithSlash(exe.parent_path().string());
}

std::string WritableFilesFolder()
{
    std::string folder;
    if (const char* dir = std::getenv("KURVEX_CONFIG_DIR"); dir != nullptr && *dir != '\0') {
        folder = dir;
    } else if (const std::string program = ProgramFolder(); IsWritableFolder(program)) {
        // The program folder already exists, so it is returned without the create step.
        return program;
    } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        folder = JoinPath(xdg, "kurvex");
    } else {
        const char* home = std::getenv("HOME");
        folder = JoinPath(JoinPath(home != nullptr ? home : "", ".config"), "kurvex");
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return WithSlash(folder);
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    std::string left = folder;
    while (!left.empty() && left.back() == '/') left.pop_back();
    size_t start = 0;
    while (start < name.size() && name[start] == '/') ++start;
    // Example: "a//" and "/b.cfg" give "a/b.cfg"; an empty folder gives "/b.cfg".
    return left + '/' + name.substr(start);
}

}  // namespace kx
