// The analytical partial derivatives of the functions 21 to 40 through kxl_AnalyticalDerivatives: the
// entries left to the caller, and every written entry of 21 to 23 against central differences of the model
// at random points, X = 0 and background constants included.
#include <cmath>
#include <random>

#include "Group2Host.h"

namespace grp2test {
namespace {

using LD = long double;
using Group2DerivativesTest = Group2Test;

TEST_F(Group2DerivativesTest, EntriesTheFunctionDoesNotKnowKeepTheCallersValues) {
    setUpCounts(0, 0);
    setP({0.3L, -0.1L, 1.5L, 2});
    setX({1.7L});
    EXPECT_EQ(derivatives(21), u"");
    EXPECT_TRUE(written(1) && written(2));
    for (int k = 3; k <= KXL_NVALS; ++k) EXPECT_FALSE(written(k)) << "21: D" << k;

    // Without the phase the background starts at D3; nothing past the last background term.
    setUpCounts(0, 2);
    setP({2, 1.3L, 0.5L, 0.25L});
    EXPECT_EQ(derivatives(22), u"");
    EXPECT_TRUE(written(1) && written(2) && D(3) == 1 && D(4) == 1.7L && !written(5));
    // The derivatives take P as given: a negative amplitude is not made positive here.
    setUpCounts(1, 0);
    setP({-2, 1.3L, 9});
    EXPECT_EQ(derivatives(23), u"");
    EXPECT_TRUE(nearLD(D(3), 2 * std::sin(1.7L * 1.3L + 9), 1e-17L) && !written(4));
    EXPECT_EQ(p_[0], -2);
    EXPECT_EQ(p_[2], 9);

    setK({1, 2});
    g_vars.NTerms = 2;
    for (int32_t n = 24; n <= 40; ++n) {
        setUpCounts(1, 1);
        setP({1, 1, 1, 1});
        setX({1, 2});
        EXPECT_EQ(derivatives(n), u"");
        for (int k = 1; k <= KXL_NVALS; ++k) ASSERT_FALSE(written(k)) << n << ": D" << k;
    }
}

// dY/dP(k) by central differences of kxl_FTN, extrapolated once (Richardson).
class Group2Differences : public Group2Test {
protected:
    LD numeric(int32_t fn, int k) {
        const LD p = p_[k - 1];
        const LD h = 1e-4L * std::fmax(1, std::fabs(p));
        const auto central = [&](LD step) {
            p_[k - 1] = p + step;
            const LD up = eval(fn);
            p_[k - 1] = p - step;
            const LD down = eval(fn);
            p_[k - 1] = p;
            return (up - down) / (2 * step);
        };
        const LD d1 = central(h);
        const LD d2 = central(h / 2);
        return d2 + (d2 - d1) / 3;
    }
};

TEST_F(Group2Differences, WrittenEntriesAgreeWithTheModel) {
    std::mt19937 gen(20240611);
    std::uniform_real_distribution<double> u(-1, 1);
    struct Shape {
        int32_t fn, fvs1, fvs2, nterms;
    };
    const Shape shapes[] = {{21, 0, 0, 4}, {22, 0, 0, 2}, {22, 1, 1, 4}, {22, 0, 3, 5}, {22, 1, 3, 6},
                            {23, 0, 2, 4}, {23, 1, 0, 3}, {23, 1, 2, 5}, {23, 1, 3, 6}};
    for (const Shape& s : shapes) {
        for (int trial = 0; trial < 6; ++trial) {
            // X = 0 in the first trial of every shape; amplitudes positive and phases inside (-pi, pi), so
            // the evaluation's normalisation leaves the point alone.
            const LD x = trial == 0 ? 0 : (s.fn == 21 ? 0.5L + 0.4L * (1 + u(gen)) : 2 * u(gen));
            setUpCounts(s.fvs1, s.fvs2);
            setX({x});
            if (s.fn == 21)
                setP({0.5L * u(gen), 0.5L * u(gen), 1 + 0.5L * u(gen), 2 + 0.5L * u(gen)});
            else
                setP({1.5L + u(gen), 1 + u(gen), 2 * u(gen), u(gen), u(gen), u(gen)});
            g_vars.NTerms = s.nterms;
            ASSERT_EQ(derivatives(s.fn), u"");
            const int known = s.fn == 21 ? 2 : s.nterms;
            for (int k = 1; k <= known; ++k) {
                ASSERT_TRUE(written(k)) << s.fn << " D" << k;
                const LD analytic = D(k);
                EXPECT_TRUE(nearLD(analytic, numeric(s.fn, k), 1e-9L * std::fmax(1, std::fabs(analytic))))
                    << s.fn << " FVS " << s.fvs1 << "," << s.fvs2 << " D" << k << " at X = "
                    << static_cast<double>(x);
            }
            EXPECT_FALSE(written(known + 1));
        }
    }
}

}  // namespace
}  // namespace grp2test
