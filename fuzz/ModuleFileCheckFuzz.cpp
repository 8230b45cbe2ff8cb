// The check of a function-library file's bytes before the module host loads it. The bytes are never
// loaded: a loader that opens nothing stands in for the dynamic loader (loading a shared object runs its
// code), and every library it "opens" has no exports, so binding refuses it.
//
// The first byte chooses the entry: bit 0 clear, the file named by the user (LoadFtnModuleFile); bit 0 set,
// the module folder holding the file as "*.kxl" (bit 1 clear) or "*.so" (bit 1 set), as at start-up.
//
// Oracles: a file is handed to the loader exactly when its header is that of a little-endian x86-64 ELF
// shared object, checked here from the bytes themselves; every file is reported once with a reason (the
// check's, or the refused binding's); whatever was opened was closed; no module stays in the list.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/AnalysisState.h"
#include "fitting/ModuleHost.h"
#include "fitting/ModuleLoader.h"
#include "fuzz/FuzzSupport.h"

namespace {

[[noreturn]] void Fail(const std::string& detail)
{
    std::fprintf(stderr, "module_file_check: %s\n", detail.c_str());
    std::abort();
}

class NoLoader final : public kx::ModuleLoader {
public:
    void* Open(const std::string&) override
    {
        ++opens;
        return &handle;
    }
    void* Symbol(void*, const char*) override { return nullptr; }
    void Close(void* Handle) override
    {
        if (Handle != &handle) Fail("a handle that was never opened was closed");
        ++closes;
    }
    char handle = 0;
    int opens = 0;
    int closes = 0;
};

// The header fields of an ELF64 file, read from the bytes at their fixed offsets.
bool LoadableHeader(const uint8_t* data, size_t size)
{
    if (size < 64 || std::memcmp(data, "\x7f" "ELF", 4) != 0) return false;
    const int elfClass = data[4], byteOrder = data[5];
    const int type = data[16] | data[17] << 8, machine = data[18] | data[19] << 8;
    return elfClass == 2 && byteOrder == 1 && type == 3 && machine == 62;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kx::StartupAnalysisState();
    kx::StartupModuleHost();
    // Each refused file is also written to standard error: not in the fuzzer's log.
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const int options = data[0];
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    kx::fuzz::FuzzHostUi ui;
    NoLoader loader;
    kx::SetModuleLoader(&loader);
    {
        kx::fuzz::FileHandleCheck handles;
        const std::string folder = kx::fuzz::ScratchFolder() + "KXL/";
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        const std::string name = "KXL/fuzz" + std::string((options & 2) != 0 ? ".so" : ".kxl");
        const std::string path = kx::fuzz::WriteScratchFile(name, bytes, length);
        if ((options & 1) == 0) {
            kx::LoadFtnModuleFile(path);
        } else {
            kx::ModuleFolder = folder;
            kx::LoadFtnModules();
        }

        const bool loadable = LoadableHeader(bytes, length);
        if ((loader.opens == 1) != loadable || loader.opens > 1)
            Fail(std::to_string(loader.opens) + " opens of a file whose header is " + (loadable ? "" : "not ") +
                 "loadable");
        if (loader.closes != loader.opens) Fail("opened " + std::to_string(loader.opens) + " times, closed " +
                                                std::to_string(loader.closes));
        if (kx::FtnModules.Count() != 0) Fail("a library without exports was taken in");
        const auto& rejections = kx::LastModuleRejections();
        if (rejections.size() != 1 || rejections.front().FileName != path)
            Fail(std::to_string(rejections.size()) + " rejections reported");
        const std::string& reason = rejections.front().Reason;
        if (loadable ? reason != "missing export KxLib_Type" : reason != kx::ModuleFileProblem(path))
            Fail("reason \"" + reason + "\"");
        if (ui.Errors() != 1) Fail(std::to_string(ui.Errors()) + " error boxes");
    }
    kx::SetModuleLoader(nullptr);
    return 0;
}
