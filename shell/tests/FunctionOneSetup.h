#pragma once

// Mdul001's function 1 (a first-order exponential with one background term, nonlinear: three parameters,
// one constant) as the current function, with starting values near 10 exp(-0.5 X) + 1 and a tight
// termination, for tests that fit with the real library.

#include <string>

#include "core/AnalysisState.h"
#include "core/WideText.h"
#include "fitting/ExportWrappers.h"

namespace kx::testing {

inline void UseFunction1()
{
    kxl_global_vars& g = GlobalVars;
    g.FtnNum = 1;
    g.NFVS = 2;
    g.FVS[0] = 1;
    g.FVS[1] = 0;
    g.NKonsts = 1;
    g.K[0] = 1;
    g.NTerms = 3;
    g.NIV = 1;
    g.NC = 3;
    g.MaxIters = 200;
    g.P[0] = 11;
    g.P[1] = 0.55L;
    g.P[2] = 1.1L;
    for (int i = 0; i < 4; ++i) SetWstr(g.PNames[i], "P" + std::to_string(i + 1));
    SetWstr(g.KNames[0], "K1");
    CurFtnIsLinear = false;
    AnalysisMethod = 0;
    TerminationCriterion = 1e-10L;
}

}  // namespace kx::testing
