#pragma once

// Partial derivatives dY/dP[j] of the current model at one observation, and the absolute error bound of Y
// that the parameter deviations of the last fit give there.

#include <cstdint>

#include "core/Extended.h"
#include "fitting/ExportWrappers.h"

namespace kx {

// D[j] for j = 1..NTerms by central differences with a step relative to P[j] (0.001 |P[j]|, or 1 for a
// parameter that counts as zero); a result not above ExtMinExtended - zero or negative - is computed once
// more with a ten times larger step, and that result stands. With AnalyticalPartials set the module then
// overwrites the entries it knows. D[NTerms+1..126] are 0. P is only read by this routine (the module sees
// a copy while differencing); PDev sets the step only with a PartialsStepMode other than 0.
// Module errors arrive as exceptions; a NaN difference faults with InvalidOpError.
void NumericPartials(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues K, TVarExtValues P,
                     TExtValues PDev, TVarExtValues D);

// The sum over j = 1..NTerms of |PDev[j] * D[j]|, with the deviations PDev of the last fit.
Extended YAbsPartials(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues P, TExtValues K);

}  // namespace kx
