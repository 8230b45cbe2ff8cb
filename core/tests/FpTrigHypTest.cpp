/*
 * Checks the trigonometric, hyperbolic and argument-reduction routines at chosen points rather
 * than against a data file. It covers exact results with their signs, hex-float references to full
 * precision, the quadrant and remainder from RemPio2, RemPio2CodyWaite, RemPio2Large and RemInt2,
 * and behaviour at the edges: tan near pi/2 and sinh/cosh near the top of the range. Each test
 * builds its own table of rows and loops over it, so a failure names the row that broke.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/FpExpLog.h"
#include "core/FpTrigHyp.h"

namespace kx {
namespace {

// Parses C hex-float text such as "-0xda29d5bb5f9cb87dp-64" with strtold. The end pointer is not
// requested, so trailing text after the number is ignored without notice.
Extended Hex(const char* text) { return std::strtold(text, nullptr); }

// Returns the signed error in units of 2^(ilogb(want) - 63), the spacing of 64-bit-significand
// values in want's binade. For want = 1 the unit is 2^-63, so got = 1 + 2^-62 gives 2. Callers
// take fabs themselves.
double Ulps(Extended got, Extended want)
{
    return double((got - want) / std::ldexp(1.0L, std::ilogb(want) - 63));
}

TEST(FpTrig, ExactValuesAndSignedZeros)
{
    struct Row {
        const char* what;
        Extended got, want;
    };
    const std::vector<Row> rows = {
        {"FpSinPi(1)", FpSinPi(1), -0.0L},      {"FpSinPi(2)", FpSinPi(2), 0.0L},
        {"FpSinPi(-1)", FpSinPi(-1), -0.0L},    {"FpSinPi(-2)", FpSinPi(-2), 0.0L},
        {"FpSinPi(0.5)", FpSinPi(0.5L), 1},     {"FpSinPi(-0.5)", FpSinPi(-0.5L), -1},
        {"FpSinPi(1.5)", FpSinPi(1.5L), -1},    {"FpSinPi(1e25)", FpSinPi(1e25L), 0.0L},
        {"FpSinPi(2^63+1)", FpSinPi(0x1p63L + 1), -0.0L},
        {"FpSinPi(-0)", FpSinPi(-0.0L), -0.0L},
        {"FpArcCos(-1)", FpArcCos(-1), Pi},     {"FpArcCos(1)", FpArcCos(1), 0.0L},
        {"FpArcSin(1)", FpArcSin(1), Pi / 2},   {"FpArcSin(-1)", FpArcSin(-1), -Pi / 2},
        {"FpArcTan2(0, -1)", FpArcTan2(0, -1), Pi},
        {"FpArcTan2(-1, 0)", FpArcTan2(-1, 0), -Pi / 2},
        {"FpArcTan2(-0, 1)", FpArcTan2(-0.0L, 1), -0.0L},
        {"FpSin(-0)", FpSin(-0.0L), -0.0L},     {"FpTan(0)", FpTan(0), 0.0L},
        {"FpSinh(1e-300)", FpSinh(1e-300L), 1e-300L},
        {"FpSinh(-1e-300)", FpSinh(-1e-300L), -1e-300L},
        {"FpCosh(0)", FpCosh(0), 1},            {"FpCoshM1(0)", FpCoshM1(0), 0},
    };
    // EXPECT_EQ counts -0 and +0 as equal, so the sign is compared separately with signbit.
    // Without that check, FpSinPi(1) returning +0 would pass.
    for (const Row& r : rows) {
        EXPECT_EQ(r.got, r.want) << r.what;
        EXPECT_EQ(std::signbit(r.got), std::signbit(r.want)) << r.what << ": sign";
    }
}

TEST(FpTrig, ReferenceValuesToFullPrecision)
{
    // Expected values are exact at the binary inputs (the long double nearest 1e300 is not 10^300).
    struct Row {
        const char* what;
        Extended got, want;
    };
    const std::vector<Row> rows = {
        {"FpSin(1e22)", FpSin(1e22L), Hex("-0xda29d5bb5f9cb87dp-64")},
        {"FpCos(1e300)", FpCos(1e300L), Hex("-0xb4c8a3d095a93267p-64")},
        {"FpSin(355)", FpSin(355), Hex("-0xfcde8183e8ef14edp-79")},
        {"FpSinPi(0.2)", FpSinPi(0.2L), Hex("0x96791823aad2ef6ep-64")},
        {"FpCosh(11356.8)", FpCosh(11356.8L), Hex("0xa8c8e272afb2831ap16320")},
        {"FpCoshM1(1e-10)", FpCoshM1(1e-10L), Hex("0xbce5086492111aebp-131")},
    };
    for (const Row& r : rows) EXPECT_LE(std::fabs(Ulps(r.got, r.want)), 1.0) << r.what;
    // For x = 1e-10, cosh x - 1 is x²/2 = 5e-21 times (1 + x²/12 + ...). The ratio can therefore
    // differ from 1 only by about 1e-21 plus the rounding of the decimal input, well inside 1e-18.
    EXPECT_NEAR(double(FpCoshM1(1e-10L) / 5e-21L - 1), 0.0, 1e-18);
}

TEST(FpTrig, QuadrantsOfTheReductions)
{
    struct Row {
        Extended x;
        int32_t n;  // mod 4
        Extended r;
    };
    // x = n*pi/2 + r for small chosen r.
    const std::vector<Row> rows = {
        {0.5L, 0, 0.5L},          {Pi / 2 + 0.25L, 1, 0.25L}, {Pi - 0.25L, 2, -0.25L},
        {-Pi / 2 - 0.5L, 3, -0.5L}, {3 * Pi + 0.125L, 2, 0.125L},
    };
    for (const Row& row : rows) {
        Extended r = 0;
        // The reduction returns n and writes the remainder into r. Only n's low two bits, the
        // quadrant, matter here. Example: for Pi - 0.25 the reduction gives n = 2, r = -0.25.
        const int32_t n = RemPio2(row.x, r);
        // Masking with 3 compares quadrants whatever multiple of 4 n carries. For a negative n
        // such as -1, the two's-complement mask gives 3, the row's expected value.
        EXPECT_EQ(n & 3, row.n) << double(row.x);
        EXPECT_NEAR(double(r), double(row.r), 1e-15) << double(row.x);
    }
    // Both reductions agree where both apply.
    for (const Extended x : {1.0L, -7.0L, 1000.5L, 123456789.0L, -5.5e11L}) {
        Extended r1 = 0;
        Extended r2 = 0;
        const int32_t n1 = RemPio2CodyWaite(x, r1);
        const int32_t n2 = RemPio2Large(x, r2);
        EXPECT_EQ(n1 & 3, n2 & 3) << double(x);
        // The allowed gap grows with |x|, at 1e-17 per unit, plus 1e-19 so that small x still have
        // room.
        EXPECT_LE(std::fabs(double(r1 - r2)), 1e-17 * std::fabs(double(x)) + 1e-19) << double(x);
    }
}

TEST(FpTrig, RemInt2IsExact)
{
    struct Row {
        Extended x;
        int32_t n;
        Extended r;
    };
    const std::vector<Row> rows = {
        {0.2L, 0, 0.2L},    {0.75L, 2, -0.25L},  {1.0L, 2, 0},        {2.0L, 0, 0},      {3.0L, 2, 0},
        {1.25L, 3, -0.25L},  {1.3L, 3, 1.3L - 1.5L}, {-0.75L, 6, 0.25L},  {-1.0L, 2, 0}, {-1.25L, 5, 0.25L}, {2.5L, 1, 0},  {1e25L, 0, 0},
        {0x1p63L + 1, 2, 0}, {1.875L, 4, -0.125L},
    };
    for (const Row& row : rows) {
        // Seeding r with 99 makes a call that leaves r unwritten fail, even on rows that expect 0.
        Extended r = 99;
        // Every row satisfies x ≡ n/2 + r (mod 2) with |r| at most 1/4. Example: 1.875 = 4/2 -
        // 0.125, and -0.75 ≡ 1.25 = 2/2 + 0.25. EXPECT_EQ demands r exactly.
        const int32_t n = RemInt2(row.x, r);
        EXPECT_EQ(n, row.n) << double(row.x);
        EXPECT_EQ(r, row.r) << double(row.x);
    }
}

TEST(FpTrig, TangentNearOddMultiplesOfHalfPiIsHugeButFinite)
{
    // Pi is only the nearest representable value to pi, so its half is not exactly pi/2 and the
    // tangent is large but finite.
    const Extended t = FpTan(Pi / 2);
    EXPECT_TRUE(std::isfinite(t));
    EXPECT_GT(std::fabs(t), 1e18L);
}

// ln of the largest extended value is about 11356.52; adding ln 2 ≈ 0.69 gives about 11357.22, so
// a = 11357.2 sits just inside the limit.
TEST(FpHyperbolic, TopOfTheRangeDoesNotOverflowEarly)
{
    // Up to ln(MaxExtended) + ln 2 the results are finite; sinh is odd, cosh even.
    const Extended a = 11357.2L;
    EXPECT_TRUE(std::isfinite(FpSinh(a)));
    EXPECT_EQ(FpSinh(-a), -FpSinh(a));
    EXPECT_EQ(FpCosh(-a), FpCosh(a));
    // At this size e^-a is far below an ulp of e^a/2, so sinh and cosh round to the same value.
    EXPECT_EQ(FpSinh(a), FpCosh(a));
    EXPECT_GT(FpCosh(a), 1e4932L);
}

}  // namespace
}  // namespace kx
