#pragma once

// The floating-point fault model.
//
// The numeric code was designed for a processor with the traps for invalid operation, division by zero and
// overflow enabled, so that such a condition unwinds to the caller. We never enable hardware traps: every
// routine that must fault checks its domain or result explicitly and throws one of the three exception types
// below. Quiet NaN operands of plain arithmetic propagate without a fault, as they do on the hardware; an
// ordered comparison with a NaN is a fault, so routines that compare their argument call CheckNaN first.

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "core/Extended.h"

namespace kx {

class FloatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InvalidOpError : public FloatError {
public:
    InvalidOpError() : FloatError("Invalid floating point operation") {}
};

class ZeroDivideError : public FloatError {
public:
    ZeroDivideError() : FloatError("Division by zero") {}
};

class OverflowError : public FloatError {
public:
    OverflowError() : FloatError("Floating point overflow") {}
};

[[noreturn]] void RaiseInvalidOp();
[[noreturn]] void RaiseZeroDivide();
[[noreturn]] void RaiseOverflow();

// An ordered comparison of a NaN faults: call before comparing an argument that may be NaN.
inline Extended CheckNaN(Extended x)
{
    if (std::isnan(x)) RaiseInvalidOp();
    return x;
}

// a / b with the faults of the hardware division: 0/0 and Inf/Inf are invalid, x/0 divides by zero, a
// finite quotient that rounds to infinity overflows. NaN operands pass through.
inline Extended CheckedDiv(Extended a, Extended b)
{
    if (std::isnan(a) || std::isnan(b)) return a / b;
    if (b == 0) {
        if (a == 0) RaiseInvalidOp();
        RaiseZeroDivide();
    }
    if (std::isinf(a) && std::isinf(b)) RaiseInvalidOp();
    const Extended q = a / b;
    if (std::isinf(q) && !std::isinf(a)) RaiseOverflow();
    return q;
}

// A result computed from finite operands that came out infinite has overflowed.
inline Extended CheckOverflow(Extended result)
{
    if (std::isinf(result)) RaiseOverflow();
    return result;
}

// Plain arithmetic with the faults of the hardware: a result of finite operands that came out infinite
// overflowed; a NaN from operands that were not NaN was an invalid operation (Inf - Inf, 0 * Inf).
inline Extended CheckedResult(Extended r, Extended a, Extended b)
{
    if (std::isnan(r) && !std::isnan(a) && !std::isnan(b)) RaiseInvalidOp();
    if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) RaiseOverflow();
    return r;
}

inline Extended CheckedAdd(Extended a, Extended b) { return CheckedResult(a + b, a, b); }
inline Extended CheckedSub(Extended a, Extended b) { return CheckedResult(a - b, a, b); }
inline Extended CheckedMul(Extended a, Extended b) { return CheckedResult(a * b, a, b); }

// Truncation toward zero to a 64-bit integer; NaN, infinities and values outside the Int64 range are
// invalid, as the hardware conversion is.
inline int64_t CheckedTruncInt64(Extended x)
{
    // 2^63 is exact in Extended; the valid range is [-2^63, 2^63).
    constexpr Extended two63 = 0x1p63L;
    if (std::isnan(x)) RaiseInvalidOp();
    const Extended t = std::trunc(x);
    if (t >= two63 || t < -two63) RaiseInvalidOp();
    return static_cast<int64_t>(t);
}

}  // namespace kx
