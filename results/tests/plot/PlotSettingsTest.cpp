// The plot's look in a settings section: written and read back through the plot's own properties.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/IniFile.h"
#include "core/NumberText.h"
#include "results/plot/DataSeries.h"
#include "results/plot/PlotSettings.h"
#include "results/plot/XYPlot.h"
#include "shell/KxFont.h"

namespace kx {
namespace {

// The section every test writes to and reads from.
constexpr std::string_view Section = "Graph";

// A bare plot named as the graph pages name theirs, with Count series.
std::unique_ptr<Tsp_XYPlot> MakePlot(int Count)
{
    auto plot = std::make_unique<Tsp_XYPlot>();
    // The object name becomes the key prefix, as the expected keys below show ("XYPlot-BA-Max",
    // "XYPlot-S2-...").
    plot->setObjectName(QStringLiteral("XYPlot"));
    // Each series is created with the plot as its parent and then attached.
    for (int i = 0; i < Count; ++i) (new Tsp_ndsXYLine(plot.get()))->SetPlot(plot.get());
    return plot;
}

// Everything stored, moved away from the control's own values; Tag makes series differ from each other.
void Change(Tsp_XYPlot& p)
{
    p.SetBorderStyle(Tsp_BorderStyle::bs_Gutter);
    p.SetBorderStyleInner(Tsp_BorderStyle::bs_Solid2);
    // Visibility flags are toggled, so the value differs from the control's own whatever that is.
    p.SetCaptionVisible(!p.CaptionVisible());
    p.SetCaption2Visible(!p.Caption2Visible());
    p.SetColorAround(0x123456);
    p.SetColorField(0x00ABCD);
    p.SetColorLegendBkgrd(0x7F7F01);
    p.SetLegendLocation(TLegendLocation::ll_br);
    p.SetLegendVisible(!p.LegendVisible());
    // One font copy is reused: FontLgnd gets the same name, style and colour as FontAL but size 9.
    TKxFont f = p.FontAL();
    f.Name = QStringLiteral("DejaVu Serif");
    f.Size = 17;
    f.Style = fsBold | fsItalic;
    f.Color = 0x0000FF;
    p.SetFontAL(f);
    f.Size = 9;
    p.SetFontLgnd(f);
    // The widget font itself is stored; the read-back test checks its 13 points.
    QFont q = p.font();
    q.setPointSize(13);
    p.setFont(q);

    // Only the bottom and left axes are changed here; the right and top axes are not written by
    // WritePlotSettings.
    for (Tsp_Axis* a : {&p.BottomAxis(), &p.LeftAxis()}) {
        a->SetAutoScale(false);
        a->SetCaptionVisible(!a->CaptionVisible());
        a->SetLabelFormat("0.00");
        a->SetMin(0.1);
        a->SetMax(1234.5678);
        a->SetScaleFactor(1e-7);
        a->SetScaleFactorFormat("0.0E+0");
        a->SetScaleReversed(true);
        a->SetTickLabels(false);
        a->SetTicksAdjusted(false);
        a->SetTicksVisible(false);
        a->SetTicksCount(7);
        // The grid gets colour 0x0102FF, dash-dot, width 3, hidden. The minor grid gets the same
        // in green. The axis line gets green and visible.
        Tsp_CustomLineAttr l(0x0102FF, TPenStyle::psDashDot, 3, false);
        a->SetGridAttr(l);
        l.SetColor(0x00FF00);
        a->SetGridAttrMinor(l);
        l.SetVisible(true);
        a->SetLineAttr(l);
    }
    // Values are offset by the series index so series stay distinct: series 2 gets point width 11
    // and curve width 6.
    for (int s = 0; s < p.GetSeriesCount(); ++s) {
        Tsp_DataSeries& ds = *p.GetSeries(s);
        ds.SetActive(false);
        ds.SetCalcdCurvePointCount(50 + s);
        ds.SetLineKind(TLineKind::lk_Steps);
        ds.SetSYValueDataCol(4 + s);
        ds.SetXAxis(Tsp_WhichAxis::dsTop);
        ds.SetXValueDataCol(2 + s);
        ds.SetYAxis(Tsp_WhichAxis::dsRight);
        ds.SetYValueDataCol(3 + s);
        ds.SetConfidenceBandPercent(TConfidenceBandPercent::cbp_99);
        ds.LineAttr().SetStyle(TPenStyle::psDot);
        ds.CalcdCurveLineAttr().SetWidth(static_cast<uint16_t>(4 + s));
        ds.ConfidenceBandLineAttr().SetColor(0x445566);
        ds.ErrorBarsLineAttr().SetVisible(false);
        Tsp_PointAttr& pt = ds.PointAttr();
        pt.SetKind(TPointKind::ptStar);
        pt.SetHSize(9 + s);
        pt.SetVSize(7);
        pt.SetBorderWidth(2);
        pt.SetBorderColor(0x112233);
        pt.SetColor(0x332211);
        pt.SetStyle(TBrushStyle::bsClear);
        pt.SetVisible(true);
    }
}

void ExpectSameAxis(Tsp_Axis& a, Tsp_Axis& b)
{
    // Flags is compared as a whole; the named getters below cover the rest of what is stored.
    EXPECT_EQ(a.Flags(), b.Flags());
    EXPECT_EQ(a.CaptionVisible(), b.CaptionVisible());
    EXPECT_EQ(a.LabelFormat(), b.LabelFormat());
    EXPECT_EQ(a.Min(), b.Min());
    EXPECT_EQ(a.Max(), b.Max());
    EXPECT_EQ(a.ScaleFactor(), b.ScaleFactor());
    EXPECT_EQ(a.ScaleFactorFormat(), b.ScaleFactorFormat());
    EXPECT_EQ(a.TicksCount(), b.TicksCount());
    EXPECT_TRUE(a.GridAttr().SameAs(b.GridAttr()));
    EXPECT_TRUE(a.GridAttrMinor().SameAs(b.GridAttrMinor()));
    EXPECT_TRUE(a.LineAttr().SameAs(b.LineAttr()));
}

void ExpectSameSeries(Tsp_DataSeries& a, Tsp_DataSeries& b)
{
    EXPECT_EQ(a.Active(), b.Active());
    EXPECT_EQ(a.CalcdCurvePointCount(), b.CalcdCurvePointCount());
    EXPECT_EQ(a.LineKind(), b.LineKind());
    EXPECT_EQ(a.SYValueDataCol(), b.SYValueDataCol());
    EXPECT_EQ(a.XAxis(), b.XAxis());
    EXPECT_EQ(a.XValueDataCol(), b.XValueDataCol());
    EXPECT_EQ(a.YAxis(), b.YAxis());
    EXPECT_EQ(a.YValueDataCol(), b.YValueDataCol());
    EXPECT_EQ(a.ConfidenceBandPercent(), b.ConfidenceBandPercent());
    // Compared although Change sets nothing for it, so it must also survive the round trip at its
    // own value.
    EXPECT_EQ(a.CalcdCurvePtCntToDataCnt(), b.CalcdCurvePtCntToDataCnt());
    EXPECT_TRUE(a.LineAttr().SameAs(b.LineAttr()));
    EXPECT_TRUE(a.CalcdCurveLineAttr().SameAs(b.CalcdCurveLineAttr()));
    EXPECT_TRUE(a.ConfidenceBandLineAttr().SameAs(b.ConfidenceBandLineAttr()));
    EXPECT_TRUE(a.ErrorBarsLineAttr().SameAs(b.ErrorBarsLineAttr()));
    const Tsp_PointAttr &p = a.PointAttr(), &q = b.PointAttr();
    EXPECT_EQ(p.Kind(), q.Kind());
    EXPECT_EQ(p.HSize(), q.HSize());
    EXPECT_EQ(p.VSize(), q.VSize());
    EXPECT_EQ(p.BorderWidth(), q.BorderWidth());
    EXPECT_EQ(p.BorderColor(), q.BorderColor());
    EXPECT_EQ(p.Color(), q.Color());
    EXPECT_EQ(p.Style(), q.Style());
    EXPECT_EQ(p.Visible(), q.Visible());
}

class PlotSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary directory and the ini file inside it go away with the fixture.
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("plot.ini")).toStdString();
    }
    // The decimal separator is global, so it is reset to '.' after every test.
    void TearDown() override { SetDecimalSeparator('.'); }
    std::string Value(std::string_view Key) const { return ini ? ini->ReadString(Section, Key, "<none>") : "<none>"; }

    QTemporaryDir dir;
    std::string file;
    std::unique_ptr<TqvrIniFile> ini;
};

