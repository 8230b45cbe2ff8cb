// The axis: range normalisation, round-number and even-fraction ticks, pixel mapping and its clamps,
// label texts, flag reactions against a recording plot, panning, and refused stored values.

#include "results/plot/Axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/testing/SeparatorScope.h"
#include "results/tests/plot/RecordingPlotLink.h"

namespace kx {
namespace {

using testing::RecordingPlotLink;

constexpr int32_t Bottom = 0;
constexpr int32_t Left = 1;
// This is the even-fractions tick mode, which spaces ticks at fractions of the length instead of
// on round numbers.
constexpr int32_t EvenFractions = 1 << Tsp_Axis::EvenFractionsBit;

// Collects tick values in index order, so comparisons also check ordering.
std::vector<double> TickValues(const Tsp_Axis& a)
{
    std::vector<double> v;
    for (int i = 0; i < a.TicksCount(); ++i) v.push_back(a.GetTickValue(i));
    return v;
}

std::vector<int> TickPixels(const Tsp_Axis& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.TicksCount(); ++i) v.push_back(a.TickPixel(i));
    return v;
}

// Asserting the size first stops the loop from reading past either vector.
void ExpectTicks(const Tsp_Axis& a, const std::vector<double>& expected, double tol)
{
    const std::vector<double> got = TickValues(a);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], tol) << "tick " << i;
}

TEST(Axis, ConstructedState)
{
    Tsp_Axis a(Bottom);
    EXPECT_EQ(a.X(), 10);
    EXPECT_EQ(a.Y(), 30);
    EXPECT_EQ(a.Length(), 25);
    EXPECT_EQ(a.Min(), 0);
    EXPECT_EQ(a.Max(), 10);
    // Five wanted ticks on 0..10 give a step of 2 and six actual ticks, as the first
    // RoundNumberTicks case shows.
    EXPECT_EQ(a.WantedTicksCount(), 5);
    EXPECT_EQ(a.ScaleFactor(), 1);
    EXPECT_EQ(a.Margin(), 4);
    EXPECT_EQ(a.LabelFormat(), "0.00");
    EXPECT_EQ(a.ScaleFactorFormat(), "0");
    EXPECT_TRUE(a.CaptionVisible());
    EXPECT_TRUE(a.LineAttr().Visible());
    EXPECT_FALSE(a.GridAttr().Visible());
    EXPECT_EQ(a.GridAttr().Color(), clGray);
    EXPECT_EQ(a.GridAttrMinor().Style(), TPenStyle::psDot);
}

TEST(Axis, RoundNumberTicks)
{
    struct Case {
        double min, max;
        int count;
        bool reversed;
        std::vector<double> ticks;
    };
    // The count picks a round step, not the tick count: -7..3 with 3 gives step 5, and count 1
    // leaves only the minimum. Reversal lists the same ticks from the maximum down.
    const std::vector<Case> cases = {
        {0, 10, 5, false, {0, 2, 4, 6, 8, 10}},
        {0, 10, 5, true, {10, 8, 6, 4, 2, 0}},
        {0.001, 0.0042, 3, false, {0.001, 0.0026, 0.0042}},
        {-7, 3, 3, false, {-7, -2, 3}},
        {0, 10, 1, false, {0}},
    };
    for (const Case& c : cases) {
        // Bit 2 reverses the scale, as the reversed case's tick order shows.
        Tsp_Axis a(Bottom | (c.reversed ? 2 : 0));
        a.SetTicksCount(c.count);
        a.SetMinMax(c.min, c.max);
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << " count " << c.count);
        ExpectTicks(a, c.ticks, 1e-15);
    }
}

TEST(Axis, ScaledLimitsOfTheSmallRangeAreComputedInDouble)
{
    Tsp_Axis a(Bottom);
    a.SetMinMax(0.001, 0.0042);
    // The multiplier makes 0.001..0.0042 into 10..42, so a step of 16 yields exactly three ticks.
    EXPECT_EQ(a.Multiplier(), 10000);
    a.SetTicksCount(3);
    EXPECT_EQ(a.TicksCount(), 3);  // scaled limits 10 and 42, step 16
}

