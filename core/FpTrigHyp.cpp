#include "core/FpTrigHyp.h"

#include <cmath>

#include "core/FloatError.h"
#include "core/FpExpLog.h"
#include "core/FpTables.h"

namespace kx {

namespace {

// ---- Multi-precision integers for the large-argument reduction: little-endian 64-bit limbs. ----

constexpr int ProductLimbs = 6;  // 384 bits: a 128-bit multiplicand times 256 bits of 2/pi
constexpr int WindowBits = 256;  // bits of 2/pi taken below the ones whose products are multiples of 8
constexpr int TwoOverPiBits = 692 * 24;

using Limbs = uint64_t[ProductLimbs];

bool BitOf(const Limbs v, int i) { return i >= 0 && i < 64 * ProductLimbs && ((v[i / 64] >> (i % 64)) & 1); }

void SetBit(Limbs v, int i) { v[i / 64] |= uint64_t{1} << (i % 64); }

// Bit k of the binary expansion 2/pi = 0.b1 b2 b3 ... (k >= 1).
int TwoOverPiBit(int k)
{
    if (k < 1 || k > TwoOverPiBits) return 0;
    const int chunk = (k - 1) / 24;
    const int shift = 23 - (k - 1) % 24;
    return (TwoOverPi[chunk] >> shift) & 1;
}

// Quadrant table: the FpSin column at quadrant n (mod 4) and remainder r.
Extended SinQuadrant(int32_t n, Extended r)
{
    if (std::isinf(r)) RaiseInvalidOp();  // the hardware sine of an infinity
    switch (n & 3) {
    case 0: return std::sin(r);
    case 1: return std::cos(r);
    case 2: return -std::sin(r);
    default: return -std::cos(r);
    }
}

Extended CosQuadrant(int32_t n, Extended r)
{
    if (std::isinf(r)) RaiseInvalidOp();
    switch (n & 3) {
    case 0: return std::cos(r);
    case 1: return -std::sin(r);
    case 2: return -std::cos(r);
    default: return std::sin(r);
    }
}

// e^(a - ln 2) for a near the top of the range, so that sinh and cosh up to MaxExtended do not overflow
// early. Rounding a - ln 2 would cost up to 2^-51 of relative error here; instead a - C1 - 1/2 is exact
// (C1 has trailing zero bits and a < 2^14), and the rest is the constant e^(1/2 - C2).
Extended ExpMinusLn2(Extended a)
{
    static const Extended expHalfMinusC2 = std::exp(0.5L - static_cast<Extended>(LnTwoC2));
    return CheckOverflow(FpExp(a - static_cast<Extended>(LnTwoC1) - 0.5L) * expHalfMinusC2);
}

}  // namespace

int32_t RemPio2(Extended x, Extended& r)
{
    const Extended a = std::fabs(CheckNaN(x));
    if (a < PiOver4) {
        r = x;
        return 0;
    }
    if (a > Two39) return RemPio2Large(x, r);
    const int32_t n = RemPio2CodyWaite(x, r);
    // The three-part constant carries pi/4 to about 111 bits, so the absolute error of the remainder grows
    // with x (about |x|*2^-111). Where that is no longer far below one unit of the remainder, and where
    // cancellation is heavy, the exact reduction takes over.
    constexpr Extended relLimit = 0x1p-44L;
    if (std::fabs(r) <= TwoMinus24 || std::fabs(r) <= a * relLimit) return RemPio2Large(x, r);
    return n;
}

int32_t RemPio2CodyWaite(Extended x, Extended& r)
{
    if (CheckNaN(x) == 0) {
        r = 0;
        return 0;
    }
    Extended y = FpFloorX(x / PiOver4);
    int32_t j = static_cast<int32_t>(y - 16 * FpFloorX(y / 16));  // 0..15
    if (j & 1) {
        j += 1;
        y += 1;
    }
    // y < 2^40 and DP1, DP2 carry 24 bits: the first two products are exact.
    r = ((x - y * DP1) - y * DP2) - y * DP3;
    return (j / 2) & 7;
}

int32_t RemPio2Large(Extended x, Extended& r)
{
    if (FpIsNaNOrInf(x)) {
        r = std::fabs(x);
        return 0;
    }
    Extended z = std::fabs(x);
    if (z < PiOver4) {
        r = x;
        return 0;
    }
    // |x| = (p0 + p1 2^-24 + p2 2^-48) 2^e0 with 24-bit integer pieces (64 significant bits fit in three).
    const int32_t e0 = FpILogB(z) - 23;
    z = FpLdExp(z, -e0);
    double pieces[3];
    for (double& piece : pieces) {
        piece = static_cast<double>(FpInt(z));
        z = FpLdExp(z - piece, 24);
    }
    double y[2];
    int32_t n = RemPio2Kernel(pieces, e0, 3, 2, y);
    if (x > 0) {
        r = static_cast<Extended>(y[1]) + y[0];
    } else {
        r = -static_cast<Extended>(y[0]) - y[1];
        n = (-n) & 7;
    }
    return n;
}

// Payne-Hanek: with |x| = M 2^E (M the integer of the pieces), x*2/pi mod 8 only needs the bits b_k of
// 2/pi with E - k < 3, since M b_k 2^(E-k) is a multiple of 8 otherwise. The product of M with a window of
// 256 such bits is exact in integers; its bits above the binary point give the quadrant, the ones below it
// the fraction f of a quadrant, and r = f*pi/2. The bits left out of the window change f by less than
// M 2^-253, far below any remainder an extended argument can leave.
int32_t RemPio2Kernel(const double* pieces, int32_t e0, int32_t nx, int32_t prec, double* y)
{
    unsigned __int128 m = 0;
    for (int32_t i = 0; i < nx; ++i) m = (m << 24) | static_cast<uint64_t>(pieces[i]);
    const int E = e0 - 24 * (nx - 1);
    const int k0 = E - 2 > 1 ? E - 2 : 1;
    const int s = k0 + WindowBits - 1 - E;  // fraction bits of the product

    // V = bits k0 .. k0+255 of 2/pi as an integer; P = M*V.
    Limbs v{};
    for (int b = 0; b < WindowBits; ++b)
        if (TwoOverPiBit(k0 + b)) SetBit(v, WindowBits - 1 - b);
    Limbs p{};
    const uint64_t mLimb[2] = {static_cast<uint64_t>(m), static_cast<uint64_t>(m >> 64)};
    for (int i = 0; i < 2; ++i) {
        unsigned __int128 carry = 0;
        for (int j = 0; i + j < ProductLimbs; ++j) {
            const unsigned __int128 t =
                static_cast<unsigned __int128>(mLimb[i]) * (j < 4 ? v[j] : 0) + p[i + j] + carry;
            p[i + j] = static_cast<uint64_t>(t);
            carry = t >> 64;
        }
    }

    int32_t n = (BitOf(p, s) ? 1 : 0) | (BitOf(p, s + 1) ? 2 : 0) | (BitOf(p, s + 2) ? 4 : 0);
    // f = P mod 2^s, as a fraction of 2^s; round to the nearest quadrant.
    Limbs f{};
    for (int i = 0; i < s; ++i)
        if (BitOf(p, i)) SetBit(f, i);
    const bool negative = BitOf(f, s - 1);
    if (negative) {
        n = (n + 1) & 7;
        // f = 2^s - f
        uint64_t borrow = 1;
        for (uint64_t& limb : f) {
            limb = ~limb + borrow;
            borrow = (borrow && limb == 0) ? 1 : 0;
        }
        for (int i = s; i < 64 * ProductLimbs; ++i) f[i / 64] &= ~(uint64_t{1} << (i % 64));
    }
    int lead = s - 1;
    while (lead >= 0 && !BitOf(f, lead)) --lead;
    if (lead < 0) {
        y[0] = 0;
        y[1] = 0;
        return n;
    }
    // The 128 leading bits of f times pi/2 (128-bit fixed point, pi/2 = PiOver2Fixed 2^-127).
    unsigned __int128 q = 0;
    for (int b = 0; b < 128; ++b) q = (q << 1) | (BitOf(f, lead - b) ? 1 : 0);
    const uint64_t qh = static_cast<uint64_t>(q >> 64);
    const uint64_t ql = static_cast<uint64_t>(q);
    const uint64_t ph = PiOver2Fixed[0];
    const uint64_t pl = PiOver2Fixed[1];
    // The top 128 bits of the 256-bit product.
    const unsigned __int128 hh = static_cast<unsigned __int128>(qh) * ph;
    const unsigned __int128 hl = static_cast<unsigned __int128>(qh) * pl;
    const unsigned __int128 lh = static_cast<unsigned __int128>(ql) * ph;
    const unsigned __int128 ll = static_cast<unsigned __int128>(ql) * pl;
    const unsigned __int128 mid = (ll >> 64) + static_cast<uint64_t>(hl) + static_cast<uint64_t>(lh);
    const unsigned __int128 top = hh + (hl >> 64) + (lh >> 64) + (mid >> 64);
    // f*pi/2 = top * 2^(lead - s - 126)
    const int scale = lead - s - 126;
    const Extended th = std::ldexp(static_cast<Extended>(static_cast<uint64_t>(top >> 64)), scale + 64);
    const Extended tl = std::ldexp(static_cast<Extended>(static_cast<uint64_t>(top)), scale);
    const Extended rh = th + tl;
    const Extended rl = tl - (rh - th);
    double y0 = static_cast<double>(rh);
    double y1 = static_cast<double>((rh - y0) + rl);
    if (prec < 2) {
        y0 = static_cast<double>(rh + rl);
        y1 = 0;
    }
    y[0] = negative ? -y0 : y0;
    y[1] = negative ? -y1 : y1;
    return n;
}

int32_t RemInt2(Extended x, Extended& r)
{
    if (FpIsNaNOrInf(x) || std::fabs(x) <= 0.25L) {
        r = x;
        return 0;
    }
    if (FpFrac(x) != 0) {
        // For x < 0, x mod 2 can need one bit more than x has; reduce |x| and mirror:
        // -(2k + n/2 + r) = 2k' + (8 - n)/2 - r.
        if (x < 0) {
            const int32_t n = RemInt2(-x, r);
            r = -r;
            return (-n) & 7;
        }
        // Every step is exact for x > 0: c = x mod 2 in [0, 2), d the nearest even quarter.
        const Extended c = 2 * (x / 2 - FpFloorX(x / 2));
        Extended d = FpFloorX(4 * c);
        const int32_t e = static_cast<int32_t>(d - 16 * FpFloorX(d / 16));
        if (e & 1) d += 1;
        r = c - d / 4;
        return (((e & 1) + e) / 2) & 7;
    }
    r = 0;
    // Integers of 2^64 and above are even; below, x/2 is exact and shows the parity.
    if (std::fabs(x) >= 0x1p64L) return 0;
    return FpFrac(x / 2) != 0 ? 2 : 0;
}

Extended FpSin(Extended x)
{
    Extended r;
    const int32_t n = RemPio2(x, r);
    return SinQuadrant(n, r);
}

Extended FpCos(Extended x)
{
    Extended r;
    const int32_t n = RemPio2(x, r);
    return CosQuadrant(n, r);
}

Extended FpTan(Extended x)
{
    Extended r;
    const int32_t n = RemPio2(x, r);
    if (std::isinf(r)) RaiseInvalidOp();
    if (n & 1) return -FpCotKernel(r);
    return FpTanKernel(r);
}

Extended FpTanKernel(Extended r) { return std::tan(r); }

Extended FpCotKernel(Extended r)
{
    if (std::isnan(r)) return r;
    return CheckedDiv(1, std::tan(r));
}

Extended FpSinPi(Extended x)
{
    CheckNaN(x);
    Extended r;
    const int32_t n = RemInt2(x, r);
    return SinQuadrant(n, r * Pi);
}

Extended FpArcTan(Extended x) { return std::atan(x); }

Extended FpArcTan2(Extended Y, Extended X) { return std::atan2(Y, X); }

Extended FpArcSin(Extended x) { return FpArcTan2(x, FpSqrt((1 - x) * (1 + x))); }

Extended FpArcCos(Extended x)
{
    if (std::fabs(CheckNaN(x)) == 1) return x < 0 ? Pi : 0;
    return FpArcTan2(FpSqrt((1 - x) * (1 + x)), x);
}

Extended FpSinhSmall(Extended x)
{
    if (std::fabs(CheckNaN(x)) <= 2.3e-10L) return x;
    return x + x * ChebEval(SinhCheb, 9, 2 * x * x - 1);
}

Extended FpSinh(Extended x)
{
    const Extended a = std::fabs(CheckNaN(x));
    if (a < 1) return FpSinhSmall(x);
    Extended s;
    if (a <= 23) {
        const Extended E = FpExp(a);
        s = (E - 1 / E) / 2;
    } else if (a < LnMaxExtended) {
        s = FpExp(a) / 2;
    } else {
        s = ExpMinusLn2(a);
    }
    return x > 0 ? s : -s;
}

Extended FpCosh(Extended x)
{
    const Extended a = std::fabs(CheckNaN(x));
    if (a <= 1) return FpCoshM1(a) + 1;
    if (a <= 23) {
        const Extended E = FpExp(a);
        return (E + 1 / E) / 2;
    }
    if (a < LnMaxExtended) return FpExp(a) / 2;
    return ExpMinusLn2(a);
}

Extended FpCoshM1(Extended x)
{
    const Extended a = std::fabs(CheckNaN(x));
    if (a > 1) return FpCosh(a) - 1;
    const Extended z = a * a;
    if (z < Tol63) return z / 2;
    return z / 2 + z * z * ChebEval(CoshM1Cheb, 8, 2 * z - 1);
}

}  // namespace kx