TEST_F(PlotSettingsTest, ChangedPlotReadsBackIntoAFreshOneWithEqualProperties)
{
    auto a = MakePlot(3);
    Change(*a);
    // ini starts empty; the call creates it, and the Value checks below read from it.
    WritePlotSettings(ini, file, Section, a.get());
    // bs_Gutter is stored as its number, 3.
    EXPECT_EQ(Value("XYPlot-BorderStyle"), "3");
    EXPECT_EQ(Value("XYPlot-LegendVisible"), a->LegendVisible() ? "1" : "0");
    EXPECT_EQ(Value("XYPlot-FontAL-Size"), "17");
    EXPECT_EQ(Value("XYPlot-BA-Max"), "1234.5678");
    // The scale factor 1e-7 is written in exponent form, "1E-7".
    EXPECT_EQ(Value("XYPlot-LA-ScaleFactor"), "1E-7");
    EXPECT_EQ(Value("XYPlot-LA-Grid-Color"), std::to_string(0x0102FF));
    // ptStar is stored as 5 for series 2 (S2).
    EXPECT_EQ(Value("XYPlot-S2-PointAttr-Kind"), "5");
    // Series 2 has curve width 4 + 2 = 6.
    EXPECT_EQ(Value("XYPlot-S2-CalcdCurveLineAttr-Width"), "6");
    // The right axis is not stored, and with three series only S0..S2 exist.
    EXPECT_EQ(Value("XYPlot-RA-Max"), "<none>");
    EXPECT_EQ(Value("XYPlot-S3-Active"), "<none>");

    auto b = MakePlot(3);
    ReadPlotSettings(ini, file, Section, b.get());
    EXPECT_EQ(b->BorderStyle(), a->BorderStyle());
    EXPECT_EQ(b->BorderStyleInner(), a->BorderStyleInner());
    EXPECT_EQ(b->CaptionVisible(), a->CaptionVisible());
    EXPECT_EQ(b->Caption2Visible(), a->Caption2Visible());
    EXPECT_EQ(b->ColorAround(), a->ColorAround());
    EXPECT_EQ(b->ColorField(), a->ColorField());
    EXPECT_EQ(b->ColorLegendBkgrd(), a->ColorLegendBkgrd());
    EXPECT_EQ(b->LegendLocation(), a->LegendLocation());
    EXPECT_EQ(b->LegendVisible(), a->LegendVisible());
    EXPECT_EQ(b->font().pointSize(), 13);
    // Pointers to the five font getters, so each font is compared field by field in one loop.
    for (auto get : {&Tsp_XYPlot::FontAL, &Tsp_XYPlot::FontAN, &Tsp_XYPlot::FontC1, &Tsp_XYPlot::FontC2,
                     &Tsp_XYPlot::FontLgnd}) {
        const TKxFont &x = (a.get()->*get)(), &y = (b.get()->*get)();
        EXPECT_EQ(y.Name, x.Name);
        EXPECT_EQ(y.Size, x.Size);
        EXPECT_EQ(y.Style, x.Style);
        EXPECT_EQ(y.Color, x.Color);
    }
    ExpectSameAxis(b->BottomAxis(), a->BottomAxis());
    ExpectSameAxis(b->LeftAxis(), a->LeftAxis());
    for (int s = 0; s < 3; ++s) ExpectSameSeries(*b->GetSeries(s), *a->GetSeries(s));
}

