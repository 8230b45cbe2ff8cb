// The point attribute's odd sizes, its limits and its assignment, and the nine marker shapes.

#include <gtest/gtest.h>

#include "results/plot/PointAttr.h"

namespace kx {
namespace {

// Both sizes of a new attribute start at 5; each case sets both to one value and checks the odd
// size read back, the extents it splits into and how often OnChange fires.
TEST(PointAttr, SizesReadBackOddAndNotifyOnlyWhenTheLeadingExtentChanges)
{
    // One case: the value set, the size read back, the expected left and top extent, the expected
    // right and bottom extent, and whether a notification is expected.
    struct Case {
        int32_t set, reads, left, right;
        bool notifies;
    };
    // Each case starts from the constructed 5 by 5.
    const Case cases[] = {{4, 5, 2, 3, false}, {5, 5, 2, 3, false}, {6, 7, 3, 4, true},
                          {0, 1, 0, 1, true},  {-3, 1, 0, 1, true}, {1, 1, 0, 1, true}};
    for (const Case& c : cases) {
        Tsp_PointAttr a;
        int changes = 0;
        a.OnChange = [&](Tsp_PointAttr&) { ++changes; };
        // Horizontal and vertical are set alike, so a notifying case counts two changes and a
        // silent one counts none.
        a.SetHSize(c.set);
        a.SetVSize(c.set);
        EXPECT_EQ(a.HSize(), c.reads) << c.set;
        EXPECT_EQ(a.VSize(), c.reads) << c.set;
        // The two extents add up to the size read back, e.g. set 6 reads 7 and splits into 3 and
        // 4; set 4 reads 5 and splits into 2 and 3, the constructed split, so nothing is notified.
        EXPECT_EQ(a.LeftExtent(), c.left);
        EXPECT_EQ(a.RightExtent(), c.right);
        EXPECT_EQ(a.TopExtent(), c.left);
        EXPECT_EQ(a.BottomExtent(), c.right);
        EXPECT_EQ(changes, c.notifies ? 2 : 0) << c.set;
    }
}

TEST(PointAttr, BorderWidthIsLimitedAndStoredOrdinalsAreChecked)
{
    Tsp_PointAttr a;
    // 10 is cut down to the upper limit 2, and -4 below is raised to the lower limit 1.
    a.SetBorderWidth(10);
    EXPECT_EQ(a.BorderWidth(), 2);
    a.SetBorderWidth(-4);
    EXPECT_EQ(a.BorderWidth(), 1);

    a.SetKind(TPointKind::ptStar);
    // Both ordinals lie outside TPointKind, so the kind set just before stays.
    a.SetKindOrdinal(99);
    a.SetKindOrdinal(-1);
    EXPECT_EQ(a.Kind(), TPointKind::ptStar);
    // An out-of-range ordinal leaves the style at bsSolid, while ordinal 4 below is taken as
    // bsFDiagonal.
    a.SetStyleOrdinal(99);
    EXPECT_EQ(a.Style(), TBrushStyle::bsSolid);
    a.SetStyleOrdinal(4);
    EXPECT_EQ(a.Style(), TBrushStyle::bsFDiagonal);
    // This value is outside the colour encoding that ToGraphicsColor accepts, so the colour stays
    // clBlack.
    a.SetColorOrdinal(0x7FFFFFFF);
    EXPECT_EQ(a.Color(), clBlack);
}

TEST(PointAttr, AssignKeepsTheTargetsBorder)
{
    Tsp_PointAttr src;
    src.SetKind(TPointKind::ptDiamond);
    src.SetHSize(9);
    src.SetVSize(7);
    src.SetVisible(true);
    src.SetColor(0x0000FF);
    src.SetStyle(TBrushStyle::bsCross);
    src.SetBorderWidth(3);
    src.SetBorderColor(0x00FF00);

    // The target gets its own border colour first so that a copied border colour would show.
    Tsp_PointAttr dst;
    dst.SetBorderColor(0x123456);
    int changes = 0;
    dst.OnChange = [&](Tsp_PointAttr&) { ++changes; };
    dst.Assign(src);
    EXPECT_EQ(dst.Kind(), TPointKind::ptDiamond);
    EXPECT_EQ(dst.HSize(), 9);
    EXPECT_EQ(dst.VSize(), 7);
    EXPECT_TRUE(dst.Visible());
    EXPECT_EQ(dst.Color(), 0x0000FF);
    EXPECT_EQ(dst.Style(), TBrushStyle::bsCross);
    // The source's 3 was limited to 2, yet the target keeps its constructed width 1 and its own
    // border colour.
    EXPECT_EQ(dst.BorderWidth(), 1);
    EXPECT_EQ(dst.BorderColor(), 0x123456);
    EXPECT_GT(changes, 0);
}

// The point sits at x 20, y 30 with extents L 2, R 3, T 4, B 5, so each expected corner is traced
// from these numbers.
TEST(PointAttr, ShapesOfTheNineKinds)
{
    using F = PointShape::Form;
    const int x = 20, y = 30, L = 2, R = 3, T = 4, B = 5;
    const PointShape e = PointShapeOf(TPointKind::ptEllipse, x, y, L, R, T, B);
    EXPECT_EQ(e.form, F::Ellipse);
    // The ellipse box runs from x - L, y - T to x + R, y + B: 18, 26 to 23, 35.
    EXPECT_EQ((std::vector{e.Left, e.Top, e.Right, e.Bottom}), (std::vector{18, 26, 23, 35}));
    for (const TPointKind k : {TPointKind::ptRectangle, TPointKind::ptCustom}) {
        const PointShape r = PointShapeOf(k, x, y, L, R, T, B);
        EXPECT_EQ(r.form, F::Rectangle);
        // T + B + 1 rows: the bottom edge is left out by the rectangle itself.
        EXPECT_EQ((std::vector{r.Left, r.Top, r.Right, r.Bottom}), (std::vector{18, 26, 23, 36}));
    }
    // The diamond uses L on both sides and T above and below: top 20,26, right 22,30, bottom
    // 20,34, left 18,30.
    EXPECT_EQ(PointShapeOf(TPointKind::ptDiamond, x, y, L, R, T, B).Points,
              (std::vector<PlotPoint>{{20, 26}, {22, 30}, {20, 34}, {18, 30}}));
    // Apex at y - T, base at y + T, base corners at x + L and x - L; the down triangle below
    // mirrors this.
    EXPECT_EQ(PointShapeOf(TPointKind::ptTriangle, x, y, L, R, T, B).Points,
              (std::vector<PlotPoint>{{20, 26}, {22, 34}, {18, 34}}));
    EXPECT_EQ(PointShapeOf(TPointKind::ptDownTriangle, x, y, L, R, T, B).Points,
              (std::vector<PlotPoint>{{18, 26}, {22, 26}, {20, 34}}));
    using Seg = std::pair<PlotPoint, PlotPoint>;
    // The plus runs from x - L to x + R across row y and from y - T to y + B down column x.
    const Seg plusH{{18, 30}, {23, 30}}, plusV{{20, 26}, {20, 35}};
    // One diagonal runs from x - L, y - T to x + R, y + B; the other from x + L, y - T to x - R, y
    // + B, so the star is the plus followed by both diagonals.
    const Seg exA{{18, 26}, {23, 35}}, exB{{22, 26}, {17, 35}};
    EXPECT_EQ(PointShapeOf(TPointKind::ptPlus, x, y, L, R, T, B).Lines, (std::vector{plusH, plusV}));
    EXPECT_EQ(PointShapeOf(TPointKind::ptEx, x, y, L, R, T, B).Lines, (std::vector{exA, exB}));
    EXPECT_EQ(PointShapeOf(TPointKind::ptStar, x, y, L, R, T, B).Lines, (std::vector{plusH, plusV, exA, exB}));
}

}  // namespace
}  // namespace kx
