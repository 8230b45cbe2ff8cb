/*
 * Converts text between UTF-8 and UTF-16 one code point at a time through a char32_t, turning
 * malformed input into U+FFFD instead of failing. The kxl_wstr helpers build on the two
 * converters, and SetWstr and FreeWstr manage a field's string with kxl_wstr_alloc and
 * kxl_wstr_free.
 */
#include "core/WideText.h"

namespace kx {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i], advancing i; malformed input gives U+FFFD for one byte.
char32_t DecodeUtf8(std::string_view text, size_t& i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // The lead byte sets the continuation count, its payload bits and the smallest value that
    // length may encode; a continuation byte, or 0xF8 and above, as lead takes the else branch.
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return Replacement;
    }
    // The sequence's last byte is at i + extra and must lie below size.
    if (i + static_cast<size_t>(extra) >= text.size()) {  // truncated sequence
        ++i;
        return Replacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return Replacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and surrogates consume the whole sequence and give one
    // U+FFFD, e.g. C0 80 decodes to 0, below min 0x80.
    i += static_cast<size_t>(extra) + 1;
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Replacement;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char32_t cp = DecodeUtf8(text, i);
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // A value above U+FFFF becomes a surrogate pair of its top and bottom ten bits, e.g.
            // U+1F600 gives v 0xF600 and the units D83D DE00.
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate joins a following low one and both are consumed; any unpaired surrogate
        // unit becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = Replacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

kxl_wstr WstrFromUtf8(std::string_view text)
{
    const std::u16string w = Utf8ToUtf16(text);
    return kxl_wstr_alloc(w.data(), static_cast<uint32_t>(w.size()));
}

std::string WstrToUtf8(const kxl_char16* s)
{
    if (s == nullptr) return {};
    return Utf16ToUtf8(std::u16string_view(s, kxl_wstr_len(s)));
}

void SetWstr(kxl_wstr& field, std::string_view text)
{
    // The new string is allocated before the old one is freed, so the field changes only once its
    // replacement exists.
    kxl_wstr fresh = WstrFromUtf8(text);
    kxl_wstr_free(field);
    field = fresh;
}

void FreeWstr(kxl_wstr& field)
{
    kxl_wstr_free(field);
    field = nullptr;
}

}  // namespace kx
