/*
 * Checks the reading of version data and file headers against files written into a temporary
 * folder. MakeElf assembles minimal ELF images in memory whose sections include a ".kxverinfo"
 * section holding an encoded block, and VersionInfoFiles::Write puts those bytes on disk for
 * TVersionInfo and the Get...String functions to open. The cases cover the order in which
 * translations are tried, damaged or truncated files, when a loaded block is reloaded, the real
 * program and module, PE and ELF bitness, and the parsing of memory and processor-speed text
 * files.
 */
#include "shell/VersionInfo.h"

#include <elf.h>

#include <QTemporaryDir>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/AppPaths.h"
#include "shell/KxVersion.h"
#include "shell/KxVersionBlock.h"

namespace kx {
namespace {

// A version block of the given entries.
std::string Block(std::initializer_list<TVersionEntry> Entries)
{
    // Two passes: with a null buffer the encoder returns the size it needs, which sizes the string
    // that the second call fills.
    std::string bytes(EncodeVersionBlock(Entries.begin(), Entries.size(), nullptr), '\0');
    EncodeVersionBlock(Entries.begin(), Entries.size(), reinterpret_cast<unsigned char*>(bytes.data()));
    return bytes;
}

// Four bytes per translation entry; appending two of these makes a two-entry table, as the lookup
// test does.
std::string Translation(uint16_t Language, uint16_t CodePage)
{
    const std::array<char, 4> value = VersionTranslationValue(Language, CodePage);
    return std::string(value.data(), value.size());
}

// A minimal ELF file: the header, each section's bytes, the section-name table, the section headers.
struct ElfImage {
    std::string Bytes;
    size_t HeaderTable = 0;  // offset of the section headers; section i + 1 is Sections[i]
    size_t ShdrSize = 0;
    size_t OffsetField = 0;  // offsetof(Shdr, sh_offset)
};

// Sections are packed back to back with no alignment, then ".shstrtab", then the header table. For
// MakeElf64 the headers are 0 null, 1 ".text", 2 ".kxverinfo", 3 ".shstrtab", and the name table
// reads "\0.text\0.kxverinfo\0.shstrtab\0".
template <class Ehdr, class Shdr>
ElfImage MakeElf(unsigned char Class, const std::vector<std::pair<std::string, std::string>>& Sections)
{
    // A leading zero byte makes offset 0 the empty name that the null section's zeroed header
    // points to.
    std::string names(1, '\0');
    std::vector<Shdr> headers(1);  // the null section
    std::string data(sizeof(Ehdr), '\0');
    // The name goes into the name table first, so that the table can hold its own name.
    const auto add = [&](const std::string& name, uint32_t type, const std::string* bytes) {
        Shdr sh{};
        sh.sh_name = static_cast<decltype(sh.sh_name)>(names.size());
        names += name;
        names += '\0';
        sh.sh_type = type;
        // Each section starts where the previous one ended, so sh_offset is the number of bytes
        // written so far.
        sh.sh_offset = data.size();
        sh.sh_size = (bytes != nullptr ? *bytes : names).size();
        data += bytes != nullptr ? *bytes : names;
        headers.push_back(sh);
    };
    for (const auto& [name, bytes] : Sections) add(name, SHT_PROGBITS, &bytes);
    // Taken before the add, so it is the index that the name table's header receives.
    const size_t strIndex = headers.size();
    add(".shstrtab", SHT_STRTAB, nullptr);

    Ehdr eh{};
    std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
    eh.e_ident[EI_CLASS] = Class;
    // Only little-endian images are built; the damaged-file test flips this byte to big-endian and
    // expects nothing to be read.
    eh.e_ident[EI_DATA] = ELFDATA2LSB;
    eh.e_ident[EI_VERSION] = EV_CURRENT;
    eh.e_type = ET_DYN;
    eh.e_machine = Class == ELFCLASS64 ? EM_X86_64 : EM_386;
    eh.e_version = EV_CURRENT;
    eh.e_ehsize = sizeof(Ehdr);
    eh.e_shoff = data.size();
    eh.e_shentsize = sizeof(Shdr);
    eh.e_shnum = static_cast<uint16_t>(headers.size());
    eh.e_shstrndx = static_cast<uint16_t>(strIndex);
    // The header is written over the zeroed placeholder only now, once the table's offset and
    // count are known.
    std::memcpy(data.data(), &eh, sizeof eh);
    // HeaderTable is the size before the headers are appended, that is, their offset.
    ElfImage image{data, data.size(), sizeof(Shdr), offsetof(Shdr, sh_offset)};
    image.Bytes.append(reinterpret_cast<const char*>(headers.data()), headers.size() * sizeof(Shdr));
    return image;
}

ElfImage MakeElf64(const std::string& VersionSection)
{
    // The version section is header index 2, which the damaged-file test relies on.
    return MakeElf<Elf64_Ehdr, Elf64_Shdr>(ELFCLASS64, {{".text", "\x90\xC3"}, {".kxverinfo", VersionSection}});
}

class VersionInfoFiles : public ::testing::Test {
protected:
    // Truncates, so writing an existing name replaces the file; returns the full path.
    std::string Write(const std::string& Name, const std::string& Bytes)
    {
        const std::string path = Dir.filePath(QString::fromStdString(Name)).toStdString();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << Bytes;
        return path;
    }
    // A fresh folder for each test, removed along with the fixture.
    QTemporaryDir Dir;
};

// The version strings of the strings block for language 0409, code page 04E4 with the given text.
std::string EnglishBlock(const std::string& ProductName)
{
    return Block({{{"StringFileInfo/040904E4/ProductName"}, ProductName}});
}

// Key paths are "StringFileInfo/", then language and code page in hexadecimal, then "/" and the
// name. The cases show the order: the first translation's language with its code page, then
// language 0409 with that code page, and with no usable table 0409 with 04E4. For a table of
// 0407/04E4 followed by 0809/04B0, only strings under 0809 exist, so both queries miss.
TEST_F(VersionInfoFiles, LookupTakesTheFirstTranslationThenLanguage0409WithItsCodePage)
{
    const std::string british = Translation(0x0809, 0x04B0);
    struct Case {
        const char* What;
        std::string Section;
        std::string Expected;
    };
    const Case cases[] = {
        {"strings only under 0409 with the table's code page: the second query finds them",
         Block({{{VersionTranslationKey}, british}, {{"StringFileInfo/040904B0/ProductName"}, "Second"}}), "Second"},
        {"no table: 0409/04E4 by default",
         Block({{{"StringFileInfo/040904E4/ProductName"}, "Default"}}), "Default"},
        {"no table and strings under another code page: not found",
         Block({{{"StringFileInfo/040904B0/ProductName"}, "Other"}}), ""},
        {"the first translation wins over 0409",
         Block({{{VersionTranslationKey}, british},
                {{"StringFileInfo/040904B0/ProductName"}, "American"},
                {{"StringFileInfo/080904B0/ProductName"}, "British"}}),
         "British"},
        {"only the first entry of the table counts",
         Block({{{VersionTranslationKey}, Translation(0x0407, 0x04E4) + british},
                {{"StringFileInfo/080904B0/ProductName"}, "British"}}),
         ""},
        {"a table shorter than one entry counts as none",
         Block({{{VersionTranslationKey}, "\x09\x04"}, {{"StringFileInfo/040904E4/ProductName"}, "Default"}}),
         "Default"},
        {"the hexadecimal digits compare without regard to case",
         Block({{{"StringFileInfo/040904e4/productname"}, "Lower"}}), "Lower"},
        {"a missing key", Block({{{"StringFileInfo/040904E4/FileVersion"}, "1.0"}}), ""},
        {"an empty value", Block({{{"StringFileInfo/040904E4/ProductName"}, ""}}), ""},
    };
    for (const Case& c : cases) {
        // A new TVersionInfo for each case, so no block read for the previous case's bytes is
        // reused, even though the file name repeats.
        TVersionInfo info(Write("lookup.so", MakeElf64(c.Section).Bytes));
        EXPECT_EQ(info.GetString("ProductName"), c.Expected) << c.What;
    }
}

TEST_F(VersionInfoFiles, ElfThirtyTwoAndTheTenStringsBlock)
{
    // Members not named stay empty, so the company name reads back as empty.
    constexpr TVersionStrings strings = {.FileDescription = "Description", .ProductVersion = "2.5"};
    // The size is computed at compile time and becomes the array's length.
    constexpr size_t size = EncodeVersionStrings(strings, nullptr);
    const std::array<unsigned char, size> block = MakeVersionBlock<size>(strings);
    const std::string section(reinterpret_cast<const char*>(block.data()), block.size());
    const std::string path = Write(
        "elf32.so", MakeElf<Elf32_Ehdr, Elf32_Shdr>(ELFCLASS32, {{".kxverinfo", section}}).Bytes);
    EXPECT_EQ(GetFileDescriptionString(path), "Description");
    EXPECT_EQ(GetProductVersionString(path), "2.5");
    EXPECT_EQ(GetCompanyNameString(path), "");
}

// Every length and offset is checked: a damaged file has no version data and reads nothing outside itself.
TEST_F(VersionInfoFiles, DamagedFilesGiveEmptyTexts)
{
    const std::string good = EnglishBlock("Kurvex");
    const ElfImage image = MakeElf64(good);
    // The unpatched image must read correctly, so each empty result below comes from its damage.
    ASSERT_EQ(TVersionInfo(Write("good.so", image.Bytes)).GetString("ProductName"), "Kurvex");

    // Copies the image and overwrites Width bytes at Offset with the first bytes of Value's
    // in-memory form, which on a little-endian host are its low-order bytes.
    const auto patched = [&](size_t Offset, uint64_t Value, size_t Width) {
        std::string bytes = image.Bytes;
        std::memcpy(bytes.data() + Offset, &Value, Width);
        return bytes;
    };
    // The header of section 2, ".kxverinfo".
    const size_t versionHeader = image.HeaderTable + 2 * image.ShdrSize;
    // The block begins with this marker; the cases patch its size at +8 and its entry count at
    // +12.
    const size_t blockStart = image.Bytes.find("KXVERINF");
    // The first entry's key length, followed by its value length at +4.
    const size_t entryLengths = blockStart + VersionBlockHeaderSize;
    struct Case {
        const char* What;
        std::string Bytes;
    };
    const Case cases[] = {
        {"cut inside the ELF header", image.Bytes.substr(0, 40)},
        {"cut inside the section headers", image.Bytes.substr(0, image.Bytes.size() - 10)},
        {"cut inside the block", image.Bytes.substr(0, blockStart + good.size() - 3)},
        {"section headers beyond the end", patched(offsetof(Elf64_Ehdr, e_shoff), image.Bytes.size(), 8)},
        {"section headers at the largest offset", patched(offsetof(Elf64_Ehdr, e_shoff), UINT64_MAX, 8)},
        {"name table index out of range", patched(offsetof(Elf64_Ehdr, e_shstrndx), 99, 2)},
        {"section offset beyond the end", patched(versionHeader + image.OffsetField, image.Bytes.size(), 8)},
        {"section offset near 2^64", patched(versionHeader + image.OffsetField, UINT64_MAX - 4, 8)},
        {"section size beyond the end", patched(versionHeader + offsetof(Elf64_Shdr, sh_size), 1 << 16, 8)},
        {"name offset beyond the name table", patched(versionHeader + offsetof(Elf64_Shdr, sh_name), 1 << 30, 4)},
        {"block size beyond the section", patched(blockStart + 8, good.size() + 1, 4)},
        {"block size below its header", patched(blockStart + 8, 3, 4)},
        {"more entries than the block holds", patched(blockStart + 12, 2, 4)},
        {"key length beyond the block", patched(entryLengths, 0xFFFFFFFF, 4)},
        {"value length beyond the block", patched(entryLengths + 4, 0xFFFFFFF0, 4)},
        {"wrong magic", patched(blockStart, 0x58, 1)},
        {"big-endian ELF", patched(EI_DATA, ELFDATA2MSB, 1)},
        {"no version section", MakeElf<Elf64_Ehdr, Elf64_Shdr>(ELFCLASS64, {{".text", "\xC3"}}).Bytes},
        {"a text file", "ProductName=Kurvex\n"},
        {"an empty file", ""},
    };
    // Each case rewrites the same file name and opens it anew.
    for (const Case& c : cases)
        EXPECT_EQ(TVersionInfo(Write("damaged.so", c.Bytes)).GetString("ProductName"), "") << c.What;
    // Neither a missing path nor a folder yields any text.
    EXPECT_EQ(GetProductNameString(Dir.filePath("missing.so").toStdString()), "");
    EXPECT_EQ(GetProductNameString(Dir.path().toStdString()), "") << "a folder";
}

TEST_F(VersionInfoFiles, BlockIsKeptUntilTheNameChangesAndTheEmptyNameReloads)
{
    const std::string a = Write("a.so", MakeElf64(EnglishBlock("First")).Bytes);
    const std::string b = Write("b.so", MakeElf64(EnglishBlock("Other")).Bytes);
    TVersionInfo info(a);
    EXPECT_EQ(info.GetString("ProductName"), "First");
    Write("a.so", MakeElf64(EnglishBlock("Second")).Bytes);
    // The file changed on disk, but setting the same name keeps the block read earlier; only
    // switching to a different name and back reloads it.
    info.SetFileName(a);
    EXPECT_EQ(info.GetString("ProductName"), "First") << "same name: the loaded block stays";
    info.SetFileName(b);
    info.SetFileName(a);
    EXPECT_EQ(info.GetString("ProductName"), "Second");

    // An empty name stands for the running program, here this test program, whose own block gives
    // "Kurvex".
    info.SetFileName("");
    EXPECT_EQ(info.FileName(), ProgramFileName());
    EXPECT_EQ(info.GetString("ProductName"), "Kurvex");
}

// The program, this test program (built on the same library) and the module each carry their block.
TEST(VersionInfoReal, ProgramTestProgramAndModuleCarryTheirStrings)
{
    // An empty path means this test program.
    EXPECT_EQ(GetProductNameString(""), "Kurvex");
    EXPECT_EQ(GetFileVersionString(""), ProgramVersionStrings.FileVersion);
    EXPECT_FALSE(GetFileVersionString("").empty());
    // The test program is expected to be a 64-bit build.
    EXPECT_EQ(GetBitnessText(ProgramFileName()), " [64 Bit]");

    // Both are built into the folder of this test program (build with the targets kurvex and Mdul001).
    const std::string program = JoinPath(ProgramFolder(), "kurvex");
    const std::string module = JoinPath(ProgramFolder(), "KXL/Mdul001.kxl");
    EXPECT_EQ(GetProductNameString(program), "Kurvex") << program;
    EXPECT_EQ(GetOriginalFilenameString(program), "kurvex");
    EXPECT_EQ(GetProductVersionString(program), ProgramVersionStrings.ProductVersion);
    EXPECT_EQ(GetBitnessText(program), " [64 Bit]");
    EXPECT_EQ(GetFileDescriptionString(module), "Basic function library") << module;
    EXPECT_EQ(GetFileVersionString(module), ProgramVersionStrings.FileVersion);
    EXPECT_EQ(GetProductNameString(module), "Kurvex");
    EXPECT_EQ(GetBitnessText(module), " [64 Bit]");
}

// Width bytes, lowest first: 0x80 with width 4 gives 80 00 00 00.
std::string LittleEndian(uint32_t Value, size_t Width)
{
    std::string bytes;
    for (size_t i = 0; i < Width; ++i) bytes += static_cast<char>(Value >> (8 * i));
    return bytes;
}

// "MZ", the PE header's offset 0x80 at 0x3C, "PE\0\0" at 0x80, the optional header's magic at 0x98.
std::string PeImage(uint16_t Magic)
{
    // 0x98 is 0x80 plus the four signature bytes plus the 20-byte file header that precedes the
    // optional header; the remaining bytes stay zero.
    std::string bytes(0x100, '\0');
    bytes.replace(0, 2, "MZ");
    bytes.replace(0x3C, 4, LittleEndian(0x80, 4));
    bytes.replace(0x80, 4, std::string("PE\0\0", 4));
    bytes.replace(0x98, 2, LittleEndian(Magic, 2));
    return bytes;
}

TEST_F(VersionInfoFiles, BitnessFromPeAndElfHeadersWithEveryReadInsideTheFile)
{
    const std::string pe32 = PeImage(0x010B);
    // ELF headers of exactly the 32- and 64-bit sizes, with only the magic and the class byte (1
    // or 2) set.
    std::string elf32(52, '\0');
    elf32.replace(0, 5, "\x7F" "ELF\x01");
    std::string elf64(64, '\0');
    elf64.replace(0, 5, "\x7F" "ELF\x02");
    std::string farHeader = pe32;
    // A header offset far past the end of a 256-byte file.
    farHeader.replace(0x3C, 4, LittleEndian(0xFFFFFFF0u, 4));
    std::string badSignature = pe32;
    // The last byte of the signature is made nonzero.
    badSignature[0x83] = '\x01';
    struct Case {
        const char* Name;
        std::string Bytes;
        TPEBitness Expected;
    };
    // Magic 0x010B reads as 32 bit, 0x020B as 64 bit, and any other value as unknown. The cut
    // lengths stop one byte short of each field: 0x3F ends inside the offset at 0x3C, 0x83 inside
    // the signature, and 0x99 inside the magic, while 0x9A just holds the magic and is enough.
    const Case cases[] = {
        {"pe32.dll", pe32, TPEBitness::peb32Bit},
        {"pe64.dll", PeImage(0x020B), TPEBitness::peb64Bit},
        {"rom.dll", PeImage(0x0107), TPEBitness::pebUnknown},
        {"elf32.so", elf32, TPEBitness::peb32Bit},
        {"elf64.so", elf64, TPEBitness::peb64Bit},
        {"elf-class3.so", std::string("\x7F" "ELF\x03", 5), TPEBitness::pebUnknown},
        // Cut short before each field that is read.
        {"empty.dll", "", TPEBitness::pebUnknown},
        {"m.dll", "M", TPEBitness::pebUnknown},
        {"no-offset.dll", pe32.substr(0, 0x3F), TPEBitness::pebUnknown},
        {"no-signature.dll", pe32.substr(0, 0x83), TPEBitness::pebUnknown},
        {"no-magic.dll", pe32.substr(0, 0x99), TPEBitness::pebUnknown},
        {"just-magic.dll", pe32.substr(0, 0x9A), TPEBitness::peb32Bit},
        {"no-class.so", elf64.substr(0, 4), TPEBitness::pebUnknown},
        {"far-header.dll", farHeader, TPEBitness::pebUnknown},
        {"bad-signature.dll", badSignature, TPEBitness::pebUnknown},
        {"text.dll", "This is a text file, not a library.\r\n", TPEBitness::pebUnknown},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.Name, c.Bytes);
        EXPECT_EQ(GetPEBitness(path), c.Expected) << c.Name;
        // The two predicates agree with GetPEBitness, ELF files included.
        EXPECT_EQ(IsPE32File(path), c.Expected == TPEBitness::peb32Bit) << c.Name;
        EXPECT_EQ(IsPE64File(path), c.Expected == TPEBitness::peb64Bit) << c.Name;
    }
    EXPECT_EQ(GetBitnessText(Write("a.dll", pe32)), " [32 Bit]");
    EXPECT_EQ(GetBitnessText(Write("b.dll", PeImage(0x020B))), " [64 Bit]");
    // Unreadable, missing and folder paths all map to the unknown text.
    EXPECT_EQ(GetBitnessText(Write("c.dll", "text\n")), " [Unknown Bitness]");
    EXPECT_EQ(GetBitnessText(Dir.filePath("missing.dll").toStdString()), " [Unknown Bitness]");
    EXPECT_EQ(GetBitnessText(Dir.path().toStdString()), " [Unknown Bitness]");
}

TEST_F(VersionInfoFiles, MemoryAndProcessorSpeedFromTheirProcFiles)
{
    // MemTotal is given in kB and returned in bytes: 16318412 * 1024.
    EXPECT_EQ(GetTotalRAM(Write("meminfo", "MemTotal:       16318412 kB\nMemFree: 1 kB\n")), 16318412ull * 1024);
    // No MemTotal line, a non-number, a value too large to hold, or a missing file each give 0.
    EXPECT_EQ(GetTotalRAM(Write("meminfo", "MemFree:  1 kB\n")), 0u);
    EXPECT_EQ(GetTotalRAM(Write("meminfo", "MemTotal: lots\n")), 0u);
    EXPECT_EQ(GetTotalRAM(Write("meminfo", "MemTotal: 99999999999999999999 kB\n")), 0u);
    EXPECT_EQ(GetTotalRAM(Dir.filePath("none").toStdString()), 0u);

    const std::string twoCpus = "processor\t: 0\ncpu MHz\t\t: 2400.500\n\nprocessor\t: 1\ncpu MHz\t\t: 3000.000\n";
    // Only the first "cpu MHz" line counts; 2400.5 rounds to the even 2400, and 2401.5 rounds to
    // 2402.
    EXPECT_EQ(GetCPUMHz(Write("cpuinfo", twoCpus)), 2400) << "the first one, rounded half to even";
    EXPECT_EQ(GetCPUMHz(Write("cpuinfo", "cpu MHz : 2401.5\n")), 2402);
    EXPECT_EQ(GetCPUMHz(Write("cpuinfo", "processor : 0\nBogoMIPS : 50.00\n")), 0) << "no such line";
    EXPECT_EQ(GetCPUMHz(Write("cpuinfo", "cpu MHz : fast\n")), 0);
    // A value far outside an int's range gives 0, like an unparsable one.
    EXPECT_EQ(GetCPUMHz(Write("cpuinfo", "cpu MHz : 1e300\n")), 0);
    EXPECT_EQ(GetCPUMHz(Dir.filePath("none").toStdString()), 0);

    // Called without a path, on the machine running the test.
    EXPECT_GT(GetTotalRAM(), 0u);
    EXPECT_FALSE(GetWindowsVersionText().empty());
    EXPECT_FALSE(GetServicePackText().empty());
    EXPECT_TRUE(IsWindows64());
}

}  // namespace
}  // namespace kx
