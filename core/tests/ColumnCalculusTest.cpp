/*
 * Tests the column integral, the derivative and boxcar smoothing on small columns with answers
 * worked by hand. It also tests the spline helper behind the derivative on raw vectors. The
 * fixture loads A, optionally B, and fills Dest with -777, so a refused or faulting call can be
 * shown to have written nothing. Float faults are caught with FaultOf and compared by kind.
 */
#include "core/ColumnCalculus.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/ColumnOps.h"
#include "core/DynArray.h"
#include "core/FloatError.h"
#include "core/tests/ColumnOpsTestSupport.h"
#include "core/testing/Faults.h"

namespace kx {
namespace {

using testing::ExpectColumn;
using testing::Fault;
using testing::FaultOf;

constexpr int32_t ColA = 1, ColB = 2, Dest = 4;
const Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

class ColumnCalculusTest : public testing::ColumnFixture {
protected:
    void Load(const std::vector<Extended>& a, const std::vector<Extended>& b = {})
    {
        if (!b.empty()) SetColumn(ColB, b);
        SetColumn(ColA, a);
        SetColumn(Dest, std::vector<Extended>(a.size(), -777));
    }
    // Compares against GlobalVars.NPts values of -777, the fill that Load puts in Dest.
    bool Unchanged() { return Column(Dest) == std::vector<Extended>(GlobalVars.NPts, -777); }
};

TEST_F(ColumnCalculusTest, IntegrateAllowsEqualNeighboursButNotADecrease)
{
    Load({1, 1, 1}, {0, 1, 3});
    ASSERT_TRUE(ColOpIntegrate(Dest, ColA, ColB, 0));
    EXPECT_EQ(Column(Dest), (std::vector<Extended>{0, 1, 3}));
    // Equal B values make a trapezoid of zero width, so the sum stays 0.
    Load({2, 4}, {5, 5});
    ASSERT_TRUE(ColOpIntegrate(Dest, ColA, ColB, 0));
    EXPECT_EQ(Column(Dest), (std::vector<Extended>{0, 0}));
    // A single point has no interval, so its integral is 0.
    Load({7}, {3});
    ASSERT_TRUE(ColOpIntegrate(Dest, ColA, ColB, 0));
    EXPECT_EQ(Column(Dest), std::vector<Extended>{0});
    // B falls from 2 to 1, so the call is refused and writes nothing.
    Load({1, 1, 1}, {0, 2, 1});
    EXPECT_FALSE(ColOpIntegrate(Dest, ColA, ColB, 0));
    EXPECT_TRUE(Unchanged());
    // Trapezoids summed: x^2 over 0..3 by unit steps is 0.5, 3, 9.5.
    Load({0, 1, 4, 9}, {0, 1, 2, 3});
    ASSERT_TRUE(ColOpIntegrate(Dest, ColA, ColB, 0));
    EXPECT_EQ(Column(Dest), (std::vector<Extended>{0, 0.5L, 3, 9.5L}));
}

TEST_F(ColumnCalculusTest, IntegrateFaults)
{
    Load({1, 1, 1}, {0, NaN, 1});
    EXPECT_EQ(FaultOf([&] { ColOpIntegrate(Dest, ColA, ColB, 0); }), Fault::InvalidOp);
    // Each trapezoid is about 1e4000 times 1e1000, beyond the Extended range.
    Load({1e4000L, 1e4000L, 1e4000L}, {0, 1e1000L, 2e1000L});
    EXPECT_EQ(FaultOf([&] { ColOpIntegrate(Dest, ColA, ColB, 0); }), Fault::Overflow);
    EXPECT_TRUE(Unchanged());
}

TEST_F(ColumnCalculusTest, DerivativeOfALineAndTheLastSecant)
{
    Load({1, 3, 7, 8}, {0, 1, 3, 3.5L});  // A = 2B + 1
    ASSERT_TRUE(ColOpDerivative(Dest, ColA, ColB, 0));
    ExpectColumn(Column(Dest), {2, 2, 2, 2}, 16);
    // With two points the slope is (9 - 5) / (3 - 1) = 2 at both.
    Load({5, 9}, {1, 3});
    ASSERT_TRUE(ColOpDerivative(Dest, ColA, ColB, 0));
    EXPECT_EQ(Column(Dest), (std::vector<Extended>{2, 2}));
    // B^2 at 0..3: the natural spline's second derivatives are 0, 2.4, 2.4, 0, its slopes at the left ends
    // 0.6, 1.8, 4.2, and the last point takes the secant slope 5 (the spline's end slope would be 5.4).
    Load({0, 1, 4, 9}, {0, 1, 2, 3});
    ASSERT_TRUE(ColOpDerivative(Dest, ColA, ColB, 0));
    ExpectColumn(Column(Dest), {0.6L, 1.8L, 4.2L, 5}, 16);
}

TEST_F(ColumnCalculusTest, DerivativeRefusals)
{
    // A repeated B value and a falling B value are both refused.
    for (const auto& b : {std::vector<Extended>{0, 1, 1}, std::vector<Extended>{0, 2, 1}}) {
        Load({1, 2, 3}, b);
        EXPECT_FALSE(ColOpDerivative(Dest, ColA, ColB, 0));
        EXPECT_TRUE(Unchanged());
    }
    Load({4}, {1});
    EXPECT_FALSE(ColOpDerivative(Dest, ColA, ColB, 0));
    EXPECT_TRUE(Unchanged());
    Load({1, 2, 3}, {0, NaN, 1});
    EXPECT_EQ(FaultOf([&] { ColOpDerivative(Dest, ColA, ColB, 0); }), Fault::InvalidOp);
    // The first slope is 1e4900 / 1e-100, about 1e5000, which is beyond the Extended range.
    Load({0, 1e4900L, 0}, {0, 1e-100L, 1});
    EXPECT_EQ(FaultOf([&] { ColOpDerivative(Dest, ColA, ColB, 0); }), Fault::Overflow);
    EXPECT_TRUE(Unchanged());
}

TEST_F(ColumnCalculusTest, SplineDerivativesOnVectors)
{
    // The vectors are indexed from 1, so indexes 1 to 4 hold x = 0..3 and y = x^2.
    TDynamic2DArray *x = nullptr, *y = nullptr, *d = nullptr, *y2 = nullptr;
    for (auto* v : {&x, &y, &d, &y2}) ASSERT_TRUE(VecCreate(*v, 4));
    for (int i = 1; i <= 4; ++i) {
        VecSet(x, i, i - 1);
        VecSet(y, i, (i - 1) * (i - 1));
    }
    SplineDerivatives(4, x, y, d, y2);
    EXPECT_TRUE(testing::Close(VecGet(y2, 2), 2.4L, 16));
    EXPECT_TRUE(testing::Close(VecGet(y2, 3), 2.4L, 16));
    EXPECT_EQ(VecGet(y2, 4), 0);
    // The last point takes the secant (9 - 4) / (3 - 2) = 5, not the spline's end slope.
    EXPECT_EQ(VecGet(d, 4), 5);
    for (auto* v : {&x, &y, &d, &y2}) VecFree(*v);
}

TEST_F(ColumnCalculusTest, BoxcarWindows)
{
    struct Row {
        std::vector<Extended> a;
        Extended c;
        std::vector<Extended> want;
    };
    // With C = 3 the windows hold three points, and a point near an end uses the nearest full
    // window: point 1 takes the mean of 1, 2 and 3 (2), point 5 that of 3, 4 and 5 (4). With C =
    // 4, point 3 takes 1..4 (2.5) and point 4 takes 2..5 (3.5).
    const Row rows[] = {
        {{1, 2, 3, 4, 5}, 3, {2, 2, 3, 4, 4}},
        {{1, 2, 3, 4, 5, 6}, 4, {2.5L, 2.5L, 2.5L, 3.5L, 4.5L, 4.5L}},
        {{1, 2, 3, 4, 5, 6}, 2.5L, {1.5L, 1.5L, 2.5L, 3.5L, 4.5L, 5.5L}},  // ties to even: W = 2
        {{1, 2, 3, 4}, 4, {2.5L, 2.5L, 2.5L, 2.5L}},
        {{1, 2, 3, 4}, 1.2L, {1, 2, 3, 4}},
    };
    for (const Row& r : rows) {
        Load(r.a);
        ASSERT_TRUE(ColOpSmoothBoxcar(Dest, ColA, 0, r.c));
        EXPECT_EQ(Column(Dest), r.want);
    }
    // Each of these values of C is refused and leaves Dest as it was.
    for (Extended c : {1.0L, 4.5L, 0.0L}) {
        Load({1, 2, 3, 4});
        EXPECT_FALSE(ColOpSmoothBoxcar(Dest, ColA, 0, c));
        EXPECT_TRUE(Unchanged());
    }
}

TEST_F(ColumnCalculusTest, BoxcarSumsEachWindowAfresh)
{
    // A running sum would carry the rounding of 1e20 + 1 - 1e20 into later windows.
    const std::vector<Extended> a = {1e20L, 1, 1, 1, 1, 1};
    Load(a);
    ASSERT_TRUE(ColOpSmoothBoxcar(Dest, ColA, 0, 3));
    const auto got = Column(Dest);
    // From index 3 on, the windows hold only ones; the last index uses the window 3..5, like the
    // one before it.
    for (int i = 3; i < 6; ++i) {
        const int lo = i == 5 ? 3 : i - 1;
        Extended s = 0;
        for (int k = lo; k < lo + 3; ++k) s += a[k];
        EXPECT_EQ(got[i], s / 3) << i;
    }
    EXPECT_EQ(got[5], 1);
    Load({1, ExtMaxExtended, ExtMaxExtended, 1});
    // A window of two holds both maximal values, and their sum overflows.
    EXPECT_EQ(FaultOf([&] { ColOpSmoothBoxcar(Dest, ColA, 0, 2); }), Fault::Overflow);
    EXPECT_TRUE(Unchanged());
}

}  // namespace
}  // namespace kx
