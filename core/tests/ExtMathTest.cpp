/*
 * Checks the extended-precision math helpers: the constants and NaN bit pattern, the special cases
 * of the power functions, min and max ties, and the thin forwarders. It also checks the FloatError
 * text each faulting call raises, significant-figure rounding against a reference file, the
 * subtractive random generator, and Brent root finding with its iteration limit. InitExtMath runs
 * before every test, and the random-sequence test relies on that for a known starting state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/ExtMath.h"
#include "core/FloatError.h"
#include "core/FpExpLog.h"

namespace kx {
namespace {

class ExtMathTest : public ::testing::Test {
protected:
    void SetUp() override { InitExtMath(); }
};

TEST_F(ExtMathTest, ConstantsAndNaNPattern)
{
    const unsigned char want[10] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    // The pattern is compared byte for byte because NaN never compares equal, not even to itself.
    EXPECT_EQ(std::memcmp(&ExtNaN, want, 10), 0);
    EXPECT_EQ(ExtEpsilon, 1.0842021724855044340e-19L);
    EXPECT_LT(ExtMinExtended, MinExtended);  // a subnormal
    EXPECT_EQ(ExtMinExtended, 3.3e-4932L);
}

TEST_F(ExtMathTest, PowerZeroRules)
{
    struct Row {
        const char* what;
        Extended got, want;
    };
    // Every call runs while the table is built, before any check. Each row carries its own label,
    // so a mismatch names the call.
    const std::vector<Row> rows = {
        {"ExtPower(0, 0)", ExtPower(0, 0), 0},
        {"ExtPower(0, -2)", ExtPower(0, -2), 0},
        {"ExtPower(-2, 3)", ExtPower(-2, 3), 8},
        {"ExtPower(5, 0)", ExtPower(5, 0), 1},
        {"ExtPower(4, 0.5)", ExtPower(4, 0.5), 2},
        {"ExtPowerTol(1e-20, 2)", ExtPowerTol(1e-20L, 2), 0},
        {"ExtPowerTol(3, 1e-20)", ExtPowerTol(3, 1e-20), 1},
        {"ExtIntPower(0, 0)", ExtIntPower(0, 0), 0},
        {"ExtIntPower(1e-20, 3)", ExtIntPower(1e-20L, 3), 0},
        {"ExtIntPower(1e-20, -3)", ExtIntPower(1e-20L, -3), 0},
        {"ExtIntPower(2, -3)", ExtIntPower(2, -3), 0.125L},
        {"ExtIntPower(-2, 3)", ExtIntPower(-2, 3), -8},
        {"ExtIntPower(7, 0)", ExtIntPower(7, 0), 1},
        {"ExprIntPower(3, 4)", ExprIntPower(3, 4), 81},
        {"ExtIntPower(2, INT32_MIN)", ExtIntPower(2, INT32_MIN), 0},
    };
    for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
}

TEST_F(ExtMathTest, MinMaxTiesAndForwarders)
{
    // Ties give the first argument: visible with the two zeros.
    EXPECT_TRUE(std::signbit(ExtMax(-0.0L, 0.0L)));
    // Here the first argument is +0, so the result's sign bit is clear.
    EXPECT_FALSE(std::signbit(ExtMin(0.0L, -0.0L)));
    EXPECT_EQ(IntMin(3, 3), 3);
    EXPECT_EQ(IntMax(-1, 4), 4);
    EXPECT_EQ(IntMin(-1, 4), -1);
    // The first argument acts as x and the second as y: (0, 1) points along +y, giving Pi/2, and
    // (-1, 0) points along -x, giving Pi.
    EXPECT_EQ(ExtArcTan2(0, 1), Pi / 2);
    EXPECT_EQ(ExtArcTan2(-1, 0), Pi);
    // Halves round to even: 2.5 goes to 2 and -3.5 to -4, while ExtTrunc cuts toward zero.
    EXPECT_EQ(ExtRound(2.5L), 2);
    EXPECT_EQ(ExtRound(-3.5L), -4);
    EXPECT_EQ(ExtTrunc(-3.9L), -3);
    EXPECT_NEAR(double(Log10Abs(-1000)), 3.0, 1e-18);
    EXPECT_EQ(Log10OfAbs(-0.01L), Log10Abs(0.01L));
    EXPECT_EQ(ExtSign(ExtNaN), 0);
    EXPECT_TRUE(ExtIsNaN(ExtAbs(ExtNaN)));
    EXPECT_TRUE(ExtIsNaN(ExtSqr(ExtNaN)));
    EXPECT_EQ(ExtSqr(-PosInf), PosInf);
    // -1e-19 counts as zero and 2e-19 does not, so the zero band ends between these magnitudes.
    EXPECT_TRUE(ExtIsZero(-1e-19L));
    EXPECT_FALSE(ExtIsZero(2e-19L));
}

TEST_F(ExtMathTest, Faults)
{
    using Call = std::function<void()>;
    struct Row {
        const char* what;
        Call call;
        const char* text;  // expected fault text
    };
    // These are the expected what() texts for the three kinds of FloatError.
    const char* invalid = "Invalid floating point operation";
    const char* zeroDiv = "Division by zero";
    const char* overflow = "Floating point overflow";
    // ExtCeil and ExtFloor already fault at ±3e9, while ExtRound and ExtTrunc fault only at ±1e19.
    // NaN arguments fault in the comparisons, powers and rounding, and squaring 1e3000 overflows.
    const std::vector<Row> rows = {
        {"ExtSqrt(-1)", [] { ExtSqrt(-1); }, invalid},
        {"ExtLn(-1)", [] { ExtLn(-1); }, invalid},
        {"ExtLn(0)", [] { ExtLn(0); }, zeroDiv},
        {"Log10Abs(0)", [] { Log10Abs(0); }, zeroDiv},
        {"ExtRound(NaN)", [] { ExtRound(ExtNaN); }, invalid},
        {"ExtRound(1e19)", [] { ExtRound(1e19L); }, invalid},
        {"ExtTrunc(NaN)", [] { ExtTrunc(ExtNaN); }, invalid},
        {"ExtTrunc(-1e19)", [] { ExtTrunc(-1e19L); }, invalid},
        {"ExtCeil(3e9)", [] { ExtCeil(3e9L); }, invalid},
        {"ExtFloor(-3e9)", [] { ExtFloor(-3e9L); }, invalid},
        {"ExtIsZero(NaN)", [] { ExtIsZero(ExtNaN); }, invalid},
        {"ExtMax(NaN, 1)", [] { ExtMax(ExtNaN, 1); }, invalid},
        {"ExtMin(1, NaN)", [] { ExtMin(1, ExtNaN); }, invalid},
        {"ExtPower(NaN, 2)", [] { ExtPower(ExtNaN, 2); }, invalid},
        {"ExtIntPower(NaN, 2)", [] { ExtIntPower(ExtNaN, 2); }, invalid},
        {"RoundToSigFigs(NaN, 3)", [] { RoundToSigFigs(ExtNaN, 3); }, invalid},
        {"ExtIntPower(1e3000, 2)", [] { ExtIntPower(1e3000L, 2); }, overflow},
        {"ExtSqr(1e3000)", [] { ExtSqr(1e3000L); }, overflow},
    };
    // A call that returns normally is recorded as a failure. An exception not derived from
    // FloatError escapes the loop and fails the whole test.
    for (const Row& r : rows) {
        try {
            r.call();
            ADD_FAILURE() << r.what << ": no fault";
        } catch (const FloatError& e) {
            EXPECT_STREQ(e.what(), r.text) << r.what;
        }
    }
}

TEST_F(ExtMathTest, RoundToSigFigsExamples)
{
    // 0.0123456 has its first significant digit in the hundredths, so two figures keep 0.012;
    // 98765 to three figures is 98800.
    EXPECT_NEAR(double(RoundToSigFigs(0.0123456L, 2)), 0.012, 1e-18);
    EXPECT_EQ(RoundToSigFigs(98765, 3), 98800);
    EXPECT_NEAR(double(RoundToSigFigs(-0.1L, 3)), -0.1, 1e-18);
    EXPECT_EQ(RoundToSigFigs(0, 5), 0);
    EXPECT_EQ(RoundToSigFigs(1e4930L, 5), 1e4930L);  // upper guard: unchanged
    // Log10Abs(1.1e4932) is just over 4932, which two figures round to 4900.
    EXPECT_EQ(RoundToSigFigs(Log10Abs(1.1e4932L), 2), 4900);
    EXPECT_EQ(RoundToSigFigs(2.5L, 1), 2);  // ties to even
    // Twenty figures of a 20-digit integer must come back exactly.
    EXPECT_EQ(RoundToSigFigs(12345678901234567890.0L, 20), 12345678901234567890.0L);
}

TEST_F(ExtMathTest, RoundToSigFigsMatchesExactRounding)
{
    // Each data line holds x, the figure count and the exactly rounded result, separated by
    // whitespace; blank lines and lines starting with # are skipped.
    std::ifstream in(std::string(KX_TEST_DATA_DIR) + "/roundsig_reference.tsv");
    ASSERT_TRUE(in) << "missing roundsig_reference.tsv";
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string xs, ns, ws;
        fields >> xs >> ns >> ws;
        const Extended x = std::strtold(xs.c_str(), nullptr);
        const Extended want = std::strtold(ws.c_str(), nullptr);
        const int n = std::atoi(ns.c_str());
        const Extended got = RoundToSigFigs(x, n);
        // This is one unit in the last place of a 64-bit significand at want's binary exponent,
        // and up to two such units are allowed.
        const Extended ulp = std::ldexp(1.0L, std::ilogb(want) - 63);
        EXPECT_LE(std::fabs(double((got - want) / ulp)), 2.0) << "RoundToSigFigs(" << xs << ", " << n << ")";
        ++rows;
    }
    // A truncated or empty file fails here instead of passing with few rows.
    EXPECT_GT(rows, 200);
}

TEST_F(ExtMathTest, SubtractiveRandomSequence)
{
    // The reference draws are integers that SubtractiveRandom returns scaled by 1e-9.
    const int32_t mj[] = {298227348, 715119168, 33021107,  874393600, 534194424,
                          631586247, 891029795, 257547683, 931635120, 277246342};
    // After start-up the first draw is the second number of the sequence seeded with -1.
    EXPECT_EQ(SubtractiveRandom(0), mj[1] * 1e-9L);
    // A negative seed restarts the generator and returns its first value; the loop then expects
    // the rest in order.
    EXPECT_EQ(SubtractiveRandom(-1), mj[0] * 1e-9L);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(SubtractiveRandom(0), mj[i] * 1e-9L) << i;
    // Seed -1 restarts the same sequence; another negative seed starts another.
    EXPECT_EQ(SubtractiveRandom(-1), mj[0] * 1e-9L);
    EXPECT_NE(SubtractiveRandom(-7), mj[0] * 1e-9L);
}

// f(x) = x^3 - 2x - 5 changes sign on [2, 3], since f(2) = -1 and f(3) = 16. The pointer and the
// three integers are context that FindRootBrent passes through.
Extended Cubic(void*, intptr_t, intptr_t, intptr_t, Extended x) { return x * x * x - 2 * x - 5; }

TEST_F(ExtMathTest, FindRootBrent)
{
    const Extended tol = 1e-18L;
    // The arguments are the iteration limit, the function, the context pointer, the bracket [2,
    // 3], the tolerance and the three integer context values.
    const Extended r1 = FindRootBrent(100, Cubic, nullptr, 2, 3, tol, 0, 0, 0);
    EXPECT_LE(std::fabs(double(r1 - 2.0945514815423265915L)), double(tol) + 5e-19);
    EXPECT_FALSE(FindRootBrentLimitReached());

    // The context arguments reach the function unchanged.
    int context = 42;
    const auto cosMinusX = [&](void* data, intptr_t p1, intptr_t, intptr_t p3, Extended x) {
        EXPECT_EQ(data, &context);
        EXPECT_EQ(p1, -5);
        EXPECT_EQ(p3, 7);
        return std::cos(x) - x;
    };
    const Extended r2 = FindRootBrent(100, cosMinusX, &context, 0, 1, tol, -5, 0, 7);
    EXPECT_LE(std::fabs(double(r2 - 0.73908513321516064166L)), double(tol) + 2e-19);

    // Two iterations cannot narrow [0, 100] to the tolerance, so the limit flag is set and a
    // non-zero estimate is still returned.
    EXPECT_NE(FindRootBrent(2, Cubic, nullptr, 0, 100, tol, 0, 0, 0), 0);
    EXPECT_TRUE(FindRootBrentLimitReached());

    int calls = 0;
    const auto counting = [&](void*, intptr_t, intptr_t, intptr_t, Extended x) {
        ++calls;
        return x;
    };
    // With a limit of 0 only the two bracket ends are evaluated, and the upper end, 5, comes back.
    EXPECT_EQ(FindRootBrent(0, counting, nullptr, -1, 5, tol, 0, 0, 0), 5);
    EXPECT_EQ(calls, 2);

    const auto throwing = [](void*, intptr_t, intptr_t, intptr_t, Extended x) -> Extended {
        if (x > 0.5L) throw ZeroDivideError();
        return x - 0.7L;
    };
    // A function that throws during the search, or that yields NaN, makes FindRootBrent return 0
    // instead of passing the exception on.
    EXPECT_EQ(FindRootBrent(50, throwing, nullptr, 0, 1, tol, 0, 0, 0), 0);
    const auto nanFunc = [](void*, intptr_t, intptr_t, intptr_t, Extended) { return NaN; };
    EXPECT_EQ(FindRootBrent(50, nanFunc, nullptr, 0, 1, tol, 0, 0, 0), 0);
}

}  // namespace
}  // namespace kx
