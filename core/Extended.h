#pragma once

#include <limits>

namespace kx {

// Every real number of the data set, the numerics, the fit and the module interface is an x87 80-bit
// extended value. On x86-64 Linux that is long double (64-bit significand, 16 bytes of storage).
using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64, "Extended must be the x87 80-bit format");
static_assert(std::numeric_limits<Extended>::is_iec559, "Extended must be IEEE");

}  // namespace kx
