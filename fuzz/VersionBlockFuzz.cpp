// The version strings and the bitness of a program file, as the support text and the module loader ask
// for them: the bytes are a module file "Mdul001.kxl" (an ELF file whose section ".kxverinfo" holds the
// block, or a PE file for the bitness).
//
// Beyond "no crash": every string found is taken from the file (it occurs among its bytes), and the shared
// reader, asked again for the same file, answers the same.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "shell/VersionInfo.h"

namespace {

using Getter = std::string (*)(const std::string&);

constexpr Getter Getters[] = {
    kx::GetCommentsString,        kx::GetCompanyNameString,      kx::GetFileDescriptionString,
    kx::GetFileVersionString,     kx::GetInternalNameString,     kx::GetLegalCopyrightString,
    kx::GetLegalTrademarksString, kx::GetOriginalFilenameString, kx::GetProductNameString,
    kx::GetProductVersionString,
};

[[noreturn]] void Fail(const char* What, const std::string& Text)
{
    std::fprintf(stderr, "version block: %s: \"%s\"\n", What, Text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kx::fuzz::FuzzHostUi ui;
    kx::fuzz::FileHandleCheck handles;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string fileName = kx::fuzz::WriteScratchFile("Mdul001.kxl", data, size);
    // The shared reader keeps the block of the last file it read: another name makes it read this one.
    kx::GetFileVersionString(kx::fuzz::ScratchFolder() + "none.kxl");
    for (Getter get : Getters) {
        const std::string text = get(fileName);
        if (!text.empty() && bytes.find(text) == std::string_view::npos)
            Fail("a string not in the file", text);
        if (get(fileName) != text) Fail("a second answer differs from", text);
    }
    kx::GetBitnessText(fileName);
    return 0;
}
