#pragma once

// The version strings a binary carries about itself, placed in its ELF section ".kxverinfo".
//
// Plain C++ with no dependency but the standard headers, so that a function-library module, which links
// nothing of the program, places its own block the same way the program does.
//
// A block (all integers little-endian, no padding):
//     "KXVERINF"                       8 bytes, the magic
//     uint32 Size                      of the whole block, magic included
//     uint32 Count                     of the entries that follow
//     Count times:
//         uint32 KeyLength, uint32 ValueLength, the key's bytes, the value's bytes
// Keys:
//     "VarFileInfo/Translation"          value: pairs of (uint16 language, uint16 code page), 4 bytes each
//     "StringFileInfo/LLLLCCCC/<name>"   value: UTF-8 text; LLLL the language, CCCC the code page, each as
//                                        four upper-case hexadecimal digits
// A reader checks every length against the block's Size and the Size against the section.
//
// Use:
//     constexpr kx::TVersionStrings Strings = {.FileDescription = "...", ...};
//     KX_VERSION_BLOCK(MyVersionBlock, Strings);

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kx {

inline constexpr char VersionSectionName[] = ".kxverinfo";
inline constexpr std::string_view VersionBlockMagic = "KXVERINF";
inline constexpr std::string_view VersionTranslationKey = "VarFileInfo/Translation";
inline constexpr std::string_view VersionStringsPrefix = "StringFileInfo/";
inline constexpr size_t VersionBlockHeaderSize = 16;  // magic, Size, Count

// One entry of a block; its key is the concatenation of KeyParts (empty parts add nothing).
struct TVersionEntry {
    std::string_view KeyParts[3];
    std::string_view Value = {};
};

// The ten strings of one binary under one translation (English, Windows Latin-1 by default: 0409/04E4).
struct TVersionStrings {
    std::string_view FileDescription = {};
    std::string_view InternalName = {};
    std::string_view Comments = {};
    std::string_view CompanyName = {};
    std::string_view FileVersion = {};
    std::string_view LegalCopyright = {};
    std::string_view LegalTrademarks = {};
    std::string_view OriginalFilename = {};
    std::string_view ProductName = {};
    std::string_view ProductVersion = {};
    uint16_t Language = 0x0409;
    uint16_t CodePage = 0x04E4;
};

namespace version_block_detail {

// Writes to Out when it is set; counts the bytes either way, so one pass gives the size and another the
// bytes.
struct Writer {
    unsigned char* Out;
    size_t Pos = 0;

    constexpr void Byte(unsigned char b)
    {
        if (Out != nullptr) Out[Pos] = b;
        ++Pos;
    }
    constexpr void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) Byte(static_cast<unsigned char>(v >> (8 * i)));
    }
    constexpr void Bytes(std::string_view s)
    {
        for (char c : s) Byte(static_cast<unsigned char>(c));
    }
};

constexpr char HexDigit(unsigned v) { return static_cast<char>(v < 10 ? '0' + v : 'A' + (v - 10)); }

}  // namespace version_block_detail

// Encodes the entries as one block into Out (nullptr: only count); answers the block's size.
constexpr size_t EncodeVersionBlock(const TVersionEntry* Entries, size_t Count, unsigned char* Out)
{
    size_t size = VersionBlockHeaderSize;
    for (size_t i = 0; i < Count; ++i) {
        size += 8 + Entries[i].Value.size();
        for (std::string_view part : Entries[i].KeyParts) size += part.size();
    }
    version_block_detail::Writer w{Out};
    w.Bytes(VersionBlockMagic);
    w.U32(static_cast<uint32_t>(size));
    w.U32(static_cast<uint32_t>(Count));
    for (size_t i = 0; i < Count; ++i) {
        const TVersionEntry& e = Entries[i];
        w.U32(static_cast<uint32_t>(e.KeyParts[0].size() + e.KeyParts[1].size() + e.KeyParts[2].size()));
        w.U32(static_cast<uint32_t>(e.Value.size()));
        for (std::string_view part : e.KeyParts) w.Bytes(part);
        w.Bytes(e.Value);
    }
    return w.Pos;
}

// The "LLLLCCCC/" part of a string key.
constexpr std::array<char, 9> VersionLanguageKey(uint16_t Language, uint16_t CodePage)
{
    std::array<char, 9> key{};
    const uint32_t both = (uint32_t{Language} << 16) | CodePage;
    for (int i = 0; i < 8; ++i) key[i] = version_block_detail::HexDigit((both >> (28 - 4 * i)) & 0xF);
    key[8] = '/';
    return key;
}

// The translation value of one (language, code page) pair.
constexpr std::array<char, 4> VersionTranslationValue(uint16_t Language, uint16_t CodePage)
{
    return {static_cast<char>(Language & 0xFF), static_cast<char>(Language >> 8),
            static_cast<char>(CodePage & 0xFF), static_cast<char>(CodePage >> 8)};
}

// Encodes the translation table and the ten strings (nullptr: only count); answers the block's size.
constexpr size_t EncodeVersionStrings(const TVersionStrings& S, unsigned char* Out)
{
    const std::array<char, 9> language = VersionLanguageKey(S.Language, S.CodePage);
    const std::array<char, 4> translation = VersionTranslationValue(S.Language, S.CodePage);
    const std::string_view lang(language.data(), language.size());
    const TVersionEntry entries[] = {
        {{VersionTranslationKey}, std::string_view(translation.data(), translation.size())},
        {{VersionStringsPrefix, lang, "FileDescription"}, S.FileDescription},
        {{VersionStringsPrefix, lang, "InternalName"}, S.InternalName},
        {{VersionStringsPrefix, lang, "Comments"}, S.Comments},
        {{VersionStringsPrefix, lang, "CompanyName"}, S.CompanyName},
        {{VersionStringsPrefix, lang, "FileVersion"}, S.FileVersion},
        {{VersionStringsPrefix, lang, "LegalCopyright"}, S.LegalCopyright},
        {{VersionStringsPrefix, lang, "LegalTrademarks"}, S.LegalTrademarks},
        {{VersionStringsPrefix, lang, "OriginalFilename"}, S.OriginalFilename},
        {{VersionStringsPrefix, lang, "ProductName"}, S.ProductName},
        {{VersionStringsPrefix, lang, "ProductVersion"}, S.ProductVersion},
    };
    return EncodeVersionBlock(entries, std::size(entries), Out);
}

template <size_t N>
constexpr std::array<unsigned char, N> MakeVersionBlock(const TVersionStrings& S)
{
    std::array<unsigned char, N> block{};
    EncodeVersionStrings(S, block.data());
    return block;
}

}  // namespace kx

// Defines the array Name, the block of the constexpr TVersionStrings Strings, in the section ".kxverinfo";
// kept even though no code refers to it. Inside an extern "C" declaration it has external linkage.
#define KX_VERSION_BLOCK(Name, Strings)                                                              \
    [[gnu::used, gnu::retain, gnu::section(".kxverinfo")]] constexpr std::array<                     \
        unsigned char, ::kx::EncodeVersionStrings(Strings, nullptr)>                                 \
        Name = ::kx::MakeVersionBlock<::kx::EncodeVersionStrings(Strings, nullptr)>(Strings)
