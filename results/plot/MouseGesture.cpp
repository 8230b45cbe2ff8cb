/*
 * Down picks a gesture from the held keys, Move advances it and updates the corner points, and Up
 * ends it and reports what to do. The owner calls them in that order and then reads X0..Y1 or
 * Band() for the action returned. Between Down and Up, state_ alone decides how each event is
 * read.
 */
#include "results/plot/MouseGesture.h"

#include <cstdlib>
#include <utility>

namespace kx {

PlotMouseGesture::Action PlotMouseGesture::Down(bool LeftOnly, uint32_t Keys, const Settings& S, int X, int Y,
                                                const PlotRect& Field)
{
    // A second press while a gesture runs is ignored, and so is any press other than the left
    // button alone.
    if (!LeftOnly || state_ != 0) return Action::None;
    // Zoom first: equal key sets select zoom.
    if (Keys == S.ZoomKeys && S.Zoom != Tsp_zpDirections::zpdNone) {
        x0_ = X;
        y0_ = Y;
        // A horizontal-only zoom pins the band's top to the field's top, and Follow pins its
        // bottom, so the band spans the field's full height. A vertical-only zoom does the same
        // with the left and right edges.
        if (S.Zoom == Tsp_zpDirections::zpdHorizontal) y0_ = Field.Top;
        if (S.Zoom == Tsp_zpDirections::zpdVertical) x0_ = Field.Left;
        state_ = 1;
        return Action::BeginZoom;
    }
    if (Keys == S.PanKeys && S.Pan != Tsp_zpDirections::zpdNone) {
        x0_ = X;
        y0_ = Y;
        state_ = 3;
        return Action::BeginPan;
    }
    return Action::None;
}

void PlotMouseGesture::Follow(int X, int Y, const Settings& S, const PlotRect& Field)
{
    x1_ = X;
    y1_ = Y;
    if (S.Zoom == Tsp_zpDirections::zpdHorizontal) y1_ = Field.Bottom;
    if (S.Zoom == Tsp_zpDirections::zpdVertical) x1_ = Field.Right;
}

PlotMouseGesture::Action PlotMouseGesture::Move(int X, int Y, const Settings& S, const PlotRect& Field)
{
    switch (state_) {
        case 1:
            // The band appears only after the mouse moves more than 3 pixels on either axis. For
            // example, a press at (100, 100) followed by a move to (103, 102) stays in state 1,
            // while (104, 100) shows the band.
            if (std::abs(x0_ - X) <= 3 && std::abs(y0_ - Y) <= 3) return Action::None;
            state_ = 2;
            Follow(X, Y, S, Field);
            return Action::ShowBand;
        case 2: Follow(X, Y, S, Field); return Action::MoveBand;
        case 3:
            // Panning starts on any move at all, even a single pixel.
            if (X == x0_ && Y == y0_) return Action::None;
            state_ = 4;
            [[fallthrough]];
        case 4:
            // X0 takes the new point and X1 the previous one, so each Pan shifts the axes by this
            // step's distance only.
            x1_ = std::exchange(x0_, X);
            y1_ = std::exchange(y0_, Y);
            return Action::Pan;
        default: return Action::None;
    }
}

PlotMouseGesture::Action PlotMouseGesture::Up()
{
    // The state goes back to 0 before the switch, so every release ends the gesture. States 3 and
    // 4 both report End.
    const int was = std::exchange(state_, 0);
    switch (was) {
        case 0: return Action::None;
        // A release that never got past the move threshold counts as a zoom click.
        case 1: return Action::Restore;
        case 2: {
            // The ordered corners are written back, so after Zoom both X0..Y1 and Band() give the
            // normalised rectangle.
            PlotRect r = Band();
            NormalizeRect(r);
            x0_ = r.Left;
            y0_ = r.Top;
            x1_ = r.Right;
            y1_ = r.Bottom;
            return Action::Zoom;
        }
        default: return Action::End;
    }
}

void NormalizeRect(PlotRect& R)
{
    // Worked example: Left 50 and Right 20 become Left 21 and Right 51.
    if (R.Right < R.Left) {
        const int left = R.Left;
        R.Left = R.Right + 1;
        R.Right = left + 1;
    }
    if (R.Bottom < R.Top) {
        const int top = R.Top;
        R.Top = R.Bottom + 1;
        R.Bottom = top + 1;
    }
}

}  // namespace kx
