#pragma once

// The Levenberg-Marquardt fit: nonlinear least squares (method 0) and nonlinear least absolute deviations
// (method 1). RunFit calls NonlinearFit after its data checks.

#include <cstdint>

#include "core/DynArray.h"
#include "core/Extended.h"
#include "fitting/FitDriver.h"

namespace kx {

// The 21 arguments of RunFit. One iteration is one accepted step; the fit stops on a relative change of the
// objective below QLimit, at a step none of whose trials moves the objective by more than rounding or
// QLimit (converged: lambda stops falling at 2^-63, so such trials end as short gradient steps), every
// MaxIters iterations with a question, on Cancel, or on failure. A trial whose objective faults with a
// floating-point fault is a worse trial. After a successful end PDev comes from the undamped curvature at
// the final P. Always ends through FitCleanup; exceptions outside a step leave it after the clean-up.
bool NonlinearFit(TDynamic2DArray* XData, TDynamic2DArray* YData, TDynamic2DArray* SigmaYData, TVarExtValues P,
                  TVarExtValues PDev, bool ConstrainParameters, TExtValues PLL, TExtValues PUL, Extended& ChiSquare,
                  Extended& FitVariance, Extended QLimit, int32_t& FitIterations, TExtValues K, int32_t NTerms,
                  int32_t FirstPt, int32_t LastPt, int32_t NPts, int32_t WeightingMode, int32_t MaxIters,
                  int32_t AnalysisMethod, bool DisplayStatus);

// Inverts the leading N x N block of A in place by Gauss-Jordan elimination with full pivoting and returns
// its determinant in Det. A zero pivot gives Det = 0 and returns at once with A partly transformed.
void GaussJordanSolve(int32_t N, FitMatrix& A, Extended& Det);

// The step takes the module's analytical derivatives first and differences only the entries it leaves
// (FitPartials); false differences every entry first and lets the module overwrite (NumericPartials). Both
// give the same fit bit for bit unless a skipped difference would have faulted; the switch lets the tests
// and the benchmark compare them.
inline bool FitSkipsOverwrittenDifferences = true;

// Releases the step matrices of the nonlinear fit (called by FitCleanup).
void FreeNonlinearWork();

}  // namespace kx
