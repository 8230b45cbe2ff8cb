#pragma once

// Extended-precision bit-level routines, series evaluators, and the exponential, logarithm and power
// family. All routines are pure; faults follow core/FloatError.h.

#include <cstdint>
#include <span>

#include "core/Extended.h"

namespace kx {

// Constants of the numeric core.
extern const Extended PosInf;
extern const Extended NegInf;
extern const Extended NaN;              // quiet NaN: sign 0, exponent 7FFF, significand FFFFFFFFFFFFFFFF
inline constexpr Extended MinExtended = 0x1p-16382L;                    // smallest normal, 3.36e-4932
inline constexpr Extended MaxExtended = 0xf.fffffffffffffffp+16380L;    // largest finite, 1.19e4932
inline constexpr Extended LnMaxExtended = 11356.523406294143949L;       // ln(MaxExtended)
inline constexpr Extended Ln2 = 0xb.17217f7d1cf79acp-4L;
inline constexpr Extended PiOver4 = 0xc.90fdaa22168c235p-4L;
inline constexpr Extended Pi = 0xc.90fdaa22168c235p-2L;
inline constexpr Extended Two39 = 549755813888.0L;
inline constexpr Extended Tol63 = 0x1p-63L;                             // convergence tolerance 2^-63

// ln 2 = C1 + C2 and log10 2 = D1 + D2, the high parts doubles with trailing zero bits so that n*C1 is exact.
inline constexpr double LnTwoC1 = 0x1.62e42feep-1;
inline constexpr double LnTwoC2 = 1.9082149292705877e-10;
inline constexpr double Log10TwoD1 = 0x1.34413508p-2;
inline constexpr double Log10TwoD2 = 1.1451100898021838e-10;
inline constexpr Extended LOG2EA = 0.44269504088896340736L;             // log2(e) - 1

// Bit tests: never fault. Exponent field 7FFF is infinity when the significand is exactly
// 8000000000000000 and NaN otherwise (a significand without its integer bit counts as NaN).
bool FpIsNaN(Extended x);
bool FpIsInf(Extended x);
bool FpIsNaNOrInf(Extended x);
int32_t FpSign(Extended x);           // 0 for NaN and +-0, else +-1

Extended FpInt(Extended x);           // truncation toward zero
Extended FpFrac(Extended x);          // x - FpInt(x)
Extended FpFloorX(Extended x);        // floor as an Extended
Extended FpTruncFrac(Extended x, int32_t& N);  // N = trunc(x) as Integer; returns x - N
int32_t FpFloor(Extended x);
int32_t FpCeil(Extended x);
Extended FpFrExp(Extended x, int32_t& E);      // x = m*2^E, 0.5 <= |m| < 1; 0, NaN, Inf give m = x, E = 0
int32_t FpILogB(Extended x);          // 2147483647 for NaN and Inf, -2147483647 for 0
Extended FpLdExp(Extended x, int32_t N);
Extended FpCopySign(Extended A, Extended B);

// a[0] + a[1]x + ... + a[n-1]x^(n-1) (Horner); n is cut to the table length; 0 when n < 1.
Extended PolEval(std::span<const Extended> a, int32_t n, Extended x);
// a[0]/2 + sum_{k=1}^{n-1} a[k] T_k(x) (Clenshaw); n cut as for PolEval.
Extended ChebEval(std::span<const Extended> a, int32_t n, Extended x);

Extended FpSqrt(Extended x);
Extended FpExp(Extended x);
Extended FpExp10(Extended x);
Extended FpExpm1(Extended x);         // e^x - 1
Extended FpExpX2(Extended x);         // e^(x*|x|)
Extended FpLn(Extended x);
Extended FpLog10(Extended x);
Extended FpLn1p(Extended x);          // ln(1 + x)
Extended FpLn1pmx(Extended x);        // ln(1 + x) - x
Extended LnSeriesCF(Extended a, Extended b, Extended z);  // sum_{k>=0} z^k/(b + a*k)
Extended FpIntPower(Extended x, int32_t N);
Extended FpPower(Extended x, Extended y);
Extended FpPowM1(Extended x, Extended y);  // x^y - 1

}  // namespace kx
