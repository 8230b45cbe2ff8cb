#pragma once

// Linear least squares by singular value decomposition (method 2) for models of the form
// Y = P1 f1(X) + ... + Pn fn(X).

#include <cstdint>

#include "core/DynArray.h"
#include "core/Extended.h"
#include "fitting/FitDriver.h"

namespace kx {

// The right singular vectors of the last linear fit, in the parameters themselves (rows 1..NTerms).
extern FitMatrix SVDRightVectors;

// Fits P and PDev (deviations scaled by ChiSquare in every weighting mode); ChiSquare is the weighted mean
// of squared residuals over m - NTerms degrees of freedom, FitVariance = ChiSquare / MeanWeight. The data
// objects and WeightingMode are not read (the weights follow the global WeightingMode). Leaves
// FitIterations, FitRunning and the status dialog alone; always ends through FitCleanup.
bool LinearFit(TDynamic2DArray* XData, TDynamic2DArray* YData, TDynamic2DArray* SigmaYData, int32_t NTerms,
               int32_t FirstPt, int32_t LastPt, int32_t WeightingMode, int32_t Method, TVarExtValues P,
               TVarExtValues PDev, Extended& ChiSquare, Extended& FitVariance, TExtValues K);

// Row[j] = the model at point Point with the unit parameter vector e_j, j = 1..N (Row[N+1..] unchanged).
void LinearBasisRow(int32_t Point, int32_t N, TVarExtValues Row, TExtValues K);

// Releases the covariance matrix of the linear fit (called by FitCleanup).
void FreeLinearWork();

}  // namespace kx
