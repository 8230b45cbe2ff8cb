// The model values of the functions 1 to 20 through kxl_FTN, with the program's own numeric routines in the
// host table: reference values, the degenerate arguments, the faults and the refused counts.
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>

#include "Group1Host.h"
#include "core/ExtMath.h"
#include "core/FpErfGamma.h"
#include "core/FpIncGammaBeta.h"

namespace grp1test {
namespace {

using LD = long double;
using Group1EvaluationTest = Group1Test;

// One set-up for a case. The lists are written from element 1 onward, and fill zeroes every other
// element first, so an empty list leaves that whole array at 0.
struct Setup {
    int32_t fvs1 = 0;
    int32_t fvs2 = 0;
    std::initializer_list<LD> p;
    std::initializer_list<LD> k = {};
    // Empty means the shared X = 1.7 in the reference test; the other tests always give X.
    std::initializer_list<LD> x = {};
    int32_t nterms = 0;
};

// One value of each function at an ordinary point, against the formula written out with libm; relative
// tolerance 1e-15 (the module and libm round differently only in the last bits).
struct ReferenceCase {
    int32_t n;
    Setup s;
    // Evaluated only after the set-up, so it can capture x and c by reference.
    std::function<LD()> expected;
};

TEST_F(Group1EvaluationTest, OrdinaryPointsMatchTheFormulas) {
    const LD x = 1.7L;
    // Rule 5 uses P3 as the full width at half height: at |X - P2| = P3/2 the exponent is 4 ln 2 *
    // 1/4 = ln 2, so the peak falls to P1/2.
    const LD c = 4 * std::log(2.0L);
    const ReferenceCase cases[] = {
        {1, {2, 0, {3, 0.4L, 0.5L, 0.25L}, {1.5L}}, [&] { return 3 * std::exp(-0.4L * 1.5L * x) + 0.5L + 0.25L * x; }},
        {2, {2, 0, {1, 2, 0.3L, 4, 0.7L}, {1, 2}},
         [&] { return 1 + 2 * std::exp(-0.3L * x) + 4 * std::exp(-0.7L * 2 * x); }},
        {3, {0, 0, {0.6L}}, [&] { return 0.6L * x / (1 + 0.6L * x); }},
        {4, {2, 0, {1, 2, 3, 0.5L, 5}},
         [&] { return (1 + 3 * 2 * x + 5 * x * x * 2 * 0.5L) / (1 + 2 * x + x * x * 2 * 0.5L); }},
        {5, {1, 0, {2, 1.2L, 0.8L, 0.5L, 0.1L}},
         [&] { return 2 * std::exp(-c * std::pow((x - 1.2L) / 0.8L, 2)) + 0.5L + 0.1L * x; }},
        {6, {1, 0, {2, 1.2L, 0.8L, 0.5L, 0.1L}},
         [&] { return 2 * 0.64L / (4 * (x - 1.2L) * (x - 1.2L) + 0.64L) + 0.5L + 0.1L * x; }},
        {7, {0, 0, {2.5L, 3, 0.5L}},
         [&] { return 3 * std::exp(x * std::log(2.5L) - 2.5L - std::lgamma(x + 1)) + 0.5L; }},
        {8, {1, 2, {1, 2, 3}, {}, {1.7L, -4}}, [&] { return 1 + 2 * 1.7L + 3 * -4.0L; }},
        {9, {1, 0, {2, 0.5L, 3}, {}, {-1.7L}}, [&] { return 2 * std::sqrt(1.7L) + 3; }},
        {10, {1, 2, {1, 2, 3, 4}}, [&] { return (1 + 2 * x) / (1 + 3 * x + 4 * x * x); }},
        {11, {-1, 1, {2, 3, 5}}, [&] { return 2 / x + 3 + 5 * x; }},
        {12, {0, 0, {2, 3, 5}, {0, 1.5L, -2}, {-1.7L}, 3},
         [&] { return 2 + 3 * std::pow(1.7L, 1.5L) + 5 / (1.7L * 1.7L); }},
        {13, {0, 0, {2, 3}, {}, {-1.7L}}, [&] { return 2 + 3 * std::sqrt(1.7L); }},
        {14, {0, 0, {2, 3, 5}}, [&] { return 2 + 3 * x + 5 / (x * x); }},
        {15, {0, 0, {2, 3, 5}, {}, {-1.7L}}, [&] { return 2 + 3 / -1.7L + 5 * std::log(1.7L); }},
        {16, {1, 0, {2, 0.4L, 0.5L, 0.1L}}, [&] { return 2 * std::erf(0.4L * x) + 0.5L + 0.1L * x; }},
        {17, {1, 0, {2, 0.4L, 0.5L, 0.1L}}, [&] { return 2 * std::erfc(0.4L * x) + 0.5L + 0.1L * x; }},
        // P(1, x) = 1 - e^-x, Q(1, x) = e^-x.
        {18, {0, 0, {2, 1, 0.5L}}, [&] { return 2 * -std::expm1(-x) + 0.5L; }},
        {19, {0, 0, {2, 1, 0.5L}}, [&] { return 2 * std::exp(-x) + 0.5L; }},
        {20, {0, 0, {0.3L, -0.1L}, {1, 2}}, [&] { return std::exp(0.3L * x - 0.1L * x * x) - 1; }},
    };
    for (const ReferenceCase& rc : cases) {
        setUpCounts(rc.s.fvs1, rc.s.fvs2);
        setP(rc.s.p);
        setK(rc.s.k);
        // X(1) = 1.7 and every other X is 0.
        if (rc.s.x.size() != 0) setX(rc.s.x);
        else setX({x});
        // Only function 12 reads NTerms among these cases; the others keep 0.
        g_vars.NTerms = rc.s.nterms;
        const LD want = rc.expected();
        // nearLD takes an absolute tolerance, so it is scaled by |want| here to make it relative.
        EXPECT_TRUE(nearLD(eval(rc.n), want, 1e-15L * std::fabs(want))) << "function " << rc.n;
    }
}

// Exact answers where the zero rules of the power routines decide: at X = 0, and for |X| <= 2^-63, where
// ExtIntPower answers 0 for every exponent (negative ones included).
struct ExactCase {
    const char* what;
    int32_t n;
    Setup s;
    LD expected;
};

TEST_F(Group1EvaluationTest, ZeroRulesOfThePowersDecideAtAndNearZero) {
    // 2^-64 lies inside the |X| <= 2^-63 band. For "1 at tiny X", P1*exp(-P2*K1*X) = 1 and the
    // background 5 + 7X + 11X² gives 5 because each power answers 0, so the total is 6.
    const LD tiny = 0x1p-64L;
    // The exact value rule 14 answers at X = 0. It takes the sign of P3 and is 0 when P3 = 0; at
    // about 1e2463 it swamps P1 = 1 within the tolerance.
    const LD bigGuard = 0.001L * std::sqrt(1.1e4932L);
    const ExactCase cases[] = {
        {"1, background P3 survives X = 0", 1, {1, 0, {2, 3, 5}, {1}, {0}}, 7},
        {"1, no background", 1, {0, 0, {2, 3, 5}, {1}, {0}}, 2},
        {"5, constant background at X = 0", 5, {0, 0, {2, 1, 0.5L, 3}, {}, {0}}, 2 * 0x1p-16L + 3},
        {"9 without offset at X = 0", 9, {0, 0, {2, -1.5L, 3}, {}, {0}}, 0},
        {"9 with offset at X = 0, any P2", 9, {1, 0, {2, -1.5L, 3}, {}, {0}}, 3},
        {"12 keeps the terms with K = 0", 12, {0, 0, {2, 3, 4}, {0, 1, 0}, {0}, 3}, 6},
        {"14 guard, P3 > 0", 14, {0, 0, {1, 1, 2}, {}, {0}}, bigGuard},
        {"14 guard, P3 < 0", 14, {0, 0, {1, 1, -2}, {}, {0}}, -bigGuard},
        {"14 guard, P3 = 0", 14, {0, 0, {1, 1, 0}, {}, {0}}, 0},
        {"20 at X = 0", 20, {0, 0, {2, 3}, {1, 2}, {0}}, 0},
        {"1 at tiny X", 1, {3, 0, {1, 0, 5, 7, 11}, {1}, {tiny}}, 6},
        {"4 at tiny X", 4, {2, 0, {3, 2, 5, 4, 7}, {}, {tiny}}, 3},
        {"5 at tiny X", 5, {2, 0, {0, 1, 1, 5, 7, 11}, {}, {tiny}}, 5},
        {"6 at tiny X", 6, {2, 0, {0, 1, 1, 5, 7, 11}, {}, {tiny}}, 5},
        {"7 at tiny X", 7, {2, 0, {1, 0, 5, 7, 11}, {}, {tiny}}, 5},
        {"10 at tiny X", 10, {2, 2, {3, 5, 7, 11, 13}, {}, {tiny}}, 3},
        {"11 at tiny X, negative exponents too", 11, {-2, 1, {2, 3, 5, 7}, {}, {tiny}}, 5},
        {"16 at tiny X", 16, {2, 0, {0, 1, 5, 7, 11}, {}, {tiny}}, 5},
        {"17 at tiny X", 17, {2, 0, {0, 1, 5, 7, 11}, {}, {tiny}}, 5},
        {"18 at tiny X", 18, {2, 0, {0, 1, 5, 7, 11}, {}, {tiny}}, 5},
        {"19 at tiny X", 19, {2, 0, {0, 1, 5, 7, 11}, {}, {tiny}}, 5},
        {"5 without background ignores P4", 5, {-1, 0, {2, 1, 0.5L, 99}, {}, {1}}, 2},
        {"5 with a constant background", 5, {0, 0, {2, 1, 0.5L, 99}, {}, {1}}, 101},
        {"11, exponents -2..1 at X = 0", 11, {-2, 1, {2, 3, 5, 7}, {}, {0}}, 5},
        {"11, exponents -2..1 at X = 2", 11, {-2, 1, {2, 3, 5, 7}, {}, {2}}, 0.5L + 1.5L + 5 + 14},
        {"11, largest below smallest", 11, {3, 1, {2, 3, 5, 7}, {}, {2}}, 0},
        {"8 without intercept, three columns", 8, {0, 3, {7, 11, 13}, {}, {2, 3, 5}}, 14 + 33 + 65},
        {"8 with intercept", 8, {1, 3, {1, 7, 11, 13}, {}, {2, 3, 5}}, 1 + 14 + 33 + 65},
        {"4 with two curves", 4, {2, 0, {1, 2, 3, 4, 5}, {}, {2}}, (1 + 3 * 4 + 5 * 32) / 37.0L},
    };
    for (const ExactCase& c : cases) {
        setUpCounts(c.s.fvs1, c.s.fvs2);
        setP(c.s.p);
        setK(c.s.k);
        // Every exact case gives its own X, so no fallback is needed.
        setX(c.s.x);
        g_vars.NTerms = c.s.nterms;
        // A relative tolerance of 1e-18 is exact for an expected 0. For "11 at tiny X", 2/X² and
        // 3/X both answer 0 through ExtIntPower, leaving 5 + 7X ≈ 5.
        EXPECT_TRUE(nearLD(eval(c.n), c.expected, 1e-18L * std::fabs(c.expected))) << c.what;
    }
}

TEST_F(Group1EvaluationTest, FifteenAnswersATinyNegativeValueNearZeroWhateverTheParameters) {
    // 0.001 * sqrt(3.3e-4932) ≈ -1.8166e-2469 once negated. Function 15 answers this value exactly
    // whenever |X| <= 3.3e-4931.
    const LD guard = -(0.001L * std::sqrt(3.3e-4932L));
    for (LD x : {0.0L, 3.3e-4931L, -1e-4931L}) {
        setX({x});
        setP({1, 2, 3});
        EXPECT_EQ(eval(15), guard) << static_cast<double>(x);
        // Zero and negative parameters give the same answer, so P is not read inside the band.
        setP({-5, 0, -1});
        EXPECT_EQ(eval(15), guard) << static_cast<double>(x);
    }
    // Dividing by 1e-2469 in long double brings the value into double range before the cast.
    EXPECT_TRUE(nearLD(static_cast<double>(guard / 1e-2469L), -1.8166, 1e-4));
    // Just outside ten times the smallest value the formula applies again.
    setP({1, 0, 0});
    // 3.4e-4931 lies outside the band, so P1 + P2/X + P3 ln|X| gives 1 + 0 + 0 = 1.
    setX({3.4e-4931L});
    EXPECT_EQ(eval(15), 1);
}

TEST_F(Group1EvaluationTest, NumbersOutsideTheGroupGiveZero) {
    setUpCounts(2);
    setP({1, 2, 3, 4, 5});
    setX({1});
    // eval also demands LibError = 0, so these numbers raise no error either.
    for (int32_t n : {0, -1, -18}) EXPECT_EQ(eval(n), 0) << n;
}

// The fault's own text reaches the library error; the export's Y stays 0 unless FtnRaise ends the call.
struct FaultCase {
    const char* what;
    int32_t n;
    Setup s;
    // Compared with the first line of LibErrorMsg, narrowed to 8-bit text on both sides.
    std::u16string message;
};

TEST_F(Group1EvaluationTest, FaultsBecomeTheLibraryErrorWithTheirOwnText) {
    const LD nan = std::numeric_limits<LD>::quiet_NaN();
    const FaultCase cases[] = {
        {"3 with 1 + P1*X = 0", 3, {0, 0, {-1}, {}, {1}}, u"Division by zero"},
        {"13 with P2*sqrt|X| overflowing", 13, {0, 0, {1, 1e4932L}, {}, {4}}, u"Floating point overflow"},
        {"1 with an overflowing exponent, before ExtExp runs", 1, {0, 0, {1, -1e4000L}, {1}, {1e4000L}},
         u"Floating point overflow"},
        {"4 with a zero denominator", 4, {1, 0, {1, -1, 2}, {}, {1}}, u"Division by zero"},
        {"6 with E = 0", 6, {-1, 0, {1, 1, 0}, {}, {1}}, u"Invalid floating point operation"},
        {"10 with a zero denominator", 10, {0, 1, {1, -1}, {}, {1}}, u"Division by zero"},
        {"7 with P1 = 0", 7, {0, 0, {0, 1, 0}, {}, {1}}, u"Division by zero"},
        {"7 with P1 < 0", 7, {0, 0, {-2, 1, 0}, {}, {1}}, u"Invalid floating point operation"},
        {"1 with an overflowing exponential", 1, {0, 0, {1, -1}, {1}, {20000}}, u"Floating point overflow"},
        {"14 with a NaN X", 14, {0, 0, {1, 2, 3}, {}, {nan}}, u"Invalid floating point operation"},
        {"15 with a NaN X", 15, {0, 0, {1, 2, 3}, {}, {nan}}, u"Invalid floating point operation"},
    };
    for (const FaultCase& c : cases) {
        setUpCounts(c.s.fvs1, c.s.fvs2);
        setP(c.s.p);
        setK(c.s.k);
        setX(c.s.x);
        LD y = 1;
        // evalFault presets Y to 12345, so the check below sees the export's own write of 0.
        EXPECT_EQ(narrow(evalFault(c.n, &y)), narrow(c.message)) << c.what;
        EXPECT_EQ(y, 0) << c.what;
    }
}

TEST_F(Group1EvaluationTest, FtnRaiseDuringTheEvaluationKeepsTheValue) {
    setUpCounts(1);
    setP({2, 0, 5});
    setK({1});
    setX({3});
    // Makes hExtExp set FtnRaise and its text before it returns the exponential.
    g_raiseInExp = u"Stop the fit";
    kxl_ext y = 0;
    // The export is called directly because eval would reject the LibError this call is meant to
    // set.
    ASSERT_EQ(ftn_(1, fvs_, x_, k_, p_, &y), KXL_S_OK);
    // With one background term, 2 * exp(-0 * 1 * 3) + 5 = 7, so the value is still computed.
    EXPECT_EQ(y, 7);
    ASSERT_EQ(g_vars.LibError, 1);
    // rfind with position 0 is a prefix test: the message must begin with the raise text and CRLF.
    EXPECT_EQ(text(g_vars.LibErrorMsg).rfind(u"Stop the fit\r\n", 0), 0u);
}

// Counts past the 126 elements are refused before anything is read; the text names the first index that
// would fall outside.
struct CountCase {
    int32_t n;
    int32_t fvs1;
    int32_t fvs2;
    int32_t nterms;
    // For function 2, FVS(1) exponentials use P(1) to P(2*FVS(1)+1). So 63 gives 127, and
    // INT32_MAX gives 4294967295, which means the index is formed without 32-bit overflow.
    const char* index;
};

TEST_F(Group1EvaluationTest, CountsPastTheArraysAreRefused) {
    const CountCase cases[] = {
        {1, 125, 0, 0, "P(127)"},  {2, 63, 0, 0, "P(127)"},      {2, INT32_MAX, 0, 0, "P(4294967295)"},
        {4, 63, 0, 0, "P(127)"},   {5, 123, 0, 0, "P(127)"},     {7, 124, 0, 0, "P(127)"},
        {19, 124, 0, 0, "P(127)"}, {8, 0, 127, 0, "P(127)"},     {8, -5, 3, 0, "P(-4)"},
        {8, -1, 127, 0, "P(0)"},  {10, 100, 26, 0, "P(127)"},   {10, -3, 1, 0, "P(-1)"},
        {11, -10, 116, 0, "P(127)"}, {11, INT32_MIN, INT32_MAX, 0, "P(4294967296)"},
        {12, 0, 0, 127, "P(127)"},
    };
    // P and X are set once, since a refusal happens before any element is read.
    setP({1, 2, 3});
    setX({0.5L});
    for (const CountCase& c : cases) {
        setUpCounts(c.fvs1, c.fvs2);
        g_vars.NTerms = c.nterms;
        const std::string want = "Set-up counts out of range: function " + std::to_string(c.n) + " would use " +
                                 c.index + ", outside the elements 1 to 126";
        EXPECT_EQ(narrow(evalFault(c.n)), want);
        // Derivatives are checked for every function but 12.
        if (c.n != 12) {
            EXPECT_EQ(narrow(derivatives(c.n)), want);
            // A refusal must come before any D element is written.
            for (int k = 1; k <= KXL_NVALS; ++k) ASSERT_FALSE(written(k)) << c.n << " wrote D" << k;
        }
    }
    // The largest counts that fit are served.
    setUpCounts(62);
    // For function 2, 2*62 + 1 = 125 parameters still fit inside the 126 elements.
    EXPECT_EQ(eval(2), 3);
    setUpCounts(0);
    // 126 terms exactly fill the arrays.
    g_vars.NTerms = 126;
    EXPECT_EQ(eval(12), 6);
}

}  // namespace
}  // namespace grp1test
