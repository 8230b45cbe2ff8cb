#include "core/FpErfGamma.h"

#include <cmath>

#include "core/FloatError.h"
#include "core/FpBits.h"
#include "core/FpExpLog.h"
#include "core/FpIncGammaBeta.h"
#include "core/FpTrigHyp.h"

// The generated coefficient tables of this unit and of the incomplete gamma ratios; the declarations above
// give them external linkage.
#include "core/FpErfGammaTables.inc"

namespace kx {

namespace {

using namespace fpbits;

// Gamma overflows just above 1755.5; the cut-off keeps a margin below it.
constexpr Extended GammaLimit = 1755.455L;
constexpr Extended ErfOne = 6.5L;       // |erf(x)| rounds to 1 (within an ulp) beyond this
constexpr Extended ErfcZero = 106.75L;  // erfc(x) is below half the smallest subnormal beyond this

bool IsIntegral(Extended x)
{
    return std::trunc(x) == x;
}

// floor(x) odd, for finite x; every value from 2^64 up is an even integer.
bool FloorIsOdd(Extended x)
{
    return std::fmod(std::floor(x), 2.0L) != 0;
}

// Gamma(x) for -1755.455 <= x < -13 by reflection: Gamma(x) = -pi/(a sin(pi a) Gamma(a)) with a = -x, formed
// as pi/t, t = |a sin(pi d)| Gamma(a), d = a - nearest integer, and given the sign of Gamma(x). Towards the
// lower end Gamma(a) approaches the largest finite value and t exceeds it (a*Gamma(a) = Gamma(a + 1)) while
// the result is a subnormal near 1e-4935; Gamma(a) = m*2^e is therefore carried as its significand and the
// quotient scaled back by 2^-e, which also rounds it correctly into the subnormal range.
Extended GammaReflected(Extended x)
{
    const Extended a = -x;
    const Extended c = std::trunc(a);
    Extended d = a - c;
    if (d > 0.5L) d = a - (c + 1);
    int e = 0;
    const Extended m = std::frexp(::tgammal(a), &e);
    const Extended t = std::fabs(a * FpSinPi(d)) * m;
    // t >= 13*sin(pi*2^-53)*Gamma(13)/2^e is never small enough for pi/t*2^-e to overflow, so the signed
    // infinity for an overflowing reflection cannot arise here.
    return FpGammaSign(x) * std::ldexp(Pi / t, -e);
}

}  // namespace

Extended FpErf(Extended x)
{
    if (FpIsInf(x)) return BitsOf(x).IsNegative() ? -1 : 1;
    const Extended a = std::fabs(CheckNaN(x));
    if (a > ErfOne) return x > 0 ? 1 : -1;
    return ::erfl(x);
}

Extended FpErfc(Extended x)
{
    if (FpIsInf(x)) return BitsOf(x).IsNegative() ? 2 : 0;
    CheckNaN(x);
    if (x < -ErfOne) return 2;
    if (x > ErfcZero) return 0;
    return ::erfcl(x);
}

Extended FpGamma(Extended x)
{
    if (FpIsNaNOrInf(x)) return x;
    if (x <= 0 && IsIntegral(x)) return NaN;  // the poles, -0 included
    if (x > GammaLimit) return PosInf;
    // Near 0 Gamma(x) ~ 1/x overflows for |x| below 1/MaxExtended.
    if (x >= -13) return CheckOverflow(::tgammal(x));
    if (x < -GammaLimit) {
        int32_t s = 0;
        const Extended l = FpLnGammaSign(x, s);
        return FpExp(l) * s;
    }
    return GammaReflected(x);
}

Extended FpGammaSign(Extended x)
{
    if (FpIsNaNOrInf(x) || x > 0) return 1;
    return FloorIsOdd(x) ? -1 : 1;
}

Extended FpLnGamma(Extended x)
{
    const ExtBits b = BitsOf(x);
    if (b.IsNaN()) return NaN;
    // +Inf: (x - 1/2) ln x - x is Inf - Inf; -Inf: its integer test is Inf - Inf.
    if (b.IsNaNOrInf()) RaiseInvalidOp();
    if (x <= 0 && IsIntegral(x)) return NaN;  // the C library answers +Inf here
    int sign = 0;
    return ::lgammal_r(x, &sign);
}

Extended FpLnGammaSign(Extended x, int32_t& S)
{
    if (FpIsNaN(x)) {
        S = 0;
        return NaN;
    }
    const Extended r = FpLnGamma(x);
    S = x > 0 || !FloorIsOdd(x) ? 1 : -1;
    return r;
}

Extended LanczosSum(bool Scaled, Extended x)
{
    const Extended* num = Scaled ? LanczosNumExpG : LanczosNum;
    const Extended* den = LanczosDen;
    Extended n;
    Extended d;
    if (std::fabs(CheckNaN(x)) <= 1) {
        // Horner in x from the top coefficient down.
        n = num[12];
        d = den[12];
        for (int k = 11; k >= 0; --k) {
            n = n * x + num[k];
            d = d * x + den[k];
        }
    } else {
        // The same ratio in 1/x from the constant term up: no overflow for large x.
        const Extended z = 1 / x;
        n = num[0];
        d = den[0];
        for (int k = 1; k <= 12; ++k) {
            n = n * z + num[k];
            d = d * z + den[k];
        }
    }
    return CheckedDiv(n, d);
}

Extended Erf(Extended x)
{
    return FpErf(x);
}
Extended Erfc(Extended x)
{
    return FpErfc(x);
}
Extended Gamma(Extended x)
{
    return FpGamma(x);
}
Extended LnGamma(Extended x)
{
    return FpLnGamma(x);
}

}  // namespace kx