// The keys of one axis and one series, in the written order.
TEST_F(PlotSettingsTest, KeysAreWrittenInTableOrder)
{
    auto a = MakePlot(1);
    WritePlotSettings(ini, file, Section, a.get());
    // The file is flushed to disk before its raw lines are read.
    ini->UpdateFile();
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<std::string> axis, series;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const std::string key = line.left(line.indexOf('=')).toStdString();
        // rfind at position 0 is a prefix test; substr(10) strips the 10-character prefix
        // "XYPlot-BA-".
        if (key.rfind("XYPlot-BA-", 0) == 0) axis.push_back(key.substr(10));
        // Keys with another '-' after the series prefix belong to nested attributes such as
        // "PointAttr-Kind" and are left out.
        if (key.rfind("XYPlot-S0-", 0) == 0 && key.find('-', 10) == std::string::npos) series.push_back(key.substr(10));
    }
    // The written order, which is not alphabetical: TicksCount follows TicksVisible, and the grid
    // and line attributes come last.
    const std::vector<std::string> axisKeys = {
        "AutoScale", "CaptionVisible", "LabelFormat", "Max", "Min", "ScaleFactor", "ScaleFactorFormat", "ScaleLog",
        "ScaleReversed", "TickLabels", "TicksAdjusted", "TicksVisible", "TicksCount",
        "Grid-Color", "Grid-Style", "Grid-Visible", "Grid-Width", "GridMinor-Color", "GridMinor-Style",
        "GridMinor-Visible", "GridMinor-Width", "LineAttr-Color", "LineAttr-Style", "LineAttr-Visible",
        "LineAttr-Width"};
    // The axis keys are spelled "Xaxis" and "Yaxis", with a lower-case a.
    const std::vector<std::string> seriesKeys = {
        "Active", "CalcdCurvePointCount", "LineKind", "SYValueDataCol", "Xaxis", "XValueDataCol", "Yaxis",
        "YValueDataCol", "ConfidenceBandPercent", "CalcdCurvePtCntToDataCnt"};
    EXPECT_EQ(axis, axisKeys);
    EXPECT_EQ(series, seriesKeys);
}

