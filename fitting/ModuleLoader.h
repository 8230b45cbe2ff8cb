#pragma once

// How the module host opens shared libraries: an interface, so that tests can count what is opened and
// closed. The real loader uses dlopen with an absolute path, RTLD_NOW | RTLD_LOCAL, and keeps the host's
// floating-point controls across the library's initialisers and finalisers.

#include <string>

namespace kx {

class ModuleLoader {
public:
    virtual ~ModuleLoader() = default;
    // The library's handle, or nullptr when it cannot be loaded.
    virtual void* Open(const std::string& Path) = 0;
    // The address of an exported name, or nullptr.
    virtual void* Symbol(void* Handle, const char* Name) = 0;
    virtual void Close(void* Handle) = 0;
    // Why the last Open answered nullptr (the dynamic loader's text); empty when it is not known.
    virtual std::string LastError() const { return {}; }
};

// The dlopen loader.
ModuleLoader& SystemModuleLoader();
// The loader the module host uses (the system one unless a test installed another).
ModuleLoader& CurrentModuleLoader();
// Installs a loader; nullptr restores the system one. The caller keeps ownership and must keep it alive
// while modules opened through it are loaded.
void SetModuleLoader(ModuleLoader* Loader);

// Why the file is not worth loading; empty when it is a regular file holding a little-endian ELF64 shared
// object for x86-64. The texts name the first thing that is wrong: "cannot be read", "not an ELF shared
// object", "wrong class: a 32-bit object, a 64-bit one is needed", "wrong byte order: big-endian",
// "wrong machine: built for machine N, x86-64 (62) is needed".
std::string ModuleFileProblem(const std::string& FileName);

}  // namespace kx
