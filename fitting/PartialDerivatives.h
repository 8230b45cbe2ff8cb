#pragma once

// Partial derivatives dY/dP[j] of the current model at one observation, and the absolute error bound of Y
// that the parameter deviations of the last fit give there.

#include <cstdint>

#include "core/Extended.h"
#include "fitting/ExportWrappers.h"

namespace kx {

// D[j] for j = 1..NTerms by central differences with a step relative to P[j] (0.001 |P[j]|, or 1 for a
// parameter that counts as zero); a result that vanishes (magnitude not above ExtMinExtended) is computed
// once more with a ten times larger step, and that result stands. With AnalyticalPartials set the module then
// overwrites the entries it knows. D[NTerms+1..126] are 0. P is only read by this routine (the module sees
// a copy while differencing); PDev sets the step only with a PartialsStepMode other than 0.
// Module errors arrive as exceptions; a NaN difference faults with InvalidOpError.
void NumericPartials(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues K, TVarExtValues P,
                     TExtValues PDev, TVarExtValues D);

// The partials as the fit takes them: with AnalyticalPartials set the module writes the entries it knows
// first, into D marked entry by entry, and only the entries 1..NTerms it left marked get the central
// differences of NumericPartials (same step, same retry); marked entries past NTerms become 0. This
// reverses NumericPartials' order (differences first, module on top) to save the evaluations the module
// would overwrite: whenever neither way faults, D is bit for bit NumericPartials' D, and a difference that
// would have faulted but that the module replaces is simply never computed. Without AnalyticalPartials it
// is NumericPartials. (A model that writes into P while it is evaluated sees the parameters as the
// differences actually computed leave them; the module's functions that do so have every entry in closed
// form.)
void FitPartials(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues K, TVarExtValues P, TExtValues PDev,
                 TVarExtValues D);

// The partials for the deviations at the end of a fit: FitPartials with every central difference
// extrapolated from the steps h and h/2, whose error falls from order h^2 (about 1e-7 of the derivative
// with h = 0.001 |P|) to order h^4; twice the evaluations for the entries the module leaves.
void SolutionPartials(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues K, TVarExtValues P,
                      TExtValues PDev, TVarExtValues D);

// The sum over j = 1..NTerms of |PDev[j] * D[j]|, with the deviations PDev of the last fit.
Extended YAbsPartials(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues P, TExtValues K);

}  // namespace kx
