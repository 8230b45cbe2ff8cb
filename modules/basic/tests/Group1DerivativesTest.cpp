// The analytical partial derivatives of the functions 1 to 20 through kxl_AnalyticalDerivatives: the entries
// each function leaves to the caller, the worked cases, and a comparison of every written entry with
// extrapolated central differences of the model itself.
#include <cfenv>
#include <cmath>
#include <random>
#include <set>

#include "Group1Host.h"

namespace grp1test {
namespace {

using LD = long double;
using Group1DerivativesTest = Group1Test;

TEST_F(Group1DerivativesTest, EntriesLeftToTheNumericEstimateKeepTheCallersValues) {
    setX({1.5L});
    setK({1, 2});

    g_vars.NTerms = 3;
    setP({1, 2, 3});
    EXPECT_EQ(derivatives(12), u"");
    for (int k = 1; k <= KXL_NVALS; ++k) EXPECT_FALSE(written(k)) << "12: D" << k;

    setUpCounts(1);
    setP({2, 1, 0.5L, 0.3L, 0.1L});
    EXPECT_EQ(derivatives(5), u"");
    EXPECT_TRUE(written(1) && !written(2) && !written(3) && written(4) && written(5) && !written(6));

    setUpCounts(1);
    setP({2.5L, 3, 0.5L, 0.1L});
    EXPECT_EQ(derivatives(7), u"");
    EXPECT_TRUE(!written(1) && written(2) && written(3) && written(4) && !written(5));

    setUpCounts(2);
    g_vars.NTerms = 5;
    setP({1, 2, 3, 4, 5});
    EXPECT_EQ(derivatives(4), u"");
    EXPECT_TRUE(written(1) && !written(2) && written(3) && !written(4) && written(5) && !written(6));

    for (int32_t n : {0, -1, -18}) {
        EXPECT_EQ(derivatives(n), u"");
        for (int k = 1; k <= KXL_NVALS; ++k) ASSERT_FALSE(written(k)) << n << ": D" << k;
    }
}

// Worked cases with exact answers (tolerance: one rounding of the last operation, 1e-18 relative).
TEST_F(Group1DerivativesTest, WorkedCases) {
    const auto near = [](LD got, LD want) { return std::fabs(got - want) <= 1e-18L * std::fabs(want); };

    // Rational function, FVS1 = FVS2 = 1, P = (1, 2, 3), X = 1: N = 3, Den = 4.
    setUpCounts(1, 1);
    setP({1, 2, 3});
    setX({1});
    EXPECT_EQ(derivatives(10), u"");
    EXPECT_TRUE(D(1) == 0.25L && D(2) == 0.25L && D(3) == -0.1875L) << D(1) << " " << D(2) << " " << D(3);
    // A negative denominator (-2) leaves the denominator entry alone.
    setP({1, 2, -3});
    EXPECT_EQ(derivatives(10), u"");
    EXPECT_TRUE(D(1) == -0.5L && D(2) == -0.5L && !written(3));

    // One coupled saturation curve, P = (1, 2, 3), X = 1: B = 3.
    setUpCounts(1);
    g_vars.NTerms = 3;
    setP({1, 2, 3});
    EXPECT_EQ(derivatives(4), u"");
    EXPECT_TRUE(near(D(1), 1 / 3.0L) && near(D(3), 2 / 3.0L) && near(D(2), 2 / 9.0L));
    // The same curve with NTerms telling of more parameters: D2 is not written.
    g_vars.NTerms = 4;
    EXPECT_EQ(derivatives(4), u"");
    EXPECT_FALSE(written(2));

    // Function 15 at X = 0 writes D1 only; function 14 writes D3 down to ExtMinExtended itself.
    setUpCounts(0);
    setP({1, 2, 3});
    setX({0});
    EXPECT_EQ(derivatives(15), u"");
    EXPECT_TRUE(D(1) == 1 && !written(2) && !written(3));
    setX({1e-100L});
    EXPECT_EQ(derivatives(14), u"");
    EXPECT_TRUE(D(1) == 1 && D(2) == 1e-100L && near(D(3), 1e200L));
    setX({0});
    EXPECT_EQ(derivatives(14), u"");
    EXPECT_TRUE(D(1) == 1 && D(2) == 0 && !written(3));

    // Function 1 with three background terms: D3 = 1, D4 = X, D5 = X^2; without any, D3 = 1 still.
    setK({0.5L});
    setP({2, 0.4L, 1, 1, 1});
    setX({1.5L});
    setUpCounts(3);
    EXPECT_EQ(derivatives(1), u"");
    EXPECT_TRUE(D(3) == 1 && D(4) == 1.5L && D(5) == 2.25L && !written(6));
    setUpCounts(0);
    EXPECT_EQ(derivatives(1), u"");
    EXPECT_TRUE(written(1) && written(2) && D(3) == 1 && !written(4));
}

// The Lorentzian's height entry: only on the right half of the peak and for a positive width.
TEST_F(Group1DerivativesTest, LorentzianHeightOnlyRightOfThePeak) {
    setUpCounts(-1);
    const struct {
        LD x, p3;
        bool writes;
    } cases[] = {{2, 1, false}, {1.5L, 1, false}, {2.5L, 1, true}, {2.5L, -1, false}, {2.5L, 0, false}};
    for (const auto& c : cases) {
        setP({3, 2, c.p3});
        setX({c.x});
        EXPECT_EQ(derivatives(6), u"");
        EXPECT_EQ(written(1), c.writes) << static_cast<double>(c.x) << " " << static_cast<double>(c.p3);
        if (c.writes) {
            const LD want = c.p3 * c.p3 / (4 * (c.x - 2) * (c.x - 2) + c.p3 * c.p3);
            EXPECT_TRUE(nearLD(D(1), want, 1e-18L));
        }
        EXPECT_TRUE(D(4) == 1 && !written(2) && !written(3) && !written(5));
    }
}

// A NaN reaching a guard is the invalid-operation fault; entries written before it stay written.
TEST_F(Group1DerivativesTest, NaNAtAGuardFaultsAfterTheEarlierEntries) {
    setUpCounts(0);
    setP({1, 2, 3});
    setX({std::numeric_limits<LD>::quiet_NaN()});
    EXPECT_EQ(derivatives(14), u"Invalid floating point operation");
    EXPECT_TRUE(D(1) == 1 && std::isnan(D(2)) && !written(3));
}

// An overflow in D2 of function 1 is found before D2 is written: D1 stays written, D2 and D3 (written by the
// evaluation's first pass, which tests the flags only when it ends) keep the caller's values; P and the
// record's flags are as before the call.
TEST_F(Group1DerivativesTest, OverflowInAnEntryLeavesItAndTheLaterOnesUnwritten) {
    setUpCounts(1);
    setK({1});
    setP({1e4930L, 0, 3});
    setX({1000});
    EXPECT_EQ(derivatives(1), u"Floating point overflow");
    EXPECT_TRUE(D(1) == 1 && !written(2) && !written(3));
    EXPECT_TRUE(p_[0] == 1e4930L && p_[1] == 0 && p_[2] == 3);
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
}

// Every entry a function writes, for several set-ups at random points (fixed seed), agrees with a
// Richardson-extrapolated central difference of the model through kxl_FTN: relative 1e-9, absolute 1e-9
// near 0. The set-ups keep to the domains where the formulas are the derivatives (P1 > 0 for 7, P2 > 0 for
// 18 and 19, away from the guards).
struct PropertyCase {
    int32_t n;
    int32_t fvs1, fvs2, nterms;
    std::initializer_list<LD> k;
    int nparams;
    std::set<int> leftAlone;  // parameters whose entries the module must not write
    std::set<int> beyond;     // entries past the parameters that the module writes all the same
    LD pLo, pHi, xLo, xHi;    // ranges of the random parameters and X
};

class Group1DerivativeProperty : public Group1Test {
protected:
    LD model(int32_t n) {
        kxl_ext y = 0;
        EXPECT_EQ(ftn_(n, fvs_, x_, k_, p_, &y), KXL_S_OK);
        EXPECT_EQ(g_vars.LibError, 0) << n << ": " << narrow(text(g_vars.LibErrorMsg));
        return y;
    }
    // dY/dP(j) by central differences with steps h and h/2 and h/4, extrapolated twice.
    LD numeric(int32_t n, int j) {
        const LD p = p_[j - 1];
        const LD h = 1e-3L * std::max<LD>(std::fabs(p), 1);
        const auto central = [&](LD step) {
            p_[j - 1] = p + step;
            const LD up = model(n);
            p_[j - 1] = p - step;
            const LD down = model(n);
            p_[j - 1] = p;
            return (up - down) / (2 * step);
        };
        const LD d1 = central(h), d2 = central(h / 2), d4 = central(h / 4);
        const LD r1 = (4 * d2 - d1) / 3, r2 = (4 * d4 - d2) / 3;
        return (16 * r2 - r1) / 15;
    }
};

TEST_F(Group1DerivativeProperty, WrittenEntriesAreThePartialDerivatives) {
    const PropertyCase cases[] = {
        {1, 0, 0, 2, {0.7L}, 2, {}, {3}, 0.2L, 2, 0.1L, 3},
        {1, 3, 0, 5, {0.7L}, 5, {}, {}, 0.2L, 2, 0.1L, 3},
        {2, 2, 0, 5, {1, 0.6L}, 5, {}, {}, 0.2L, 2, 0.1L, 3},
        {3, 0, 0, 1, {}, 1, {}, {}, 0.2L, 2, 0.1L, 3},
        {4, 1, 0, 3, {}, 3, {}, {}, 0.2L, 2, 0.1L, 3},
        {4, 3, 0, 7, {}, 7, {2, 4, 6}, {}, 0.2L, 2, 0.1L, 3},
        {5, -1, 0, 3, {}, 3, {2, 3}, {4}, 0.5L, 2, 0.1L, 3},
        {5, 2, 0, 6, {}, 6, {2, 3}, {}, 0.5L, 2, 0.1L, 3},
        {6, 1, 0, 5, {}, 5, {2, 3}, {}, 0.5L, 2, 2.1L, 4},  // X > P2: D1 written
        {6, 1, 0, 5, {}, 5, {1, 2, 3}, {}, 2.1L, 3, 0.1L, 2},  // X < P2: D1 left
        {7, 2, 0, 5, {}, 5, {1}, {}, 0.5L, 3, 0.2L, 5},
        {8, 0, 3, 3, {}, 3, {}, {}, -2, 2, -3, 3},
        {8, 1, 2, 3, {}, 3, {}, {}, -2, 2, -3, 3},
        {9, 0, 0, 2, {}, 2, {2}, {}, 0.2L, 2, 0.1L, 3},
        {9, 1, 0, 3, {}, 3, {2}, {}, 0.2L, 2, -3, -0.1L},
        {10, 2, 2, 5, {}, 5, {}, {}, 0.2L, 2, 0.1L, 3},
        {11, -2, 2, 5, {}, 5, {}, {}, -2, 2, 0.5L, 3},
        {12, 0, 0, 3, {0, 1.5L, 2}, 3, {1, 2, 3}, {}, -2, 2, 0.5L, 3},
        {13, 0, 0, 2, {}, 2, {}, {}, -2, 2, -3, 3},
        {14, 0, 0, 3, {}, 3, {}, {}, -2, 2, 0.5L, 3},
        {15, 0, 0, 3, {}, 3, {}, {}, -2, 2, -3, -0.5L},
        {16, 1, 0, 4, {}, 4, {2}, {}, 0.2L, 2, -2, 2},
        {17, 0, 0, 3, {}, 3, {2}, {}, 0.2L, 2, -2, 2},
        {18, 1, 0, 4, {}, 4, {2}, {}, 0.5L, 3, 0.2L, 4},
        {19, 2, 0, 5, {}, 5, {2}, {}, 0.5L, 3, 0.2L, 4},
        {20, 0, 0, 2, {1, 2}, 2, {}, {}, -0.5L, 0.5L, 0.1L, 2},
    };
    std::mt19937 rng(20240611);
    for (const PropertyCase& c : cases) {
        std::uniform_real_distribution<double> pd(static_cast<double>(c.pLo), static_cast<double>(c.pHi));
        std::uniform_real_distribution<double> xd(static_cast<double>(c.xLo), static_cast<double>(c.xHi));
        setUpCounts(c.fvs1, c.fvs2);
        setK(c.k);
        g_vars.NTerms = c.nterms;
        for (int point = 0; point < 8; ++point) {
            for (kxl_ext& p : p_) p = 0;
            for (int j = 0; j < c.nparams; ++j) p_[j] = pd(rng);
            for (int j = 0; j < 3; ++j) x_[j] = xd(rng);
            ASSERT_EQ(derivatives(c.n), u"") << c.n;
            for (int j = 1; j <= c.nparams; ++j) {
                if (c.leftAlone.count(j)) {
                    EXPECT_FALSE(written(j)) << "function " << c.n << " wrote D" << j;
                    continue;
                }
                ASSERT_TRUE(written(j)) << "function " << c.n << " left D" << j;
                const LD want = numeric(c.n, j);
                const LD tol = 1e-9L * std::max<LD>(std::fabs(want), 1);
                EXPECT_TRUE(nearLD(D(j), want, tol)) << "function " << c.n << " (FVS " << c.fvs1 << ", " << c.fvs2
                                             << "), D" << j << " at X = " << static_cast<double>(x_[0]);
            }
            for (int j = c.nparams + 1; j <= KXL_NVALS; ++j)
                ASSERT_EQ(written(j), c.beyond.count(j) == 1) << "function " << c.n << ", D" << j;
        }
    }
}

}  // namespace
}  // namespace grp1test
