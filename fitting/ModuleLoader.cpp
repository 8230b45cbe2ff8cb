#include "fitting/ModuleLoader.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace kx {

namespace {

class DlModuleLoader final : public ModuleLoader {
public:
    void* Open(const std::string& Path) override
    {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(Path, ec);
        if (ec) return nullptr;
        return dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    void* Symbol(void* Handle, const char* Name) override { return dlsym(Handle, Name); }
    void Close(void* Handle) override { dlclose(Handle); }
};

DlModuleLoader SystemLoader;
ModuleLoader* Current = &SystemLoader;

}  // namespace

ModuleLoader& SystemModuleLoader() { return SystemLoader; }

ModuleLoader& CurrentModuleLoader() { return *Current; }

void SetModuleLoader(ModuleLoader* Loader) { Current = Loader != nullptr ? Loader : &SystemLoader; }

bool IsLoadableModuleFile(const std::string& FileName)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FileName, ec) || ec) return false;
    std::ifstream in(FileName, std::ios::binary);
    if (!in) return false;
    Elf64_Ehdr header;
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return false;
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
           header.e_ident[EI_DATA] == ELFDATA2LSB && header.e_type == ET_DYN && header.e_machine == EM_X86_64;
}

}  // namespace kx
