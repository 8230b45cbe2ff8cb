#pragma once

// Error and gamma functions in extended precision: erf, erfc, Gamma, ln|Gamma| with the sign of Gamma, and
// the 13-term Lanczos sums used by the incomplete gamma ratios. Values come from the C library's long
// double functions, wrapped in this unit's own cut-offs and explicit results; faults follow
// core/FloatError.h.

#include <cstdint>

#include "core/Extended.h"

namespace kx {

// erf(x): +-1 at the infinities and beyond +-6.5; a NaN raises InvalidOp.
Extended FpErf(Extended x);
// erfc(x) = 1 - erf(x) without cancellation: 2 below -6.5 and at -Inf, 0 above 106.75 and at +Inf; a NaN
// raises InvalidOp.
Extended FpErfc(Extended x);

// Gamma(x): NaN and the infinities give themselves; NaN at 0, -0 and the negative integers; +Inf above
// 1755.455 (although Gamma is still finite up to about 1755.5). Tiny arguments whose Gamma overflows raise
// Overflow.
Extended FpGamma(Extended x);
// Sign of Gamma(x) as +1 or -1: +1 for NaN, the infinities and x > 0; -1 when floor(x) is odd.
Extended FpGammaSign(Extended x);

// ln|Gamma(x)|: NaN for NaN, 0, -0 and the negative integers; an infinity raises InvalidOp.
Extended FpLnGamma(Extended x);
// ln|Gamma(x)| with S = sign of Gamma(x) (S = 0 for NaN, +1 for x > 0, else -1 when floor(x) is odd).
Extended FpLnGammaSign(Extended x, int32_t& S);

// The 13-term Lanczos sum L(x) with Gamma(x) = L(x) (x + g - 1/2)^(x - 1/2) / e^(x + g - 1/2), or
// L(x) e^-g when Scaled. Only meaningful for x > 0; at x = 0 the denominator vanishes (ZeroDivide).
Extended LanczosSum(bool Scaled, Extended x);

// Host callbacks 20-23.
Extended Erf(Extended x);
Extended Erfc(Extended x);
Extended Gamma(Extended x);
Extended LnGamma(Extended x);

// g of the Lanczos sum: the double nearest 13.144565 (13.1445650000000000546), the value its published
// coefficients were made with. g - 1/2 is exact in Extended.
inline constexpr Extended LanczosG = 0x1.a4a046c764ae0p+3L;
inline constexpr Extended LanczosGMinusHalf = LanczosG - 0.5L;

// Coefficients of the Lanczos sum, constant term first (generated, core/FpErfGammaTables.inc).
extern const Extended LanczosNum[13];
extern const Extended LanczosNumExpG[13];
extern const Extended LanczosDen[13];

}  // namespace kx
