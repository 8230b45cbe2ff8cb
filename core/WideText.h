#pragma once

// UTF-8 (the program's text) <-> UTF-16 (the module interface's wide strings). Invalid sequences become
// U+FFFD rather than failing: a name is never worth an error.

#include <string>
#include <string_view>

#include "modules/kxl_abi.h"

namespace kx {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// A newly allocated wide string of the text (nullptr for the empty text); the caller frees it.
kxl_wstr WstrFromUtf8(std::string_view text);
// The text of a wide string (nullptr reads as empty).
std::string WstrToUtf8(const kxl_char16* s);
// Replaces the wide string held in a field, freeing the old one.
void SetWstr(kxl_wstr& field, std::string_view text);
void FreeWstr(kxl_wstr& field);

}  // namespace kx
