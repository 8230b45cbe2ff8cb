#pragma once

// What the targets that read the fitting files (KxScriptFtns.cfg, KxSelFtn.cfg) share: the comparison of
// reals that went through the file.

#include <cmath>
#include <cstring>

#include "core/Extended.h"
#include "core/NumberText.h"

namespace kx::fuzz {

// The same value (the same sign of zero), or both NaN.
inline bool SameBits(Extended a, Extended b)
{
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, 10) == 0;
}

// The value a real takes when it is written to a settings file and read back.
inline Extended Rewritten(Extended x)
{
    try {
        return Str2Float(Float2Str(x));
    } catch (const ConversionError&) {
        return x;  // the reader keeps its default, which is the value
    }
}

}  // namespace kx::fuzz