TEST(Axis, TickCountIsHeldAtTheArraySize)
{
    // A wanted count of 30 or 255 on 0..99 is held at 21 ticks in both tick modes, and every value
    // stays finite.
    for (const int32_t flags : {Bottom, EvenFractions}) {
        Tsp_Axis a(flags);
        a.SetMinMax(0, 99);
        a.SetTicksCount(30);
        EXPECT_EQ(a.TicksCount(), 21) << "flags " << flags;
        a.SetTicksCount(255);
        EXPECT_EQ(a.TicksCount(), 21) << "flags " << flags;
        for (int i = 0; i < a.TicksCount(); ++i) EXPECT_TRUE(std::isfinite(a.GetTickValue(i)));
    }
}

TEST(Axis, EvenFractionTicksSitAtRoundedFractionsOfTheLength)
{
    for (const bool vertical : {false, true}) {
        Tsp_Axis a(EvenFractions | (vertical ? Left : Bottom));
        a.SetPosition(40, 300, 200);
        a.SetTicksCount(4);
        a.SetMinMax(0, 90);
        ExpectTicks(a, {0, 30, 60, 90}, 1e-12);
        const int origin = vertical ? 300 : 40;
        for (int i = 0; i < 4; ++i) {
            // Fractions fall at thirds of 200 pixels: i=1 gives round(66.7)=67, so 107
            // horizontally or 233 vertically.
            const int d = static_cast<int>(std::nearbyint(200.0 * i / 3));
            EXPECT_EQ(a.TickPixel(i), vertical ? origin - d : origin + d) << "tick " << i;
        }
    }
}

TEST(Axis, NormalizeMinMaxKeepsConstantValuesInsideTheRange)
{
    struct Case {
        double a, b, min, max;
    };
    // A constant value widens to a range that still contains it, e.g. 5 becomes 5..6 and -10
    // becomes -11..-9.9. Swapped limits are reordered. Near the largest double, the max stays at
    // the limit and the min drops to 0.9 of it.
    const std::vector<Case> cases = {
        {5, 5, 5, 6},      {50, 50, 49.5, 55},  {-5, -5, -5, -4},   {-10, -10, -11, -9.9},
        {-100, -100, -110, -99}, {0, 0, 0, 1}, {7, 3, 3, 7},
        {1.7e308, 1.7e308, std::numeric_limits<double>::max() * 0.9, std::numeric_limits<double>::max()},
    };
    for (const Case& c : cases) {
        Tsp_Axis a(Bottom);
        a.SetMinMax(c.a, c.b);
        EXPECT_DOUBLE_EQ(a.Min(), c.min) << c.a << ", " << c.b;
        EXPECT_DOUBLE_EQ(a.Max(), c.max) << c.a << ", " << c.b;
        EXPECT_LE(a.Min(), std::min(c.a, c.b));
        EXPECT_GE(a.Max(), std::max(c.a, c.b));
    }
}

TEST(Axis, SgrLog10ClampsAndNeverFails)
{
    // Zero and infinity clamp to -4898 and 4898, negatives use their magnitude, denormals stay
    // exact, and NaN gives 0.
    EXPECT_EQ(SgrLog10(0), -4898);
    EXPECT_EQ(SgrLog10(std::numeric_limits<double>::infinity()), 4898);
    EXPECT_EQ(SgrLog10(-1000), 3);
    EXPECT_EQ(SgrLog10(std::numeric_limits<double>::denorm_min()), std::log10(std::numeric_limits<double>::denorm_min()));
    EXPECT_EQ(SgrLog10(std::nan("")), 0);
}