// Three series written, two read: the third's keys are ignored and no series is added; the right and top
// axes are not stored and keep their values.
TEST_F(PlotSettingsTest, ReadingKeepsTheSeriesCountAndTheUnstoredAxes)
{
    auto a = MakePlot(3);
    Change(*a);
    // Written into a, but the right axis is not stored, so it must not reach b.
    a->RightAxis().SetMax(77);
    WritePlotSettings(ini, file, Section, a.get());

    auto b = MakePlot(2);
    const double rightMax = b->RightAxis().Max();
    ReadPlotSettings(ini, file, Section, b.get());
    ASSERT_EQ(b->GetSeriesCount(), 2);
    for (int s = 0; s < 2; ++s) ExpectSameSeries(*b->GetSeries(s), *a->GetSeries(s));
    EXPECT_EQ(b->RightAxis().Max(), rightMax);

    // Series beyond the written ones and an empty section keep their values.
    auto c = MakePlot(4);
    // The file holds S0..S2 only, so c's fourth series keeps its fresh value; the check expects
    // Active true.
    ReadPlotSettings(ini, file, Section, c.get());
    EXPECT_TRUE(c->GetSeries(3)->Active());
    auto d = MakePlot(1);
    const auto before = d->BottomAxis().Max();
    // The section "Empty" was never written, so nothing changes.
    ReadPlotSettings(ini, file, "Empty", d.get());
    EXPECT_EQ(d->BottomAxis().Max(), before);
}

// A stored range wholly below or above the plot's present range comes back whole: neither limit is set
// against the other's old value.
TEST_F(PlotSettingsTest, AStoredRangeOutsideThePresentOneReadsBackWhole)
{
    // Each range lies outside b's present 0..100: wholly below it, wholly above it, and one
    // reaching down to -1e308.
    const std::pair<double, double> ranges[] = {{-5, -1}, {200, 300}, {-1e308, 0}};
    for (const auto& [min, max] : ranges) {
        auto a = MakePlot(0);
        a->LeftAxis().SetMinMax(min, max);
        WritePlotSettings(ini, file, Section, a.get());
        auto b = MakePlot(0);
        b->LeftAxis().SetMinMax(0, 100);
        // For 200..300, setting Min to 200 against the old Max of 100, or Max to -1 against the
        // old Min of 0, would be out of order; the range must still come back whole.
        ReadPlotSettings(ini, file, Section, b.get());
        EXPECT_EQ(b->LeftAxis().Min(), min) << min << ".." << max;
        EXPECT_EQ(b->LeftAxis().Max(), max) << min << ".." << max;
    }
}

TEST_F(PlotSettingsTest, NoPlotOrAForeignAxisWritesNothing)
{
    // With no plot, no ini is created.
    WritePlotSettings(ini, file, Section, nullptr);
    EXPECT_FALSE(ini);
    auto a = MakePlot(1);
    Tsp_Axis foreign(0);
    // An axis that is not the plot's own, and series indexes 1 and -1, which lie outside a
    // one-series plot.
    WriteAxisSettings(ini, file, Section, a.get(), &foreign);
    WriteSeriesSettings(ini, file, Section, a.get(), 1);
    WriteSeriesSettings(ini, file, Section, a.get(), -1);
    // Either no ini was created or it has no such section.
    EXPECT_TRUE(!ini || !ini->SectionExists(Section));
    // The plot's own top axis is written when passed directly, although WritePlotSettings does not
    // store it.
    WriteAxisSettings(ini, file, Section, a.get(), &a->TopAxis());
    EXPECT_NE(Value("XYPlot-TA-TicksCount"), "<none>");
}

