#pragma once

// Singular value decomposition of a design matrix (Golub-Reinsch) and the least-squares solution and
// covariance built from it. Matrices are 1-based in the comments: U[k, j] is element (k - 1, j - 1) of the
// array, V[i, j] is V[i - 1][j - 1].

#include <cstdint>

#include "core/DynArray.h"
#include "core/Extended.h"
#include "fitting/FitDriver.h"

namespace kx {

// U (m x n, m >= n, rows 1..m of the array) = U' * diag(W) * V-transposed; U is replaced by U'. The
// singular values are made non-negative (the matching column of V changes sign) and are not sorted. At most
// 30 QR sweeps per value; when they are used up the decomposition goes on with the next value.
void SingularValueDecompose(int32_t m, int32_t n, TDynamic2DArray& U, TVarExtValues W, FitMatrix& V);

// X[1..n] = V * diag(1/W) * U-transposed * b (b: elements 1..m of a vector), every term of a zero W left out.
void SVDBackSubstitute(const TDynamic2DArray& U, TExtValues W, const FitMatrix& V, TVarExtValues X,
                       const TDynamic2DArray& b, int32_t n, int32_t m);

// C[i, j] = Scale * sum over k of V[i, k] V[j, k] / W[k]^2, terms with W[k] = 0 left out (i, j = 1..n).
void SVDCovariance(const FitMatrix& V, int32_t n, TExtValues W, Extended Scale, FitMatrix& C);

}  // namespace kx