TEST(Axis, ValueToPixelClampsAtTheDrawingLimit)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const int32_t flags : {Bottom, Left, Bottom | 2}) {
        Tsp_Axis a(flags);
        // Pixels fall as values grow for vertical and reversed axes. NaN maps to +16383 in every
        // case; infinities and huge values clamp to the signed limit.
        const int up = (flags & 1) ? -1 : ((flags & 2) ? -1 : 1);  // sign of growing values in pixels
        EXPECT_EQ(a.ValueToPixel(std::nan("")), 16383);
        EXPECT_EQ(a.ValueToPixel(inf), 16383 * up);
        EXPECT_EQ(a.ValueToPixel(-inf), -16383 * up);
        EXPECT_EQ(a.ValueToPixel(1e300), 16383 * up);
        EXPECT_EQ(a.ValueToPixel(-1e300), -16383 * up);
    }
    Tsp_Axis a(Bottom);
    a.SetPosition(0, 0, 100);
    // At 10 pixels per unit, 12.5 rounds to even (12) and 17.5 to 18.
    EXPECT_EQ(a.ValueToPixel(1.25), 12);  // halves to even
    EXPECT_EQ(a.ValueToPixel(1.75), 18);
    EXPECT_DOUBLE_EQ(a.PixelToValue(50), 5);
}

TEST(Axis, PositionNormalisesTheLength)
{
    Tsp_Axis a(Bottom);
    // A negative length is taken by magnitude and zero becomes 1; 50 pixels over 0..10 is 5 per
    // unit.
    a.SetPosition(5, 7, -50);
    EXPECT_EQ(a.Length(), 50);
    EXPECT_DOUBLE_EQ(a.PixelsPerUnit(), 5);
    a.SetPosition(5, 7, 0);
    EXPECT_EQ(a.Length(), 1);
    Tsp_Axis v(Left);
    v.SetPosition(5, 200, 100);
    // A vertical axis starts at its Y and runs upward, hence -10 pixels per unit and tick 0 at
    // 200.
    EXPECT_EQ(v.OriginPixel(), 200);
    EXPECT_DOUBLE_EQ(v.PixelsPerUnit(), -10);
    EXPECT_EQ(v.TickPixel(0), 200);
}

TEST(Axis, LabelTexts)
{
    // The default five wanted ticks over 0..10000 give a step of 2500. The scale factor divides
    // the label value, so tick 1 reads 2.50.
    Tsp_Axis lin(EvenFractions);
    lin.SetMinMax(0, 10000);  // 0, 2500, ...
    lin.SetScaleFactor(1000);
    std::string s;
    lin.GetTickLabelText(1, s);
    EXPECT_EQ(s, "2.50");
    {
        // The decimal separator in labels follows the scoped setting.
        const testing::SeparatorScope comma(',');
        lin.GetTickLabelText(1, s);
        EXPECT_EQ(s, "2,50");
    }

    // The log label text is the base "10" with the exponent appended.
    Tsp_Axis log(Bottom | (1 << Tsp_Axis::LogBit));
    log.SetTicksCount(4);
    log.SetMinMax(0, 3);
    std::vector<std::string> labels;
    for (int i = 0; i < log.TicksCount(); ++i) {
        log.GetTickLabelText(i, s);
        labels.push_back(s);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"100", "101", "102", "103"}));
    // A scale factor of 1000 moves the exponent by -3, so 10^0 reads "10-3".
    log.SetScaleFactor(1000);
    log.GetTickLabelText(0, s);
    EXPECT_EQ(s, "10-3");

    RecordingPlotLink plot;
    plot.labelSuffix = " m";
    // The linked plot's label handler appends its suffix to every tick label.
    Tsp_Axis linked(Bottom, &plot);
    linked.GetTickLabelText(0, s);
    EXPECT_EQ(s, "0.00 m");

    // The date-time bit formats tick values as day serials, 45000 being 15 March 2023.
    Tsp_Axis date(Bottom | (1 << Tsp_Axis::DateTimeBit));
    date.SetLabelFormat("dd.mm.yyyy hh:nn");
    date.SetMinMax(45000, 45000.5);  // round-number ticks from 45000
    date.GetTickLabelText(0, s);
    EXPECT_EQ(s, "15.03.2023 00:00");
}

TEST(Axis, CaptionClearedHidesItAndStaysHidden)
{
    Tsp_Axis a(Bottom);
    a.SetCaption("Time");
    EXPECT_TRUE(a.CaptionVisible());
    // Clearing the caption hides it, and a later caption does not show it again.
    a.SetCaption("");
    EXPECT_FALSE(a.CaptionVisible());
    a.SetCaption("Time");
    EXPECT_FALSE(a.CaptionVisible());
}

