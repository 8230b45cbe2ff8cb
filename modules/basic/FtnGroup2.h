// FtnGroup2.h - what the files of function group 2 (numbers 21 to 40) share: the host's trigonometric and
// rounding routines, and pi.
#ifndef KX_MODULES_BASIC_FTNGROUP2_H
#define KX_MODULES_BASIC_FTNGROUP2_H

#include <cstdint>

#include "HostNumerics.h"
#include "KxlBasic.h"

namespace kxbasic {

// pi rounded to the 64-bit significand, as the coprocessor loads it.
inline constexpr Ext kPi = 3.14159265358979323846264338327950288L;

namespace hostnum {

inline Ext ExtSin(Ext x) { return call_host(host().ExtSin, x); }
inline Ext ExtCos(Ext x) { return call_host(host().ExtCos, x); }
inline Ext ExtArcSin(Ext x) { return call_host(host().ExtArcSin, x); }
inline Ext ExtArcCos(Ext x) { return call_host(host().ExtArcCos, x); }
// Nearest integer, ties to even; NaN and values beyond the 64-bit range are the host's fault.
inline int64_t ExtRound(Ext x) { return call_host(host().ExtRound, x); }

}  // namespace hostnum

}  // namespace kxbasic

#endif  // KX_MODULES_BASIC_FTNGROUP2_H
