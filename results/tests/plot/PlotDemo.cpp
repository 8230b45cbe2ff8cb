/*
 * Builds a shown Tsp_XYPlot with eight sample series that read their points from the demo's own
 * data_ arrays through callbacks. The constructor first sets the plot's size, fonts, captions,
 * axes and legend. It then fills data_ in one pass over 21 x values and makes one Tsp_ndsXYLine
 * per array, styled from a table indexed like data_. Series 0 also gets error bars and a
 * calculated curve with a 95% band. Series 4 is bound to the logarithmic right axis, whose range
 * is set last. The callbacks capture references into data_, which the class declares before the
 * plot.
 */
#include "results/tests/plot/PlotDemo.h"

#include <cmath>
#include <string>

#include "results/plot/DataSeries.h"
#include "results/plot/XYPlot.h"

namespace kx {
namespace {

// One row per series; row k styles data_[k].
struct SeriesLook {
    const char* legend;
    TLineKind kind;
    TPointKind marker;
    TGraphicsColor color;
};

}  // namespace

PlotDemo::PlotDemo(QWidget* Parent) : plot_(std::make_unique<Tsp_XYPlot>(Parent))
{
    Tsp_XYPlot& p = *plot_;
    p.resize(760, 540);
    p.ResetFonts();
    p.SetCaption("Kurvex plot demo");
    p.SetCaption2("sample series of every kind");
    p.BottomAxis().SetCaption("Time");
    // This factor matches the callbacks, which hand the plot x times 1000 (x 10 becomes 10000).
    p.BottomAxis().SetScaleFactor(1000);
    p.LeftAxis().SetCaption("Signal");
    Tsp_Axis& right = p.RightAxis();
    right.SetScaleLog(true);
    right.SetTicksVisible(true);
    right.SetTickLabels(true);
    right.SetCaption("Rate");
    p.AllowLegend = true;
    p.AllowCalcdCurve = true;
    p.SetLegendLocation(TLegendLocation::ll_tl);
    p.SetColorLegendBkgrd(0xF0FFFF);

    // The loop below indexes this table by data_ position, so both must keep eight entries.
    const SeriesLook looks[8] = {
        {"lines, errors, fit", TLineKind::lk_Lines, TPointKind::ptEllipse, 0xC00000},
        {"steps", TLineKind::lk_Steps, TPointKind::ptRectangle, 0x008000},
        {"bars", TLineKind::lk_Bars, TPointKind::ptDiamond, 0x0000C0},
        {"spline", TLineKind::lk_Spline, TPointKind::ptPlus, 0x800080},
        {"log axis", TLineKind::lk_Lines, TPointKind::ptEx, 0x008080},
        {"markers", TLineKind::lk_None, TPointKind::ptStar, 0x404040},
        {"candles", TLineKind::lk_Candles, TPointKind::ptTriangle, 0x0080FF},
        {"down", TLineKind::lk_None, TPointKind::ptDownTriangle, 0xFF0080},
    };
    // Here i runs 0..20, so x runs 0..10 in steps of 0.5. Series 2, 3, 5, 6 and 7 take only even
    // i, which gives 11 points each; series 5 and 6 are offset by 0.25 in x.
    for (int i = 0; i <= 20; ++i) {
        const double x = i * 0.5;
        data_[0].x.push_back(x);
        data_[0].y.push_back(3 + 0.8 * x + 0.6 * std::sin(3 * x));
        // Only series 0 fills sy; the error grows from 0.5 at i 0 to 1.5 at i 20.
        data_[0].sy.push_back(0.5 + 0.05 * i);
        data_[1].x.push_back(x);
        data_[1].y.push_back(20 + 1.5 * std::cos(x));
        if (i % 2 == 0) {
            data_[2].x.push_back(x);
            data_[2].y.push_back(2 + 1.5 * std::sin(x / 2));
            data_[3].x.push_back(x);
            data_[3].y.push_back(26 + 2 * std::sin(x));
            data_[5].x.push_back(x + 0.25);
            data_[5].y.push_back(16);
            data_[6].x.push_back(x + 0.25);
            data_[6].y.push_back(12 + std::cos(2 * x));
            data_[7].x.push_back(x);
            data_[7].y.push_back(13.5);
        }
        data_[4].x.push_back(x);
        // Here y = 10^(x/4), from 1 at x 0 to about 316 at x 10, which is why this series needs
        // the log axis.
        data_[4].y.push_back(std::pow(10.0, x / 4));
    }
    for (std::size_t k = 0; k < data_.size(); ++k) {
        const SeriesLook& look = looks[k];
        auto* s = new Tsp_ndsXYLine(&p);
        const Points& d = data_[k];
        // Both callbacks capture d by reference into data_, so they read the points each time the
        // plot asks for them.
        s->OnGetXYCount = [&d](Tsp_DataSeries& ds) { ds.XYCount = static_cast<int32_t>(d.x.size()); };
        s->OnGetXY = [&d](Tsp_DataSeries& ds, int32_t i) {
            const auto j = static_cast<std::size_t>(i);
            ds.XV = d.x[j] * 1000;
            ds.YV = d.y[j];
            // Series with an empty sy report an error of 0.
            ds.SYV = j < d.sy.size() ? d.sy[j] : 0;
        };
        s->SetLegend(look.legend);
        s->SetLineKind(look.kind);
        s->LineAttr().SetColor(look.color);
        // The line is hidden for the marker-only kinds; markers stay visible on every series.
        s->LineAttr().SetVisible(look.kind != TLineKind::lk_None);
        s->PointAttr().SetKind(look.marker);
        s->PointAttr().SetHSize(9);
        s->PointAttr().SetVSize(9);
        s->PointAttr().SetColor(look.color);
        s->PointAttr().SetVisible(true);
        if (k == 4) s->SetYAxis(Tsp_WhichAxis::dsRight);
        if (k == 0) {
            s->ErrorBarsLineAttr().SetVisible(true);
            s->ErrorBarsLineAttr().SetColor(look.color);
            s->CalcdCurveLineAttr().SetVisible(true);
            s->CalcdCurveLineAttr().SetWidth(2);
            s->ConfidenceBandLineAttr().SetVisible(true);
            s->ConfidenceBandLineAttr().SetStyle(TPenStyle::psDash);
            s->SetConfidenceBandPercent(TConfidenceBandPercent::cbp_95);
            // The fit receives x in the plot's scaled units and divides by 1000 first: 5000 gives
            // 3 + 0.8·5 = 7. This is series 0's trend without its sine term.
            s->OnGetYCalc = [](Tsp_DataSeries&, double x, double& y) { y = 3 + 0.8 * x / 1000; };
            // The band width grows with x: at 5000 the partial is 0.3 + 0.05·5 = 0.55.
            s->OnGetYAbsPartials = [](Tsp_DataSeries&, double x, double& d) { d = 0.3 + 0.05 * x / 1000; };
        }
        // The series is attached only after it is fully configured.
        s->SetPlot(&p);
    }
    // The right axis is scaled by the series bound to it: automatic scaling takes the plot's first series
    // for the roles, so the log axis gets its range here.
    right.SetMinMax(0, 3);
}

PlotDemo::~PlotDemo() = default;

}  // namespace kx