TEST(Axis, FlagChangesRecalculateAndInvalidate)
{
    RecordingPlotLink plot;
    Tsp_Axis a(Bottom, &plot);
    a.SetPosition(0, 0, 100);
    // All three invalidation stages; attribute tests below show which changes reach only the last
    // one.
    const RecordingPlotLink::Invalidation all{true, true, true};

    // Reversal recalculates the ticks and invalidates every stage, but does not ask the plot to
    // auto-scale.
    a.SetScaleReversed(true);
    EXPECT_EQ(a.TickPixel(0), 0);  // first tick, now 10, at the axis start
    EXPECT_DOUBLE_EQ(a.GetTickValue(0), 10);
    EXPECT_EQ(plot.invalidations, (std::vector<RecordingPlotLink::Invalidation>{all}));
    EXPECT_TRUE(plot.autoScaled.empty());

    plot.Clear();
    // Still reversed, even fractions over 0..10 give 10, 7.5, 5, 2.5, 0.
    a.SetTicksAdjusted(false);  // even fractions: values from the fractions
    EXPECT_EQ(a.TicksCount(), 5);
    EXPECT_DOUBLE_EQ(a.GetTickValue(1), 7.5);
    EXPECT_EQ(plot.invalidations.size(), 1u);

    plot.Clear();
    // Each real change of auto-scale or log mode asks the plot to auto-scale this axis and
    // invalidates once.
    a.SetAutoScale(true);
    a.SetAutoScale(false);
    a.SetScaleLog(true);
    EXPECT_EQ(plot.autoScaled, (std::vector<Tsp_Axis*>{&a, &a, &a}));
    EXPECT_EQ(plot.invalidations.size(), 3u);

    plot.Clear();
    a.SetAutoScale(false);  // unchanged: nothing
    EXPECT_TRUE(plot.autoScaled.empty());
    EXPECT_TRUE(plot.invalidations.empty());
}

TEST(Axis, ScaleFlagsWithoutPlotRecalculateLikeReversal)
{
    // Without a plot, the log switch recalculates directly: decades 0..2 on 100 pixels put 10 at
    // 50.
    Tsp_Axis a(Bottom);
    a.SetPosition(0, 0, 100);
    a.SetMinMax(0, 2);  // decades 1..100 once the axis is logarithmic
    a.SetScaleLog(true);
    // Auto-scale without a plot leaves the mapping unchanged.
    EXPECT_EQ(a.ValueToPixel(10), 50);
    a.SetAutoScale(true);
    EXPECT_EQ(a.ValueToPixel(10), 50);
}

TEST(Axis, AttributeChangesInvalidateTheirStages)
{
    RecordingPlotLink plot;
    Tsp_Axis a(Bottom, &plot);
    // A line attribute change invalidates every stage; the two grid changes invalidate only the
    // last stage.
    a.LineAttr().SetWidth(3);
    a.GridAttr().SetColor(0x0000FF);
    a.GridAttrMinor().SetVisible(true);
    EXPECT_EQ(plot.invalidations, (std::vector<RecordingPlotLink::Invalidation>{
                                      {true, true, true}, {false, false, true}, {false, false, true}}));
    plot.Clear();
    // Assigning an equal attribute invalidates nothing; a differing one invalidates once.
    Tsp_LineAttr same = a.LineAttr();
    a.SetLineAttr(same);
    EXPECT_TRUE(plot.invalidations.empty());
    same.SetStyle(TPenStyle::psDash);
    a.SetGridAttr(same);
    EXPECT_EQ(a.GridAttr().Style(), TPenStyle::psDash);
    EXPECT_EQ(plot.invalidations.size(), 1u);
    // The copied attribute still notifies this axis.
    plot.Clear();
    // The copied grid attribute still reports to this axis's plot, and only for the last stage.
    a.GridAttr().SetWidth(2);
    EXPECT_EQ(plot.invalidations, (std::vector<RecordingPlotLink::Invalidation>{{false, false, true}}));
}

