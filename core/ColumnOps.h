#pragma once

// The column operations of Modify Data: the operation codes 0..63 with their texts and kernels, and the
// element-by-element kernels. Integration, differentiation and boxcar smoothing are in ColumnCalculus.h,
// the transforms and FFT smoothing in Fft.h.
//
// Every kernel has the form (Dest, ColA, ColB, C) -> bool: it reads its source columns over all points
// 1..NPts (into work vectors, or in place), computes into a result vector and writes Dest last with
// SetDataColumn, so that Dest is unchanged after any fault and nothing leaks. One-column kernels read ColB, column-and-constant
// kernels ColA, two-column kernels ColA and ColB. With no points they return False and write nothing,
// except ColOp1PctFSS and ColOpRankToCDF (True). Floating-point faults raise the FloatError types.

#include <cstdint>

#include "core/Extended.h"

namespace kx {

using TColumnOperation = int32_t;

inline constexpr TColumnOperation OneColOpersFirst = 0;
inline constexpr TColumnOperation OneColOpersLast = 36;
inline constexpr TColumnOperation TwoColOpersFirst = 37;
inline constexpr TColumnOperation TwoColOpersLast = 48;
inline constexpr TColumnOperation ColConstOpersFirst = 49;
inline constexpr TColumnOperation ColConstOpersLast = 63;
inline constexpr int32_t ColumnOperationCount = 64;

using ColumnKernel = bool (*)(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);

enum class ColOpGroup { OneColumn, TwoColumn, ColumnConst };

// How a code's kernel is called.
enum class ColOpCall {
    Marker,      // no kernel
    OneColumn,   // (Dest, 0, Source, 0)
    Conversion,  // (Dest, Source, 0, factor): the multiply and divide kernels with a fixed factor
    FixedConst,  // (Dest, 0, Source, fixed C): FFT (1), FFT* (-1), 1% full scale and rank to CDF (0)
    TwoColumn,   // (Dest, A, B, 0)
    ColumnConst  // (Dest, A, 0, C)
};

struct ColumnOperationInfo {
    TColumnOperation Code;
    const char* Identifier;  // resource-string name
    const char* Text;        // display text, UTF-8
    ColOpGroup Group;
    ColOpCall Call;
    ColumnKernel Kernel;     // nullptr for the markers
    Extended FixedC;         // the factor or fixed constant of Conversion and FixedConst codes
};

// The entry of Code (0..63); std::out_of_range otherwise.
const ColumnOperationInfo& ColumnOperation(TColumnOperation Code);
bool IsColumnOperationMarker(TColumnOperation Code);

// Runs the kernel of Code with its arguments in their places: Source is the column of a one-column code
// and column A of the others, B the second column of a two-column code, C the constant of a
// column-and-constant code. A marker runs nothing and answers False.
bool RunColumnOperation(TColumnOperation Code, int32_t Dest, int32_t Source, int32_t B, Extended C);

// Frees the result vectors that the kernels keep for reuse (at most one column of the data table per
// thread); one lent to a running kernel is freed when that kernel gives it back. Called when the data
// tables are re-created and at shut-down.
void ReleaseColumnWorkVectors();

// One-column kernels (source in ColB).
bool ColOpAbsVal(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpReciprocal(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpSquare(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpSquareRoot(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpCube(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpCubeRoot(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);  // the true cube root
bool ColOpLn(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpExp(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);       // e^x, sign kept
bool ColOpLog(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOp10Power(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);   // 10^x, sign kept
bool ColOpSin(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpArcSin(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpCos(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpArcCos(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpTan(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpArcTan(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOp1PctFSS(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpRankToCDF(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);

// Two-column kernels.
bool ColOpAddCols(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpSubtCols(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpMultiplyCols(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpDivideCols(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpXYToPolarR(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpXYToPolarTheta(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpPolarThetaRToX(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpPolarThetaRToY(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);

// Column-and-constant kernels (source in ColA).
bool ColOpAddConst(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpSubtractConst(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpMultiplyConst(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpDivideConst(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpPower(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
// C outside -2147483647..2147483647: the range box and False, before anything else.
bool ColOpIntPower(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
// C outside 1..20: the range box and False, before anything else.
bool ColOpSigFigs(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpLimitMax(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpLimitMin(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
// Rotations of the axes by C degrees against the data set's Y column (X) or first X column (Y).
bool ColOpRotateX(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
bool ColOpRotateY(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);

}  // namespace kx
