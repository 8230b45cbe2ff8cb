// The model values of the functions 21 to 40 through kxl_FTN with the program's numeric routines behind the
// table: reference values, the normalisation that 22 and 23 write back, the background at X = 0, the column
// choice of 24, the offset of 25 and 26, both branches of 27 to 30, and the faults.
#include <cmath>
#include <functional>
#include <limits>

#include "Group2Host.h"

namespace grp2test {
namespace {

using LD = long double;
using Group2EvaluationTest = Group2Test;

constexpr LD kPi = 3.14159265358979323846264338327950288L;
const std::u16string kInvalid = u"Invalid floating point operation";

struct Case {
    const char* what;
    int32_t n;
    int32_t fvs1, fvs2;
    std::initializer_list<LD> p;
    std::initializer_list<LD> x;
    std::initializer_list<LD> k;
    int32_t nterms;
    std::function<LD()> expected;
};

TEST_F(Group2EvaluationTest, ValuesMatchTheFormulas) {
    const LD x = 1.7L;
    const Case cases[] = {
        {"21", 21, 0, 0, {0.3L, -0.1L, 1.5L, 2}, {x}, {}, 4,
         [&] { return std::exp(0.3L * std::pow(x, 1.5L) - 0.1L * x * x) - 1; }},
        {"22 phase, two background terms", 22, 1, 2, {2, 1.3L, 0.4L, 0.5L, 0.25L}, {x}, {}, 5,
         [&] { return 2 * std::sin(0.4L + x * 1.3L) + 0.5L + 0.25L * x; }},
        {"22 no phase: P3 is the constant", 22, 0, 3, {2, 1.3L, 0.5L, 0.25L, 0.125L}, {x}, {}, 5,
         [&] { return 2 * std::sin(x * 1.3L) + 0.5L + 0.25L * x + 0.125L * x * x; }},
        {"23 phase, one constant", 23, 1, 1, {2, 1.3L, -0.4L, 0.5L}, {x}, {}, 4,
         [&] { return 2 * std::cos(-0.4L + x * 1.3L) + 0.5L; }},
        {"22 background constant survives X = 0 with two terms", 22, 1, 2, {2, 1.3L, 0.4L, 0.5L, 0.25L}, {0}, {}, 5,
         [&] { return 2 * std::sin(0.4L) + 0.5L; }},
        {"23 background constant at X = 0 with three terms", 23, 0, 3, {2, 1.3L, 0.5L, 0.25L, 0.125L}, {0}, {}, 5,
         [&] { return 2 + 0.5L; }},
        {"22 single constant at X = 0", 22, 1, 1, {2, 1.3L, 0.4L, 0.5L}, {0}, {}, 4,
         [&] { return 2 * std::sin(0.4L) + 0.5L; }},
        {"24 columns 3 and 1", 24, 0, 0, {2, 5}, {10, 20, 30}, {3, 1}, 2, [] { return 30 * 2 + 10 * 5.0L; }},
        {"24 K 2.5 rounds to column 2", 24, 0, 0, {2}, {10, 20, 30, 40}, {2.5L}, 1, [] { return 40.0L; }},
        {"24 K 3.5 rounds to column 4", 24, 0, 0, {2}, {10, 20, 30, 40}, {3.5L}, 1, [] { return 80.0L; }},
        {"25 offset on: X' = X - P4", 25, 1, 1, {0.5L, 2, 0.7L, 0.3L}, {x}, {}, 4,
         [&] { return 0.5L * (x - 0.3L) + 2 * (1 - std::exp(-0.7L * (x - 0.3L))); }},
        {"25 offset off: X' = X", 25, 1, 0, {0.5L, 2, 0.7L, 0.3L}, {x}, {}, 4,
         [&] { return 0.5L * x + 2 * (1 - std::exp(-0.7L * x)); }},
        {"26 two exponentials with offset", 26, 2, 1, {2, 0.7L, 3, 0.2L, 0.3L}, {x}, {}, 5,
         [&] { return 2 * (1 - std::exp(-0.7L * (x - 0.3L))) + 3 * (1 - std::exp(-0.2L * (x - 0.3L))); }},
        {"27 X2 = 0", 27, 0, 0, {2, 0.5L, 3, 1}, {x, 0}, {}, 4,
         [&] { return 2 * std::sqrt(0.25L + 0.49L) / 0.5L + 3; }},
        {"27 X2 = 1", 27, 0, 0, {2, 0.5L, 3, 1}, {x, 1}, {}, 4,
         [&] { return 3 - 2 * std::sqrt(0.25L + 0.49L) / 0.5L; }},
        {"28 X2 = 0", 28, 0, 0, {2, 0.5L, 1}, {x, 0}, {}, 3, [&] { return 2 * std::sqrt(0.25L + 0.49L) / 0.5L; }},
        {"28 X2 = -1", 28, 0, 0, {2, 0.5L, 1}, {x, -1}, {}, 3, [&] { return -2 * std::sqrt(0.25L + 0.49L) / 0.5L; }},
        {"29 X2 = 0", 29, 0, 0, {2, 0.5L, 3}, {x, 0}, {}, 3, [&] { return 2 * std::sqrt(0.25L + x * x) / 0.5L + 3; }},
        {"29 X2 = 2", 29, 0, 0, {2, 0.5L, 3}, {x, 2}, {}, 3, [&] { return 3 - 2 * std::sqrt(0.25L + x * x) / 0.5L; }},
        {"30 X2 = 0", 30, 0, 0, {2, 0.5L}, {x, 0}, {}, 2, [&] { return 2 * std::sqrt(0.25L + x * x) / 0.5L; }},
        {"30 X2 = 1", 30, 0, 0, {2, 0.5L}, {x, 1}, {}, 2, [&] { return -2 * std::sqrt(0.25L + x * x) / 0.5L; }},
        {"31 has no formula", 31, 0, 0, {2, 0.5L}, {x, 1}, {}, 2, [] { return 0.0L; }},
    };
    for (const Case& c : cases) {
        setUpCounts(c.fvs1, c.fvs2);
        setP(c.p);
        setX(c.x);
        setK(c.k);
        g_vars.NTerms = c.nterms;
        const LD want = c.expected();
        EXPECT_TRUE(nearLD(eval(c.n), want, 1e-17L * std::fabs(want))) << c.what;
    }
}

// 22 and 23 write |P1| and the wrapped phase back into the caller's vector; the phase only when it is in use.
TEST_F(Group2EvaluationTest, AmplitudeAndPhaseAreNormalisedInTheCallersVector) {
    setX({0.9L});
    for (int32_t fn : {22, 23}) {
        setUpCounts(1, 0);
        setP({3, 1.1L, 0.5L});
        const LD positive = eval(fn);
        setP({-3, 1.1L, 0.5L});
        EXPECT_EQ(eval(fn), positive) << fn;
        EXPECT_EQ(p_[0], 3) << fn;
    }
    setUpCounts(0, 0);
    setP({1, 1, 7});
    eval(22);
    EXPECT_EQ(p_[2], 7);  // without the phase P3 is neither used nor touched

    // The literal loop, one turn at a time, in long double; 1e6 is the largest phase still wrapped.
    const auto wrapped = [](LD p) {
        const LD twoPi = kPi * 2.0L;
        while (p < -kPi) p = p + twoPi;
        while (p > kPi) p = p - twoPi;
        return p;
    };
    for (LD p3 : {7.0L, -7.0L, 50.0L, 1e6L, -1e6L, kPi, -kPi}) {
        setUpCounts(1, 0);
        setP({1, 1, p3});
        const LD y = eval(22);
        EXPECT_EQ(p_[2], wrapped(p3)) << static_cast<double>(p3);
        EXPECT_TRUE(nearLD(y, std::sin(wrapped(p3) + 0.9L), 1e-18L)) << static_cast<double>(p3);
    }
    EXPECT_EQ(wrapped(7.0L), 7.0L - 2 * kPi);
}

// A phase that cannot be brought back (NaN, infinite, or so large that the wrap would run for ages) is a
// library error, and the call returns.
TEST_F(Group2EvaluationTest, HopelessPhasesAreLibraryErrors) {
    const LD inf = std::numeric_limits<LD>::infinity();
    for (LD p3 : {1e30L, std::nextafter(1e6L, inf), -2e6L, inf, -inf, std::numeric_limits<LD>::quiet_NaN()}) {
        for (int32_t fn : {22, 23}) {
            setUpCounts(1, 0);
            setP({-2, 1, p3});
            setX({0.5L});
            LD y = 1;
            EXPECT_EQ(evalFault(fn, &y), kInvalid) << fn << " " << static_cast<double>(p3);
            EXPECT_EQ(y, 0);
            EXPECT_EQ(p_[0], 2);  // the amplitude was normalised before the phase was looked at
        }
    }
}

TEST_F(Group2EvaluationTest, FaultsAndIndicesBeyondTheArrays) {
    setUpCounts(0, 0);
    setP({2, 0, 3, 1});
    setX({1.5L, 0});
    LD y = 1;
    EXPECT_EQ(evalFault(27, &y), u"Division by zero");
    EXPECT_EQ(y, 0);
    setX({1.5L, 1});
    EXPECT_EQ(evalFault(30, &y), u"Division by zero");

    struct Bad {
        const char* what;
        int32_t n, fvs1, fvs2, nterms;
        LD k1;
    };
    const Bad bad[] = {
        {"24 column 0", 24, 0, 0, 1, 0.4L},
        {"24 column 127", 24, 0, 0, 1, 127},
        {"24 column -1", 24, 0, 0, 1, -1},
        {"24 NTerms 127", 24, 0, 0, 127, 1},
        {"25 NTerms 127", 25, 1, 0, 127, 0},
        {"25 NTerms 0", 25, 1, 0, 0, 0},
        {"25 63 exponentials reach P127", 25, 63, 0, 3, 0},
        {"26 64 exponentials reach P128", 26, 64, 0, 3, 0},
        {"22 background past P126", 22, 1, 124, 3, 0},
        {"23 background before P1", 23, -5, 3, 3, 0},
    };
    for (const Bad& b : bad) {
        setUpCounts(b.fvs1, b.fvs2);
        setP({1, 1, 1});
        setK({b.k1});
        setX({1, 2, 3});
        g_vars.NTerms = b.nterms;
        EXPECT_EQ(narrow(evalFault(b.n)).substr(0, 21), "Set-up counts out of ") << b.what;
    }
    // 24 at the last column and 25 at the last parameter are still served.
    setUpCounts(62, 0);
    g_vars.NTerms = 126;
    setP({});
    EXPECT_EQ(eval(25), 0);
}

}  // namespace
}  // namespace grp2test