TEST(Axis, StoredValuesOutsideTheirTypeAreRefused)
{
    Tsp_Axis a(Bottom);
    // 300 and -1 are both refused, so the wanted count stays 5.
    a.SetTicksCount(300);
    a.SetTicksCount(-1);
    EXPECT_EQ(a.WantedTicksCount(), 5);
    // Ordinals outside their type are refused and leave the defaults.
    a.LineAttr().SetStyleOrdinal(8);
    a.LineAttr().SetWidthOrdinal(70000);
    a.LineAttr().SetColorOrdinal(0x7F000000);
    EXPECT_EQ(a.LineAttr().Style(), TPenStyle::psSolid);
    EXPECT_EQ(a.LineAttr().Width(), 1);
    EXPECT_EQ(a.LineAttr().Color(), clBlack);
    a.LineAttr().SetStyleOrdinal(7);
    // Style 7 is accepted as psClear, and a color whose signed value is negative is kept bit for
    // bit.
    a.LineAttr().SetColorOrdinal(-2147483643);  // 0x80000005 read as a signed integer
    EXPECT_EQ(a.LineAttr().Style(), TPenStyle::psClear);
    EXPECT_EQ(static_cast<uint32_t>(a.LineAttr().Color()), 0x80000005u);
}

TEST(Axis, AssignCopiesSettingsButNotScaleFactorOrSavedRange)
{
    RecordingPlotLink plot;
    // Assign copies flags, position, range, tick count, formats, margin, caption and line
    // attributes. It leaves the scale factor and its format at defaults and drops the saved range.
    // The copied attributes notify the destination's plot.
    Tsp_Axis src(Left | EvenFractions);
    src.SetPosition(1, 2, 300);
    src.SetMinMax(-4, 4);
    src.SetTicksCount(7);
    src.SetLabelFormat("0.0");
    src.SetMargin(9);
    src.SetCaption("Y");
    src.SetScaleFactor(100);
    src.SetScaleFactorFormat("0.0");
    src.LineAttr().SetWidth(2);
    Tsp_Axis dst(Bottom, &plot);
    dst.SaveMinMax();
    // dst saved its range just before, so the assertion below shows Assign clears it.
    dst.Assign(src);
    EXPECT_EQ(dst.Flags(), src.Flags());
    EXPECT_EQ(dst.Length(), 300);
    EXPECT_EQ(dst.Min(), -4);
    EXPECT_EQ(dst.TicksCount(), 7);
    EXPECT_EQ(dst.LabelFormat(), "0.0");
    EXPECT_EQ(dst.Margin(), 9);
    EXPECT_EQ(dst.Caption(), "Y");
    EXPECT_EQ(dst.LineAttr().Width(), 2);
    EXPECT_EQ(dst.ScaleFactor(), 1);
    EXPECT_EQ(dst.ScaleFactorFormat(), "0");
    EXPECT_FALSE(dst.HasSavedRange());
    plot.Clear();
    dst.LineAttr().SetWidth(4);
    EXPECT_EQ(plot.invalidations.size(), 1u);
}

TEST(Axis, SavedRangeIsRestoredOnceAndClearedByMinMax)
{
    Tsp_Axis a(Bottom);
    // Only the first save is kept; Restore brings it back and clears it.
    a.SaveMinMax();
    a.SetMinMax(3, 4);
    a.SaveMinMax();  // keeps the first saved range
    a.RestoreMinMax();
    EXPECT_EQ(a.Min(), 0);
    EXPECT_EQ(a.Max(), 10);
    EXPECT_FALSE(a.HasSavedRange());
    a.SaveMinMax();
    // Setting a limit clears the saved range, so the following restore changes nothing.
    a.SetMax(20);
    EXPECT_FALSE(a.HasSavedRange());
    a.RestoreMinMax();
    EXPECT_EQ(a.Max(), 20);
}

TEST(Axis, IsDrawnUnlessEverythingIsHidden)
{
    Tsp_Axis a(56);  // top axis: ticks and labels hidden
    EXPECT_TRUE(a.IsDrawn());
    // With the line hidden as well, nothing of the axis is drawn.
    a.LineAttr().SetVisible(false);
    EXPECT_FALSE(a.IsDrawn());
}