// The axis reals use the user's decimal separator both ways, and only it.
TEST_F(PlotSettingsTest, AxisRealsFollowTheDecimalSeparator)
{
    auto a = MakePlot(0);
    a->BottomAxis().SetMax(2.5);
    SetDecimalSeparator(',');
    WritePlotSettings(ini, file, Section, a.get());
    // Under ',' the value 2.5 is written as "2,5".
    EXPECT_EQ(Value("XYPlot-BA-Max"), "2,5");

    SetDecimalSeparator('.');
    auto b = MakePlot(0);
    b->BottomAxis().SetMax(40);
    ReadPlotSettings(ini, file, Section, b.get());
    // Under '.' the stored "2,5" is not a number, so Max keeps the 40 set just before.
    EXPECT_EQ(b->BottomAxis().Max(), 40);

    SetDecimalSeparator(',');
    ini->WriteString(Section, "XYPlot-BA-Min", "0.5");  // a point is no number under ','
    ReadPlotSettings(ini, file, Section, b.get());
    // Back under ',' the stored "2,5" reads as 2.5, while the "0.5" written into Min is refused.
    EXPECT_EQ(b->BottomAxis().Max(), 2.5);
    EXPECT_EQ(b->BottomAxis().Min(), a->BottomAxis().Min());

    for (const char* text : {"1E20", "1e+20"}) {
        ini->WriteString(Section, "XYPlot-LA-ScaleFactor", text);
        // The factor is reset to 1 each time, so each read must set it again.
        b->LeftAxis().SetScaleFactor(1);
        ReadPlotSettings(ini, file, Section, b.get());
        EXPECT_EQ(b->LeftAxis().ScaleFactor(), 1e20) << text;
    }
}

// Stored values outside their types are passed on and refused by the setters: nothing changes, nothing
// reads out of range.
TEST_F(PlotSettingsTest, OutOfRangeStoredValuesLeaveThePropertiesUnchanged)
{
    auto a = MakePlot(1);
    Change(*a);
    WritePlotSettings(ini, file, Section, a.get());
    // 99 lies beyond the range of every enumerated property listed.
    for (const char* key : {"XYPlot-BorderStyle", "XYPlot-LegendLocation", "XYPlot-BA-Grid-Style",
                            "XYPlot-S0-LineKind", "XYPlot-S0-Xaxis", "XYPlot-S0-ConfidenceBandPercent",
                            "XYPlot-S0-PointAttr-Kind", "XYPlot-S0-PointAttr-Style", "XYPlot-S0-LineAttr-Style"})
        ini->WriteInteger(Section, key, 99);
    ini->WriteInteger(Section, "XYPlot-BA-TicksCount", 300);
    // 70000 does not fit the 16-bit width that Change casts to.
    ini->WriteInteger(Section, "XYPlot-LA-Grid-Width", 70000);
    ini->WriteInteger(Section, "XYPlot-S0-XValueDataCol", 500);
    ini->WriteInteger(Section, "XYPlot-S0-CalcdCurvePointCount", 2147483647);  // would size the curve

    auto b = MakePlot(1);
    // b is changed exactly like a, so "unchanged" means equal to a.
    Change(*b);
    ReadPlotSettings(ini, file, Section, b.get());
    EXPECT_EQ(b->BorderStyle(), a->BorderStyle());
    EXPECT_EQ(b->LegendLocation(), a->LegendLocation());
    EXPECT_EQ(b->BottomAxis().TicksCount(), a->BottomAxis().TicksCount());
    EXPECT_TRUE(b->BottomAxis().GridAttr().SameAs(a->BottomAxis().GridAttr()));
    EXPECT_EQ(b->LeftAxis().GridAttr().Width(), a->LeftAxis().GridAttr().Width());
    Tsp_DataSeries& s = *b->GetSeries(0);
    EXPECT_EQ(s.LineKind(), TLineKind::lk_Steps);
    EXPECT_EQ(s.XAxis(), Tsp_WhichAxis::dsTop);
    EXPECT_EQ(s.ConfidenceBandPercent(), TConfidenceBandPercent::cbp_99);
    EXPECT_EQ(s.PointAttr().Kind(), TPointKind::ptStar);
    EXPECT_EQ(s.PointAttr().Style(), TBrushStyle::bsClear);
    EXPECT_EQ(s.LineAttr().Style(), TPenStyle::psDot);
    EXPECT_EQ(s.XValueDataCol(), 500);  // a column number is the data set's business
    EXPECT_EQ(s.CalcdCurvePointCount(), a->GetSeries(0)->CalcdCurvePointCount());
}

}  // namespace
}  // namespace kx
