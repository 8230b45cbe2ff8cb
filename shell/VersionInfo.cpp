#include "shell/VersionInfo.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/SystemInfo.h"
#include "shell/KxVersion.h"
#include "shell/KxVersionBlock.h"

// The program's own version block. Every program linked with kx_shell asks the linker for this symbol, so
// the block is there even when the program never reads it.
extern "C" KX_VERSION_BLOCK(kx_program_version_block, kx::ProgramVersionStrings);

namespace kx {

namespace {

static_assert(std::endian::native == std::endian::little, "ELF headers are read in place as little-endian");

// A version section larger than this is not a version block (real ones hold a few hundred bytes).
constexpr uint64_t MaxVersionSectionSize = 1 << 20;

// A regular file opened for reading; every read is checked against the file's length.
class TCheckedFile {
public:
    explicit TCheckedFile(const std::string& Name)
    {
        // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below as not regular.
        FFd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st {};
        if (FFd >= 0 && (::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(FFd);
            FFd = -1;
        }
        if (FFd >= 0) FSize = static_cast<uint64_t>(st.st_size);
    }
    ~TCheckedFile()
    {
        if (FFd >= 0) ::close(FFd);
    }
    TCheckedFile(const TCheckedFile&) = delete;
    TCheckedFile& operator=(const TCheckedFile&) = delete;

    uint64_t Size() const { return FSize; }

    // Reads Count bytes at Offset; false when they do not all lie inside the file or the read fails.
    bool Read(uint64_t Offset, void* Dest, size_t Count) const
    {
        if (FFd < 0 || Offset > FSize || Count > FSize - Offset) return false;
        auto* out = static_cast<char*>(Dest);
        size_t done = 0;
        while (done < Count) {
            const ssize_t n = ::pread(FFd, out + done, Count - done, static_cast<off_t>(Offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // Little-endian integers of 2 and 4 bytes.
    bool ReadU16(uint64_t Offset, uint16_t& Value) const
    {
        unsigned char b[2];
        if (!Read(Offset, b, 2)) return false;
        Value = static_cast<uint16_t>(b[0] | b[1] << 8);
        return true;
    }
    bool ReadU32(uint64_t Offset, uint32_t& Value) const
    {
        unsigned char b[4];
        if (!Read(Offset, b, 4)) return false;
        Value = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
        return true;
    }

private:
    int FFd = -1;
    uint64_t FSize = 0;
};

// The bytes of the section Name of an ELF file of one class (Ehdr/Shdr of ELF32 or ELF64); empty when the
// file has no such section or any header or offset lies outside the file.
template <class Ehdr, class Shdr>
std::vector<char> ReadElfSection(const TCheckedFile& File, std::string_view Name)
{
    Ehdr eh;
    if (!File.Read(0, &eh, sizeof eh)) return {};
    if (eh.e_shoff == 0 || eh.e_shoff > File.Size() || eh.e_shentsize < sizeof(Shdr)) return {};
    const auto readHeader = [&](uint64_t index, Shdr& sh) {
        // e_shoff lies inside the file and index * e_shentsize < 2^48: the sum cannot wrap.
        return File.Read(eh.e_shoff + index * eh.e_shentsize, &sh, sizeof sh);
    };
    // Beyond 0xFF00 sections the count and the string table's index move into section 0.
    uint64_t count = eh.e_shnum;
    uint64_t strIndex = eh.e_shstrndx;
    if (count == 0 || strIndex == SHN_XINDEX) {
        Shdr first;
        if (!readHeader(0, first)) return {};
        if (count == 0) count = first.sh_size;
        if (strIndex == SHN_XINDEX) strIndex = first.sh_link;
    }
    count = std::min<uint64_t>(count, 0xFFFFFFFFu);
    Shdr strtab;
    if (strIndex >= count || !readHeader(strIndex, strtab) || strtab.sh_type == SHT_NOBITS) return {};

    std::string wanted(Name);
    wanted += '\0';
    std::string found(wanted.size(), '\0');
    for (uint64_t i = 1; i < count; ++i) {
        Shdr sh;
        if (!readHeader(i, sh)) return {};
        if (sh.sh_name >= strtab.sh_size || strtab.sh_size - sh.sh_name < wanted.size()) continue;
        if (strtab.sh_offset > File.Size() ||
            !File.Read(strtab.sh_offset + sh.sh_name, found.data(), found.size()) || found != wanted)
            continue;
        if (sh.sh_type == SHT_NOBITS || sh.sh_size > MaxVersionSectionSize) return {};
        std::vector<char> bytes(sh.sh_size);
        if (!File.Read(sh.sh_offset, bytes.data(), bytes.size())) return {};
        return bytes;
    }
    return {};
}

// The ".kxverinfo" section of FileName; empty when the file is no little-endian ELF file or has none.
std::vector<char> ReadVersionSection(const std::string& FileName)
{
    TCheckedFile file(FileName);
    unsigned char ident[EI_NIDENT];
    if (!file.Read(0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
        ident[EI_DATA] != ELFDATA2LSB)
        return {};
    if (ident[EI_CLASS] == ELFCLASS64) return ReadElfSection<Elf64_Ehdr, Elf64_Shdr>(file, VersionSectionName);
    if (ident[EI_CLASS] == ELFCLASS32) return ReadElfSection<Elf32_Ehdr, Elf32_Shdr>(file, VersionSectionName);
    return {};
}

uint32_t BlockU32(std::string_view Bytes, size_t Pos)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(Bytes[Pos + i]);
    return v;
}

bool SameKey(std::string_view a, std::string_view b)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

using TVersionEntries = std::vector<std::pair<std::string_view, std::string_view>>;

// The entries of the block at the start of Section; none when the section holds no well-formed block (any
// length that reaches past the block, or a Size that reaches past the section).
TVersionEntries ParseBlock(std::string_view Section)
{
    if (Section.size() < VersionBlockHeaderSize || !Section.starts_with(VersionBlockMagic)) return {};
    const uint32_t size = BlockU32(Section, 8);
    const uint32_t count = BlockU32(Section, 12);
    if (size < VersionBlockHeaderSize || size > Section.size()) return {};
    const std::string_view block = Section.substr(0, size);
    TVersionEntries entries;
    size_t pos = VersionBlockHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        if (block.size() - pos < 8) return {};
        const uint32_t keyLength = BlockU32(block, pos);
        const uint32_t valueLength = BlockU32(block, pos + 4);
        pos += 8;
        if (keyLength > block.size() - pos || valueLength > block.size() - pos - keyLength) return {};
        entries.emplace_back(block.substr(pos, keyLength), block.substr(pos + keyLength, valueLength));
        pos += keyLength + valueLength;
    }
    return entries;
}

// The value of Key (keys compare without regard to ASCII case, as version lookups always have).
std::optional<std::string_view> QueryValue(const TVersionEntries& Entries, std::string_view Key)
{
    for (const auto& [key, value] : Entries)
        if (SameKey(key, Key)) return value;
    return std::nullopt;
}

std::string StringKey(uint16_t Language, uint16_t CodePage, std::string_view Name)
{
    const std::array<char, 9> language = VersionLanguageKey(Language, CodePage);
    std::string key(VersionStringsPrefix);
    key.append(language.data(), language.size());
    key += Name;
    return key;
}

// The process's reader of version strings, shared by the ten Get...String functions.
std::mutex VersionInfoLock;
TVersionInfo& VersionInfo()
{
    static TVersionInfo info("");
    return info;
}

std::string VersionString(const std::string& FileName, const std::string& Key)
{
    const std::lock_guard lock(VersionInfoLock);
    VersionInfo().SetFileName(FileName);
    return VersionInfo().GetString(Key);
}

}  // namespace

std::string ProgramFileName()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("/proc/self/exe") : exe.string();
}

TVersionInfo::TVersionInfo(const std::string& FileName) { SetFileName(FileName); }

void TVersionInfo::SetFileName(const std::string& FileName)
{
    if (FileName != FFileName) {
        FFileName = FileName;
        FBuffer.reset();
    }
    if (FFileName.empty()) FFileName = ProgramFileName();
}

std::string TVersionInfo::GetString(const std::string& Key)
{
    if (!FBuffer) FBuffer = ReadVersionSection(FFileName);
    const TVersionEntries entries = ParseBlock(std::string_view(FBuffer->data(), FBuffer->size()));
    // The first translation of the table; without a table, English with Windows Latin-1.
    uint16_t language = 0x0409;
    uint16_t codePage = 0x04E4;
    if (const auto table = QueryValue(entries, VersionTranslationKey); table && table->size() >= 4) {
        const uint32_t first = BlockU32(*table, 0);
        language = static_cast<uint16_t>(first & 0xFFFF);
        codePage = static_cast<uint16_t>(first >> 16);
    }
    auto value = QueryValue(entries, StringKey(language, codePage, Key));
    if (!value) value = QueryValue(entries, StringKey(0x0409, codePage, Key));
    return value ? std::string(*value) : std::string();
}

std::string GetCommentsString(const std::string& FileName) { return VersionString(FileName, "Comments"); }
std::string GetCompanyNameString(const std::string& FileName) { return VersionString(FileName, "CompanyName"); }
std::string GetFileDescriptionString(const std::string& FileName)
{
    return VersionString(FileName, "FileDescription");
}
std::string GetFileVersionString(const std::string& FileName) { return VersionString(FileName, "FileVersion"); }
std::string GetInternalNameString(const std::string& FileName) { return VersionString(FileName, "InternalName"); }
std::string GetLegalCopyrightString(const std::string& FileName)
{
    return VersionString(FileName, "LegalCopyright");
}
std::string GetLegalTrademarksString(const std::string& FileName)
{
    return VersionString(FileName, "LegalTrademarks");
}
std::string GetOriginalFilenameString(const std::string& FileName)
{
    return VersionString(FileName, "OriginalFilename");
}
std::string GetProductNameString(const std::string& FileName) { return VersionString(FileName, "ProductName"); }
std::string GetProductVersionString(const std::string& FileName)
{
    return VersionString(FileName, "ProductVersion");
}

std::string GetWindowsVersionText() { return OsPrettyName(); }

std::string GetServicePackText() { return KernelRelease(); }

uint64_t GetTotalRAM(const std::string& MemInfoFile)
{
    // "MemTotal:       16318412 kB"
    std::ifstream in(MemInfoFile);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("MemTotal:")) continue;
        const char* p = line.data() + std::strlen("MemTotal:");
        const char* end = line.data() + line.size();
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        uint64_t value = 0;
        const auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc()) return 0;
        if (std::string_view(next, end).find("kB") != std::string_view::npos) {
            if (value > UINT64_MAX / 1024) return 0;
            value *= 1024;
        }
        return value;
    }
    return 0;
}

int32_t GetCPUMHz(const std::string& CpuInfoFile)
{
    // "cpu MHz\t\t: 2400.000"
    std::ifstream in(CpuInfoFile);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("cpu MHz")) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) return 0;
        const char* p = line.data() + colon + 1;
        const char* end = line.data() + line.size();
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        double mhz = 0;
        if (std::from_chars(p, end, mhz).ec != std::errc() || !(mhz >= 0 && mhz < 2147483647.0)) return 0;
        return static_cast<int32_t>(std::nearbyint(mhz));
    }
    return 0;
}