// Panning: ticks move with the data in both tick modes, both directions and both orientations, and a
// shift back restores the axis.
TEST(Axis, ShiftByMovesTicksWithTheData)
{
    for (const bool even : {false, true})
        for (const bool reversed : {false, true})
            for (const bool vertical : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "even " << even << " reversed " << reversed << " vertical " << vertical);
                // All eight combinations of tick mode, direction and orientation. Bit 2 reverses.
                const int32_t flags = (vertical ? Left : Bottom) | (reversed ? 2 : 0) | (even ? EvenFractions : 0);
                Tsp_Axis a(flags);
                // Exact binary steps: round numbers 0..10 by 2 on 100 pixels; fractions 0..128 by 32 on 128.
                const double max = even ? 128 : 10;
                const double step = even ? 32 : 2;
                a.SetPosition(20, 400, even ? 128 : 100);
                a.SetTicksCount(even ? 5 : 6);
                a.SetMinMax(0, max);
                Tsp_Axis before(flags);
                before.Assign(a);
                const std::vector<double> values = TickValues(a);
                const std::vector<int> pixels = TickPixels(a);

                for (const int shift : {8, -12}) {
                    a.ShiftPixels(shift);
                    EXPECT_DOUBLE_EQ(a.Max() - a.Min(), max);
                    int expectedCount = 0;
                    // The expected count is the multiples of the step between the shifted limits,
                    // searched from -10 to 20 steps.
                    for (double v = -10 * step; v <= 20 * step; v += step)
                        if (v >= a.Min() && v <= a.Max()) ++expectedCount;
                    EXPECT_EQ(a.TicksCount(), expectedCount);
                    for (int i = 0; i < a.TicksCount(); ++i) {
                        const double v = a.GetTickValue(i);
                        // Ticks stay on multiples of the step after a pan.
                        EXPECT_NEAR(std::remainder(v, step), 0, 1e-9) << "tick " << i << " value " << v;
                        // Each tick sits within a pixel of where the unshifted axis maps its
                        // value, moved by the shift.
                        EXPECT_NEAR(a.TickPixel(i), before.ValueToPixel(v) - shift, 1) << "tick " << i;
                    }
                    // Shifting back restores the range, tick values and pixels exactly.
                    a.ShiftPixels(-shift);
                    EXPECT_EQ(a.Min(), 0);
                    EXPECT_EQ(a.Max(), max);
                    EXPECT_EQ(TickPixels(a), pixels);
                    const std::vector<double> back = TickValues(a);
                    ASSERT_EQ(back.size(), values.size());
                    for (std::size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i], values[i], 1e-12);
                }
            }
}

TEST(Axis, ShiftBeyondTheRangeRecomputesTheTicks)
{
    // A 25-unit shift moves 0..10 to 25..35, and the ticks are laid out again from the new
    // minimum, 2 apart.
    Tsp_Axis a(Bottom);
    a.SetPosition(0, 0, 100);
    a.SetTicksCount(6);
    a.ShiftBy(25, false);
    EXPECT_EQ(a.Min(), 25);
    ExpectTicks(a, {25, 27, 29, 31, 33, 35}, 1e-12);
}

TEST(Axis, DegenerateRangesGiveADefinedAxis)
{
    const double big = std::numeric_limits<double>::max();
    const double tiny = std::numeric_limits<double>::denorm_min();
    struct Case {
        double a, b;
    };
    // Extremes are the full double range, a width of eight denormal steps and 0..denorm_min. Each
    // must keep min below max and 1..21 ticks through label formatting and pans.
    for (const Case c : {Case{-big, big}, Case{1e-320, 1e-320 + 8 * tiny}, Case{0, tiny}}) {
        for (const int32_t flags : {Bottom, EvenFractions, Bottom | 2}) {
            Tsp_Axis a(flags);
            a.SetMinMax(c.a, c.b);
            EXPECT_LT(a.Min(), a.Max());
            EXPECT_GE(a.TicksCount(), 1);
            EXPECT_LE(a.TicksCount(), 21);
            std::string s;
            for (int i = 0; i < a.TicksCount(); ++i) a.GetTickLabelText(i, s);
            a.ShiftPixels(3);
            a.ShiftPixels(-300);
            EXPECT_LE(a.TicksCount(), 21);
        }
    }
}

}  // namespace
}  // namespace kx
