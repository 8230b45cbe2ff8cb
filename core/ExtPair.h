#pragma once

// Unevaluated sums hi + lo of two Extended values (about 128 significant bits), for the few places where
// one rounding of a product or a power matters: exact decimal scaling and high integral powers.

#include <cmath>
#include <cstdint>

#include "core/Extended.h"

namespace kx {

struct ExtPair {
    Extended hi;
    Extended lo;  // |lo| <= ulp(hi)/2
};

// a*b = p + e exactly (Dekker; Veltkamp splitting of the 64-bit significands into 32-bit halves). Valid
// while no intermediate overflows or underflows: |a|, |b| and |a*b| within about 2^+-16000.
inline void TwoProduct(Extended a, Extended b, Extended& p, Extended& e)
{
    constexpr Extended split = 4294967297.0L;  // 2^32 + 1
    p = a * b;
    Extended t = split * a;
    const Extended ah = t - (t - a);
    const Extended al = a - ah;
    t = split * b;
    const Extended bh = t - (t - b);
    const Extended bl = b - bh;
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// Whether TwoProduct is exact for these magnitudes.
inline bool PairSafe(Extended m)
{
    constexpr Extended big = 0x1p16000L;
    constexpr Extended small = 0x1p-16000L;
    return m < big && m > small;
}

inline ExtPair PairMul(ExtPair a, ExtPair b)
{
    const Extended ma = std::fabs(a.hi);
    const Extended mb = std::fabs(b.hi);
    if (!(PairSafe(ma) && PairSafe(mb))) return {a.hi * b.hi, 0};
    Extended p;
    Extended e;
    TwoProduct(a.hi, b.hi, p, e);
    if (!PairSafe(std::fabs(p))) return {p, 0};
    e += a.hi * b.lo + a.lo * b.hi;
    const Extended hi = p + e;
    return {hi, e - (hi - p)};
}

// a / (b.hi + b.lo) as a pair: q = a/b.hi, then the exact remainder a - q*b.hi corrects it.
inline ExtPair PairDiv(Extended a, ExtPair b)
{
    const Extended q = a / b.hi;
    if (!(PairSafe(std::fabs(a)) && PairSafe(std::fabs(b.hi)) && PairSafe(std::fabs(q)))) return {q, 0};
    Extended p;
    Extended e;
    TwoProduct(q, b.hi, p, e);
    const Extended lo = (((a - p) - e) - q * b.lo) / b.hi;
    const Extended hi = q + lo;
    return {hi, lo - (hi - q)};
}

// x^n by repeated squaring carried in pairs, so that high powers keep full precision.
inline ExtPair PairIntPower(Extended x, uint64_t n)
{
    ExtPair base{x, 0};
    ExtPair acc{1, 0};
    while (n != 0) {
        if (n & 1) acc = PairMul(acc, base);
        n >>= 1;
        if (n != 0) base = PairMul(base, base);
    }
    return acc;
}

}  // namespace kx
