// The fault contract of the numeric core: which arguments raise which FloatError, and which give a NaN or
// an infinity as a plain value. Later numerics rely on exactly this table.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/FloatError.h"
#include "core/FpExpLog.h"
#include "core/FpTrigHyp.h"

namespace kx {
namespace {

// One value per error type that Classify catches, plus None for a normal return.
enum class Fault { None, Invalid, ZeroDivide, Overflow };

// A named call with its expected outcome; value is read only when both the expected and the actual
// outcome are None.
struct FaultCase {
    std::string what;
    // Every call returns Extended, so routines returning integers, such as FpFloor and RemPio2,
    // are wrapped in a conversion.
    std::function<Extended()> call;
    Fault fault;
    // For Fault::None: the value expected; NaN matches any NaN.
    Extended value = 0;
};

// Runs f and writes result only on a normal return; each of the three caught error types maps to
// its Fault, and any other exception leaves Classify and fails the test.
Fault Classify(const std::function<Extended()>& f, Extended& result)
{
    try {
        result = f();
        return Fault::None;
    } catch (const InvalidOpError&) {
        return Fault::Invalid;
    } catch (const ZeroDivideError&) {
        return Fault::ZeroDivide;
    } catch (const OverflowError&) {
        return Fault::Overflow;
    }
}

// Text for each Fault, so a mismatch in the table prints readable names rather than enum numbers.
const char* Name(Fault f)
{
    switch (f) {
    case Fault::None: return "no fault";
    case Fault::Invalid: return "InvalidOp";
    case Fault::ZeroDivide: return "ZeroDivide";
    case Fault::Overflow: return "Overflow";
    }
    // Reached only for a value outside the four enumerators.
    return "?";
}

TEST(FpFault, TableOfFaultsAndValues)
{
    // Copies of NaN and PosInf captured by reference in every lambda; n and r only receive the
    // integer and remainder outputs of FpTruncFrac and RemPio2 and are never checked.
    const Extended nan = NaN;
    const Extended inf = PosInf;
    int32_t n = 0;
    Extended r = 0;
    // Faulting rows omit the value, which keeps its default and is never read. Boundary pairs pin
    // each cut-off: FpFloor(-2147483647.5) still gives INT32_MIN while -2147483648.5 is invalid,
    // and FpCeil(2147483646.5) gives INT32_MAX while 2147483647.5 is invalid.
    const std::vector<FaultCase> cases = {
        // Comparing routines fault on NaN ...
        {"FpExp(NaN)", [&] { return FpExp(nan); }, Fault::Invalid},
        {"FpExp10(NaN)", [&] { return FpExp10(nan); }, Fault::Invalid},
        {"FpExpm1(NaN)", [&] { return FpExpm1(nan); }, Fault::Invalid},
        {"FpExpX2(NaN)", [&] { return FpExpX2(nan); }, Fault::Invalid},
        {"FpLn1p(NaN)", [&] { return FpLn1p(nan); }, Fault::Invalid},
        {"FpLn1pmx(NaN)", [&] { return FpLn1pmx(nan); }, Fault::Invalid},
        {"FpPowM1(NaN, 2)", [&] { return FpPowM1(nan, 2); }, Fault::Invalid},
        {"FpPowM1(2, NaN)", [&] { return FpPowM1(2, nan); }, Fault::Invalid},
        {"FpFloorX(NaN)", [&] { return FpFloorX(nan); }, Fault::Invalid},
        {"FpTruncFrac(NaN)", [&] { return FpTruncFrac(nan, n); }, Fault::Invalid},
        {"FpFloor(NaN)", [&] { return Extended(FpFloor(nan)); }, Fault::Invalid},
        {"FpCeil(NaN)", [&] { return Extended(FpCeil(nan)); }, Fault::Invalid},
        {"FpSin(NaN)", [&] { return FpSin(nan); }, Fault::Invalid},
        {"FpCos(NaN)", [&] { return FpCos(nan); }, Fault::Invalid},
        {"FpTan(NaN)", [&] { return FpTan(nan); }, Fault::Invalid},
        {"FpSinPi(NaN)", [&] { return FpSinPi(nan); }, Fault::Invalid},
        {"FpArcCos(NaN)", [&] { return FpArcCos(nan); }, Fault::Invalid},
        {"FpSinh(NaN)", [&] { return FpSinh(nan); }, Fault::Invalid},
        {"FpCosh(NaN)", [&] { return FpCosh(nan); }, Fault::Invalid},
        {"FpCoshM1(NaN)", [&] { return FpCoshM1(nan); }, Fault::Invalid},
        {"FpSinhSmall(NaN)", [&] { return FpSinhSmall(nan); }, Fault::Invalid},
        {"RemPio2(NaN)", [&] { return Extended(RemPio2(nan, r)); }, Fault::Invalid},
        {"LnSeriesCF(2, 3, NaN)", [&] { return LnSeriesCF(2, 3, nan); }, Fault::Invalid},
        // ... while these pass it through.
        {"FpSqrt(NaN)", [&] { return FpSqrt(nan); }, Fault::None, nan},
        {"FpLn(NaN)", [&] { return FpLn(nan); }, Fault::None, nan},
        {"FpLog10(NaN)", [&] { return FpLog10(nan); }, Fault::None, nan},
        {"FpLdExp(NaN, 3)", [&] { return FpLdExp(nan, 3); }, Fault::None, nan},
        {"FpArcTan(NaN)", [&] { return FpArcTan(nan); }, Fault::None, nan},
        {"FpArcTan2(NaN, 1)", [&] { return FpArcTan2(nan, 1); }, Fault::None, nan},
        {"FpArcTan2(1, NaN)", [&] { return FpArcTan2(1, nan); }, Fault::None, nan},
        {"FpArcSin(NaN)", [&] { return FpArcSin(nan); }, Fault::None, nan},
        {"FpTanKernel(NaN)", [&] { return FpTanKernel(nan); }, Fault::None, nan},
        {"FpCotKernel(NaN)", [&] { return FpCotKernel(nan); }, Fault::None, nan},
        {"FpPower(NaN, 2)", [&] { return FpPower(nan, 2); }, Fault::None, nan},
        // Logarithms.
        {"FpLn(+0)", [&] { return FpLn(0.0L); }, Fault::ZeroDivide},
        {"FpLn(-0)", [&] { return FpLn(-0.0L); }, Fault::ZeroDivide},
        {"FpLog10(+0)", [&] { return FpLog10(0.0L); }, Fault::ZeroDivide},
        {"FpLog10(-0)", [&] { return FpLog10(-0.0L); }, Fault::ZeroDivide},
        {"FpLn(-1)", [&] { return FpLn(-1); }, Fault::Invalid},
        {"FpLn(-Inf)", [&] { return FpLn(-inf); }, Fault::Invalid},
        {"FpLog10(-1e-300)", [&] { return FpLog10(-1e-300L); }, Fault::Invalid},
        {"FpLn(+Inf)", [&] { return FpLn(inf); }, Fault::None, inf},
        {"FpLn1p(-1)", [&] { return FpLn1p(-1); }, Fault::ZeroDivide},
        {"FpLn1p(-2)", [&] { return FpLn1p(-2); }, Fault::Invalid},
        {"FpLn1pmx(-1)", [&] { return FpLn1pmx(-1); }, Fault::ZeroDivide},
        {"FpLn1pmx(-1.5)", [&] { return FpLn1pmx(-1.5L); }, Fault::Invalid},
        {"FpSqrt(-1)", [&] { return FpSqrt(-1); }, Fault::Invalid},
        {"FpSqrt(-0)", [&] { return FpSqrt(-0.0L); }, Fault::None, -0.0L},
        // Exponentials.
        {"FpExp(+Inf)", [&] { return FpExp(inf); }, Fault::Invalid},
        {"FpExp(-Inf)", [&] { return FpExp(-inf); }, Fault::Invalid},
        {"FpExp(11357)", [&] { return FpExp(11357); }, Fault::Overflow},
        {"FpExp(-11400) underflows to 0", [&] { return FpExp(-11400); }, Fault::None, 0},
        {"FpExp10(4933)", [&] { return FpExp10(4933); }, Fault::Overflow},
        {"FpExpm1(12000)", [&] { return FpExpm1(12000); }, Fault::Overflow},
        {"FpExpX2 upper limit", [&] { return FpExpX2(106.5669902282L); }, Fault::None, inf},
        {"FpExpX2 lower limit", [&] { return FpExpX2(-106.77L); }, Fault::None, 0},
        // Powers.
        {"FpIntPower(0, -1)", [&] { return FpIntPower(0, -1); }, Fault::ZeroDivide},
        {"FpIntPower(1e3000, 2)", [&] { return FpIntPower(1e3000L, 2); }, Fault::Overflow},
        {"FpIntPower(0, 0)", [&] { return FpIntPower(0, 0); }, Fault::None, 1},
        {"FpPower(-8, 1/3)", [&] { return FpPower(-8, 1.0L / 3); }, Fault::Invalid},
        {"FpPower(-2, 0.5)", [&] { return FpPower(-2, 0.5L); }, Fault::Invalid},
        {"FpPower(2, +Inf)", [&] { return FpPower(2, inf); }, Fault::None, nan},
        {"FpPower(-Inf, 2)", [&] { return FpPower(-inf, 2); }, Fault::None, nan},
        {"FpPower(+0, -3)", [&] { return FpPower(0.0L, -3); }, Fault::None, inf},
        {"FpPower(-0, -3)", [&] { return FpPower(-0.0L, -3); }, Fault::None, -inf},
        {"FpPower(-0, -2)", [&] { return FpPower(-0.0L, -2); }, Fault::None, inf},
        {"FpPower(2, 20000)", [&] { return FpPower(2, 20000); }, Fault::None, inf},
        {"FpPower(2, -20000)", [&] { return FpPower(2, -20000); }, Fault::None, 0},
        {"FpPower(-2, 20001)", [&] { return FpPower(-2, 20001); }, Fault::None, -inf},
        {"FpPower(1.5, 1e4000)", [&] { return FpPower(1.5L, 1e4000L); }, Fault::None, inf},
        {"FpPower(0.5, 1e4000)", [&] { return FpPower(0.5L, 1e4000L); }, Fault::None, 0},
        {"FpPower(tiny, -1)", [&] { return FpPower(-MinExtended / 8, -1); }, Fault::None, -inf},
        // Rounding to integers: outside the Integer range is invalid, never wrapped.
        {"FpTruncFrac(2^31)", [&] { return FpTruncFrac(2147483648.0L, n); }, Fault::Invalid},
        {"FpTruncFrac(1e30)", [&] { return FpTruncFrac(1e30L, n); }, Fault::Invalid},
        {"FpFloor(-2147483648.5)", [&] { return Extended(FpFloor(-2147483648.5L)); }, Fault::Invalid},
        {"FpCeil(2147483647.5)", [&] { return Extended(FpCeil(2147483647.5L)); }, Fault::Invalid},
        {"FpFloor(-2147483647.5)", [&] { return Extended(FpFloor(-2147483647.5L)); }, Fault::None,
         -2147483648.0L},
        {"FpCeil(2147483646.5)", [&] { return Extended(FpCeil(2147483646.5L)); }, Fault::None, 2147483647.0L},
        {"FpFloor(+Inf)", [&] { return Extended(FpFloor(inf)); }, Fault::Invalid},
        {"FpFrac(+Inf)", [&] { return FpFrac(inf); }, Fault::Invalid},
        {"FpLdExp(1, 20000)", [&] { return FpLdExp(1, 20000); }, Fault::Overflow},
        {"FpLdExp(1, -20000)", [&] { return FpLdExp(1, -20000); }, Fault::None, 0},
        // Trigonometric and hyperbolic.
        {"FpSin(+Inf)", [&] { return FpSin(inf); }, Fault::Invalid},
        {"FpCos(-Inf)", [&] { return FpCos(-inf); }, Fault::Invalid},
        {"FpTan(+Inf)", [&] { return FpTan(inf); }, Fault::Invalid},
        {"FpSinPi(+Inf)", [&] { return FpSinPi(inf); }, Fault::Invalid},
        {"FpArcSin(1.5)", [&] { return FpArcSin(1.5L); }, Fault::Invalid},
        {"FpArcCos(-1.5)", [&] { return FpArcCos(-1.5L); }, Fault::Invalid},
        {"FpArcTan(+Inf)", [&] { return FpArcTan(inf); }, Fault::None, Pi / 2},
        {"FpArcTan2(Inf, Inf)", [&] { return FpArcTan2(inf, inf); }, Fault::None, PiOver4},
        {"FpSinh(11357.3)", [&] { return FpSinh(11357.3L); }, Fault::Overflow},
        {"FpCosh(-11357.3)", [&] { return FpCosh(-11357.3L); }, Fault::Overflow},
        {"FpSinh(+Inf)", [&] { return FpSinh(inf); }, Fault::Invalid},
    };
    for (const FaultCase& c : cases) {
        // A fresh result for each case, so a faulting call leaves 0 rather than the previous
        // case's value.
        Extended result = 0;
        const Fault got = Classify(c.call, result);
        EXPECT_EQ(Name(got), std::string(Name(c.fault))) << c.what;
        // Values are checked only when both sides returned normally; an outcome mismatch has
        // already been reported above.
        if (got != Fault::None || c.fault != Fault::None) continue;
        // NaN never equals itself, so an expected NaN accepts any NaN result, whatever its sign or
        // payload.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(result)) << c.what << " gave " << double(result);
        } else {
            EXPECT_EQ(result, c.value) << c.what;
            // EXPECT_EQ treats -0 and +0 as equal, so the sign bit is checked separately;
            // FpSqrt(-0) must give -0 and FpPower(-0, -3) -Inf.
            EXPECT_EQ(std::signbit(result), std::signbit(c.value)) << c.what << ": sign of the result";
        }
    }
}

TEST(FpFault, ExceptionTextsAndHierarchy)
{
    EXPECT_STREQ(InvalidOpError().what(), "Invalid floating point operation");
    EXPECT_STREQ(ZeroDivideError().what(), "Division by zero");
    EXPECT_STREQ(OverflowError().what(), "Floating point overflow");
    // FpLn(+0) raises ZeroDivideError in the table above and is caught here as FloatError, so that
    // error type derives from FloatError.
    EXPECT_THROW(FpLn(0.0L), FloatError);
}

TEST(FpFault, CheckedHelpers)
{
    // CheckNaN returns a non-NaN argument unchanged and raises InvalidOpError for NaN.
    EXPECT_THROW(CheckNaN(NaN), InvalidOpError);
    EXPECT_EQ(CheckNaN(2), 2);
    // CheckedDiv maps a nonzero finite over zero to ZeroDivide, 0/0 and Inf/Inf to InvalidOp, and
    // a finite quotient past MaxExtended, such as MaxExtended/0.5, to Overflow.
    EXPECT_THROW(CheckedDiv(1, 0), ZeroDivideError);
    EXPECT_THROW(CheckedDiv(0, 0), InvalidOpError);
    EXPECT_THROW(CheckedDiv(PosInf, NegInf), InvalidOpError);
    EXPECT_THROW(CheckedDiv(MaxExtended, 0.5L), OverflowError);
    // An infinite dividend over a finite divisor passes through as Inf, and a NaN dividend gives
    // NaN even with a zero divisor, so NaN is not faulted as a division by zero.
    EXPECT_EQ(CheckedDiv(PosInf, 2), PosInf);
    EXPECT_TRUE(std::isnan(CheckedDiv(NaN, 0)));
    // CheckOverflow raises on an infinite value.
    EXPECT_THROW(CheckOverflow(PosInf), OverflowError);
    // -2^63 is exactly INT64_MIN and accepted, +2^63 is one past INT64_MAX and rejected as
    // InvalidOp, and truncation goes toward zero, -2.75 to -2.
    EXPECT_EQ(CheckedTruncInt64(-9223372036854775808.0L), INT64_MIN);
    EXPECT_THROW(CheckedTruncInt64(9223372036854775808.0L), InvalidOpError);
    EXPECT_EQ(CheckedTruncInt64(-2.75L), -2);
    EXPECT_THROW(CheckedTruncInt64(NaN), InvalidOpError);
}

}  // namespace
}  // namespace kx
