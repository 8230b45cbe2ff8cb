#include "fitting/PartialDerivatives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/AnalysisState.h"
#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "core/WideText.h"

namespace kx {

namespace {

// A parameter or deviation of magnitude up to Z counts as zero.
constexpr Extended Z = ExtMinExtended / 1e-6L;

// The number of parameters, kept inside the arrays.
int32_t ParameterCount()
{
    return std::clamp<int32_t>(GlobalVars.NTerms, 0, KXL_NVALS);
}

// The step for parameter j (0-based).
Extended Step(int32_t j, TVarExtValues P, TExtValues PDev)
{
    if (GlobalVars.PartialsStepMode != 0 && std::fabs(CheckNaN(PDev[j])) > Z) return 0.001L * PDev[j];
    const Extended p = CheckNaN(P[j]);
    return std::fabs(p) > Z ? std::fabs(0.001L * p) : 1.0L;
}

// The central difference of the model in parameter j with step h; Pw[j] is P[j] again afterwards.
Extended CentralDifference(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues K, Extended Pj,
                           std::array<Extended, KXL_NVALS>& Pw, int32_t j, Extended h)
{
    const auto pw = TVarExtValues(Pw);
    Pw[j] = CheckedResult(Pj + h, Pj, h);
    const Extended up = EvalFTN(FtnNum, FVS, X, K, pw);
    Pw[j] = CheckedResult(Pj - h, Pj, h);
    const Extended down = EvalFTN(FtnNum, FVS, X, K, pw);
    Pw[j] = Pj;
    return CheckedDiv(CheckedResult(up - down, up, down), h + h);
}

// The mark of a derivative entry that the module has not written: a quiet NaN whose payload no arithmetic
// produces (a NaN the module computes carries the default payload). Compared on the 10 bytes of the
// extended format; the rest of the 16-byte slot is padding.
constexpr size_t ExtendedBytes = 10;
struct DerivativeMark {
    alignas(Extended) unsigned char Bytes[sizeof(Extended)] = {0xCD, 0xAB, 0x00, 0x00, 0xED, 0x5E, 0xDE, 0xC0,
                                                                0xFF, 0x7F};
};
constexpr DerivativeMark Mark;

bool IsMarked(const Extended& d) { return std::memcmp(&d, Mark.Bytes, ExtendedBytes) == 0; }

// A difference that vanished (the step may have fallen where the model is flat) is tried again with a ten
// times wider step. A negative derivative is an answer like a positive one: widening its step would only
// blur it (a peak's flank, say). A NaN faults as the comparison would.
bool Vanishes(Extended d) { return std::fabs(CheckNaN(d)) <= ExtMinExtended; }

// The difference of parameter j with step h. Extrapolated, (4 D(h/2) - D(h)) / 3: the h^2 term of the
// central difference's error cancels (Richardson), leaving h^4, at twice the evaluations.
Extended Difference(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues K, Extended Pj,
                    std::array<Extended, KXL_NVALS>& Pw, int32_t j, Extended h, bool extrapolate)
{
    const Extended d = CentralDifference(FtnNum, FVS, X, K, Pj, Pw, j, h);
    if (!extrapolate) return d;
    const Extended half = CentralDifference(FtnNum, FVS, X, K, Pj, Pw, j, h / 2);
    const Extended change = CheckedResult(half - d, half, d) / 3;
    return CheckedResult(half + change, half, change);
}

// The module's derivatives first (when AnalyticalPartials is set), then the differences of the entries it
// left.
void ModuleFirstPartials(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues K, TVarExtValues P,
                         TExtValues PDev, TVarExtValues D, bool extrapolate)
{
    GlobalVars.LibError = 0;
    // The parameters as NumericPartials would difference them: before the module has seen P.
    std::array<Extended, KXL_NVALS> P0;
    std::copy(P.begin(), P.end(), P0.begin());
    // The parameters' entries are marked; every later entry ends as the module's value or 0, so it starts
    // as 0 (zeroed as bytes: 0 is all zero bits, and the assignment D[j] = 0 compiles into an x87 store and
    // a reload of the same 10 bytes per entry, a store-forwarding stall per entry at every point).
    const int32_t n = ParameterCount();
    for (int32_t j = 0; j < n; ++j) std::memcpy(&D[j], Mark.Bytes, sizeof(Extended));
    std::memset(D.data() + n, 0, (KXL_NVALS - n) * sizeof(Extended));

    if (GlobalVars.AnalyticalPartials != 0) {
        FtnAnalyticalDerivatives(FtnNum, FVS, X, K, P, D);
        if (GlobalVars.LibError != 0) {
            GlobalVars.LibError = 0;
            throw LibraryError(WstrToUtf8(GlobalVars.LibErrorMsg));
        }
    }

    // The working copy for the differences, made only when the module has left an entry to them (it
    // usually writes all of them: no 2 KB copy per point then).
    std::array<Extended, KXL_NVALS> Pw;
    bool pwReady = false;
    const TVarExtValues p0(P0);
    for (int32_t j = 0; j < n; ++j) {
        if (!IsMarked(D[j])) continue;
        if (!pwReady) {
            Pw = P0;
            pwReady = true;
        }
        const Extended Pj = P0[j];
        Extended h = Step(j, p0, PDev);
        D[j] = Difference(FtnNum, FVS, X, K, Pj, Pw, j, h, extrapolate);
        if (Vanishes(D[j])) {
            h = CheckedResult(h * 10, h, 10);
            D[j] = Difference(FtnNum, FVS, X, K, Pj, Pw, j, h, extrapolate);
        }
    }
}

}  // namespace

void FitPartials(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues K, TVarExtValues P, TExtValues PDev,
                 TVarExtValues D)
{
    if (GlobalVars.AnalyticalPartials == 0) NumericPartials(FtnNum, FVS, X, K, P, PDev, D);
    else ModuleFirstPartials(FtnNum, FVS, X, K, P, PDev, D, false);
}

void SolutionPartials(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues K, TVarExtValues P,
                      TExtValues PDev, TVarExtValues D)
{
    ModuleFirstPartials(FtnNum, FVS, X, K, P, PDev, D, true);
}

void NumericPartials(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues K, TVarExtValues P,
                     TExtValues PDev, TVarExtValues D)
{
    GlobalVars.LibError = 0;
    std::fill(D.begin(), D.end(), 0.0L);
    std::array<Extended, KXL_NVALS> Pw;
    std::copy(P.begin(), P.end(), Pw.begin());

    const int32_t n = ParameterCount();
    for (int32_t j = 0; j < n; ++j) {
        const Extended Pj = P[j];
        Extended h = Step(j, P, PDev);
        D[j] = CentralDifference(FtnNum, FVS, X, K, Pj, Pw, j, h);
        if (Vanishes(D[j])) {
            h = CheckedResult(h * 10, h, 10);
            D[j] = CentralDifference(FtnNum, FVS, X, K, Pj, Pw, j, h);
        }
    }

    if (GlobalVars.AnalyticalPartials != 0) {
        FtnAnalyticalDerivatives(FtnNum, FVS, X, K, P, D);
        if (GlobalVars.LibError != 0) {
            GlobalVars.LibError = 0;
            throw LibraryError(WstrToUtf8(GlobalVars.LibErrorMsg));
        }
    }
}

Extended YAbsPartials(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues P, TExtValues K)
{
    GlobalVars.LibError = 0;
    std::array<Extended, KXL_NVALS> p;
    std::copy(P.begin(), P.end(), p.begin());
    std::array<Extended, KXL_NVALS> d;
    const TExtValues pdev(GlobalVars.PDev);
    NumericPartials(FtnNum, FVS, X, K, TVarExtValues(p), pdev, TVarExtValues(d));

    Extended sum = 0;
    const int32_t n = ParameterCount();
    for (int32_t j = 0; j < n; ++j) {
        const Extended term = std::fabs(CheckedResult(pdev[j] * d[j], pdev[j], d[j]));
        sum = CheckedResult(sum + term, sum, term);
    }
    return sum;
}

}  // namespace kx