bool IsWindows64()
{
    utsname u{};
    if (::uname(&u) != 0) return sizeof(void*) == 8;
    const std::string_view machine = u.machine;
    return machine.find("64") != std::string_view::npos || machine == "s390x";
}

TPEBitness GetPEBitness(const std::string& FileName)
{
    const TCheckedFile file(FileName);
    unsigned char ident[EI_CLASS + 1];
    if (!file.Read(0, ident, 2)) return TPEBitness::pebUnknown;
    if (ident[0] == 'M' && ident[1] == 'Z') {
        // The PE header's offset at 3C; "PE\0\0" there; the optional header's magic at that offset + 18.
        uint32_t peOffset = 0;
        unsigned char signature[4];
        uint16_t magic = 0;
        if (!file.ReadU32(0x3C, peOffset) || !file.Read(peOffset, signature, 4) ||
            std::memcmp(signature, "PE\0\0", 4) != 0 || !file.ReadU16(uint64_t{peOffset} + 0x18, magic))
            return TPEBitness::pebUnknown;
        if (magic == 0x010B) return TPEBitness::peb32Bit;
        if (magic == 0x020B) return TPEBitness::peb64Bit;
        return TPEBitness::pebUnknown;
    }
    if (!file.Read(0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return TPEBitness::pebUnknown;
    if (ident[EI_CLASS] == ELFCLASS32) return TPEBitness::peb32Bit;
    if (ident[EI_CLASS] == ELFCLASS64) return TPEBitness::peb64Bit;
    return TPEBitness::pebUnknown;
}

bool IsPE32File(const std::string& FileName) { return GetPEBitness(FileName) == TPEBitness::peb32Bit; }

bool IsPE64File(const std::string& FileName) { return GetPEBitness(FileName) == TPEBitness::peb64Bit; }

std::string GetBitnessText(const std::string& FileName)
{
    switch (GetPEBitness(FileName)) {
    case TPEBitness::peb32Bit: return " [32 Bit]";
    case TPEBitness::peb64Bit: return " [64 Bit]";
    case TPEBitness::pebUnknown: break;
    }
    return " [Unknown Bitness]";
}

}  // namespace kx
