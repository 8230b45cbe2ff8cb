#include "core/DrawnText.h"

namespace kx {

std::string DrawnText(std::string_view Text, int MaxLength)
{
    // A short text needs no walk: even one code unit per byte stays within the bound.
    if (Text.size() <= static_cast<size_t>(MaxLength)) return std::string(Text);
    int units = 0;
    size_t cut = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(Text[i]);
        if ((byte & 0xC0) == 0x80) continue;  // continuation byte: part of the code point before
        // A four-byte sequence is a code point beyond U+FFFF: two UTF-16 units, a surrogate pair.
        const int size = byte >= 0xF0 ? 2 : 1;
        if (units + size > MaxLength) {
            cut = i;
            break;
        }
        units += size;
    }
    if (cut == 0) return std::string(Text);
    return std::string(Text.substr(0, cut)) + "\xE2\x80\xA6";
}

}  // namespace kx
