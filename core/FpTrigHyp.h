#pragma once

// Extended-precision trigonometric and hyperbolic functions, with an argument reduction that stays exact
// for every finite argument. Faults follow core/FloatError.h.

#include <cstdint>

#include "core/Extended.h"

namespace kx {

// pi/4 = DP1 + DP2 + DP3; DP1 and DP2 carry 24 significant bits so that y*DP1 and y*DP2 are exact for the
// quotients y < 2^40 of the three-part reduction.
inline constexpr Extended DP1 = 0.7853981554508209228515625L;
inline constexpr Extended DP2 = 7.946627356147928367136046e-9L;
inline constexpr Extended DP3 = 3.061616997868382943003698e-17L;
inline constexpr Extended TwoMinus24 = 0x1p-24L;

// Quadrant n (only n mod 4 matters to callers) and remainder r, x = n*pi/2 + r, |r| <= pi/4.
int32_t RemPio2(Extended x, Extended& r);
int32_t RemPio2CodyWaite(Extended x, Extended& r);   // |x| <= 2^39
int32_t RemPio2Large(Extended x, Extended& r);       // any finite x (Payne-Hanek)
// Payne-Hanek core: x = (sum_i pieces[i]*2^(-24 i)) * 2^e0 with nx 24-bit pieces; returns n mod 8 and the
// remainder as y[0] + y[1]. prec is the precision class of the result (2: two doubles).
int32_t RemPio2Kernel(const double* pieces, int32_t e0, int32_t nx, int32_t prec, double* y);
// x = 2k + n/2 + r with |r| <= 1/4, exactly.
int32_t RemInt2(Extended x, Extended& r);

Extended FpSin(Extended x);
Extended FpCos(Extended x);
Extended FpTan(Extended x);
Extended FpTanKernel(Extended r);
Extended FpCotKernel(Extended r);
Extended FpSinPi(Extended x);         // sin(pi*x), exact zeros at the integers
Extended FpArcTan(Extended x);
Extended FpArcTan2(Extended Y, Extended X);   // angle of (X, Y): note Y first
Extended FpArcSin(Extended x);
Extended FpArcCos(Extended x);
Extended FpSinh(Extended x);
Extended FpCosh(Extended x);
Extended FpCoshM1(Extended x);        // cosh(x) - 1
Extended FpSinhSmall(Extended x);     // sinh(x) for |x| < 1

}  // namespace kx
