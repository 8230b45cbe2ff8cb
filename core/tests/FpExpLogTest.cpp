/*
 * Checks the numeric core's bit helpers, rounding, series evaluators, generated tables, powers and
 * exp/log routines against exact bit patterns, hand-traced values and reference constants. Most
 * tests build a table of rows and loop over it once, printing the failing argument as a double.
 * Bit-level checks rely on the significand sitting in bytes 0 to 7 of an Extended and the sign and
 * exponent in bytes 8 and 9. Full-precision expected values are given as hexadecimal text, so no
 * decimal rounding enters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "core/FloatError.h"
#include "core/FpExpLog.h"
#include "core/FpTables.h"

namespace kx {
namespace {

// strtold accepts C99 hexadecimal floating text such as 0x...p-69, so the expected value carries
// every significand bit; text it cannot parse yields 0.
Extended Hex(const char* text) { return std::strtold(text, nullptr); }

// Writes the 64-bit significand into bytes 0 to 7 and the sign bit with the 15-bit exponent into
// bytes 8 and 9; any bytes past the tenth keep the zero from the initialization.
Extended MakeExtended(uint64_t significand, uint16_t signExp)
{
    Extended x = 0;
    std::memcpy(&x, &significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &signExp, 2);
    return x;
}

// Only those 10 bytes are compared, so padding is ignored while +0 and -0, or two NaN payloads,
// still differ, which == cannot tell apart.
bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

TEST(FpBits, ConstantsHaveTheirExactPatterns)
{
    EXPECT_TRUE(SameBits(NaN, MakeExtended(0xFFFFFFFFFFFFFFFFULL, 0x7FFF)));
    EXPECT_TRUE(SameBits(PosInf, MakeExtended(0x8000000000000000ULL, 0x7FFF)));
    EXPECT_TRUE(SameBits(NegInf, MakeExtended(0x8000000000000000ULL, 0xFFFF)));
    EXPECT_EQ(MinExtended, std::numeric_limits<Extended>::min());
    EXPECT_EQ(MaxExtended, std::numeric_limits<Extended>::max());
    EXPECT_NEAR(double(LnMaxExtended - std::log(MaxExtended)), 0.0, 1e-15);
}

TEST(FpBits, ClassificationAndSign)
{
    const Extended pseudoInf = MakeExtended(0, 0x7FFF);  // exponent 7FFF without the integer bit
    struct Row {
        Extended x;
        bool nan, inf;
        int32_t sign;
    };
    // The pattern with exponent 7FFF and a clear integer bit counts as NaN, not infinity; FpSign
    // gives 0 for NaN and both zeros, and the subnormal MinExtended/4 keeps sign 1.
    const std::vector<Row> rows = {
        {NaN, true, false, 0},      {-NaN, true, false, 0},  {pseudoInf, true, false, 0},
        {PosInf, false, true, 1},   {NegInf, false, true, -1}, {0.0L, false, false, 0},
        {-0.0L, false, false, 0},   {-2.5L, false, false, -1}, {MinExtended / 4, false, false, 1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(FpIsNaN(r.x), r.nan) << double(r.x);
        EXPECT_EQ(FpIsInf(r.x), r.inf) << double(r.x);
        EXPECT_EQ(FpIsNaNOrInf(r.x), r.nan || r.inf) << double(r.x);
        EXPECT_EQ(FpSign(r.x), r.sign) << double(r.x);
    }
    EXPECT_TRUE(std::signbit(FpCopySign(3, -0.0L)));
    EXPECT_EQ(FpCopySign(-3, 1), 3);
    EXPECT_TRUE(FpIsNaN(FpCopySign(NaN, -1)));
}

TEST(FpBits, SplittingIntoSignificandAndExponent)
{
    struct Row {
        Extended x;
        Extended m;
        int32_t e;
        int32_t logb;
    };
    const Extended denorm = 0x1p-16400L;
    // FpFrExp returns m in [0.5, 1) with x = m*2^e, e.g. -6 = -0.75*2^3, and FpILogB is e - 1; the
    // subnormal 2^-16400 normalizes to 0.5*2^-16399, and zero gives e = 0 with FpILogB
    // -2147483647.
    const std::vector<Row> rows = {
        {0.0L, 0.0L, 0, -2147483647},   {1.0L, 0.5L, 1, 0},        {-6.0L, -0.75L, 3, 2},
        {denorm, 0.5L, -16399, -16400}, {MaxExtended, std::ldexp(MaxExtended, -16384), 16384, 16383},
    };
    for (const Row& r : rows) {
        int32_t e = 99;
        EXPECT_EQ(FpFrExp(r.x, e), r.m) << double(r.x);
        EXPECT_EQ(e, r.e) << double(r.x);
        EXPECT_EQ(FpILogB(r.x), r.logb) << double(r.x);
    }
    // Infinity comes back unchanged with e set to 0; NaN and both infinities give FpILogB
    // 2147483647.
    int32_t e = 99;
    EXPECT_EQ(FpFrExp(PosInf, e), PosInf);
    EXPECT_EQ(e, 0);
    EXPECT_TRUE(std::isnan(FpFrExp(NaN, e)));
    EXPECT_EQ(FpILogB(NaN), 2147483647);
    EXPECT_EQ(FpILogB(NegInf), 2147483647);
}

TEST(FpRounding, IntegerAndFractionalParts)
{
    struct Row {
        Extended x, intPart, frac, floorX;
        int32_t floor, ceil;
    };
    // FpInt truncates toward zero and FpFrac is x - FpInt(x), so -2.75 gives -2 and -0.75 while
    // FpFloorX gives -3; the int32 floor and ceil are checked only below 1e10, since 1e20 lies
    // outside their range.
    const std::vector<Row> rows = {
        {-2.5L, -2, -0.5L, -3, -3, -2}, {-2.0L, -2, 0, -2, -2, -2},    {-2.75L, -2, -0.75L, -3, -3, -2},
        {2.75L, 2, 0.75L, 2, 2, 3},     {0.25L, 0, 0.25L, 0, 0, 1},    {-0.25L, -0.0L, -0.25L, -1, -1, 0},
        {1e20L, 1e20L, 0, 1e20L, 0, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(FpInt(r.x), r.intPart) << double(r.x);
        EXPECT_EQ(FpFrac(r.x), r.frac) << double(r.x);
        EXPECT_EQ(FpFloorX(r.x), r.floorX) << double(r.x);
        if (std::fabs(r.x) < 1e10L) {
            EXPECT_EQ(FpFloor(r.x), r.floor) << double(r.x);
            EXPECT_EQ(FpCeil(r.x), r.ceil) << double(r.x);
        }
    }
    // FpTruncFrac returns the fraction and stores the truncated integer in n; -2147483648.75
    // truncates to exactly INT32_MIN, the lowest value still accepted.
    int32_t n = 0;
    EXPECT_EQ(FpTruncFrac(-7.25L, n), -0.25L);
    EXPECT_EQ(n, -7);
    EXPECT_EQ(FpTruncFrac(-2147483648.75L, n), -0.75L);
    EXPECT_EQ(n, INT32_MIN);
}

TEST(FpSeries, PolEvalAndChebEval)
{
    // PolEval sums a[k]*x^k from k = 0; a count at or below zero gives 0.
    const Extended a[] = {1, 2, 3};
    EXPECT_EQ(PolEval(a, 3, 2), 17);        // 1 + 4 + 12
    EXPECT_EQ(PolEval(a, 10, 2), 17);       // n is cut to the table
    EXPECT_EQ(PolEval(a, 2, 2), 5);
    EXPECT_EQ(PolEval(a, 0, 2), 0);
    EXPECT_EQ(PolEval(a, -1, 2), 0);
    EXPECT_EQ(ChebEval(a, 1, 0.3L), 0.5L);  // a[0]/2
    // 1/2 + 2 T1(x) + 3 T2(x) with T2 = 2x^2 - 1, at x = 0.5: 0.5 + 1 - 1.5
    EXPECT_EQ(ChebEval(a, 3, 0.5L), 0);
    // A count past the three coefficients gives the same sum as n = 3.
    EXPECT_EQ(ChebEval(a, 7, 0.5L), 0);
    EXPECT_EQ(ChebEval(a, 0, 0.5L), 0);
}

// The generated tables must reproduce the known leading coefficients; any drift in the generator shows here
// first. (The last entries of a truncated series differ between methods far below one unit of the result.)
TEST(FpTables, LeadingCoefficientsMatchTheirDefinitions)
{
    struct Row {
        const char* what;
        Extended got, want;
    };
    const std::vector<Row> rows = {
        {"Expm1Cheb[0]", Expm1Cheb[0], 1.0427239860622095773L},
        {"Expm1Cheb[1]", Expm1Cheb[1], 0.17304219404717963168L},
        {"Expm1Cheb[2]", Expm1Cheb[2], 0.021539524945823765132L},
        {"SinhCheb[0]", SinhCheb[0], 0.17304219404717963168L},
        {"SinhCheb[2]", SinhCheb[2], 0.0010794777745671327502L},
        {"CoshM1Cheb[0]", CoshM1Cheb[0], 0.084740996793308597238L},
        {"CoshM1Cheb[2]", CoshM1Cheb[2], 3.1523277653487263270e-6L},
        {"Ln1pP[1]", Ln1pP[1], 17.0L / 9},
        {"Ln1pP[2]", Ln1pP[2], 2.8861655773420479302L},
        {"Ln1pQ[1]", Ln1pQ[1], 40.0L / 9},
        {"Ln1pQ[2]", Ln1pQ[2], 140.0L / 17},
    };
    // The ratio is formed in extended precision before the conversion to double, so a relative
    // difference of 1e-17 is still resolved.
    for (const Row& r : rows) EXPECT_NEAR(double(r.got / r.want - 1), 0.0, 1e-17) << r.what;
    EXPECT_EQ(Ln1pP[0], 0.5L);
    EXPECT_EQ(Ln1pQ[0], 1.0L);
    const int32_t head[] = {0xA2F983, 0x6E4E44, 0x1529FC, 0x2757D1, 0xF534DD, 0xC0DB62};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(TwoOverPi[i], head[i]) << i;
}

TEST(FpPower, ExactSpecialValues)
{
    struct Row {
        Extended x, y, want;
    };
    // Results are compared bit for bit, so the sign of zero counts: (-0)^3 gives +0, (-0)^-0.5
    // gives -Inf, 0^0 and 5^0 give 1, and 1 to any power stays 1.
    const std::vector<Row> rows = {
        {0, 0, 1},        {5, 0, 1},           {0.0L, 3, 0},    {-0.0L, -0.5L, NegInf}, {-0.0L, 3, 0}, {1, 1e300L, 1},
        {-7.5L, 1, -7.5L}, {4, -1, 0.25L},     {-8, 3, -512},   {2, 10, 1024},        {-2, -3, -0.125L},
        {9, 0.5L, 3},     {16, -0.5L, 0.25L}, {0.5L, -3, 8},   {10, 2, 100},
    };
    for (const Row& r : rows) {
        const Extended got = FpPower(r.x, r.y);
        EXPECT_TRUE(SameBits(got, r.want)) << double(r.x) << "^" << double(r.y) << " = " << double(got);
    }
    // An exponent of one half gives the same result as FpSqrt, bit for bit.
    EXPECT_TRUE(SameBits(FpPower(2, 0.5L), FpSqrt(2)));
    // Beyond the repeated-squaring range.
    EXPECT_EQ(FpPower(2, 3000), 0x1p3000L);
    // 0.5^2.5 = 1/sqrt(32), so the product with sqrt(32) must be 1 within 2e-19.
    EXPECT_NEAR(double(FpPower(0.5L, 2.5L) * std::sqrt(32.0L) - 1), 0.0, 2e-19);
    // An odd integer exponent keeps the negative sign of the base.
    EXPECT_EQ(FpPower(-2, 3001), -0x1p3001L);
}

TEST(FpPower, PowM1AndIntPower)
{
    EXPECT_EQ(FpPowM1(3, 0), 0);
    // x^y - 1 for x near 1 keeps its relative precision: (1 + 2^-40)^3 - 1 = 3*2^-40 + 3*2^-80 + 2^-120.
    const Extended x = 1 + 0x1p-40L;
    // The 2^-120 term is left out: relative to 3*2^-40 it is about 2^-81.6, below the 2^-64
    // resolution of the result.
    const Extended want = 3 * 0x1p-40L + 3 * 0x1p-80L;
    EXPECT_NEAR(double((FpPowM1(x, 3) - want) / want), 0.0, 1e-18);
    EXPECT_EQ(FpPowM1(10, 3), 999);
    EXPECT_EQ(FpIntPower(-3, 3), -27);
    // A negative exponent gives the reciprocal, 2^-2 = 0.25.
    EXPECT_EQ(FpIntPower(2, -2), 0.25L);
    EXPECT_EQ(FpIntPower(1.5L, 0), 1);
}

TEST(FpExpLog, ValuesThatMustKeepFullPrecision)
{
    struct Row {
        const char* what;
        Extended got, want;
    };
    const std::vector<Row> rows = {
        {"FpExpX2(-2)", FpExpX2(-2), Hex("0x960aadc109e7a3bfp-69")},
        {"FpLn1p(1e-30)", FpLn1p(1e-30L), Hex("0xa2425ff75e14fc32p-163")},
        {"FpLn1pmx(1e-10)", FpLn1pmx(1e-10L), Hex("-0xbce508645bfafaeep-131")},
        {"FpExpm1(1e-30)", FpExpm1(1e-30L), 1e-30L},
        {"FpExp(0)", FpExp(0), 1},
        {"FpLn(1)", FpLn(1), 0},
        {"FpLog10(1000)", FpLog10(1000), 3},
        {"FpExp10(3)", FpExp10(3), 1000},
    };
    for (const Row& r : rows) {
        // Zero has no exponent for ilogb, so an expected 0 is checked exactly.
        if (r.want == 0) {
            EXPECT_EQ(r.got, 0) << r.what;
            continue;
        }
        // One unit in the last place of a 64-bit significand: for want = 1000, ilogb is 9 and the
        // unit is 2^-54.
        const Extended ulp = std::ldexp(1.0L, std::ilogb(r.want) - 63);
        EXPECT_LE(std::fabs(double((r.got - r.want) / ulp)), 1.0) << r.what;
    }
    // ln(1 + x) - x = -x^2/2 + x^3/3 - ..., which at x = 1e-10 is -5e-21 + 3.3e-31 =
    // -4.9999999996667e-21, checked here to 1e-18 relative.
    EXPECT_NEAR(double(FpLn1pmx(1e-10L) / -4.9999999996666666667e-21L - 1), 0.0, 1e-18);
}

TEST(FpExpLog, LnSeriesSumsTheSeries)
{
    // sum z^k/(b + a k) against the partial sums, and the closed forms of two special cases.
    for (const Extended z : {0.0L, 0.01L, 0.1L, 0.5L, 0.9L}) {
        Extended sum = 0;
        Extended zk = 1;
        // 2000 terms leave a tail of at most about 0.9^2000, far below extended resolution, so the
        // partial sum serves as the reference.
        for (int k = 0; k < 2000; ++k, zk *= z) sum += zk / (3 + 2 * k);
        EXPECT_NEAR(double(LnSeriesCF(2, 3, z) / sum - 1), 0.0, 1e-18) << double(z);
    }
    EXPECT_NEAR(double(LnSeriesCF(0, 2, 0.5L)), 1.0, 1e-18);             // 1/(b(1-z))
    EXPECT_NEAR(double(LnSeriesCF(1, 1, 0.5L) / (2 * std::log(2.0L)) - 1), 0.0, 1e-18);  // -ln(1-z)/z
    // A NaN argument raises FloatError instead of passing through.
    EXPECT_THROW(LnSeriesCF(2, 3, NaN), FloatError);
}

}  // namespace
}  // namespace kx
