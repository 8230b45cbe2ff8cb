#include "core/FpExpLog.h"

#include <algorithm>
#include <cmath>

#include "core/ExtPair.h"
#include "core/FloatError.h"
#include "core/FpBits.h"
#include "core/FpTables.h"

namespace kx {

namespace {

using namespace fpbits;

bool IsIntegral(Extended y) { return std::trunc(y) == y; }

}  // namespace

const Extended PosInf = FromBits(IntegerBit, ExpMask);
const Extended NegInf = FromBits(IntegerBit, 0xFFFF);
const Extended NaN = FromBits(0xFFFFFFFFFFFFFFFFULL, ExpMask);

void RaiseInvalidOp() { throw InvalidOpError(); }
void RaiseZeroDivide() { throw ZeroDivideError(); }
void RaiseOverflow() { throw OverflowError(); }

bool FpIsNaN(Extended x) { return BitsOf(x).IsNaN(); }

bool FpIsInf(Extended x)
{
    const ExtBits b = BitsOf(x);
    return (b.signExp & ExpMask) == ExpMask && b.significand == IntegerBit;
}

bool FpIsNaNOrInf(Extended x) { return BitsOf(x).IsNaNOrInf(); }

int32_t FpSign(Extended x)
{
    if (FpIsNaN(x)) return 0;
    if (x > 0) return 1;
    if (x < 0) return -1;
    return 0;
}

Extended FpInt(Extended x) { return std::trunc(x); }

Extended FpFrac(Extended x)
{
    if (std::isinf(x)) RaiseInvalidOp();  // Inf - Inf
    return x - FpInt(x);
}

Extended FpFloorX(Extended x) { return std::floor(CheckNaN(x)); }

Extended FpTruncFrac(Extended x, int32_t& N)
{
    const int64_t t = CheckedTruncInt64(x);
    // A result that does not fit the Integer would wrap; that is a wrong answer, not a value.
    if (t < INT32_MIN || t > INT32_MAX) RaiseInvalidOp();
    N = static_cast<int32_t>(t);
    return x - static_cast<Extended>(t);
}

int32_t FpFloor(Extended x)
{
    int32_t n;
    if (FpTruncFrac(x, n) < 0) {
        if (n == INT32_MIN) RaiseInvalidOp();
        return n - 1;
    }
    return n;
}

int32_t FpCeil(Extended x)
{
    int32_t n;
    if (FpTruncFrac(x, n) > 0) {
        if (n == INT32_MAX) RaiseInvalidOp();
        return n + 1;
    }
    return n;
}

Extended FpFrExp(Extended x, int32_t& E)
{
    if (FpIsNaNOrInf(x) || x == 0) {
        E = 0;
        return x;
    }
    int e = 0;
    const Extended m = std::frexp(x, &e);  // handles denormals exactly
    E = e;
    return m;
}

int32_t FpILogB(Extended x)
{
    if (FpIsNaNOrInf(x)) return 2147483647;
    if (x == 0) return -2147483647;
    int32_t e;
    FpFrExp(x, e);
    return e - 1;
}

Extended FpLdExp(Extended x, int32_t N)
{
    const Extended r = std::scalbn(x, N);
    if (std::isinf(r) && !std::isinf(x)) RaiseOverflow();
    return r;
}

Extended FpCopySign(Extended A, Extended B)
{
    ExtBits a = BitsOf(A);
    const ExtBits b = BitsOf(B);
    a.signExp = static_cast<uint16_t>((a.signExp & ExpMask) | (b.signExp & 0x8000));
    return FromBits(a.significand, a.signExp);
}

Extended PolEval(std::span<const Extended> a, int32_t n, Extended x)
{
    n = std::min<int32_t>(n, static_cast<int32_t>(a.size()));
    if (n < 1) return 0;
    Extended s = a[n - 1];
    for (int32_t i = n - 2; i >= 0; --i) s = s * x + a[i];
    return s;
}

Extended ChebEval(std::span<const Extended> a, int32_t n, Extended x)
{
    n = std::min<int32_t>(n, static_cast<int32_t>(a.size()));
    Extended b0 = 0;
    Extended b1 = 0;
    Extended b2 = 0;
    const Extended twoX = 2 * x;
    for (int32_t k = n - 1; k >= 0; --k) {
        b2 = b1;
        b1 = b0;
        b0 = twoX * b1 - b2 + a[k];
    }
    return (b0 - b2) / 2;
}

namespace {

// The domain of the logarithms: NaN passes, +-0 divides by zero, negatives (with -Inf) are invalid.
void CheckLogDomain(ExtBits b)
{
    if (b.IsNaN()) return;
    if (b.IsZero()) RaiseZeroDivide();
    if (b.IsNegative()) RaiseInvalidOp();
}

}  // namespace

Extended FpSqrt(Extended x)
{
    const ExtBits b = BitsOf(x);
    if (!b.IsNaN() && !b.IsZero() && b.IsNegative()) RaiseInvalidOp();
    return std::sqrt(x);
}

Extended FpExp(Extended x)
{
    // NaN faults at the first comparison, an infinity in the reduction (Inf - Inf).
    if (BitsOf(x).IsNaNOrInf()) RaiseInvalidOp();
    return CheckOverflow(std::exp(x));
}

Extended FpExp10(Extended x)
{
    if (BitsOf(x).IsNaNOrInf()) RaiseInvalidOp();
    return CheckOverflow(::exp10l(x));
}

Extended FpExpm1(Extended x)
{
    if (std::fabs(CheckNaN(x)) <= 1) return x + x * x * ChebEval(Expm1Cheb, 17, x);
    return FpExp(x) - 1;
}

Extended FpExpX2(Extended x)
{
    CheckNaN(x);
    if (x >= 106.5669902282L) return PosInf;
    if (x <= -106.77L) return 0;
    const Extended a = std::fabs(x);
    if (a <= 1) return FpExp(x * a);
    // a = h + l with 15 fraction bits in h, so that h^2 is exact: a^2 = h^2 + (2hl + l^2).
    const Extended h = FpFloorX(a * 32768 + 0.5L) / 32768;
    const Extended l = a - h;
    Extended m = h * h;
    Extended r = 2 * h * l + l * l;
    if (x < 0) {
        m = -m;
        r = -r;
    }
    if (m + r > LnMaxExtended) return PosInf;
    return CheckOverflow(FpExp(m) * FpExp(r));
}

Extended FpLn(Extended x)
{
    CheckLogDomain(BitsOf(x));
    return std::log(x);
}

Extended FpLog10(Extended x)
{
    CheckLogDomain(BitsOf(x));
    return std::log10(x);
}

Extended FpLn1p(Extended x)
{
    CheckNaN(x);
    if (x >= 4) return FpLn(1 + x);
    if (x >= -0.25L && x <= 0.375L) return x - x * x * PolEval(Ln1pP, 9, x) / PolEval(Ln1pQ, 9, x);
    const Extended y = 1 + x;
    if (y == 1) return x;
    // ln(y) plus the first-order correction for the rounding of 1 + x.
    return FpLn(y) + (x - (y - 1)) / y;
}

Extended FpLn1pmx(Extended x)
{
    CheckNaN(x);
    if (x < -0.525L || x > 1.05L) return FpLn(1 + x) - x;
    // ln(1+x) = 2 artanh(y) with y = x/(2+x); ln(1+x) - x = y*(2 z S(z) - x), S(z) = sum z^k/(3+2k), z = y^2.
    const Extended y = x / (2 + x);
    const Extended z = y * y;
    if (std::fabs(x) <= 0.016L)
        return y * (z * (2.0L / 3 + z * (2.0L / 5 + z * (2.0L / 7 + z * 2.0L / 9))) - x);
    return y * (2 * z * LnSeriesCF(2, 3, z) - x);
}

// sum_{k>=0} z^k/(b + a k) = F/b with F = 2F1(1, b/a; b/a + 1; z), evaluated by Gauss's continued fraction
//   F = 1/(1 - k1 z/(1 - k2 z/(1 - ...))),
//   k(2m+1) = (b + a m)^2/((b + 2am)(b + (2m+1)a)),   k(2m) = (a m)^2/((b + (2m-1)a)(b + 2am)),
// by the forward recurrence of numerators A and denominators B, rescaled to stay in range.
Extended LnSeriesCF(Extended a, Extended b, Extended z)
{
    CheckNaN(a);
    CheckNaN(b);
    CheckNaN(z);
    constexpr int MaxTerms = 10000;
    constexpr Extended big = 0x1p1024L;
    constexpr Extended small = 0x1p-1024L;
    Extended aPrev = 1;  // A(-1)
    Extended aCur = 0;   // A(0)
    Extended bPrev = 0;  // B(-1)
    Extended bCur = 1;   // B(0)
    Extended f = 0;
    for (int n = 1; n <= MaxTerms; ++n) {
        // Partial numerator of term n: 1 for n = 1, then -k(n-1) z.
        Extended num = 1;
        if (n > 1) {
            const int j = n - 1;
            const int m = j / 2;
            Extended k;
            if (j % 2 == 1) {
                const Extended t = b + a * m;
                k = t * t / ((b + 2 * a * m) * (b + (2 * m + 1) * a));
            } else {
                const Extended t = a * m;
                k = t * t / ((b + (2 * m - 1) * a) * (b + 2 * a * m));
            }
            num = -k * z;
        }
        const Extended aNext = aCur + num * aPrev;
        const Extended bNext = bCur + num * bPrev;
        aPrev = aCur;
        aCur = aNext;
        bPrev = bCur;
        bCur = bNext;
        const Extended mag = std::fabs(bCur);
        if (mag > big || (mag < small && mag != 0)) {
            const Extended s = mag > big ? small : big;
            aPrev *= s;
            aCur *= s;
            bPrev *= s;
            bCur *= s;
        }
        if (bCur == 0) continue;
        const Extended fNext = aCur / bCur;
        if (n > 1 && std::fabs(fNext - f) <= Tol63 * std::fabs(fNext)) return fNext / b;
        f = fNext;
    }
    RaiseInvalidOp();  // no convergence: outside 0 <= z < 1
}

Extended FpIntPower(Extended x, int32_t N)
{
    if (N == 0) return 1;
    const uint64_t n = N < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(N)) : static_cast<uint64_t>(N);
    const ExtPair acc = PairIntPower(x, n);
    if (std::isinf(acc.hi) && !std::isinf(x)) RaiseOverflow();
    if (N > 0) return acc.hi;
    if (acc.hi == 0) RaiseZeroDivide();
    const Extended q = CheckedDiv(1, acc.hi);
    if (std::isinf(q) || std::isnan(q) || q == 0) return q;
    return q - q * (q * acc.lo);  // 1/(hi + lo) = (1/hi)(1 - lo/hi + ...)
}

