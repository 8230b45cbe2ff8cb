// The fit-table plan, relative deviations, the residual and sensitivity rows and the residual histogram.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/testing/SeparatorScope.h"
#include "fitting/ExportWrappers.h"
#include "fitting/PartialDerivatives.h"
#include "results/calc/FitTables.h"
#include "results/tests/LineModelFixture.h"

namespace kx::testing {
namespace {

// In these cases the limit columns appear only when both the constrained and the outside flag are
// set, the relative column follows relDev, and method 1 of an unconstrained fit names the
// deviation "Abs. Dev." with "RAD /%"; methods 0, 2 and 3 keep "Std. Dev.".
TEST(FitTablePlanTest, ColumnsByConstraintOutsideAndRelDev)
{
    struct Case {
        bool constrained, outside, relDev;
        int32_t method;
        std::vector<std::string> headings;
    };
    const Case cases[] = {
        {true, true, true, 0,
         {"Parameter", "Name", "Value", "Std. Dev.", "RSD /%", "Lower Limit", "Upper Limit"}},
        {true, true, false, 0, {"Parameter", "Name", "Value", "Std. Dev.", "Lower Limit", "Upper Limit"}},
        {true, false, true, 2, {"Parameter", "Name", "Value", "Std. Dev.", "RSD /%"}},
        {false, true, true, 1, {"Parameter", "Name", "Value", "Abs. Dev.", "RAD /%"}},
        {false, false, false, 3, {"Parameter", "Name", "Value", "Std. Dev."}},
    };
    for (const auto& c : cases) {
        // Three parameters and no constants; only the columns are checked here, so the row
        // arguments stay fixed.
        const FitTablePlan plan = PlanFitTable(c.constrained, c.outside, c.relDev, c.method, 3, 0);
        // The streamed flags and method identify which case failed.
        EXPECT_EQ(plan.Headings, c.headings) << c.constrained << c.outside << c.relDev << c.method;
        EXPECT_EQ(plan.ColCount(), static_cast<int32_t>(c.headings.size()));
    }
}

// The rows are one heading row and then one row per parameter; constants add a ConstantHeading row
// and one row per constant, so 1 + 3 + 1 + 2 gives 7.
TEST(FitTablePlanTest, RowsWithAndWithoutConstants)
{
    const FitTablePlan none = PlanFitTable(false, false, true, 0, 3, 0);
    EXPECT_EQ(none.RowCount(), 4);
    EXPECT_EQ(none.RowKind(0), FitRowKind::Heading);
    EXPECT_EQ(none.RowKind(3), FitRowKind::Parameter);

    const FitTablePlan two = PlanFitTable(false, false, true, 0, 3, 2);
    EXPECT_EQ(two.RowCount(), 7);
    EXPECT_EQ(two.RowKind(3), FitRowKind::Parameter);
    EXPECT_EQ(two.RowKind(4), FitRowKind::ConstantHeading);
    EXPECT_EQ(two.RowKind(5), FitRowKind::Constant);
    EXPECT_EQ(two.RowKind(6), FitRowKind::Constant);
}

// The first argument is the value and the second its deviation: deviation 1 over value -4 gives 25
// per cent, and a value of zero gives 0 instead of a division by zero.
TEST(FitTablesTest, RelativeDeviation)
{
    EXPECT_EQ(RelativeDeviation(0, 1), 0);
    // Below the guard as an 80-bit value: a double literal would be 0 and let the quotient overflow.
    EXPECT_EQ(RelativeDeviation(1e-4930L, 1), 0);
    // A NaN value gives 0 as well, like a zero one.
    EXPECT_EQ(RelativeDeviation(std::numeric_limits<Extended>::quiet_NaN(), 1), 0);
    EXPECT_EQ(RelativeDeviation(-4, 1), 25);
    // Just above the guard, a large deviation overflows: the cell is empty (NaN), not Inf.
    EXPECT_TRUE(std::isnan(RelativeDeviation(1e-4928L, 1e4000L)));
    // An infinite deviation also gives an empty cell.
    EXPECT_TRUE(std::isnan(RelativeDeviation(2, std::numeric_limits<Extended>::infinity())));
}

TEST(FitTablesTest, ResidualBinsRoundHalvesToEven)
{
    struct Case {
        Extended ratio;
        int32_t bin;
    };
    const Case cases[] = {{0.5L, 6},  {1.5L, 8},  {-2.5L, 4}, {6.5L, 12}, {-6.5L, 0}, {6.6L, -1},
                          {-7, -1},   {1e30L, -1}, {0, 6}};
    // Doubling both the residual and the SD is exact in binary, so the ratio seen is exactly
    // c.ratio.
    for (const auto& c : cases) EXPECT_EQ(ResidualBin(c.ratio * 2, 2), c.bin) << static_cast<double>(c.ratio);
    // A NaN residual, a zero SD and a quotient that overflows to infinity all give -1, no bin.
    EXPECT_EQ(ResidualBin(std::numeric_limits<Extended>::quiet_NaN(), 1), -1);
    EXPECT_EQ(ResidualBin(1, 0), -1);
    EXPECT_EQ(ResidualBin(1e4000L, 1e-4000L), -1);
}

// Label n covers bin n - 1, centred on n - 7; positive bounds get a leading space so that they
// line up with negative ones.
TEST(FitTablesTest, BinLabels)
{
    EXPECT_EQ(ResidualBinLabel(1), "-6.5 to -5.5");
    EXPECT_EQ(ResidualBinLabel(7), "-0.5 to  0.5");
    EXPECT_EQ(ResidualBinLabel(13), " 5.5 to  6.5");
    // The decimal separator of the scope is used in the label.
    SeparatorScope comma(',');
    EXPECT_EQ(ResidualBinLabel(7), "-0,5 to  0,5");
}

// The symbol is written as UTF-8 bytes, and the parameter number appears both in the derivative
// and as its factor.
TEST(FitTablesTest, SensitivityHeadingIsUtf8)
{
    EXPECT_EQ(SensitivityHeading(12), "(\xE2\x88\x82Y/\xE2\x88\x82P12)*P12");
}

class FitRowsTest : public LineModelFixture {
protected:
    void SetUp() override
    {
        LineModelFixture::SetUp();
        // PDev is passed to NumericPartials below as well, so both sides compute their partials
        // with the same deviations.
        PDev(1) = 0.1L;
        PDev(2) = 0.2L;
    }
};

TEST_F(FitRowsTest, ResidualAndSensitivityRows)
{
    // At x = 3 the model gives 1 + 2 * 3 = 7 and the odd point's Y is 7.25, so Diff is Y - Ycalc =
    // 0.25.
    const ResidualRow r = ComputeResidualRow(3);
    EXPECT_EQ(r.Ycalc, 7);
    EXPECT_EQ(r.Diff, 0.25L);

    // Each entry is P_j times dY/dP_j at x = 4; for this line dY/dP2 is x, so the second entry is
    // about 2 * 4 = 8.
    std::array<Extended, 2> row{};
    ComputeSensitivityRow(4, row);
    std::array<Extended, KXL_NVALS> x{}, p{}, d{};
    x[0] = 4;
    p[0] = 1;
    p[1] = 2;
    // The reference partials come from the same function, point and deviations, so the comparisons
    // below can be exact.
    NumericPartials(TestFtnFirst, TIntValues(GlobalVars.FVS), TExtValues(x), TExtValues(GlobalVars.K),
                    TVarExtValues(p), TExtValues(GlobalVars.PDev), TVarExtValues(d));
    EXPECT_EQ(row[0], 1 * d[0]);
    EXPECT_EQ(row[1], 2 * d[1]);
    EXPECT_NEAR(static_cast<double>(row[1]), 8.0, 1e-9);
}

TEST_F(FitRowsTest, ParamOutsideLimitsSkipsTheFirstAndNaN)
{
    // Three terms make P3, the last parameter, part of the check; all limits are -10 and 10.
    GlobalVars.NTerms = 3;
    for (int j = 0; j < 3; ++j) {
        GlobalVars.PLL[j] = -10;
        GlobalVars.PUL[j] = 10;
    }
    P(3) = 0;
    CurFtnIsLinear = false;
    EXPECT_FALSE(ParamOutsideLimits());
    P(1) = -10;  // the first parameter is not examined
    EXPECT_FALSE(ParamOutsideLimits());
    P(2) = 10;   // a limit reached counts
    EXPECT_TRUE(ParamOutsideLimits());
    // A linear current function is never reported outside its limits.
    CurFtnIsLinear = true;
    EXPECT_FALSE(ParamOutsideLimits());
    CurFtnIsLinear = false;
    // NaN compares false with both limits, so it does not count as outside.
    P(2) = std::numeric_limits<Extended>::quiet_NaN();
    EXPECT_FALSE(ParamOutsideLimits());
}

TEST_F(FitRowsTest, TableHistogramCountsTheRangeAndKeepsDroppedPointsInTheDenominator)
{
    // Residuals Ycalc - Y alternate -0.25 and +0.25; SD 0.5 puts them at -0.5 and 0.5 (bins 6 and 6).
    FitVariance = 0.25L;
    // The range holds the eight points 2 through 9.
    GlobalVars.FirstPt = 2;
    GlobalVars.LastPt = 9;
    SetY(9, GetY(9) - 10);  // Ycalc - Y = 10 + .. : dropped
    ResidualHistogram h;
    ASSERT_TRUE(BuildResidualHistogram(TableHistogramBounds(), h));
    // Seven points land in bin 6; point 9, at a ratio near 20, falls outside every bin.
    EXPECT_EQ(h.Counts[6], 7);
    Extended total = 0;
    for (Extended c : h.Counts) total += c;
    EXPECT_EQ(total, 7);
    // The percentage divides by all eight points of the range, the dropped one included: 7 / 8 *
    // 100.
    EXPECT_EQ(h.Percents[6], Extended(7) / 8 * 100);
}

TEST_F(FitRowsTest, TinyVarianceCountsForTheTableButNotForTheGraph)
{
    // SD = 1e-1235: above the table's 3.3e-4928 but the variance is below the graph's 1.8e-2466.
    FitVariance = 1e-2470L;
    const Extended sd = std::sqrt(FitVariance);
    P(1) = 0;
    P(2) = 0;
    // With P = 0 every Ycalc is 0, so the ratios are -1, 0 and 1 and the points fall in bins 5, 6
    // and 7.
    for (int i = 1; i <= 10; ++i) SetY(i, (i % 3 - 1) * sd);
    ResidualHistogram table, graph;
    ASSERT_TRUE(BuildResidualHistogram(TableHistogramBounds(), table));
    ASSERT_TRUE(BuildResidualHistogram(GraphHistogramBounds(true), graph));
    EXPECT_EQ(table.Counts[5] + table.Counts[6] + table.Counts[7], 10);
    // The graph bounds reject this variance, yet the build still succeeds and every count stays 0.
    for (Extended c : graph.Counts) EXPECT_EQ(c, 0);
}

TEST_F(FitRowsTest, ModelErrorIsRaisedOnce)
{
    // Three terms and a nonzero P3 make the fixture's model throw at x = 5, which lies inside the
    // range.
    EvalFTNShowsErrors = true;
    GlobalVars.NTerms = 3;
    P(3) = 1;
    ResidualHistogram h;
    FitVariance = 1;
    EXPECT_ANY_THROW(BuildResidualHistogram(TableHistogramBounds(), h));
    // The exception propagates, but the error is shown only one time, not once per evaluation.
    EXPECT_EQ(ui.CallsOf("Error").size(), 1u);
}

TEST_F(FitRowsTest, TickStopsTheHistogram)
{
    FitVariance = 1;
    int ticks = 0;
    ResidualHistogram h;
    // The tick answers false on its third call; the build stops there and reports false, and it
    // does not call the tick again.
    EXPECT_FALSE(BuildResidualHistogram(TableHistogramBounds(), h, [&] { return ++ticks < 3; }));
    EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace kx::testing
