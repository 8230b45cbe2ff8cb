#pragma once

// The plot's mouse gestures as a state machine without widgets: zoom into a rubber band (the zoom keys
// held), a click with the zoom keys that restores the ranges, and panning by dragging (the pan keys held).
// States: 0 idle, 1 zoom pressed, 2 band shown, 3 pan pressed, 4 panning. Points are pixels; (X0, Y0) and
// (X1, Y1) are the band's corners, or the new and the previous pan point.

#include <cstdint>

#include "results/plot/PlotLayout.h"
#include "results/plot/PlotTypes.h"

namespace kx {

// Key bits of a gesture's shift state; the widget maps its modifiers onto them.
inline constexpr uint32_t GestureShift = 1, GestureCtrl = 2, GestureAlt = 4, GestureMeta = 8;

class PlotMouseGesture {
public:
    // What the owner does after an event.
    enum class Action {
        None,
        BeginZoom,  // state 1
        BeginPan,   // state 3: the cursor becomes the pan cursor
        ShowBand,   // state 2: the cross cursor, the band is shown
        MoveBand,   // the band follows the mouse
        Pan,        // shift the axes from (X1, Y1) to (X0, Y0)
        Restore,    // a zoom click: restore the saved ranges
        Zoom,       // zoom into the normalised band
        End,        // a gesture ended without action (the cursor comes back)
    };
    struct Settings {
        uint32_t ZoomKeys = GestureShift;
        uint32_t PanKeys = GestureCtrl;
        Tsp_zpDirections Zoom = Tsp_zpDirections::zpdBoth;
        Tsp_zpDirections Pan = Tsp_zpDirections::zpdBoth;
    };

    // A press; LeftOnly: the left button pressed and no other button held; Keys: the key bits held.
    Action Down(bool LeftOnly, uint32_t Keys, const Settings& S, int X, int Y, const PlotRect& Field);
    Action Move(int X, int Y, const Settings& S, const PlotRect& Field);
    // Any button released. Zoom: Band() is the normalised rectangle to zoom into.
    Action Up();

    int State() const { return state_; }
    int X0() const { return x0_; }
    int Y0() const { return y0_; }
    int X1() const { return x1_; }
    int Y1() const { return y1_; }
    // The band as drawn (corners as they are, not normalised).
    PlotRect Band() const { return {x0_, y0_, x1_, y1_}; }

private:
    void Follow(int X, int Y, const Settings& S, const PlotRect& Field);

    int state_ = 0;
    int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
};

// Orders a band's corners; a swapped pair moves one pixel: when Right < Left, Left := old Right + 1 and
// Right := old Left + 1 (likewise Top and Bottom).
void NormalizeRect(PlotRect& R);

}  // namespace kx
