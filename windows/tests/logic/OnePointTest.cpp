/*
 * Checks the one-point view. It copies the constants, the parameters and one data point's
 * independent variables out of GlobalVars into TOnePointValues, lays them out as grid rows and
 * clipboard text, and evaluates the function on those copies. The fixture holds six points, with
 * column 1 at ten times the point number and column 2 at a hundred times.
 */
#include <gtest/gtest.h>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/WideText.h"
#include "windows/logic/OnePoint.h"
#include "windows/tests/FakeFtnServices.h"

namespace kx {
namespace {

class OnePointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupAnalysisState();
        kxl_global_vars& g = GlobalVars;
        g.NC = 4, g.NPts = 6, g.FtnNum = 3, g.FVS[0] = 9;
        for (int32_t pt = 1; pt <= 6; ++pt) SetX(pt, 1, pt * 10), SetX(pt, 2, pt * 100);
        SetColName(1, "time"), SetColName(2, "dose");
        g.NKonsts = 2, g.NTerms = 3, g.NIV = 1;
        g.K[0] = 1, g.K[1] = 2.5L, g.P[0] = 3, g.P[1] = 4, g.P[2] = 0.125L;
        SetWstr(g.KNames[0], "ka"), SetWstr(g.KNames[1], "kb");
        SetWstr(g.PNames[0], "A"), SetWstr(g.PNames[1], "B"), SetWstr(g.PNames[2], "C");
    }
    void TearDown() override { ShutdownAnalysisState(); }
};

TEST_F(OnePointTest, RowsAndClipboardTextOfTwoConstantsThreeParametersAndOneVariable)
{
    GlobalVars.FirstPt = 5;
    TOnePointValues v = LoadOnePointValues();
    // Row 0 is the heading, rows 1 and 2 the constants, rows 3 to 5 the parameters and row 6 the
    // single variable. That gives 7 rows, and null for rows 0 and 7.
    EXPECT_EQ(OnePointRowCount(), 7);
    // FirstPt 5 picks point 5, so X is 5 times 10, which is 50.
    EXPECT_EQ(OnePointClipboardText("Hill", "", v),
              " Function:\tHill\r\n Result:\t\r\nItem\tName\tValue\r\nK1\tka\t1\r\nK2\tkb\t2.5\r\n"
              "P1\tA\t3\r\nP2\tB\t4\r\nP3\tC\t0.125\r\nX\ttime\t50");
    EXPECT_EQ(OnePointValue(v, 6), &v.X[0]);
    EXPECT_EQ(OnePointValue(v, 3), &v.P[0]);
    EXPECT_EQ(OnePointValue(v, 2), &v.K[1]);
    EXPECT_EQ(OnePointValue(v, 0), nullptr);
    EXPECT_EQ(OnePointValue(v, 7), nullptr);

    GlobalVars.NIV = 2;
    v = LoadOnePointValues();
    // With two variables, row 7 is X2, read from column 2 of point 5, which is 500.
    EXPECT_EQ(OnePointCellText(v, 0, 6) + OnePointCellText(v, 1, 6) + OnePointCellText(v, 0, 7) +
                  OnePointCellText(v, 1, 7) + OnePointCellText(v, 2, 7),
              "X1timeX2dose500");
}

// FirstPt 0 (its built-in value) or beyond the data reads a point that exists.
TEST_F(OnePointTest, TheDataPointIsTakenIntoTheData)
{
    for (const auto& [first, npts, want] : {std::tuple{0, 6, 1}, std::tuple{9, 6, 6}, std::tuple{3, 6, 3},
                                            std::tuple{4, 0, 1}, std::tuple{-2, 0, 1}})
        EXPECT_EQ(OnePointDataPt(first, npts), want) << first << "/" << npts;
    // FirstPt 40 lands on the last point, 6, whose column 1 holds 60.
    GlobalVars.FirstPt = 40;
    EXPECT_EQ(LoadOnePointValues().X[0], 60);
}

TEST_F(OnePointTest, EvaluationUsesTheCopiesAndTheProgramsFunction)
{
    testing::FakeFtnServices fake;
    fake.Eval = [](TExtValues X, TExtValues K, TVarExtValues P) {
        const Extended y = X[0] + K[1] + P[2];
        P[2] = 1000;  // a library may write to its parameters
        return y;
    };
    GlobalVars.FirstPt = 2;
    TOnePointValues v = LoadOnePointValues();
    v.K[1] = 0.5L;
    // FirstPt 2 gives an X of 20. With the copy's K[1] of 0.5 and P[2] of 0.125, the sum is
    // 20.625.
    EXPECT_EQ(EvalOnePoint(v, fake), 20.625L);
    // The copy's parameters survive the function's write, and the global constant is untouched by
    // the edit to the copy.
    EXPECT_EQ(v.P[2], 0.125L);
    EXPECT_EQ(GlobalVars.K[1], 2.5L);
}

}  // namespace
}  // namespace kx
