/*
 * Opens shared libraries for the module host through a replaceable loader, and checks a file's ELF
 * header before any load. DlModuleLoader wraps dlopen, dlsym and dlclose and keeps the text of the
 * last failed Open. One instance serves as the default, and Current points at whichever loader
 * SetModuleLoader installed. ModuleFileProblem reads only the file's header and names the first
 * mismatch.
 */
#include "fitting/ModuleLoader.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fitting/ModuleCall.h"

namespace kx {

namespace {

class DlModuleLoader final : public ModuleLoader {
public:
    void* Open(const std::string& Path) override
    {
        std::error_code ec;
        // dlopen treats a name without a slash as a search-path lookup, so the path is made
        // absolute first; if that conversion fails, its message is kept in FLastError.
        const std::filesystem::path absolute = std::filesystem::absolute(Path, ec);
        if (ec) {
            FLastError = ec.message();
            return nullptr;
        }
        void* handle = nullptr;
        {
            // The library's initialisers run here (crtfastmath, for one, sets flush-to-zero).
            FpControlGuard fp;
            handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        // dlerror is read only after a failure, and a successful Open clears FLastError, so
        // LastError describes only the latest call.
        const char* error = handle == nullptr ? dlerror() : nullptr;
        FLastError = error != nullptr ? error : "";
        return handle;
    }
    void* Symbol(void* Handle, const char* Name) override { return dlsym(Handle, Name); }
    void Close(void* Handle) override
    {
        FpControlGuard fp;  // and its finalisers here
        dlclose(Handle);
    }
    std::string LastError() const override { return FLastError; }

private:
    std::string FLastError;
};

DlModuleLoader SystemLoader;
ModuleLoader* Current = &SystemLoader;

}  // namespace

ModuleLoader& SystemModuleLoader() { return SystemLoader; }

ModuleLoader& CurrentModuleLoader() { return *Current; }

// A null argument falls back to the system loader, so Current never holds nullptr.
void SetModuleLoader(ModuleLoader* Loader) { Current = Loader != nullptr ? Loader : &SystemLoader; }

std::string ModuleFileProblem(const std::string& FileName)
{
    static const std::string notShared = "not an ELF shared object";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FileName, ec) || ec) return "cannot be read";
    std::ifstream in(FileName, std::ios::binary);
    if (!in) return "cannot be read";
    // The identification bytes first: a 32-bit object's header is shorter than the 64-bit one.
    unsigned char ident[EI_NIDENT];
    if (!in.read(reinterpret_cast<char*>(ident), sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return notShared;
    if (ident[EI_CLASS] != ELFCLASS64) return "wrong class: a 32-bit object, a 64-bit one is needed";
    if (ident[EI_DATA] != ELFDATA2LSB) return "wrong byte order: big-endian";
    Elf64_Ehdr header;
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || header.e_type != ET_DYN) return notShared;
    if (header.e_machine != EM_X86_64)
        return "wrong machine: built for machine " + std::to_string(header.e_machine) + ", x86-64 (62) is needed";
    return {};
}

}  // namespace kx
