// HostNumerics.h - the host's numeric routines as the model functions call them, and the checks that the
// model arithmetic shares.
//
// Every routine goes through call_host, so a fault pending from the module's own arithmetic is raised
// before the host runs, and a fault the host reports comes back as a module fault. Nothing here allocates
// unless it raises.
#ifndef KX_MODULES_BASIC_HOSTNUMERICS_H
#define KX_MODULES_BASIC_HOSTNUMERICS_H

#include <cmath>
#include <cstdint>

#include "KxlBasic.h"

namespace kxbasic {

// The module's own copies of the program-wide range guards (the same bits as the host's).
inline constexpr Ext ExtMinExtended = 3.3e-4932L;
inline constexpr Ext ExtMaxExtended = 1.1e4932L;

namespace hostnum {

inline int32_t ExtSign(Ext x) { return call_host(host().ExtSign, x); }
inline Ext ExtAbs(Ext x) { return call_host(host().ExtAbs, x); }
inline Ext ExtExp(Ext x) { return call_host(host().ExtExp, x); }
inline Ext ExtLn(Ext x) { return call_host(host().ExtLn, x); }
inline Ext ExtSqr(Ext x) { return call_host(host().ExtSqr, x); }
inline Ext ExtSqrt(Ext x) { return call_host(host().ExtSqrt, x); }
// The exponent crosses as a double: it is rounded to 53 bits here (an exponent beyond the double range
// overflows, which the flag test before the call reports).
inline Ext ExtPower(Ext base, Ext exponent) {
    const double e = static_cast<double>(exponent);
    return call_host(host().ExtPower, base, e);
}
inline Ext ExtIntPower(Ext base, int32_t n) { return call_host(host().ExtIntPower, base, n); }
inline Ext Erf(Ext x) { return call_host(host().Erf, x); }
inline Ext Erfc(Ext x) { return call_host(host().Erfc, x); }
inline Ext LnGamma(Ext x) { return call_host(host().LnGamma, x); }
inline Ext GammaP(Ext a, Ext x) { return call_host(host().GammaP, a, x); }
inline Ext GammaQ(Ext a, Ext x) { return call_host(host().GammaQ, a, x); }

}  // namespace hostnum

// Raises "Invalid floating point operation", the fault of an ordered comparison with a NaN (defined with
// the model functions, FtnGroup1Model.cpp).
[[noreturn]] void raise_invalid_compare();

// Raises the library error of a set-up count that would make function FtnNum use element `index` of P, K or X
// (`array`) outside 1..126 (defined with the model functions, FtnGroup1Model.cpp).
[[noreturn]] void raise_index_fault(int32_t FtnNum, char array, int64_t index);

// The indices lo..hi of an array must all lie within 1..126; an empty range (hi < lo) uses none.
inline void need(int32_t FtnNum, char array, int64_t lo, int64_t hi) {
    if (hi < lo) return;
    if (lo < 1) raise_index_fault(FtnNum, array, lo);
    if (hi > KXL_NVALS) raise_index_fault(FtnNum, array, hi);
}

// a > b as the trapping comparison answers it: a NaN on either side is the invalid-operation fault.
inline bool greater(Ext a, Ext b) {
    if (std::isnan(a) || std::isnan(b)) raise_invalid_compare();
    return a > b;
}

// The value stored before anything that follows runs: the arithmetic that produced it has finished, so a
// flag test placed after this sees its faults.
inline Ext settle(Ext v) {
    volatile Ext stored = v;
    return stored;
}

// Checks the IEEE fault flags, then writes D(k): an entry is written only when everything computed before
// it went through without a fault.
inline void put(const ExtArray& D, int k, Ext v) {
    const Ext value = settle(v);
    check_fp_flags();
    write_entry(D, k, value);
}

}  // namespace kxbasic

#endif  // KX_MODULES_BASIC_HOSTNUMERICS_H
