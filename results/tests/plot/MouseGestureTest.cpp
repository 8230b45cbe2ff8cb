// The plot's gesture state machine without a widget: key matching, the 3-pixel dead zone, the pan points
// and the band normalisation.

#include <gtest/gtest.h>

#include "results/plot/MouseGesture.h"

namespace kx {
namespace {

using Action = PlotMouseGesture::Action;
// The field every gesture here is bounded by, as left 40, top 20, right 300, bottom 200. A
// one-direction zoom takes the missing sides of its band from it: 20 and 200 for a horizontal
// band, 40 and 300 for a vertical one.
const PlotRect Field{40, 20, 300, 200};

TEST(MouseGestureTest, KeysMustMatchExactlyAndZoomWinsOverPan)
{
    // Each row is one press. LeftOnly false stands for another button held with the left one.
    // State is the value expected right after Down: 1 where a zoom starts, 3 where a pan starts, 0
    // where nothing starts.
    struct Case {
        bool LeftOnly;
        uint32_t Keys;
        uint32_t ZoomKeys, PanKeys;
        int State;
    };
    const Case cases[] = {
        {true, GestureShift, GestureShift, GestureCtrl, 1},
        {true, GestureCtrl, GestureShift, GestureCtrl, 3},
        {true, GestureShift | GestureCtrl, GestureShift, GestureCtrl, 0},  // both keys: neither
        {false, GestureShift, GestureShift, GestureCtrl, 0},               // another button held too
        {true, 0, GestureShift, GestureCtrl, 0},
        {true, GestureCtrl, GestureCtrl, GestureCtrl, 1},                  // equal sets: zoom
    };
    for (const Case& c : cases) {
        // A fresh gesture for each row, so no state carries over from the row before.
        PlotMouseGesture g;
        // The directions member of Settings is left at its default here, and the zoom rows still
        // reach State 1.
        g.Down(c.LeftOnly, c.Keys, {c.ZoomKeys, c.PanKeys}, 100, 100, Field);
        EXPECT_EQ(g.State(), c.State) << c.Keys;
    }
    PlotMouseGesture none;
    // With the zoom directions set to none, a press with the exact zoom keys starts nothing, and
    // Shift alone does not match the Ctrl pan keys either.
    none.Down(true, GestureShift, {GestureShift, GestureCtrl, Tsp_zpDirections::zpdNone}, 1, 1, Field);
    EXPECT_EQ(none.State(), 0);
}

TEST(MouseGestureTest, ZoomGestureRestoresWithinThreePixelsAndZoomsBeyond)
{
    PlotMouseGesture g;
    EXPECT_EQ(g.Down(true, GestureShift, {}, 100, 100, Field), Action::BeginZoom);
    // The move is 3 pixels in x (103 - 100) and 3 in y (97 - 100), so it stays inside the dead
    // zone. No band is shown, and releasing asks for Restore instead of Zoom.
    EXPECT_EQ(g.Move(103, 97, {}, Field), Action::None);
    EXPECT_EQ(g.Up(), Action::Restore);
    EXPECT_EQ(g.State(), 0);

    g.Down(true, GestureShift, {}, 150, 120, Field);
    // The move is 46 pixels left of the press (150 to 104), so the first move past the dead zone
    // shows the band. Later moves only move it.
    EXPECT_EQ(g.Move(104, 120, {}, Field), Action::ShowBand);
    EXPECT_EQ(g.Move(90, 60, {}, Field), Action::MoveBand);
    EXPECT_EQ(g.Up(), Action::Zoom);
    // Drawn from right to left and bottom to top: normalised one pixel further.
    EXPECT_EQ(g.Band(), (PlotRect{91, 61, 151, 121}));
}

TEST(MouseGestureTest, OneDirectionZoomSpansTheField)
{
    PlotMouseGesture g;
    const PlotMouseGesture::Settings horizontal{GestureShift, GestureCtrl, Tsp_zpDirections::zpdHorizontal};
    g.Down(true, GestureShift, horizontal, 100, 100, Field);
    // The 1-pixel change in y does not matter for a horizontal band: only x 100 to 150 comes from
    // the mouse.
    g.Move(150, 101, horizontal, Field);
    g.Up();
    EXPECT_EQ(g.Band(), (PlotRect{100, 20, 150, 200}));

    const PlotMouseGesture::Settings vertical{GestureShift, GestureCtrl, Tsp_zpDirections::zpdVertical};
    // The same gesture is reused, because Up returned it to state 0.
    g.Down(true, GestureShift, vertical, 100, 100, Field);
    g.Move(101, 150, vertical, Field);
    g.Up();
    EXPECT_EQ(g.Band(), (PlotRect{40, 100, 300, 150}));
}

TEST(MouseGestureTest, PanKeepsTheNewAndThePreviousPoint)
{
    PlotMouseGesture g;
    EXPECT_EQ(g.Down(true, GestureCtrl, {}, 10, 10, Field), Action::BeginPan);
    // A move onto the press point itself is no step, so nothing pans yet.
    EXPECT_EQ(g.Move(10, 10, {}, Field), Action::None);
    EXPECT_EQ(g.Move(15, 8, {}, Field), Action::Pan);
    EXPECT_EQ(g.State(), 4);
    EXPECT_EQ(g.Move(25, 8, {}, Field), Action::Pan);
    // X0/Y0 hold the newest point and X1/Y1 the one before. After the moves to (15, 8) and (25,
    // 8), the pan step is +10 in x and 0 in y.
    EXPECT_EQ((PlotRect{g.X0(), g.Y0(), g.X1(), g.Y1()}), (PlotRect{25, 8, 15, 8}));
    EXPECT_EQ(g.Up(), Action::End);
    // A release with nothing pressed ends nothing.
    EXPECT_EQ(g.Up(), Action::None);
}

TEST(MouseGestureTest, NormalizeRectSwapsWithOnePixel)
{
    // Each pair is an input and its expected result. A pair of ends given the wrong way round is
    // exchanged and shifted by one: x 20..10 becomes 11..21. An ordered rectangle comes back
    // unchanged.
    const std::pair<PlotRect, PlotRect> cases[] = {
        {{10, 10, 20, 20}, {10, 10, 20, 20}},
        {{20, 10, 10, 20}, {11, 10, 21, 20}},
        {{10, 20, 20, 10}, {10, 11, 20, 21}},
        {{20, 20, 10, 10}, {11, 11, 21, 21}},
    };
    // The structured binding copies each case, so NormalizeRect changes the local copy in place.
    for (auto [in, out] : cases) {
        NormalizeRect(in);
        EXPECT_EQ(in, out);
    }
}

}  // namespace
}  // namespace kx