Extended FpPower(Extended x, Extended y)
{
    // 1. Non-finite arguments give NaN, as a value.
    if (FpIsNaNOrInf(x) || FpIsNaNOrInf(y)) return NaN;
    // 2.
    if (y == 0) return 1;
    // 3.
    if (x == 0) {
        if (y > 0) return 0;
        if (IsIntegral(y / 2)) return PosInf;
        return FpCopySign(PosInf, x);
    }
    // 4.
    if (x == 1) return 1;
    // 5.
    if (std::fabs(y) == 1) {
        if (y == 1) return x;
        if (std::fabs(x) <= MinExtended / 4) return FpCopySign(PosInf, x);
        return 1 / x;
    }
    // 6.
    if (y == 0.5L) return FpSqrt(x);
    if (y == -0.5L) return 1 / FpSqrt(x);
    // 7. Small integral exponents that cannot overflow by repeated squaring.
    const bool integral = IsIntegral(y);
    const Extended ay = std::fabs(y);
    if (integral && ay <= 2048) {
        const Extended lb = std::fabs(static_cast<Extended>(FpILogB(x)));
        if ((lb + 1) * ay < 16382) return FpIntPower(x, static_cast<int32_t>(y));
    }
    // 8. A negative base needs an integral exponent; remember its parity.
    bool negate = false;
    if (x < 0) {
        if (!integral) RaiseInvalidOp();  // exp(y*ln(x)) of a negative x
        negate = 2 * FpFloorX(y / 2) != y;
        x = -x;
    }
    // 9. The general case. Its result saturates instead of faulting: +-Inf above the range (y*log2|x| >
    // 16384) and 0 below it.
    const Extended r = std::pow(x, y);
    return negate ? -r : r;
}

Extended FpPowM1(Extended x, Extended y)
{
    CheckNaN(x);
    if (CheckNaN(y) == 0) return 0;
    if (x > 0 && (x < 2 || std::fabs(y) < 2)) {
        const Extended t = y * FpLn(x);
        if (std::fabs(t) < 4) return FpExpm1(t);
    }
    return FpPower(x, y) - 1;
}

}  // namespace kx
