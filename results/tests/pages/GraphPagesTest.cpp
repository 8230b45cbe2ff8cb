// The graph pages through the program's own model module: the five pages of a one-X fit (function 1) and a
// two-X fit (function 8) drawn to pictures, the point rules, the fit curve's X rows, the sensitivity series
// and budget, a model that faults inside a paint, the settings of the plot, and Save As.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "core/AtomicFile.h"
#include "core/FormatFloat.h"
#include "core/IniFile.h"
#include "core/Preferences.h"
#include "core/WideText.h"
#include "fitting/ModuleHost.h"
#include "fitting/PartialDerivatives.h"
#include "fitting/tests/FitTestSupport.h"
#include "results/pages/GraphPages.h"
#include "results/plot/DataSeries.h"
#include "results/plot/XYPlot.h"
#include "shell/AppGlobals.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMainForm.h"
#include "shell/KxMessages.h"
#include "shell/tests/FormTestSupport.h"
#include "shell/tests/QueuedInput.h"
#include "shell/tests/ResponderGuard.h"

namespace kx::testing {
namespace {

// Everything a fit's result pages read: function number, FVS values, the X columns, Y, sigma,
// parameters with deviations and names, constants, the variance and the analysed point range as
// 1-based point numbers.
struct Fixture {
    const char* name;
    int32_t ftn, fvs1, fvs2;
    std::vector<std::vector<Extended>> x;  // per X column
    std::vector<Extended> y, sigma, p, pdev, k;
    std::vector<std::string> pNames;
    Extended variance;
    int32_t first, last;
};

// Function 1 with one X column, three parameters and one constant; all ten points are analysed.
const Fixture exp1{"exp1", 1, 1, 0, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                   {4.52L, 3.41L, 2.71L, 2.12L, 1.80L, 1.55L, 1.30L, 1.22L, 1.09L, 1.07L},
                   {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {5.1L, 0.35L, 0.9L}, {0.12L, 0.011L, 0.05L}, {1},
                   {"A", "k", "B"}, 0.0009L, 1, 10};
// Function 8 with two X columns and no constants; the range starts at point 2, so the analysed
// count is 10 - 2 + 1 = 9.
const Fixture lin2x{"lin2x", 8, 1, 2, {{1, 2, 3, 5, 6, 7, 8, 10, 11, 13}, {3, 1, 4, 1, 5, 9, 2, 6, 5, 3}},
                    {1.37L, 4.66L, 4.28L, 10.79L, 9.37L, 8.64L, 16.21L, 17.02L, 19.63L, 25.91L},
                    {0.5L, 0.5L, 1, 1, 1, 2, 2, 0.5L, 1, 2}, {1.5L, 2.0L, -0.75L}, {0.3L, 0.05L, 0.07L}, {},
                    {"P1", "P2", "P3"}, 0.09L, 2, 10};

// Boxes and event processing with the paint depth at the time of the call.
struct PaintWatchUi : FakeHostUi {
    // Each counter adds 1 only when its call comes while a paint is in progress (PaintDepth above
    // 0); the bool converts to 0 or 1.
    int BoxesInPaint = 0, ProcessedInPaint = 0;
    int32_t ErrorMsg(const std::string& Text) override
    {
        BoxesInPaint += shell::PaintDepth() > 0;
        // The call is forwarded so the base class still records and answers it.
        return FakeHostUi::ErrorMsg(Text);
    }
    void ProcessMessages() override
    {
        ProcessedInPaint += shell::PaintDepth() > 0;
        FakeHostUi::ProcessMessages();
    }
};

class GraphPagesTest : public FitFixture {
protected:
    void SetUp() override
    {
        FitFixture::SetUp();
        // Modules are looked up in the folder holding the KX_MDUL001 module; the trailing slash is
        // appended before loading.
        ModuleFolder = std::filesystem::path(KX_MDUL001).parent_path().string() + "/";
        LoadFtnModules();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without the
        // model module.
        ASSERT_GE(FindFtnModule(1), 0) << "the model module is not loaded";
        DisplayAllDataInFitGraphs = false;
        IniFile.reset();
        // Each process gets its own settings file, removed first so settings from an earlier run
        // cannot reach the restore tests.
        IniFileName = (QDir::tempPath() + QStringLiteral("/kx-graph-pages-%1.ini").arg(QCoreApplication::applicationPid()))
                          .toStdString();
        QFile::remove(QString::fromStdString(IniFileName));
        Notebook.resize(640, 480);
    }
    void TearDown() override
    {
        // Pages are removed and their deferred deletions run before IniFile is reset and its file
        // removed, so no page outlives the settings it uses.
        Notebook.clear();
        RunDeferredDeletes();
        IniFile.reset();
        QFile::remove(QString::fromStdString(IniFileName));
        FitFixture::TearDown();
    }
    // Writes a Fixture into the globals: NTerms and NKonsts come from the vector sizes, P, PDev
    // and PNames are set per parameter, and the first X column is loaded with Y and sigma.
    static void Use(const Fixture& f)
    {
        kxl_global_vars& g = GlobalVars;
        g.FtnNum = f.ftn;
        g.FVS[0] = f.fvs1;
        g.FVS[1] = f.fvs2;
        g.NTerms = static_cast<int32_t>(f.p.size());
        g.NKonsts = static_cast<int32_t>(f.k.size());
        FitVariance = f.variance;
        for (size_t i = 0; i < f.p.size(); ++i) {
            g.P[i] = f.p[i];
            g.PDev[i] = f.pdev[i];
            SetWstr(g.PNames[i], f.pNames[i]);
        }
        for (size_t j = 0; j < f.k.size(); ++j) g.K[j] = f.k[j];
        LoadData(f.x[0], f.y, f.sigma);
        // With two X columns the data set gets four named columns (X1, X2, Y, SigmaY) and X2 is
        // written point by point; points are 1-based, hence x[1][i - 1].
        if (f.x.size() == 2) {
            g.NIV = 2;
            g.NC = 4;
            SetColName(1, "X1");
            SetColName(2, "X2");
            SetColName(3, "Y");
            SetColName(4, "SigmaY");
            for (int32_t i = 1; i <= g.NPts; ++i) SetX(i, 2, f.x[1][size_t(i - 1)]);
        }
        g.FirstPt = f.first;
        g.LastPt = f.last;
    }
    // A page as the View command makes it, with its stages run.
    template <typename TPage>
    TPage* Open(bool RunStages = true, const QString& Caption = QStringLiteral("Graph"))
    {
        // With RunStages false the page skips UpdateForm, which lets a test paint a page whose
        // stages have not run.
        auto* page = static_cast<TPage*>(AddPage(PageFactory<TPage>(), &Notebook, Caption, 0, nullptr));
        if (page != nullptr && RunStages) page->UpdateForm();
        return page;
    }
    static std::vector<double> Ys(Tsp_DataSeries& S)
    {
        std::vector<double> out;
        for (int32_t i = 0; i < S.GetXYCount(); ++i) out.push_back(S.GetY(i));
        return out;
    }
    static std::vector<double> Xs(Tsp_DataSeries& S)
    {
        std::vector<double> out;
        for (int32_t i = 0; i < S.GetXYCount(); ++i) out.push_back(S.GetX(i));
        return out;
    }
    // Numeric partial derivatives of the model at point Pt with the current P and PDev; d[j] is
    // the derivative for parameter j, and P[j] * d[j] is that parameter's sensitivity.
    static std::array<Extended, KXL_NVALS> PartialsAt(int32_t Pt)
    {
        kxl_global_vars& g = GlobalVars;
        std::array<Extended, KXL_NVALS> x{}, p{}, d{};
        GetXRow(Pt, x);
        std::copy(std::begin(g.P), std::end(g.P), p.begin());
        NumericPartials(g.FtnNum, TIntValues(g.FVS), TExtValues(x), TExtValues(g.K), TVarExtValues(p),
                        TExtValues(g.PDev), TVarExtValues(d));
        return d;
    }
    static int NonWhite(const QImage& Image)
    {
        int n = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x) n += Image.pixel(x, y) != 0xFFFFFFFF;
        return n;
    }
    QTabWidget Notebook;
};

class FivePagesTest : public GraphPagesTest, public ::testing::WithParamInterface<const Fixture*> {};

TEST_P(FivePagesTest, RenderAndServeTheirResults)
{
    const Fixture& f = *GetParam();
    Use(f);
    const kxl_global_vars& g = GlobalVars;
    // Number of analysed points: 10 for exp1, 9 for lin2x.
    const int32_t n = g.LastPt - g.FirstPt + 1;
    auto* data = Open<TPgDataG>();
    auto* fit = Open<TPgFitG>();
    auto* resid = Open<TPgResidG>();
    auto* dist = Open<TPgResidDistG>();
    auto* sen = Open<TPgSenG>();
    ASSERT_TRUE(data && fit && resid && dist && sen);

    // The pictures, for a look: test-output/graph-<page>-<fixture>.png in the build folder.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KX_TEST_OUTPUT_DIR)));
    const std::pair<const char*, TPgCustomGraph*> pages[] = {
        {"data", data}, {"fit", fit}, {"resid", resid}, {"dist", dist}, {"sen", sen}};
    for (const auto& [name, page] : pages) {
        // A fixed size makes the pictures comparable, and 2000 drawn pixels rule out a near-blank
        // plot.
        page->XYPlot->resize(640, 440);
        const QImage image = page->XYPlot->RenderToImage();
        EXPECT_GT(NonWhite(image), 2000) << name;
        EXPECT_TRUE(image.save(QStringLiteral(KX_TEST_OUTPUT_DIR "/graph-%1-%2.png").arg(name, f.name))) << name;
    }
    // Neither the stages nor the rendering may raise an error box.
    EXPECT_TRUE(ui.CallsOf("Error").empty());

    // The data graph: every point, Y against the first X column.
    EXPECT_EQ(data->XYLine1->GetXYCount(), g.NPts);
    // Column 0 holds the point number and SigmaY is the last column, so Y sits at NC - 1, e.g. 3
    // for lin2x's four columns.
    EXPECT_EQ(data->XYLine1->YValueDataCol(), g.NC - 1);
    EXPECT_EQ(data->XYLine1->GetX(0), 1.0);
    EXPECT_EQ(data->XYLine1->GetY(g.NPts - 1), double(f.y.back()));

    // The fit graph: the analysis range and one legend line per parameter.
    EXPECT_EQ(fit->XYLine1->GetXYCount(), n);
    // The fit graph starts at FirstPt: for lin2x point 2, whose X1 is 2.
    EXPECT_EQ(fit->XYLine1->GetX(0), double(f.x[0][size_t(g.FirstPt - 1)]));
    std::vector<std::string> legend;
    fit->XYPlotGetLegendStrings(legend);
    ASSERT_EQ(legend.size(), f.p.size());
    // For exp1 this legend line reads "k = " followed by 0.35 formatted as "0.00E+0000".
    EXPECT_EQ(legend[1], f.pNames[1] + " = " + FormatFloat("0.00E+0000", f.p[1]));

    // Residual and sensitivity graphs: against the point number with two X, against X1 with one.
    const int32_t xcol = g.NIV > 1 ? 0 : 1;
    EXPECT_EQ(resid->XYLine1->XValueDataCol(), xcol);
    for (int s = 0; s < sen->XYPlot->GetSeriesCount(); ++s) EXPECT_EQ(sen->XYPlot->GetSeries(s)->XValueDataCol(), xcol) << s;
    std::vector<double> residuals, sensitivities;
    for (int32_t pt = g.FirstPt; pt <= g.LastPt; ++pt) {
        residuals.push_back(double(ComputeResidualRow(pt).Diff));
        // The expected sensitivity of parameter 1 at each analysed point, computed the same way
        // the page should.
        sensitivities.push_back(double(g.P[1] * PartialsAt(pt)[1]));
    }
    // Exact equality, so the page must reproduce the residuals without any rounding difference.
    EXPECT_EQ(Ys(*resid->XYLine1), residuals);
    ASSERT_EQ(sen->XYPlot->GetSeriesCount(), int(f.p.size()));
    EXPECT_EQ(Ys(*sen->XYPlot->GetSeries(1)), sensitivities);
    EXPECT_EQ(sen->XYPlot->GetSeries(2)->Legend(), f.pNames[2]);

    // The histogram: 13 bars at -6..6 standard deviations.
    EXPECT_EQ(Xs(*dist->XYLine1).front(), -6.0);
    const std::vector<double> percents = Ys(*dist->XYLine1);
    ASSERT_EQ(percents.size(), 13u);
    // Bar heights are percentages, so across the 13 bars they sum to 100.
    EXPECT_NEAR(std::accumulate(percents.begin(), percents.end(), 0.0), 100.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FivePagesTest, ::testing::Values(&exp1, &lin2x),
                         [](const auto& Info) { return std::string(Info.param->name); });

TEST_F(GraphPagesTest, PointRulesAndTheInitializeStage)
{
    Use(exp1);
    // SigmaY becomes 0.1 * i, so point 4 (index 3) carries 0.4, checked below.
    for (int32_t i = 1; i <= 10; ++i) SetSigmaY(i, 0.1L * i);
    GlobalVars.FirstPt = 5;
    GlobalVars.LastPt = 9;
    auto* data = Open<TPgDataG>();
    auto* fit = Open<TPgFitG>();
    // On column 0 the fit graph's X values are the analysed point numbers 5..9.
    fit->XYLine1->SetXValueDataCol(0);
    EXPECT_EQ(Xs(*fit->XYLine1), (std::vector<double>{5, 6, 7, 8, 9}));
    // The data graph still shows all ten points; the analysis range does not limit it.
    EXPECT_EQ(data->XYLine1->GetXYCount(), 10);
    data->XYLine1->SetXValueDataCol(0);
    EXPECT_EQ(data->XYLine1->GetX(0), 1.0);
    // Error bars come from the SigmaY column whatever SYValueDataCol holds.
    EXPECT_EQ(data->XYLine1->SYValueDataCol(), 0);
    EXPECT_DOUBLE_EQ(data->XYLine1->GetSY(3), 0.4);

    // A column from a wider data set reads 0 until the initialize stage puts it back to column 1; a chosen
    // Y column lasts until then too.
    data->XYLine1->SetXValueDataCol(5);
    data->XYLine1->SetYValueDataCol(1);
    EXPECT_EQ(data->XYLine1->GetX(2), 0.0);
    // With InitializePending set, the next UpdateForm runs the initialize stage, which puts X back
    // to column 1, Y to column 2 and the left caption to that column's name.
    data->InitializePending = true;
    data->UpdateForm();
    EXPECT_EQ(data->XYLine1->XValueDataCol(), 1);
    EXPECT_EQ(data->XYLine1->YValueDataCol(), 2);
    EXPECT_EQ(data->XYPlot->LeftAxis().Caption(), "Y");

    // The rescale command leaves an axis without AutoScale alone.
    data->XYPlot->LeftAxis().SetAutoScale(false);
    data->XYPlot->LeftAxis().SetMinMax(-3, 3);
    data->XYPlot->BottomAxis().SetMinMax(-50, 50);
    data->ToggleGraphAutoScale();
    EXPECT_EQ(data->XYPlot->LeftAxis().Min(), -3);
    EXPECT_EQ(data->XYPlot->BottomAxis().Min(), 0);
    EXPECT_EQ(data->XYPlot->BottomAxis().Max(), 10);
}

TEST_F(GraphPagesTest, FitCurveRowsStayInsideTheData)
{
    Use(exp1);
    // X1 becomes 101..110 so a row's X1 shows which point was picked.
    for (int32_t i = 1; i <= 10; ++i) SetX(i, 1, 100 + i);
    auto* fit = Open<TPgFitG>();
    fit->XYLine1->SetXValueDataCol(0);
    std::array<Extended, KXL_NVALS> row{};
    // Plotted point numbers map to points: 2.5 gives point 2 (102) and 3.5 point 4 (104), halves
    // going to the even point; 0.2 and -7 clamp to point 1 (101) and 1200 to point 10 (110).
    const std::pair<double, Extended> cases[] = {{2.5, 102}, {3.5, 104}, {0.2, 101}, {-7, 101}, {1200, 110}};
    for (const auto& [x, x1] : cases) {
        fit->PlottedXRow(x, row);
        EXPECT_EQ(row[0], x1) << x;
    }
    // X1 on the axis: the other X values are 0.
    Use(lin2x);
    fit->XYLine1->SetXValueDataCol(1);
    // With X1 on the axis the plotted value is used as X1 itself.
    fit->PlottedXRow(3.25, row);
    EXPECT_EQ(row[0], 3.25L);
    EXPECT_EQ(row[1], 0);
    // The band is hidden until switched on; no parameters, no legend lines.
    EXPECT_FALSE(fit->XYLine1->ConfidenceBandLineAttr().Visible());
    // With no parameters the legend is cleared, including the "old" entry put in beforehand.
    GlobalVars.NTerms = 0;
    std::vector<std::string> legend{"old"};
    fit->XYPlotGetLegendStrings(legend);
    EXPECT_TRUE(legend.empty());
}

// 1,024 points numbered on the X axis, which scales to 0..1,200: the curve's samples beyond the last point
// read the last point (ASan sees any read past the data).
TEST_F(GraphPagesTest, FitCurveOverRoundedAxisReadsNoPointBeyondTheData)
{
    Use(exp1);
    // 1024 points with X from 0.01 to 10.24 and Y taken from exp1's parameters A = 5.1, k = 0.35,
    // B = 0.9.
    std::vector<Extended> x(1024), y(1024);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = 0.01L * Extended(i + 1);
        y[i] = 5.1L * std::exp(-0.35L * x[i]) + 0.9L;
    }
    LoadData(x, y);
    auto* fit = Open<TPgFitG>();
    fit->XYLine1->SetXValueDataCol(0);
    // Numbered points 1..1024 autoscale to 0..1200, so the curve is sampled at point numbers past
    // the data.
    fit->ToggleGraphAutoScale();
    EXPECT_EQ(fit->XYPlot->BottomAxis().Max(), 1200);
    EXPECT_GT(NonWhite(fit->XYPlot->RenderToImage()), 0);
    const std::vector<double>& cx = fit->XYLine1->CurveX;
    ASSERT_FALSE(cx.empty());
    EXPECT_GT(cx.back(), 1100);
    // The last curve sample lies beyond point 1024 and takes point 1024's model value.
    EXPECT_EQ(fit->XYLine1->CurveY.back(), fit->ModelValue(1024));
    EXPECT_TRUE(ui.CallsOf("Error").empty());
}

// The model curve and its band span the visible X range after zoom, pan and restore, at the next draw; a
// band recalculated alone over a new range brings the curve along.
TEST_F(GraphPagesTest, FitCurveAndBandFollowTheVisibleRange)
{
    Use(exp1);
    auto* fit = Open<TPgFitG>();
    Tsp_XYPlot& p = *fit->XYPlot;
    Tsp_DataSeries& s = *fit->XYLine1;
    Tsp_Axis& a = p.BottomAxis();
    s.SetXValueDataCol(1);
    // 300 samples and a visible band, so both the curve and the band are built at each draw.
    s.SetCalcdCurvePointCount(300);
    s.ConfidenceBandLineAttr().SetVisible(true);
    p.resize(640, 480);
    p.RenderToImage();
    // Each check draws again because the curve and band are recalculated at the next draw; the
    // band is symmetric, so upper + lower equals twice the curve.
    const auto expectCurveOnAxis = [&](const char* Step) {
        SCOPED_TRACE(Step);
        p.RenderToImage();
        ASSERT_EQ(s.CurveX.size(), 300u);
        EXPECT_DOUBLE_EQ(s.CurveX.front(), a.Min());
        EXPECT_DOUBLE_EQ(s.CurveX.back(), a.Max());
        ASSERT_EQ(s.CurveY.size(), s.CurveX.size());
        ASSERT_EQ(s.BandUpper.size(), s.CurveX.size());
        for (size_t i = 0; i < s.CurveX.size(); ++i) {
            ASSERT_EQ(s.CurveY[i], s.GetYCalc(s.CurveX[i])) << i;
            ASSERT_NEAR(s.BandUpper[i] + s.BandLower[i], 2 * s.CurveY[i], 1e-9) << i;
        }
    };
    const double lo = a.Min(), hi = a.Max();
    const PlotRect field = p.FieldRect();
    // Twice to a tenth of the range (a rectangle must be wider than 2 pixels).
    for (int i = 0; i < 2; ++i) {
        const double from = a.Min() + 0.4 * (a.Max() - a.Min()), to = a.Min() + 0.5 * (a.Max() - a.Min());
        // The rectangle lies 5 pixels inside the field's top and bottom; only the horizontal range
        // changes.
        p.ZoomToRect({a.ValueToPixel(from), field.Top + 5, a.ValueToPixel(to), field.Bottom - 5},
                     Tsp_zpDirections::zpdHorizontal);
    }
    EXPECT_LT(a.Max() - a.Min(), (hi - lo) / 50);
    expectCurveOnAxis("zoom");
    // A drag of 100 pixels along the bottom axis.
    p.PanBy(field.Left + 50, field.Top + 5, field.Left + 150, field.Top + 5, Tsp_zpDirections::zpdHorizontal);
    expectCurveOnAxis("pan");
    p.RestoreAxesRanges();
    EXPECT_EQ(a.Min(), lo);
    expectCurveOnAxis("restore");
    // A new range that asks for the band alone (a new band percent in immediate mode).
    a.SetMinMax(lo + 0.1 * (hi - lo), lo + 0.2 * (hi - lo));
    s.SetConfidenceBandPercent(TConfidenceBandPercent::cbp_95);
    s.SetConfidenceBandRecalc(true);
    EXPECT_FALSE(s.CalcdCurveRecalc());
    expectCurveOnAxis("band alone");
    EXPECT_TRUE(ui.CallsOf("Error").empty());
}

TEST_F(GraphPagesTest, SensitivitySeriesFollowTheParameterCount)
{
    Use(exp1);
    auto* sen = Open<TPgSenG>();
    // Ten named parameters; the point shapes are chosen by series index.
    GlobalVars.NTerms = 10;
    for (int i = 0; i < 10; ++i) SetWstr(GlobalVars.PNames[i], "P" + std::to_string(i + 1));
    sen->CreateSensitivitySeries();
    ASSERT_EQ(sen->XYPlot->GetSeriesCount(), 10);
    EXPECT_EQ(sen->XYPlot->GetSeries(8)->PointAttr().Kind(), TPointKind::ptCustom);
    EXPECT_EQ(sen->XYPlot->GetSeries(9)->PointAttr().Kind(), TPointKind::ptEllipse);
    EXPECT_EQ(sen->XYPlot->GetSeries(3)->PointAttr().Kind(), TPointKind::ptPlus);
    GlobalVars.NTerms = 2;
    // With ContentsPending set, UpdateForm rebuilds the series for the new count of 2.
    sen->ContentsPending = true;
    sen->UpdateForm();
    EXPECT_EQ(sen->XYPlot->GetSeriesCount(), 2);
    EXPECT_TRUE(ui.CallsOf("Error").empty());
}

TEST_F(GraphPagesTest, SensitivityMatrixBeyondItsBudgetShowsNotEnoughMemoryAndZeros)
{
    Use(exp1);
    const size_t saved = TPgSenG::MemoryBudget;
    // One byte below the 3 parameters × 10 points of doubles, so the matrix is refused; the budget
    // is restored right after the open so only this page is affected.
    TPgSenG::MemoryBudget = 3 * 10 * sizeof(double) - 1;
    auto* sen = Open<TPgSenG>();
    TPgSenG::MemoryBudget = saved;
    EXPECT_EQ(Texts("Error"), (std::vector<std::string>{"Not enough memory."}));
    EXPECT_EQ(Ys(*sen->XYPlot->GetSeries(0)), std::vector<double>(10, 0.0));
    // Painting does not ask again.
    sen->XYPlot->RenderToImage();
    // Deferred deletes are run too, and still no second box appears.
    RunDeferredDeletes();
    EXPECT_EQ(ui.CallsOf("Error").size(), 1u);
}

TEST_F(GraphPagesTest, HistogramOfAZeroVarianceHasThirteenEmptyBars)
{
    Use(exp1);
    FitVariance = 0;
    auto* dist = Open<TPgResidDistG>();
    EXPECT_EQ(Ys(*dist->XYLine1), std::vector<double>(13, 0.0));
}

TEST_F(GraphPagesTest, PendingContentsArePaintedWithoutEventProcessing)
{
    Use(exp1);
    PaintWatchUi watch;
    const struct Restore {
        FakeHostUi& Ui;
        // Restore is declared after watch, so it puts ui back as host before watch is destroyed.
        ~Restore() { SetHostUi(&Ui); }
    } restore{ui};
    auto* resid = Open<TPgResidG>();
    auto* sen = Open<TPgSenG>();
    // P[0] changes after the stages ran, so correct values below prove the pending contents were
    // recomputed inside the paint.
    GlobalVars.P[0] = 6;
    resid->ContentsPending = true;
    sen->ContentsPending = true;
    resid->XYPlot->RenderToImage();
    sen->XYPlot->RenderToImage();
    EXPECT_EQ(resid->XYLine1->GetY(0), double(ComputeResidualRow(1).Diff));
    EXPECT_EQ(sen->XYPlot->GetSeries(0)->GetY(0), double(GlobalVars.P[0] * PartialsAt(1)[0]));
    EXPECT_EQ(watch.ProcessedInPaint, 0);
    // Events are processed outside the paint, during the stages, but never inside it.
    EXPECT_GT(watch.ProcessMessagesCount(), 0) << "the stages outside the paint process events";
}

// Function 3, P1 x / (1 + P1 x) with P1 = -2: a pole at x = 0.5 inside the data.
TEST_F(GraphPagesTest, AModelErrorInsideAPaintGivesOneBoxAfterItAndClosesThePage)
{
    Use(exp1);
    GlobalVars.FtnNum = 3;
    GlobalVars.NTerms = 1;
    GlobalVars.NKonsts = 0;
    GlobalVars.P[0] = -2;
    LoadData({0.125L, 0.25L, 0.375L, 0.5L, 0.625L, 0.75L}, {0.3L, 1, 3, 0, -5, -3});
    const struct Restore {
        FakeHostUi& Ui;
        ~Restore() { SetHostUi(&Ui); }
    } restore{ui};
    // The same model failure is checked once from the fit curve and once from residuals computed
    // in a paint.
    for (const bool fitGraph : {true, false}) {
        PaintWatchUi watch;
        QPointer<TPgCustomGraph> page;
        if (fitGraph) {
            // The fit graph's stages evaluate nothing; its curve is evaluated for the drawing.
            page = Open<TPgFitG>();
            page->XYLine1->SetXValueDataCol(0);
        } else {
            // A residual graph painted before its stages ran computes inside the paint.
            page = Open<TPgResidG>(false);
        }
        ASSERT_FALSE(page.isNull());
        // The notebook is shown so that repaint really paints the plot.
        Notebook.show();
        QApplication::processEvents();
        page->XYPlot->repaint();
        EXPECT_TRUE(page->Failed()) << fitGraph;
        // The failure is recorded during the paint, but its error box waits until the paint is
        // over.
        EXPECT_TRUE(watch.CallsOf("Error").empty()) << fitGraph;
        QApplication::processEvents();
        RunDeferredDeletes();
        // After events and deferred deletions: exactly one box, none during a paint, the page
        // deleted and the notebook empty.
        EXPECT_EQ(watch.CallsOf("Error").size(), 1u) << fitGraph;
        EXPECT_EQ(watch.BoxesInPaint, 0) << fitGraph;
        EXPECT_TRUE(page.isNull()) << fitGraph;
        EXPECT_EQ(Notebook.count(), 0);
    }
}

TEST_F(GraphPagesTest, PlotSettingsSurviveAReopenAndARestart)
{
    Use(exp1);
    auto* sen = Open<TPgSenG>(true, QStringLiteral("Sen. Graph"));
    ASSERT_EQ(sen->XYPlot->GetSeriesCount(), 3);
    const std::string section = sen->SettingsSection.toStdString();
    sen->XYPlot->SetLegendVisible(false);
    sen->XYPlot->GetSeries(2)->PointAttr().SetKind(TPointKind::ptStar);
    sen->XYPlot->RightAxis().SetMargin(9);
    sen->XYPlot->TopAxis().SetCaptionVisible(true);
    // Releasing the sheet and running deferred deletes closes the page, which writes one
    // point-kind key per series, S0..S2, and none for S3.
    sen->Sheet()->Release();
    RunDeferredDeletes();
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(IniFile->ReadString(section, "XYPlot-S" + std::to_string(s) + "-PointAttr-Kind", "none") != "none",
                  true)
            << s;
    EXPECT_EQ(IniFile->ReadString(section, "XYPlot-S3-PointAttr-Kind", "none"), "none");

    for (const bool restart : {false, true}) {
        if (restart) {
            // On the restart pass the settings are written to the file and dropped, so the next
            // open reads them from disk.
            IniFile->UpdateFile();
            IniFile.reset();
        }
        auto* again = Open<TPgSenG>(true, QStringLiteral("Sen. Graph"));
        EXPECT_FALSE(again->XYPlot->LegendVisible()) << restart;
        // Legend visibility comes back, while the right margin and top caption come back at the
        // page's own values, 3 and hidden.
        EXPECT_EQ(again->XYPlot->RightAxis().Margin(), 3) << restart;
        EXPECT_FALSE(again->XYPlot->TopAxis().CaptionVisible()) << restart;
        // Read with one series: the copies take the first series' look.
        EXPECT_EQ(again->XYPlot->GetSeries(2)->PointAttr().Kind(), TPointKind::ptDiamond) << restart;
        again->Sheet()->Release();
        RunDeferredDeletes();
    }
}

// An axis with fixed limits, on a linear or a logarithmic scale, comes back with them when a graph page is
// closed with Ctrl+L and opened again with its View command, on every graph page; the keys stored for it
// stay as they were, and the other axis, scaled automatically, is fitted to the data as on a new page.
TEST_F(GraphPagesTest, FixedAxisLimitsSurviveClosingAndReopeningEveryGraph)
{
    Use(exp1);  // X 1..10, Y 1.07..4.52: fitted to the data an axis shows neither range below
    RegisterGraphPages();
    // The modules stay loaded because the fixture's TearDown unloads them.
    TMainFormHooks hooks = DefaultMainFormHooks();
    hooks.UnloadModules = [] {};  // the fixture unloads them
    auto form = std::make_unique<TKxMainForm>(hooks);
    form->show();
    form->activateWindow();
    // Queued key input needs the main form to be the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const auto view = [&form](int32_t Command) -> TPgCustomGraph* {
        EXPECT_TRUE(form->ExecuteCommand(Command));
        return dynamic_cast<TPgCustomGraph*>(form->GetActiveChildForm());
    };
    const auto closeIt = [&form] {
        // The menu is updated before Ctrl+L is queued and delivered; after the deferred deletions
        // no child form is active.
        form->FormUpdateMenu();
        for (const TypedKey& key : KeysOf(QStringLiteral("Ctrl+L"))) QueueKey(*form, key);
        DeliverWaitingInput();
        RunDeferredDeletes();
        EXPECT_EQ(form->GetActiveChildForm(), nullptr);
    };
    struct Page {
        const char* name;
        int32_t command;
    };
    const Page pages[] = {{"data graph", 2310},
                          {"fit graph", 2316},
                          {"residuals graph", 2329},
                          {"residuals distribution graph", 2328},
                          {"sensitivities graph", 2332}};
    struct Case {
        const char* what;
        Tsp_Axis& (Tsp_XYPlot::*axis)();
        Tsp_Axis& (Tsp_XYPlot::*other)();
        const char* shortName;
        bool log;
        double min, max;  // on a logarithmic scale the decade exponents
    };
    const Case cases[] = {
        {"bottom, log 10^-1..10^300", &Tsp_XYPlot::BottomAxis, &Tsp_XYPlot::LeftAxis, "BA", true, -1, 300},
        {"left, log 10^-3..10^5", &Tsp_XYPlot::LeftAxis, &Tsp_XYPlot::BottomAxis, "LA", true, -3, 5},
        {"bottom, linear 2..6", &Tsp_XYPlot::BottomAxis, &Tsp_XYPlot::LeftAxis, "BA", false, 2, 6},
    };
    for (const Page& g : pages) {
        SCOPED_TRACE(g.name);
        TPgCustomGraph* page = view(g.command);
        ASSERT_NE(page, nullptr);
        const std::string section = page->SettingsSection.toStdString();
        const auto limits = [](const Tsp_Axis& A) { return std::pair{A.Min(), A.Max()}; };
        const auto fitted = [&](Tsp_Axis& (Tsp_XYPlot::*Axis)()) { return limits((page->XYPlot->*Axis)()); };
        // The autoscaled limits of both axes on a fresh page, against which the free axis is
        // compared later.
        const std::pair fittedBottom = fitted(&Tsp_XYPlot::BottomAxis),
                        fittedLeft = fitted(&Tsp_XYPlot::LeftAxis);
        closeIt();
        // The section is erased so the first case starts from the page's defaults.
        IniFile->EraseSection(section);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            page = view(g.command);
            ASSERT_NE(page, nullptr);
            Tsp_Axis& axis = (page->XYPlot->*c.axis)();
            // The log scale is set before the limits, which on a log axis are decade exponents.
            axis.SetScaleLog(c.log);
            axis.SetAutoScale(false);
            axis.SetMin(c.min);
            axis.SetMax(c.max);
            closeIt();
            // Joins the four stored keys of the axis, such as XYPlot-BA-Min, with "none" for a
            // missing key.
            const auto stored = [&] {
                std::string keys;
                for (const char* key : {"AutoScale", "Max", "Min", "ScaleLog"})
                    keys += IniFile->ReadString(section, std::string("XYPlot-") + c.shortName + "-" + key,
                                                "none") +
                            ";";
                return keys;
            };
            const std::string written = stored();

            page = view(g.command);
            ASSERT_NE(page, nullptr);
            Tsp_Axis& again = (page->XYPlot->*c.axis)();
            EXPECT_FALSE(again.AutoScale());
            EXPECT_EQ(again.ScaleLog(), c.log);
            EXPECT_EQ(again.Min(), c.min);
            EXPECT_EQ(again.Max(), c.max);
            const Tsp_Axis& other = (page->XYPlot->*c.other)();
            EXPECT_TRUE(other.AutoScale());
            // The free axis gets the limits it had on a fresh page, e.g. fittedLeft when the
            // bottom axis is fixed.
            EXPECT_EQ(limits(other), c.other == &Tsp_XYPlot::LeftAxis ? fittedLeft : fittedBottom);
            closeIt();
            // Reopening and closing again leaves the stored keys exactly as written the first
            // time.
            EXPECT_EQ(stored(), written);
            IniFile->EraseSection(section);  // the next case starts from the page's own look
        }
    }
}

