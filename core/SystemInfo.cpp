#include "core/SystemInfo.h"

#include <sys/utsname.h>

#include <fstream>

namespace kx {

std::string OsPrettyName(const std::string& osReleaseFile)
{
    std::ifstream in(osReleaseFile);
    std::string line;
    const std::string key = "PRETTY_NAME=";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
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

}  // namespace kx
