/*
 * Reads system texts: the first non-empty PRETTY_NAME value of an os-release file, the kernel
 * release from uname, and the first MemAvailable line of a meminfo file converted to bytes.
 */
#include "core/SystemInfo.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>

namespace kx {

std::string OsPrettyName(const std::string& osReleaseFile)
{
    std::ifstream in(osReleaseFile);
    std::string line;
    const std::string key = "PRETTY_NAME=";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        // One pair of matching quotes is stripped, e.g. "Example OS" gives Example OS; an empty
        // value lets the search go on.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (!value.empty()) return value;
    }
    return "Linux";
}

std::string KernelRelease()
{
    utsname u{};
    if (::uname(&u) != 0) return {};
    return u.release;
}

std::optional<uint64_t> MemAvailableBytes(const std::string& memInfoFile)
{
    std::ifstream in(memInfoFile);
    std::string line;
    const std::string key = "MemAvailable:";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::istringstream fields(line.substr(key.size()));
        uint64_t kib = 0;
        std::string unit;
        if (!(fields >> kib)) return std::nullopt;
        fields >> unit;
        // E.g. 2048 kB gives 2097152; any other unit, or none, leaves the number as it stands.
        return unit == "kB" ? kib * 1024 : kib;
    }
    return std::nullopt;
}

}  // namespace kx
