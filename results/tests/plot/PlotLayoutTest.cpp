// The field layout and axis margins with injected text metrics, the legend box of every location, and the
// scale-factor suffix of axis captions.

#include <gtest/gtest.h>

#include <string>

#include "core/DrawnText.h"
#include "results/plot/Axis.h"
#include "results/plot/PlotLayout.h"

namespace kx {
namespace {

struct Axes {
    Tsp_Axis bottom{0}, left{1}, right{57}, top{56};
    PlotAxes view{&bottom, &top, &left, &right};
};

const PlotMetrics M{30, 20, 16, 14, 12};

TEST(PlotLayout, FieldBetweenTitlesLabelsAndCaptions)
{
    Axes a;
    a.left.SetCaption("y");
    a.bottom.SetCaption("x");
    MeasureAxisMargins(a.view, M);
    EXPECT_EQ(a.left.Margin(), 16 + 3);
    EXPECT_EQ(a.bottom.Margin(), 16 + 3);
    EXPECT_EQ(a.right.Margin(), 3);
    EXPECT_EQ(a.left.MajorTickLength, 3);
    EXPECT_EQ(a.left.MinorTickLength, 1);
    EXPECT_EQ(a.right.MajorTickLength, 0);

    const PlotLayoutResult r = CalcPlotLayout(a.view, M, 400, 300, true, true);
    // Titles: max(top line width, 2) + C1h + C2h.
    EXPECT_EQ(r.TitlesMargin, 2 + 30 + 20);
    const int w = M.ANw, h = M.ANh;
    const int left = std::max({a.top.GetStartOverhang(w, h), a.bottom.GetStartOverhang(w, h),
                               a.left.GetSpaceNeeded(w, h)}) + a.left.Margin();
    const int top = std::max({a.right.GetEndOverhang(w, h), a.left.GetEndOverhang(w, h), a.top.GetSpaceNeeded(w, h)}) +
                    a.top.Margin() + r.TitlesMargin;
    EXPECT_EQ(r.Field.Left, left);
    EXPECT_EQ(r.Field.Top, top);
    // The axes sit around the field with their -1s.
    EXPECT_EQ(a.left.X(), r.Field.Left - 1);
    EXPECT_EQ(a.left.Y(), r.Field.Bottom - 1);
    EXPECT_EQ(a.left.Length(), r.Field.Bottom - r.Field.Top - 1);
    EXPECT_EQ(a.right.X(), r.Field.Right);
    EXPECT_EQ(a.bottom.Y(), r.Field.Bottom);
    EXPECT_EQ(a.bottom.Length(), r.Field.Right - r.Field.Left - 1);
    EXPECT_EQ(a.top.Y(), r.Field.Top - 1);

    // An empty title leaves C1h out.
    EXPECT_EQ(CalcPlotLayout(a.view, M, 400, 300, false, true).TitlesMargin, 2 + 20);
    // A tiny drawing still has a field of 3 by 3.
    const PlotLayoutResult tiny = CalcPlotLayout(a.view, M, 10, 10, true, true);
    EXPECT_EQ(tiny.Field.Right - tiny.Field.Left, 3);
    EXPECT_EQ(tiny.Field.Bottom - tiny.Field.Top, 3);
    EXPECT_EQ(a.left.X(), tiny.Field.Left - 1);
}

TEST(PlotLayout, LegendBoxOfEachLocation)
{
    const PlotRect F{10, 20, 210, 120};  // cx 110, cy 70
    const int w = 60, n = 2, lh = 16;      // h 32
    using L = TLegendLocation;
    struct Case {
        L loc;
        PlotRect box;
    };
    const Case cases[] = {
        {L::ll_tl, {10, 20, 70, 56}},   {L::ll_cl, {10, 52, 70, 88}},   {L::ll_bl, {10, 84, 70, 120}},
        {L::ll_tc, {80, 20, 140, 56}},  {L::ll_cc, {80, 52, 140, 88}},  {L::ll_bc, {80, 84, 140, 120}},
        {L::ll_tr, {150, 20, 210, 56}}, {L::ll_cr, {150, 52, 210, 88}}, {L::ll_br, {150, 84, 210, 120}},
    };
    for (const Case& c : cases) {
        const auto box = LegendBox(c.loc, F, w, n, lh);
        ASSERT_TRUE(box) << Ord(c.loc);
        EXPECT_EQ(*box, c.box) << Ord(c.loc);
    }
    // Wider than the field: refused except on the right-hand centre and bottom, whose tests look at the
    // right and bottom edges only; those run past the left edge (the field's clip trims them).
    for (const Case& c : cases) {
        const auto box = LegendBox(c.loc, F, 300, n, lh);
        EXPECT_EQ(box.has_value(), c.loc == L::ll_br || c.loc == L::ll_cr) << Ord(c.loc);
    }
    EXPECT_EQ(LegendBox(L::ll_br, F, 300, n, lh)->Left, -90);
    // Top right refuses a box that reaches within 2 pixels of the bottom; bottom left allows 2 more on the right.
    EXPECT_FALSE(LegendBox(L::ll_tr, F, w, 6, lh));  // bottom 20 + 96 + 4 = 120 > 118
    EXPECT_TRUE(LegendBox(L::ll_tl, F, w, 6, lh));
    EXPECT_TRUE(LegendBox(L::ll_bl, F, 202, n, lh));
    EXPECT_FALSE(LegendBox(L::ll_tl, F, 202, n, lh));
}

TEST(PlotLayout, ScaleFactorSuffixOfAxisCaptions)
{
    Tsp_Axis a(0);
    a.SetCaption("Time");
    EXPECT_EQ(AxisCaptionText(a), "Time");
    a.SetScaleFactor(1000);
    a.SetScaleFactorFormat("0");
    EXPECT_EQ(AxisCaptionText(a), "Time / 1000");
    // A caption longer than a shown name is cut before the suffix, which stays.
    a.SetCaption(std::string(MaxDrawnTextLength + 1, 'T'));
    EXPECT_EQ(AxisCaptionText(a), std::string(MaxDrawnTextLength, 'T') + "\xE2\x80\xA6 / 1000");
}

}  // namespace
}  // namespace kx
