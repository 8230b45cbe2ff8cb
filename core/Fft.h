#pragma once

// Radix-2 fast Fourier transforms in extended precision, in place on 1-based vectors, and the column
// operations built on them: FFT and FFT* (codes 32, 33) and FFT smoothing (code 58).
//
// Complex data of NN points: elements 2k-1 and 2k are the real and imaginary parts of point k. The forward
// direction uses the positive exponent. A packed spectrum of 2N real values holds F[0] in element 1, F[N]
// in element 2 and F[k] in elements 2k+1, 2k+2 (k = 1..N-1). The transforms are unnormalised.
//
// Faults are looked for once per transform: a non-finite output from all-finite input overflowed, one from
// input holding an infinity is an invalid operation; NaN input passes through.

#include <cstdint>

#include "core/DynArray.h"
#include "core/Extended.h"

namespace kx {

// NN a power of two; Vec holds at least 2*NN elements. Sign 1 forward, -1 inverse.
void ComplexFFT(TDynamic2DArray* Vec, int32_t NN, int32_t Sign);
// N a power of two; Vec holds at least 2N + 2 elements (the last two are scratch). Sign 1: the 2N real
// values become their packed spectrum; any other Sign: a packed spectrum becomes N times its real values.
void RealFFT(TDynamic2DArray* Vec, int32_t N, int32_t Sign);

// The same on a plain array: V[0] is element 1.
void ComplexFFT(Extended* V, int32_t NN, int32_t Sign);
void RealFFT(Extended* V, int32_t N, int32_t Sign);

inline constexpr const char* rscfftinvpoweroftwo =
    "FFT* needs a number of points that is a power of two (2, 4, 8, ...).";

// Codes 32 (C = 1) and 33 (C = -1) on column ColB, zero-padded to a power of two. The forward result is
// scaled by 2/N2; the inverse is not scaled, so that FFT* of FFT gives the column back. The inverse of a
// column whose NPts is not a power of two (at least 2) is refused with an "Error" box. A fault inside the
// transform gives False.
bool ColOpFFT(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);

// Low-pass smoothing of Vec[1..N] with width Width points. False when Vec is too short for the padding
// (it needs m + 2 elements, m the padded power of two). Faults reach the caller.
bool FFTSmooth(TDynamic2DArray* Vec, int32_t N, Extended Width);
// The frequency weights FFTSmooth applies, for tests: Hook(j, factor) for the frequencies j = 1..mo2-1 and
// j = mo2 for the highest one (factor before the division by mo2). nullptr removes it.
using FFTSmoothFilterHook = void (*)(int32_t j, Extended factor);
void SetFFTSmoothFilterHook(FFTSmoothFilterHook Hook);
// Code 58: FFT smoothing of column ColA with width C (False for C <= 0 or C > NPts div 2).
bool ColOpSmoothFFT(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);

}  // namespace kx