// 2110 runs the properties hook and then, also when it raises, marks the fit curve for recomputation;
// 2266 rescales.
TEST_F(GraphPagesTest, PropertiesAndRescaleMessages)
{
    Use(exp1);
    auto* fit = Open<TPgFitG>();
    fit->XYPlot->RenderToImage();
    ASSERT_FALSE(fit->XYLine1->CalcdCurveRecalc());
    Tsp_XYPlot* edited = nullptr;
    const auto saved = TPgCustomGraph::EditGraphProperties;
    TPgCustomGraph::EditGraphProperties = [&edited](Tsp_XYPlot& Plot) {
        edited = &Plot;
        throw std::runtime_error("dialog failed");
    };
    // The hook's exception passes out of SendKxMsg, yet the curve and band are still marked for
    // recalculation and the layout is invalidated.
    try {
        SendKxMsg(fit, QVRM_EDITPROPERTIES, 0, 0);
    } catch (const std::runtime_error&) {
    }
    TPgCustomGraph::EditGraphProperties = saved;
    EXPECT_EQ(edited, fit->XYPlot);
    EXPECT_TRUE(fit->XYLine1->CalcdCurveRecalc());
    EXPECT_TRUE(fit->XYLine1->ConfidenceBandRecalc());
    EXPECT_FALSE(fit->XYPlot->LayoutValid());

    fit->XYPlot->BottomAxis().SetMinMax(-50, 50);
    // The rescale message refits the bottom axis from -50..50 to the data's 0..10.
    SendKxMsg(fit, QVRM_TOGGLEAUTOSCALEGRAPH, 0, 0);
    EXPECT_EQ(fit->XYPlot->BottomAxis().Min(), 0);
    EXPECT_EQ(fit->XYPlot->BottomAxis().Max(), 10);
}

