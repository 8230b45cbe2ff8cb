// Str2Float on arbitrary text, with '.' and with ',' as the user's decimal separator. Every number it
// accepts must come back with the same value when written with 21 significant digits (enough for every
// extended value; Float2Str's 17 digits are not, by design).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/NumberText.h"

namespace {

void CheckRoundTrip(std::string_view text)
{
    kx::Extended x;
    try {
        x = kx::Str2Float(text);
    } catch (const kx::ConversionError&) {
        return;
    }
    if (x != x)
        return;  // NaN
    const std::string written = kx::FormatGeneralFloat(x, 21, '.');
    const char separator = kx::DecimalSeparator();
    kx::SetDecimalSeparator('.');
    const kx::Extended back = kx::Str2Float(written);
    kx::SetDecimalSeparator(separator);
    if (back != x || (x != 0 && std::signbit(back) != std::signbit(x))) {  // zero of either sign writes "0"
        std::fprintf(stderr, "Str2Float: \"%.*s\" read %s, which reads back as %s\n", static_cast<int>(text.size()),
                     text.data(), written.c_str(),
                     kx::FormatGeneralFloat(back, 21, '.').c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kx::SetDecimalSeparator('.');
    CheckRoundTrip(text);
    kx::SetDecimalSeparator(',');
    CheckRoundTrip(text);
    kx::SetDecimalSeparator('.');
    return 0;
}
