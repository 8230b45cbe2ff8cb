#pragma once

// The numeric facade: the one place through which the rest of the program, the expression evaluator and
// the function-library modules reach the extended-precision core. Most routines forward to one core
// routine; powers with the program's zero rules, minimum and maximum, rounding to significant figures, the
// subtractive random generator and the Brent root finder carry rules of their own.

#include <cstdint>
#include <functional>

#include "core/Extended.h"

namespace kx {

inline constexpr Extended ExtEpsilon = 0x1p-63L;          // effectively zero
inline constexpr Extended ExtMinExtended = 3.3e-4932L;    // a subnormal, below the smallest normal
inline constexpr Extended ExtMaxExtended = 1.1e4932L;

// The quiet NaN with every significand bit set; set by InitExtMath.
extern Extended ExtNaN;

// Start-up of the facade: sets ExtNaN and seeds the random generator (SeedSubtractiveRandom). Called once
// at program start; tests call it to reset the generator.
void InitExtMath();

// Forwarding routines.
int32_t ExtSign(Extended x);        // -1, 0, 1; 0 for NaN (bit test, no fault)
Extended Log10Abs(Extended x);      // log10 |x|; only 0 faults (ZeroDivide)
Extended Log10OfAbs(Extended x);
int32_t ExtCeil(Extended x);
int32_t ExtFloor(Extended x);
Extended ExtAbs(Extended x);
Extended ExtExp(Extended x);
Extended ExtExp10(Extended x);
bool ExtIsInf(Extended x);
bool ExtIsNaN(Extended x);
Extended ExtLn(Extended x);
int64_t ExtRound(Extended x);       // nearest, ties to even
Extended ExtSqr(Extended x);
Extended ExtSqrt(Extended x);
int64_t ExtTrunc(Extended x);
Extended ExtArcCos(Extended x);
Extended ExtArcSin(Extended x);
Extended ExtArcTan(Extended x);
Extended ExtArcTan2(Extended X, Extended Y);  // angle of (X, Y): note X first
Extended ExtCos(Extended x);
Extended ExtSin(Extended x);
Extended ExtTan(Extended x);
Extended ExtCosh(Extended x);
Extended ExtSinh(Extended x);

// Routines with rules of their own.
bool ExtIsZero(Extended x);         // |x| <= ExtEpsilon
// Base = 0 gives 0 (for every Exponent); else Exponent = 0 gives 1; else |Base|^Exponent.
Extended ExtPower(Extended Base, double Exponent);
Extended ExtPowerTol(Extended Base, double Exponent);  // both zero tests by ExtIsZero
// ExtIsZero(Base) gives 0 (also for N <= 0); else N = 0 gives 1; else Base^N, (1/Base)^|N| for N < 0.
Extended ExtIntPower(Extended Base, int32_t N);
Extended ExprIntPower(Extended Base, int32_t N);
int32_t IntMax(int32_t A, int32_t B);
int32_t IntMin(int32_t A, int32_t B);
Extended ExtMax(Extended A, Extended B);  // ties give A
Extended ExtMin(Extended A, Extended B);
Extended RoundToSigFigs(Extended X, int32_t N);

// Subtractive (Knuth) generator, one state for the program: Seed < 0 re-seeds, then a number in [0, 1) is
// drawn.
Extended SubtractiveRandom(int32_t Seed);
void SeedSubtractiveRandom();

// f(Data, P1, P2, P3, x); may throw.
using BrentFunction = std::function<Extended(void* Data, intptr_t P1, intptr_t P2, intptr_t P3, Extended x)>;
// A root of Func in [X1, X2] by Brent's method. Any error raised while it runs, Func's included, gives 0.
Extended FindRootBrent(int32_t MaxIter, const BrentFunction& Func, void* Data, Extended X1, Extended X2,
                       Extended Tol, intptr_t P1, intptr_t P2, intptr_t P3);
// Whether the last FindRootBrent call ran out of iterations.
bool FindRootBrentLimitReached();

void EmptyCallback();

}  // namespace kx
