/*
 * MeasureAxisMargins has to run first, because CalcPlotLayout reads the margins it sets.
 * CalcPlotLayout then shrinks the whole drawing by each side's needs and places the axes around
 * the field that remains. AxisCaptionText and LegendBox are pure helpers that read or compute
 * values and change nothing.
 */
#include "results/plot/PlotLayout.h"

#include <algorithm>

#include "core/DrawnText.h"
#include "core/FormatFloat.h"
#include "results/plot/Axis.h"

namespace kx {
namespace {

// A caption counts only when the axis is drawn, its text is not empty and it is set visible.
bool CaptionShown(const Tsp_Axis& a) { return a.IsDrawn() && !a.Caption().empty() && a.CaptionVisible(); }

}  // namespace

void MeasureAxisMargins(const PlotAxes& A, const PlotMetrics& M)
{
    const int w = M.ANw, h = M.ANh;
    // The left, bottom and right axes get the caption height plus 3 pixels when they show a
    // caption, and 3 pixels otherwise.
    for (Tsp_Axis* a : {A.Left, A.Bottom, A.Right}) a->SetMargin(CaptionShown(*a) ? M.ALh + 3 : 3);
    // The top margin must hold the label ends of the vertical axes that stick out above the field.
    // For example, with ends 8, a needed space of 12 and ALh 14, a shown caption gives 12 + 14 =
    // 26, and no caption gives 8.
    const int ends = std::max(A.Right->GetEndOverhang(w, h), A.Left->GetEndOverhang(w, h));
    A.Top->SetMargin(CaptionShown(*A.Top) ? std::max(ends, A.Top->GetSpaceNeeded(w, h)) + M.ALh : ends);
    for (Tsp_Axis* a : {A.Left, A.Bottom}) {
        // Tick lengths follow the width of "M". For example, ANw 16 gives major ticks of 4 and
        // minor ticks of 2. Only the left and bottom axes get them.
        a->MajorTickLength = M.ANw / 4;
        a->MinorTickLength = M.ANw / 8;
    }
}

PlotLayoutResult CalcPlotLayout(const PlotAxes& A, const PlotMetrics& M, int W, int H, bool Title, bool Subtitle)
{
    PlotLayoutResult r;
    r.Field = {0, 0, W, H};
    // The titles' band starts at the top axis line's width, but never less than 2 pixels, before
    // any title heights are added.
    r.TitlesMargin = std::max<int>(A.Top->LineAttr().Width(), 2);
    if (Title) r.TitlesMargin += M.C1h;
    if (Subtitle) r.TitlesMargin += M.C2h;
    const int w = M.ANw, h = M.ANh;
    // Each side takes the largest of its own axis's label space and the overhangs of the two
    // crossing axes' ends, then adds its axis margin.
    const int left = std::max({A.Top->GetStartOverhang(w, h), A.Bottom->GetStartOverhang(w, h),
                               A.Left->GetSpaceNeeded(w, h)}) + A.Left->Margin();
    const int bottom = std::max({A.Right->GetStartOverhang(w, h), A.Left->GetStartOverhang(w, h),
                                 A.Bottom->GetSpaceNeeded(w, h)}) + A.Bottom->Margin();
    const int right = std::max({A.Top->GetEndOverhang(w, h), A.Bottom->GetEndOverhang(w, h),
                                A.Right->GetSpaceNeeded(w, h)}) + A.Right->Margin();
    const int top = std::max({A.Right->GetEndOverhang(w, h), A.Left->GetEndOverhang(w, h),
                              A.Top->GetSpaceNeeded(w, h)}) + A.Top->Margin() + r.TitlesMargin;
    PlotRect& f = r.Field;
    f.Left += left;
    f.Right -= right;
    f.Bottom -= bottom;
    f.Top += top;
    // When the margins eat up the drawing, the field keeps a 3-pixel minimum. For example, W 100
    // with left 60 and right 50 gives Right 50, which is raised to 63.
    if (f.Right < f.Left + 3) f.Right = f.Left + 3;
    if (f.Bottom < f.Top + 3) f.Bottom = f.Top + 3;
    // The left and top axes sit one pixel before the field's first column and row. The right and
    // bottom axes sit on the column and row just past it. Each is passed the field's height or
    // width less one.
    A.Left->SetPosition(f.Left - 1, f.Bottom - 1, f.Bottom - f.Top - 1);
    A.Right->SetPosition(f.Right, f.Bottom - 1, f.Bottom - f.Top - 1);
    A.Bottom->SetPosition(f.Left, f.Bottom, f.Right - f.Left - 1);
    A.Top->SetPosition(f.Left, f.Top - 1, f.Right - f.Left - 1);
    return r;
}

std::string AxisCaptionText(const Tsp_Axis& a)
{
    std::string text = DrawnText(a.Caption());
    // A factor of exactly 1 adds nothing. Any other factor is appended after DrawnText has cut the
    // caption.
    if (a.ScaleFactor() != 1) text += " / " + FormatFloat(a.ScaleFactorFormat(), a.ScaleFactor());
    return text;
}

std::optional<PlotRect> LegendBox(TLegendLocation Location, const PlotRect& F, int w, int n, int lh)
{
    const int L = F.Left, T = F.Top, R = F.Right, B = F.Bottom;
    // h is the rows' total height. For example, n 3 and lh 16 give h 48.
    const int cx = (L + R) / 2, cy = T + (B - T) / 2, h = n * lh;
    PlotRect b;
    // The common refusal: the box runs past the field's right or bottom edge.
    auto within = [&](int rightSlack) { return b.Right <= R + rightSlack && b.Bottom <= B; };
    switch (Location) {
    case TLegendLocation::ll_tl:
        // Top boxes add lh / 4 below their rows, and centred boxes add lh / 8 above and below.
        // With h 48 and lh 16, a top box is 52 high and a centred one runs from cy - 26 to cy +
        // 26.
        b = {L, T, L + w, T + h + lh / 4};
        return within(0) ? std::optional(b) : std::nullopt;
    case TLegendLocation::ll_cl:
        b = {L, cy - h / 2 - lh / 8, L + w, cy + h / 2 + lh / 8};
        return within(0) ? std::optional(b) : std::nullopt;
    case TLegendLocation::ll_bl:
        b = {L, B - h - lh / 4, L + w, B};
        // The bottom-left box may run up to 2 pixels past the field's right edge.
        return within(2) ? std::optional(b) : std::nullopt;
    case TLegendLocation::ll_tc:
        b = {cx - w / 2, T, cx + w / 2, T + h + lh / 4};
        return within(0) ? std::optional(b) : std::nullopt;
    case TLegendLocation::ll_cc:
        b = {cx - w / 2, cy - h / 2 - lh / 8, cx + w / 2, cy + h / 2 + lh / 8};
        return within(0) ? std::optional(b) : std::nullopt;
    case TLegendLocation::ll_bc:
        b = {cx - w / 2, B - h - lh / 4, cx + w / 2, B};
        return within(0) ? std::optional(b) : std::nullopt;
    case TLegendLocation::ll_cr:
        b = {R - w, cy - h / 2 - lh / 8, R, cy + h / 2 + lh / 8};
        return within(0) ? std::optional(b) : std::nullopt;
    case TLegendLocation::ll_br:
        // The bottom-right box is returned without any check.
        return PlotRect{R - w, B - h - lh / 4, R, B};
    case TLegendLocation::ll_tr:
        // Top-right, like any value not listed above, falls through to the code below the switch.
        break;
    }
    b = {R - w, T, R, T + h + lh / 4};
    // A top-right box is refused when it starts more than 2 pixels left of the field or ends less
    // than 2 pixels above its bottom.
    if (b.Left < L - 2 || b.Bottom > B - 2) return std::nullopt;
    return b;
}

}  // namespace kx
