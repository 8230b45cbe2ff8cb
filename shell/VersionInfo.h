#pragma once

// Version and system information: the version strings that a program file carries, the running system,
// and the bitness of a program file from its ELF or PE header.
//
// Version strings live in an ELF section ".kxverinfo" (written by shell/KxVersionBlock.h): a translation
// table and "StringFileInfo/<language><code page>/<key>" entries. File names are UTF-8; an empty name stands
// for the running program (/proc/self/exe).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx {

// The running program's full file name (the target of /proc/self/exe).
std::string ProgramFileName();

class TVersionInfo {
public:
    explicit TVersionInfo(const std::string& FileName);
    // A different name drops the loaded block; an empty name stands for the running program and reloads
    // on every call.
    void SetFileName(const std::string& FileName);
    const std::string& FileName() const { return FFileName; }
    // The string of Key under the first translation of the table (0409/04E4 when there is none), else under
    // language 0409 with that code page; empty when the file has no block or the block has no such key.
    std::string GetString(const std::string& Key);

private:
    std::optional<std::vector<char>> FBuffer;  // the file's version block; empty when it has none
    std::string FFileName;
};

std::string GetCommentsString(const std::string& FileName);
std::string GetCompanyNameString(const std::string& FileName);
std::string GetFileDescriptionString(const std::string& FileName);
std::string GetFileVersionString(const std::string& FileName);
std::string GetInternalNameString(const std::string& FileName);
std::string GetLegalCopyrightString(const std::string& FileName);
std::string GetLegalTrademarksString(const std::string& FileName);
std::string GetOriginalFilenameString(const std::string& FileName);
std::string GetProductNameString(const std::string& FileName);
std::string GetProductVersionString(const std::string& FileName);

// The operating system's name (shown under "OS version: ") and the kernel release.
std::string GetWindowsVersionText();
std::string GetServicePackText();
// MemTotal of /proc/meminfo (or of the given file) in bytes; 0 when unreadable.
uint64_t GetTotalRAM(const std::string& MemInfoFile = "/proc/meminfo");
// The first "cpu MHz" of /proc/cpuinfo (or of the given file) rounded, ties to even; 0 when there is none.
int32_t GetCPUMHz(const std::string& CpuInfoFile = "/proc/cpuinfo");
// Whether the running system is 64-bit.
bool IsWindows64();

enum class TPEBitness { pebUnknown, peb32Bit, peb64Bit };
// From a PE header ("MZ", the offset at 3C, "PE\0\0", the optional header's magic 010B/020B) or an ELF
// header (EI_CLASS 1 or 2); every read is checked against the file's length; any failure is unknown.
TPEBitness GetPEBitness(const std::string& FileName);
bool IsPE32File(const std::string& FileName);
bool IsPE64File(const std::string& FileName);
// " [32 Bit]", " [64 Bit]" or " [Unknown Bitness]".
std::string GetBitnessText(const std::string& FileName);

}  // namespace kx
