#pragma once

// Running integral, spline derivative and boxcar moving average of data columns: kernels of the column
// operations (ColumnOps.h) with their own preconditions, which return False and write nothing.

#include <cstdint>

#include "core/DynArray.h"
#include "core/Extended.h"

namespace kx {

// Code 42: the running trapezoid integral of column A over column B (B must never decrease).
bool ColOpIntegrate(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
// Code 43: the natural-spline derivative of column A over column B (B strictly increasing, NPts >= 2).
bool ColOpDerivative(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);
// Code 57: the moving average of column A over ExtRound(C) points (False for C <= 1 or C > NPts).
bool ColOpSmoothBoxcar(int32_t Dest, int32_t ColA, int32_t ColB, Extended C);

// First derivatives of the natural cubic spline through (X[i], Y[i]), i = 1..N >= 2, X strictly increasing,
// into D[1..N] (also the scratch of the recurrence); Y2[1..N] is left holding the second derivatives. The
// last point takes the slope of the last interval.
void SplineDerivatives(int32_t N, const TDynamic2DArray* X, const TDynamic2DArray* Y, TDynamic2DArray* D,
                       TDynamic2DArray* Y2);

}  // namespace kx
