#pragma once

// The 80-bit layout of Extended, for the bit tests of the numeric core: 64-bit significand with an
// explicit integer bit in bytes 0-7, sign and 15-bit biased exponent in bytes 8-9.
//
// Classifying an argument by its bits also keeps it out of the x87 registers before it is passed on to a
// library call; loading it, comparing it and storing it again costs a store-forwarding stall per call.

#include <cstdint>
#include <cstring>

#include "core/Extended.h"

namespace kx::fpbits {

inline constexpr uint64_t IntegerBit = 0x8000000000000000ULL;
inline constexpr uint16_t ExpMask = 0x7FFF;
inline constexpr uint16_t SignMask = 0x8000;

struct ExtBits {
    uint64_t significand;
    uint16_t signExp;

    bool IsNaNOrInf() const { return (signExp & ExpMask) == ExpMask; }
    bool IsNaN() const { return IsNaNOrInf() && significand != IntegerBit; }
    bool IsZero() const { return (signExp & ExpMask) == 0 && significand == 0; }
    bool IsNegative() const { return (signExp & SignMask) != 0; }
};

inline ExtBits BitsOf(Extended x)
{
    ExtBits b{};
    std::memcpy(&b.significand, &x, sizeof b.significand);
    std::memcpy(&b.signExp, reinterpret_cast<const unsigned char*>(&x) + 8, sizeof b.signExp);
    return b;
}

inline Extended FromBits(uint64_t significand, uint16_t signExp)
{
    Extended x = 0;
    std::memcpy(&x, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &signExp, sizeof signExp);
    return x;
}

}  // namespace kx::fpbits
