// The automatic initial estimates of the functions 1 to 20 through the program's wrapper and the module's
// export: the figures of the rules, the set-ups without a rule, the faults (the parameters written before a
// fault stay, none after it) and the work vectors, which never outlive an estimate.
#include <cmath>
#include <limits>

#include "Group1Program.h"

namespace grp1program {
namespace {

using kx::GlobalVars;
using LD = long double;

constexpr LD NaN = std::numeric_limits<LD>::quiet_NaN();

::testing::AssertionResult Rel(LD got, LD want, LD tol) {
    if (std::fabs(got - want) <= tol * std::fabs(want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << static_cast<double>(got) << ", want "
                                         << static_cast<double>(want);
}

// A figure given to `decimals` places: the value must round to it.
::testing::AssertionResult Rounds(LD got, LD want, int decimals) {
    return Rel(got, want, 0.5L * std::pow(10.0L, -decimals) / std::fabs(want));
}

class Group1EstimatesTest : public EstimatesProgramTest {
protected:
    // kxl_AutoEstimates with FVS(1) and the one constant K1; the module's error text (first line), empty
    // without one.
    std::string estimate(int32_t FtnNum, int32_t fvs1, int32_t NTerms, LD K1 = 1) {
        GlobalVars.FVS[0] = fvs1;
        GlobalVars.K[0] = K1;
        return autoEstimates(FtnNum, NTerms, 1);
    }
    int noEstimateBoxes() const {
        int n = 0;
        for (const auto& c : ui_.CallsOf("Information")) n += c.Text == kx::rscnoautoestimates;
        return n;
    }
};

TEST_F(Group1EstimatesTest, ExponentialLevellingOff) {
    setData({0, 1, 2, 3, 4}, {10 * std::exp(-0.0L) + 1, 10 * std::exp(-1.0L) + 1, 10 * std::exp(-2.0L) + 1,
                              10 * std::exp(-3.0L) + 1, 10 * std::exp(-4.0L) + 1});
    EXPECT_EQ(estimate(1, 2, 5), "");
    EXPECT_TRUE(Rounds(P(1), 9.81684L, 5));
    EXPECT_TRUE(Rounds(P(3), 1.18316L, 5));
    EXPECT_TRUE(Rounds(P(2), 1.06346L, 5));
    EXPECT_TRUE(Rel(P(1), 10 - 10 * std::exp(-4.0L), 1e-15L));
    EXPECT_EQ(P(4), 0);
    EXPECT_EQ(P(5), 0);

    // Function 2 with one exponential: P1 the level, P2 the amplitude, P3 the rate.
    for (kxl_ext& p : GlobalVars.P) p = kUntouched;
    EXPECT_EQ(estimate(2, 1, 3), "");
    EXPECT_TRUE(Rounds(P(1), 1.18316L, 5));
    EXPECT_TRUE(Rounds(P(2), 9.81684L, 5));
    EXPECT_TRUE(Rounds(P(3), 1.06346L, 5));
}

TEST_F(Group1EstimatesTest, RulesAgainstTheirFigures) {
    struct Case {
        const char* what;
        int32_t fn, fvs1, nterms;
        std::vector<LD> x, y;
        std::vector<LD> p;  // P(1), P(2), ...
        LD tol;
        int32_t fvs2 = 0;
    };
    const Case cases[] = {
        {"3", 3, 0, 1, {1, 2, 3, 4, 5}, {0.5L / 1.5L, 1 / 2.0L, 1.5L / 2.5L, 2 / 3.0L, 2.5L / 3.5L}, {0.5L}, 1e-15L},
        {"5 peak", 5, 1, 5, {0, 1, 2, 3, 4, 5, 6}, {0, 2, 6, 10, 6, 2, 0}, {10, 3, 3, 0, 0}, 0},
        {"6 dip", 6, 1, 5, {0, 1, 2, 3, 4, 5, 6}, {0, -2, -6, -10, -6, -2, 0}, {-10, 3, 3, 0, 0}, 0},
        {"7", 7, 0, 3, {0, 1, 2, 3, 4}, {1, 4, 10, 3, 2}, {2, 15, 1}, 0},
        {"8", 8, 1, 3, {1, 2}, {1, 2}, {1, 1, 1}, 0, 2},
        {"10", 10, 0, 3, {1, 2}, {7, 2}, {7, 1, 1}, 0},
        {"11", 11, 0, 4, {1, 2}, {7, 2}, {1, 1, 1, 1}, 0},
        {"14", 14, 0, 3, {1, 2, 3, 4}, {6, 5.75L, 7 + 3 / 9.0L, 9 + 3 / 16.0L}, {1.770833L, 1.854167L, 2.375L},
         0.5e-6L / 1.77L},
        {"15", 15, 0, 3, {1, 2}, {4, 5}, {4, 0, 0}, 0},
        {"16", 16, 0, 5, {-2, -1, 0, 1, 2}, {1, 2, 4, 6, 7}, {3, 1, 4, 1, 1}, 0},
        {"16 left of 0", 16, 0, 5, {-3, -2, -1}, {1, 2, 4}, {-3, 1, 4, 1, 1}, 0},
        {"17", 17, 0, 5, {1, 2, 3}, {2, 3, 5}, {-3, 1, 5, 1, 1}, 0},
        {"18", 18, 0, 5, {1, 2, 3}, {2, 4, 6}, {4, 2, 2, 1, 1}, 0},
        {"19", 19, 0, 5, {1, 2, 3}, {2, 4, 6}, {-4, 2, 6, 1, 1}, 0},
        {"20", 20, 0, 2, {1, 2, 3}, {3, 5, 9}, {2 * std::log(2.0L), 0.5L * std::log(2.0L)}, 1e-15L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (kxl_ext& p : GlobalVars.P) p = kUntouched;
        setData(c.x, c.y);
        GlobalVars.FVS[1] = c.fvs2;
        EXPECT_EQ(estimate(c.fn, c.fvs1, c.nterms), "");
        for (std::size_t k = 0; k < c.p.size(); ++k)
            EXPECT_TRUE(Rel(P(static_cast<int>(k + 1)), c.p[k], c.tol)) << "P" << k + 1;
        EXPECT_TRUE(untouched(static_cast<int>(c.p.size()) + 1, 126));
    }
    EXPECT_EQ(noEstimateBoxes(), 0);
}

TEST_F(Group1EstimatesTest, LineFits) {
    // 9 without the offset: Y = 2 * X^1.5, a line through the logarithms.
    setData({1, 2, 3, 4}, {2, 2 * std::pow(2.0L, 1.5L), 2 * std::pow(3.0L, 1.5L), 16});
    EXPECT_EQ(estimate(9, 0, 2), "");
    EXPECT_TRUE(Rel(P(2), 1.5L, 1e-15L));
    EXPECT_TRUE(Rel(P(1), 2, 1e-15L));
    EXPECT_EQ(P(3), 0);
    // 13: Y = 3 + 2 * sqrt|X|.
    setData({1, 4, 9, 16}, {5, 7, 9, 11});
    EXPECT_EQ(estimate(13, 0, 2), "");
    EXPECT_TRUE(Rel(P(2), 2, 1e-15L));
    EXPECT_TRUE(Rel(P(1), 3, 1e-15L));
}

TEST_F(Group1EstimatesTest, SetUpsWithoutARuleTellTheUser) {
    setData({1, 2, 3}, {4, 5, 6});
    EXPECT_EQ(estimate(2, 2, 5), "");
    EXPECT_EQ(estimate(12, 3, 3), "");
    EXPECT_TRUE(untouched(1, 126));
    EXPECT_EQ(estimate(4, 2, 5), "");
    EXPECT_EQ(P(1), 4);
    EXPECT_EQ(P(5), 6);
    EXPECT_TRUE(untouched(2, 4));
    EXPECT_EQ(noEstimateBoxes(), 3);
    // The box stays away for a linear function; nothing at all for numbers outside the group.
    kx::CurFtnIsLinear = true;
    EXPECT_EQ(estimate(12, 3, 3), "");
    EXPECT_EQ(noEstimateBoxes(), 3);
    kx::CurFtnIsLinear = false;
    ui_.ClearCalls();
    for (kxl_ext& p : GlobalVars.P) p = kUntouched;
    EXPECT_EQ(estimate(0, 0, 3), "");
    EXPECT_EQ(estimate(31, 0, 3), "");
    EXPECT_TRUE(untouched(1, 126));
    EXPECT_TRUE(ui_.Calls().empty());
}

// A fault ends the estimate: the parameters written before it stay, none is written after it.
TEST_F(Group1EstimatesTest, FaultsKeepWhatWasWrittenBefore) {
    struct Case {
        const char* what;
        int32_t fn, fvs1, nterms, first, last;
        std::vector<LD> x, y;
        std::string error;
        int written;  // P(1..written) were set, the rest untouched (except as listed below)
    };
    const Case cases[] = {
        // X(L) = X(M): the slope of the second half divides by zero before anything is stored.
        {"1 equal X", 1, 0, 2, 1, 3, {0, 1, 1}, {3, 2, 1}, "Division by zero", 0},
        // Flat data: P1 = 0 and P3 = 0 are stored, then the rate divides by P1.
        {"1 flat", 1, 0, 2, 1, 3, {0, 1, 2}, {1, 1, 1}, "Division by zero", -1},
        {"3 X(H) = 0", 3, 0, 1, 1, 3, {0, 0, 0}, {0, 0.5L, 1}, "Division by zero", 0},
        // A NaN in the half-height walk of the peak: P1 and P2 stand.
        {"5 NaN", 5, 1, 5, 1, 7, {0, 1, 2, 3, 4, 5, 6}, {0, 2, 6, 10, NaN, 2, 0}, "Invalid floating point operation",
         2},
        {"5 NaN at F", 5, 1, 5, 1, 3, {0, 1, 2}, {NaN, 2, 0}, "Invalid floating point operation", 0},
        {"16 NaN X", 16, 0, 5, 1, 3, {NaN, 1, 2}, {1, 2, 3}, "Invalid floating point operation", 0},
        // Rule 9 with the offset Y(F) = 0: ln 0 after P3 was written.
        {"9 ln 0", 9, 1, 3, 1, 3, {1, 2, 3}, {0, 1, 2}, "Division by zero", -3},
        {"13 past NPts", 13, 0, 2, 1, 4, {1, 2, 3}, {1, 2, 3}, "", 0},
        {"14 LastPt 1", 14, 0, 3, 1, 1, {1, 2, 3}, {1, 2, 3}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (kxl_ext& p : GlobalVars.P) p = kUntouched;
        setData(c.x, c.y);
        GlobalVars.FirstPt = c.first;
        GlobalVars.LastPt = c.last;
        const std::string error = estimate(c.fn, c.fvs1, c.nterms);
        EXPECT_FALSE(error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_EQ(GlobalVars.LibError, 0);
        if (c.written == -1) {  // rule 1: P1 and P3
            EXPECT_EQ(P(1), 0);
            EXPECT_EQ(P(3), 0);
            EXPECT_TRUE(untouched(2, 2) && untouched(4, 126));
        } else if (c.written == -3) {  // rule 9: P3 only
            EXPECT_EQ(P(3), 0);
            EXPECT_TRUE(untouched(1, 2) && untouched(4, 126));
        } else {
            EXPECT_TRUE(untouched(c.written + 1, 126));
            for (int k = 1; k <= c.written; ++k) EXPECT_NE(P(k), kUntouched) << k;
        }
    }
}

}  // namespace
}  // namespace grp1program
