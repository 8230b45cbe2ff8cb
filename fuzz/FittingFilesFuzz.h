#pragma once

// What the targets that read the fitting files (KxScriptFtns.cfg, KxSelFtn.cfg) share: their scratch folder
// and the comparison of reals that went through the file.
//
// kx::fuzz::ScratchFolder() keeps its name in a function-local static that is destroyed before the exit
// handler that removes the folder runs (that handler is registered first, so it runs last): ASan reports the
// use after free at every exit. This folder's name is never destroyed, so its handler can use it.
//
// The folder lies in $TMPDIR when that is set, else in /dev/shm where it exists: the program's saves end
// with an fsync, which on a disk would bound the executions per second.

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Extended.h"
#include "core/NumberText.h"

namespace kx::fuzz {

inline const std::string& FittingScratchFolder()
{
    static const std::string* const folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::error_code ec;
        const char* base = tmp && *tmp ? tmp : std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/kx-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("kx fuzz: cannot create the scratch folder");
            std::abort();
        }
        auto* name = new std::string(pattern + "/");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(FittingScratchFolder(), ec);
        });
        return name;
    }();
    return *folder;
}

// Writes the bytes to the scratch file `name` (replacing it) and returns its full name.
inline std::string WriteFittingScratchFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = FittingScratchFolder() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "kx fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

// The same value (the same sign of zero), or both NaN.
inline bool SameBits(Extended a, Extended b)
{
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, 10) == 0;
}

// The value a real takes when it is written to a settings file and read back.
inline Extended Rewritten(Extended x)
{
    try {
        return Str2Float(Float2Str(x));
    } catch (const ConversionError&) {
        return x;  // the reader keeps its default, which is the value
    }
}

}  // namespace kx::fuzz
