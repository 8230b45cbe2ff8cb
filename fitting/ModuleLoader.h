#pragma once

// How the module host opens shared libraries: an interface, so that tests can count what is opened and
// closed. The real loader uses dlopen with an absolute path, RTLD_NOW | RTLD_LOCAL.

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
};

// The dlopen loader.
ModuleLoader& SystemModuleLoader();
// The loader the module host uses (the system one unless a test installed another).
ModuleLoader& CurrentModuleLoader();
// Installs a loader; nullptr restores the system one. The caller keeps ownership and must keep it alive
// while modules opened through it are loaded.
void SetModuleLoader(ModuleLoader* Loader);

// Whether the file is worth loading: a regular file holding a little-endian ELF64 shared object for
// x86-64. False when it cannot be read.
bool IsLoadableModuleFile(const std::string& FileName);

}  // namespace kx
