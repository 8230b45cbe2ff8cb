// The automatic initial estimates of the functions 21 to 30 through the program's wrapper and the module's
// export: the figures of the rules, the angles of 22 and 23 fitted against X1, the short tail of 25, the
// branches of 27 to 30, the faults, a failed vector creation, and the work vectors, which never outlive an
// estimate.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Group1Program.h"
#include "fitting/HostTable.h"

namespace grp1program {
namespace {

using kx::GlobalVars;
using LD = long double;

constexpr LD NaN = std::numeric_limits<LD>::quiet_NaN();

::testing::AssertionResult Rel(LD got, LD want, LD tol) {
    if (std::fabs(got - want) <= tol * std::fmax(std::fabs(want), 1e-300L)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << static_cast<double>(got) << ", want "
                                         << static_cast<double>(want);
}

// Least-squares line of y on x over the indices first..last (0-based).
struct Line {
    LD intercept, slope;
};
Line lineFit(const std::vector<LD>& x, const std::vector<LD>& y, std::size_t first, std::size_t last) {
    LD sx = 0, sy = 0, sxx = 0, sxy = 0;
    const LD n = static_cast<LD>(last - first + 1);
    for (std::size_t i = first; i <= last; ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const LD slope = (sxy - sx * sy / n) / (sxx - sx * sx / n);
    return {(sy - slope * sx) / n, slope};
}

class Group2EstimatesTest : public EstimatesProgramTest {
protected:
    // kxl_AutoEstimates with FVS(1), FVS(2) and no constants; the first line of the module's error, empty
    // without one.
    std::string estimate(int32_t FtnNum, int32_t fvs1, int32_t fvs2, int32_t NTerms) {
        GlobalVars.FVS[0] = fvs1;
        GlobalVars.FVS[1] = fvs2;
        return autoEstimates(FtnNum, NTerms, 0);
    }
    // Points with X1, X2 and Y; NC 4.
    static void setData2(const std::vector<LD>& x1, const std::vector<LD>& x2, const std::vector<LD>& y) {
        setData(x1, y);
        GlobalVars.NC = 4;
        for (std::size_t i = 0; i < y.size(); ++i) kx::SetX(static_cast<int32_t>(i + 1), 2, x2[i]);
    }
};

TEST_F(Group2EstimatesTest, BoilingCurveThroughTheEndPoints) {
    setData({1, 2}, {1.5L, 3});
    EXPECT_EQ(estimate(21, 0, 0, 4), "");
    const LD ln4 = std::log(4.0L);
    EXPECT_TRUE(Rel(P(1), 2 * ln4, 1e-18L) && Rel(P(2), 0.5L * ln4, 1e-18L));
    EXPECT_TRUE(P(3) == 1 && P(4) == 2 && untouched(5, 126));

    struct Fault {
        const char* what;
        std::vector<LD> x, y;
    };
    for (const Fault& f : {Fault{"Y_F = 1", {1, 2}, {1, 3}}, Fault{"Y_L = 1", {1, 2}, {3, 1}},
                           Fault{"X_L = X_F", {2, 2}, {1.5L, 3}}}) {
        resetP();
        setData(f.x, f.y);
        EXPECT_EQ(estimate(21, 0, 0, 4), "Division by zero") << f.what;
        EXPECT_TRUE(P(3) == 1 && P(4) == 2 && untouched(1, 2)) << f.what;
    }
}

// The wave estimates: the line under the data, half the residuals' span in the range, then a line of the
// points' angles against X1 (so frequency and phase come from the data, not 1 and 0).
TEST_F(Group2EstimatesTest, WaveFrequencyAndPhaseComeFromTheAnglesAgainstX) {
    std::vector<LD> x, y;
    for (int i = 0; i < 12; ++i) {
        x.push_back(0.25L * i);
        y.push_back(2 * std::sin(0.3L * x.back() + 0.2L) + 1 + 0.1L * x.back());
    }
    struct Shape {
        int32_t fn, fvs1, fvs2;
    };
    for (const Shape s : {Shape{22, 1, 2}, Shape{22, 0, 2}, Shape{22, 1, 3}, Shape{23, 1, 1}, Shape{23, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << s.fn << " FVS " << s.fvs1 << "," << s.fvs2);
        resetP();
        setData(x, y);
        GlobalVars.FirstPt = 2;
        GlobalVars.LastPt = 11;
        ASSERT_EQ(estimate(s.fn, s.fvs1, s.fvs2, 2 + s.fvs1 + s.fvs2), "");
        const Line bg = lineFit(x, y, 1, 10);
        std::vector<LD> r;
        for (std::size_t i = 0; i < x.size(); ++i) r.push_back(y[i] - (bg.intercept + bg.slope * x[i]));
        LD lo = r[1], hi = r[1];
        for (std::size_t i = 1; i <= 10; ++i) lo = std::fmin(lo, r[i]), hi = std::fmax(hi, r[i]);
        const LD p1 = 0.5L * (hi - lo);
        std::vector<LD> theta;
        for (LD ri : r) {
            LD q = ri / p1;
            if (std::fabs(q) > 1) q = q > 0 ? 1 : -1;
            theta.push_back(s.fn == 22 ? std::asin(q) : std::acos(q));
        }
        const Line angles = lineFit(x, theta, 1, 10);
        EXPECT_TRUE(Rel(P(1), p1, 1e-15L));
        EXPECT_TRUE(Rel(P(2), angles.slope, 1e-12L));
        EXPECT_GT(std::fabs(P(2) - 1), 0.1L);
        const int b = s.fvs1 + 3;  // the first background coefficient
        if (s.fvs2 > 0) {
            EXPECT_TRUE(Rel(P(b), bg.intercept, 1e-15L));
        }
        if (s.fvs1 == 1 || s.fvs2 == 0) {
            EXPECT_TRUE(Rel(P(3), angles.intercept, 1e-12L));  // without the phase the constant takes P3
        }
        if (s.fvs2 > 1) {
            EXPECT_TRUE(Rel(P(b + 1), bg.slope, 1e-14L));
        }
        if (s.fvs2 > 2) {
            EXPECT_EQ(P(b + 2), 0);
        }
        EXPECT_TRUE(untouched(std::max(4, s.fvs1 + 3 + s.fvs2), 126));
    }
}

// Residuals about the line span -2 to 2 in the range; a residual of 3 outside it is held to an angle of pi/2
// instead of faulting, while a NaN outside the range still faults (every point is converted).
TEST_F(Group2EstimatesTest, ResidualsOutsideTheRangeAreClampedToo) {
    const std::vector<LD> x = {1, 2, 3, 4, 5, 6};
    std::vector<LD> y;
    const LD r[] = {2, -2, -2, 2, 0, 3};
    for (std::size_t i = 0; i < x.size(); ++i) y.push_back(1 + 0.5L * x[i] + r[i]);
    setData(x, y);
    GlobalVars.LastPt = 5;
    EXPECT_EQ(estimate(22, 0, 2, 4), "");
    EXPECT_EQ(P(1), 2);
    EXPECT_TRUE(std::fabs(P(2)) < 1e-18L);
    EXPECT_EQ(P(3), 1);  // the background constant replaces the phase's intercept
    EXPECT_EQ(P(4), 0.5L);

    y[5] = NaN;
    resetP();
    setData(x, y);
    GlobalVars.LastPt = 5;
    EXPECT_EQ(estimate(22, 0, 2, 4), "Invalid floating point operation");
    EXPECT_EQ(P(1), 2);
    EXPECT_TRUE(untouched(2, 126));

    // All residuals equal: the amplitude is 0 and the angles divide by it.
    resetP();
    setData(x, {3, 3, 3, 3, 3, 3});
    EXPECT_EQ(estimate(23, 1, 1, 4), "Invalid floating point operation");
    EXPECT_EQ(P(1), 0);
    EXPECT_TRUE(untouched(2, 126));
}

TEST_F(Group2EstimatesTest, ExponentialSums) {
    const std::vector<LD> x = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<LD> y = {1, 1.8L, 2.5L, 3.1L, 3.5L, 3.8L, 4.2L, 4.3L};
    setData(x, y);
    EXPECT_EQ(estimate(25, 3, 0, 7), "");
    const LD p1 = lineFit(x, y, 2, 7).slope;
    EXPECT_TRUE(Rel(P(1), p1, 1e-15L));
    const LD p3 = -std::log(std::fabs((P(1) * 8 + 4.3L) - 4.3L - 4.3L)) / 8;
    EXPECT_TRUE(Rel(P(3), p3, 1e-15L));
    EXPECT_TRUE(P(2) == 4.3L / 3 && P(4) == P(2) && P(6) == P(2));
    EXPECT_TRUE(P(5) == 0.5L * P(3) && P(7) == 0.25L * P(3) && untouched(8, 126));

    // With the offset: one exponential, the offset starts at 0.
    resetP();
    EXPECT_EQ(estimate(25, 1, 1, 4), "");
    EXPECT_TRUE(P(2) == 4.3L && P(4) == 0 && untouched(5, 126));

    // A range ending at point 3 fits the line over points 1 to 3.
    resetP();
    GlobalVars.LastPt = 3;
    EXPECT_EQ(estimate(25, 1, 0, 3), "");
    EXPECT_TRUE(Rel(P(1), lineFit(x, y, 0, 2).slope, 1e-15L));
    EXPECT_EQ(P(2), 2.5L);

    resetP();
    GlobalVars.LastPt = 8;
    EXPECT_EQ(estimate(26, 2, 1, 5), "");
    EXPECT_TRUE(P(1) == 4.3L / 2 && P(3) == P(1));
    EXPECT_TRUE(Rel(P(2), -std::log(4.3L) / 8, 1e-18L));
    EXPECT_TRUE(P(4) == 0.5L * P(2) && P(5) == 0 && untouched(6, 126));

    struct Fault {
        const char* what;
        int32_t fn;
        std::vector<LD> x, y;
        int written;
    };
    for (const Fault& f : {Fault{"26 Y_L = 0", 26, {1, 2}, {1, 0}, 1}, Fault{"26 X_L = 0", 26, {1, 0}, {1, 2}, 1},
                           Fault{"25 X_L = 0", 25, {1, 0}, {1, 2}, 2}}) {
        resetP();
        setData(f.x, f.y);
        EXPECT_EQ(estimate(f.fn, 1, 0, 3), "Division by zero") << f.what;
        EXPECT_TRUE(untouched(f.written + 1, 126)) << f.what;
    }
}

// A vector that cannot be created is "Out of memory"; P stays as it was and nothing is left registered.
TEST_F(Group2EstimatesTest, FailedVectorCreationIsOutOfMemory) {
    setData({1, 2, 3, 4, 5, 6}, {1, 3, 2, 5, 4, 6});
    for (int32_t fn : {22, 23, 25}) {
        kx::FailNextHostVectorCreation();
        EXPECT_EQ(estimate(fn, 1, 1, 4), "Out of memory") << fn;
        EXPECT_TRUE(untouched(1, 126)) << fn;
    }
}

// 27 to 30: the lowest point of the X2 = 0 branch, the highest of the other, P3 and P4 read whatever they
// hold.
TEST_F(Group2EstimatesTest, BranchesOfTheUnnamedFunctions) {
    const std::vector<LD> x1 = {1, 2, 3, 4, 5, 6}, x2 = {0, 0, 0, 1, 1, 1}, y = {5, 3, 3, 7, 9, 8};
    struct Case {
        int32_t fn;
        LD p1, p2, p3, p4;
    };
    const Case cases[] = {
        {27, 3, std::fabs(5 * 3 / 9.0L - 5), 6, 5},
        {28, 2, std::fabs(5 * 2 / 9.0L - kUntouched), 5, kUntouched},
        {29, 3, std::fabs(5 * 3 / 9.0L - kUntouched), 6, kUntouched},
        {30, std::fabs(3 - kUntouched), std::fabs(5 * (3 - kUntouched) / 9 - kUntouched), kUntouched, kUntouched},
    };
    for (const Case& c : cases) {
        resetP();
        setData2(x1, x2, y);
        EXPECT_EQ(estimate(c.fn, 0, 0, 4), "") << c.fn;
        EXPECT_TRUE(Rel(P(1), c.p1, 1e-18L) && Rel(P(2), c.p2, 1e-18L)) << c.fn;
        EXPECT_TRUE(P(3) == c.p3 && P(4) == c.p4 && untouched(5, 126)) << c.fn;
    }
    // Without a point of branch 0: m0 = 0 and the lowest Y decides.
    resetP();
    setData2({1, 2, 3}, {1, 1, 1}, {5, 3, 7});
    EXPECT_EQ(estimate(27, 0, 0, 4), "");
    EXPECT_TRUE(P(3) == 3.5L && P(4) == 3 && P(1) == 3.5L && Rel(P(2), std::fabs(2 * 3.5L / 3 - 3), 1e-18L));

    for (const auto& [x2n, yn] : {std::pair<LD, LD>{NaN, 1}, std::pair<LD, LD>{1, NaN}}) {
        resetP();
        setData2({1, 2, 3}, {0, x2n, 1}, {5, yn, 7});
        EXPECT_EQ(estimate(29, 0, 0, 3), "Invalid floating point operation");
        EXPECT_TRUE(untouched(1, 126));
    }
}

// 24 and 31 to 40 estimate nothing and say nothing.
TEST_F(Group2EstimatesTest, NothingForTheMultipleLinearModel) {
    setData({1, 2, 3}, {1, 2, 3});
    ui_.ClearCalls();
    for (int32_t fn : {24, 31, 40}) EXPECT_EQ(estimate(fn, 1, 1, 3), "") << fn;
    EXPECT_TRUE(untouched(1, 126));
    EXPECT_TRUE(ui_.Calls().empty());
}

}  // namespace
}  // namespace grp1program