TEST_F(GraphPagesTest, SaveAsWritesThePictureByItsExtension)
{
    Use(exp1);
    auto* data = Open<TPgDataG>();
    data->XYPlot->resize(500, 350);
    const QString folder = QDir::tempPath() + QStringLiteral("/kx-graph-save-%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(QDir().mkpath(folder));
    QString chosen;
    // The file dialog is answered with the name in chosen; the title and the four filters are
    // checked each time.
    ResponderGuard dialog(Responders().FileDialog, [&chosen](FileDialogCall& Call) {
        EXPECT_EQ(Call.Title, QStringLiteral("Save Graph As:"));
        EXPECT_EQ(Call.NameFilters.size(), 4);
        Call.FileName = chosen;
        return true;
    });
    // Any message box, such as one raised by writing over an existing g.png, is answered with
    // mrYes.
    ScriptedMsgBoxes boxes(mrYes);
    for (const char* name : {"g.png", "g.jpg", "g.bmp"}) {
        chosen = folder + QLatin1Char('/') + QLatin1String(name);
        data->FormDataSaveAs();
        const QImage written(chosen);
        EXPECT_EQ(written.size(), QSize(500, 350)) << name;
        EXPECT_EQ(data->FormDataFileName, QLatin1String(name));
        // Saving g.png also copies the picture to the clipboard; both sides are converted to RGB32
        // because their formats can differ.
        if (QLatin1String(name) == QLatin1String("g.png")) {
            const QImage clip = QGuiApplication::clipboard()->image();
            EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), clip.convertToFormat(QImage::Format_RGB32));
        }
    }
    EXPECT_EQ(AppFormDataPath, folder);
    EXPECT_TRUE(ui.CallsOf("Error").empty());

    // A failing write and a missing folder: one box each, the existing file unchanged.
    QFile old(folder + QStringLiteral("/g.png"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();
    chosen = folder + QStringLiteral("/g.png");
    // With 0 writes allowed the atomic write fails and the old g.png keeps its bytes; -1 switches
    // the failure off again.
    AtomicFileWriter::FailWritesAfterForTesting(0);
    data->FormDataSaveAs();
    AtomicFileWriter::FailWritesAfterForTesting(-1);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    chosen = folder + QStringLiteral("/missing/g.png");
    data->FormDataSaveAs();
    // An unsupported extension gives the third error, and no file is written.
    chosen = folder + QStringLiteral("/g.tif");
    data->FormDataSaveAs();
    const auto errors = Texts("Error");
    ASSERT_EQ(errors.size(), 3u);
    // The second error names the missing folder's path.
    EXPECT_NE(errors[1].find("missing/g.png"), std::string::npos) << errors[1];
    EXPECT_FALSE(QFile::exists(chosen));
    QDir(folder).removeRecursively();
}

}  // namespace
}  // namespace kx::testing
