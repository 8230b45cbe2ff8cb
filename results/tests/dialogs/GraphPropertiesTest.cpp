// The graph-properties dialog on a data graph's plot and on bare plots, its modal run answered by pressing
// the dialog's own buttons: the two modes, all-or-nothing OK, the tabs' handler patterns, the series tab.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DataStore.h"
#include "core/DrawnText.h"
#include "core/Preferences.h"
#include "results/dialogs/DlgGraph.h"
#include "results/dialogs/GraphSnapshot.h"
#include "results/dialogs/PgGrfAxs.h"
#include "results/dialogs/PgGrfPlot.h"
#include "results/dialogs/PgGrfSrs.h"
#include "results/dialogs/ResultDialogs.h"
#include "results/pages/GraphPages.h"
#include "results/plot/DataSeries.h"
#include "results/plot/XYPlot.h"
#include "results/tests/dialogs/DialogFixture.h"
#include "shell/ColorBox.h"
#include "shell/KxMessages.h"
#include "shell/QvrEditNum.h"
#include "shell/tests/FormTestSupport.h"
#include "shell/tests/QueuedInput.h"
#include "shell/tests/ResponderGuard.h"
#include "shell/tests/TextRecorder.h"

namespace kx::testing {
namespace {

// A plot that records its state at every invalidation, so that a test sees each write and its order.
class RecordingPlot : public Tsp_XYPlot {
public:
    void InvalidateStages(bool Layout, bool Frame, bool Field) override
    {
        Tsp_XYPlot::InvalidateStages(Layout, Frame, Field);
        if (Recording) Log.push_back(TakeGraphSnapshot(*this, nullptr));
    }
    bool Recording = false;
    std::vector<TGraphSnapshot> Log;
};

// A bare plot with Count series named "S1".. over the columns "Point Number", "C1" .. "C4".
struct BarePlot {
    explicit BarePlot(int Count)
    {
        plot.resize(400, 300);
        for (int i = 0; i < Count; ++i) {
            auto s = std::make_unique<Tsp_ndsXYLine>();
            s->SetLegend("S" + std::to_string(i + 1));
            s->OnGetAvailableDataCols = [](Tsp_DataSeries& DS) { DS.AvailableDataCols = 4; };
            s->OnGetDataColName = [](Tsp_DataSeries&, int32_t c, std::string& Name) {
                Name = c == 0 ? "Point Number" : "C" + std::to_string(c);
            };
            s->SetPlot(&plot);
            series.push_back(std::move(s));
        }
        plot.Recording = true;
    }
    Tsp_DataSeries& S(int i) { return *series[size_t(i)]; }
    RecordingPlot plot;
    std::vector<std::unique_ptr<Tsp_ndsXYLine>> series;
};

class GraphPropertiesTest : public ResultDialogFixture {
protected:
    void SetUp() override
    {
        ResultDialogFixture::SetUp();
        FSavedMode = ApplyGraphPropsImmediately;
        DataTitle = "Data title";
    }
    void TearDown() override
    {
        ApplyGraphPropsImmediately = FSavedMode;
        TDlgGraph::BeforeTabTransfer = nullptr;
        ResultDialogFixture::TearDown();
    }
    TPgDataG* OpenDataGraph()
    {
        auto* page = static_cast<TPgDataG*>(AddPage(PageFactory<TPgDataG>(), &Notebook, "Graph", 0, nullptr));
        page->UpdateForm();
        page->XYPlot->resize(500, 350);
        return page;
    }
    // Runs the dialog on Plot; Script drives it and presses OK or Cancel (it may press OK more than once).
    static bool Run(Tsp_XYPlot& Plot, const std::function<void(TDlgGraph&)>& Script)
    {
        ResponderGuard<ModalDialogResponder> modal(Responders().ModalDialog, [&](QDialog& D) {
            Script(dynamic_cast<TDlgGraph&>(D));
            return mrCancel;
        });
        return ShowGraphPropertiesDlg(Plot);
    }
    template <class T>
    static T& Tab(TDlgGraph& D, int Index)
    {
        auto* sheet = qobject_cast<TFormSheet*>(D.PageControl1->widget(Index));
        return *qobject_cast<T*>(sheet->Form());
    }
    static void Type(QLineEdit* Edit, const QString& Text)
    {
        Edit->setText(Text);
        emit Edit->editingFinished();
    }
    bool FSavedMode = true;
};

TEST_F(GraphPropertiesTest, TabsCaptionsAndDesign)
{
    const std::pair<int, std::vector<QString>> cases[] = {
        {1, {"&General", "&Left Axis", "&Bottom Axis", "&Data Series"}},
        {3,
         {"&General", "&Left Axis", "&Bottom Axis", "Data Series &1 - [S1]", "Data Series &2 - [S2]",
          "Data Series &3 - [S3]"}}};
    for (const auto& [count, captions] : cases) {
        BarePlot bare(count);
        Run(bare.plot, [&](TDlgGraph& D) {
            std::vector<QString> shown;
            for (int i = 0; i < D.PageControl1->count(); ++i) shown.push_back(D.PageControl1->tabText(i));
            EXPECT_EQ(shown, captions);
            EXPECT_EQ(D.windowTitle(), "Properties");
            EXPECT_EQ(D.property("HelpContext").toInt(), 30810);
            EXPECT_EQ(D.size(), QSize(625, 512));
            EXPECT_TRUE(D.btnReset->isHidden());
            EXPECT_TRUE(D.btnOK->font().bold());
            EXPECT_EQ(Tab<TPgGrfPlot>(D, 0).HelpContext, 30820);
            EXPECT_EQ(Tab<TPgGrfAxis>(D, 2).HelpContext, 30825);
            EXPECT_EQ(&Tab<TPgGrfAxis>(D, 2).Axis(), &bare.plot.BottomAxis());
            EXPECT_EQ(Tab<TPgGrfSeries>(D, 3).HelpContext, 30830);
            EXPECT_EQ(D.PageControl1->currentIndex(), 0);
        });
        // Filling the tabs and a Cancel write nothing.
        EXPECT_TRUE(bare.plot.Log.empty()) << count;
    }
}

// Immediate mode: each control writes at once; Cancel keeps every change; the deferred transfers never run.
TEST_F(GraphPropertiesTest, ImmediateModeAppliesEachChangeAndCancelKeepsThem)
{
    ApplyGraphPropsImmediately = true;
    BarePlot bare(1);
    Tsp_XYPlot& p = bare.plot;
    p.LeftAxis().SetAutoScale(false);
    p.LeftAxis().SetMinMax(0, 10);
    p.BottomAxis().SetAutoScale(false);
    p.BottomAxis().SetScaleLog(true);
    p.BottomAxis().SetMinMax(0, 3);
    bare.plot.Log.clear();
    const bool ok = Run(p, [&](TDlgGraph& D) {
        auto& general = Tab<TPgGrfPlot>(D, 0);
        Type(general.edtTitle, "Typed");
        EXPECT_EQ(p.Caption(), "Typed");
        general.LegendLocationButtons->button(0)->click();
        EXPECT_EQ(p.LegendLocation(), TLegendLocation::ll_tl);
        general.chkLegendVisible->click();
        EXPECT_FALSE(p.LegendVisible());
        EXPECT_FALSE(general.ddcLegendNumFmt->isEnabled());
        general.cbInsideBorderStyle->setCurrentIndex(2);
        EXPECT_EQ(p.BorderStyleInner(), Tsp_BorderStyle::bs_Lowered);

        auto& left = Tab<TPgGrfAxis>(D, 1);
        Type(left.edtAxisMin, "5");
        EXPECT_EQ(p.LeftAxis().Min(), 5);
        Type(left.edtAxisMin, "abc");  // ignored without a message
        EXPECT_EQ(p.LeftAxis().Min(), 5);
        left.spedtAxisNumOfTicks->setValue(7);
        EXPECT_EQ(p.LeftAxis().WantedTicksCount(), 7);
        const bool grid = p.LeftAxis().GridAttr().Visible();
        left.chkAxisGridVisible->click();
        EXPECT_NE(p.LeftAxis().GridAttr().Visible(), grid);
        EXPECT_NE(left.spedtAxisGridAttrWidth->isEnabled(), grid);
        Type(left.edtAxisScaleFactor, "1E-160");
        EXPECT_EQ(left.edtAxisScaleFactor->text(), "1");
        EXPECT_EQ(p.LeftAxis().ScaleFactor(), 1);

        auto& bottom = Tab<TPgGrfAxis>(D, 2);
        Type(bottom.edtAxisMin, "100");  // a log axis takes the decade
        EXPECT_EQ(p.BottomAxis().Min(), 2);
        Type(bottom.edtAxisMin, "0");  // no logarithm: ignored
        EXPECT_EQ(p.BottomAxis().Min(), 2);

        auto& series = Tab<TPgGrfSeries>(D, 3);
        series.spedtPointSize->setValue(4);
        EXPECT_EQ(bare.S(0).PointAttr().VSize(), 5);
        EXPECT_EQ(bare.S(0).PointAttr().HSize(), 5);
        series.spedtLineWidth->setValue(3);
        EXPECT_EQ(bare.S(0).LineAttr().Width(), 3);
        D.btnCancel->click();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(p.Caption(), "Typed");
    EXPECT_FALSE(p.LegendVisible());
    EXPECT_EQ(p.LeftAxis().Min(), 5);
    EXPECT_EQ(p.BottomAxis().Min(), 2);
    EXPECT_EQ(bare.S(0).LineAttr().Width(), 3);
    EXPECT_FALSE(bare.plot.Log.empty());
}

// Checking "Auto Scale" in immediate mode marks the page for recalculation and display and shows the
// limits; the tab shown after a change elsewhere shows the plot as it now is.
TEST_F(GraphPropertiesTest, ImmediateAutoScaleMarksThePageAndShowsTheLimits)
{
    ApplyGraphPropsImmediately = true;
    TPgDataG* page = OpenDataGraph();
    Tsp_Axis& a = page->XYPlot->LeftAxis();
    a.SetAutoScale(false);
    a.SetMinMax(-100, 100);
    page->RecalcPending = page->DisplayPending = false;
    Run(*page->XYPlot, [&](TDlgGraph& D) {
        auto& left = Tab<TPgGrfAxis>(D, 1);
        EXPECT_TRUE(left.edtAxisMin->isEnabled());
        left.chkAxisAutoScale->click();
        EXPECT_TRUE(a.AutoScale());
        EXPECT_TRUE(page->RecalcPending);
        EXPECT_TRUE(page->DisplayPending);
        EXPECT_EQ(left.edtAxisMin->text(), GrfFloatToStr(a.Min()));
        EXPECT_EQ(left.edtAxisMax->text(), GrfFloatToStr(a.Max()));
        EXPECT_FALSE(left.edtAxisMin->isEnabled());
        EXPECT_FALSE(left.spedtAxisNumOfTicks->isEnabled());

        // The Y-Values item on the bottom axis: every series' Y on the bottom, X on the left, the
        // captions exchanged, the left tab showing X-Values.
        const std::string leftCaption = page->XYPlot->LeftAxis().Caption();
        const std::string bottomCaption = page->XYPlot->BottomAxis().Caption();
        auto& bottom = Tab<TPgGrfAxis>(D, 2);
        bottom.XYValuesButtons->button(1)->click();
        EXPECT_EQ(page->XYLine1->YAxis(), Tsp_WhichAxis::dsBottom);
        EXPECT_EQ(page->XYLine1->XAxis(), Tsp_WhichAxis::dsLeft);
        EXPECT_EQ(page->XYPlot->BottomAxis().Caption(), leftCaption);
        EXPECT_EQ(page->XYPlot->LeftAxis().Caption(), bottomCaption);
        EXPECT_TRUE(left.XYValuesButtons->button(0)->isChecked());
        D.PageControl1->setCurrentIndex(1);
        EXPECT_EQ(left.edtAxisCaption->text().toStdString(), bottomCaption);
        D.btnOK->click();
    });
}

// Deferred OK is all or nothing: a text that does not convert keeps the dialog open with the plot untouched;
// a transfer that throws leaves the plot as it was before OK with one message; a valid OK applies all tabs.
TEST_F(GraphPropertiesTest, DeferredOkIsAllOrNothing)
{
    ApplyGraphPropsImmediately = false;
    TPgDataG* page = OpenDataGraph();
    Tsp_XYPlot& p = *page->XYPlot;
    p.LeftAxis().SetAutoScale(false);
    const TGraphSnapshot before = TakeGraphSnapshot(p, page);
    ScriptedMsgBoxes boxes;

    bool ok = Run(p, [&](TDlgGraph& D) {
        Type(Tab<TPgGrfPlot>(D, 0).edtTitle, "Changed");
        Type(Tab<TPgGrfAxis>(D, 1).edtAxisMin, "abc");
        D.btnOK->click();
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Text, "Invalid Number");
        EXPECT_EQ(D.PageControl1->currentIndex(), 1);
        EXPECT_EQ(TakeGraphSnapshot(p, page), before);
        D.btnCancel->click();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(TakeGraphSnapshot(p, page), before);

    // A 0 on a log axis passes the check but has no logarithm; so does a transfer made to throw.
    for (const bool throwing : {false, true}) {
        boxes.Clear();
        TDlgGraph::BeforeTabTransfer = [&](TPgCtrlBaseChildForm& Tab) {
            if (throwing && qobject_cast<TPgGrfSeries*>(&Tab)) throw std::runtime_error("transfer failed");
        };
        ok = Run(p, [&](TDlgGraph& D) {
            Type(Tab<TPgGrfPlot>(D, 0).edtTitle, "Changed");
            Tab<TPgGrfPlot>(D, 0).chkLegendVisible->click();
            auto& left = Tab<TPgGrfAxis>(D, 1);
            Type(left.edtAxisCaption, "New caption");
            if (!throwing) {
                left.ScaleStyleButtons->button(1)->click();
                Type(left.edtAxisMin, "0");
            }
            Tab<TPgGrfSeries>(D, 3).chkPtsVisible->click();
            D.btnOK->click();
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(TakeGraphSnapshot(p, page), before) << throwing;
        ASSERT_EQ(boxes.Requests().size(), 1u) << throwing;
        EXPECT_EQ(boxes.Requests()[0].Caption, "Error");
    }
    TDlgGraph::BeforeTabTransfer = nullptr;

    boxes.Clear();
    ok = Run(p, [&](TDlgGraph& D) {
        Type(Tab<TPgGrfPlot>(D, 0).edtTitle, "Changed");
        Type(Tab<TPgGrfAxis>(D, 1).edtAxisCaption, "New caption");
        Tab<TPgGrfSeries>(D, 3).chkPtsVisible->click();
        EXPECT_EQ(TakeGraphSnapshot(p, page), before);  // deferred: nothing yet
        D.btnOK->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(boxes.Requests().empty());
    EXPECT_EQ(p.Caption(), "Changed");
    EXPECT_EQ(p.LeftAxis().Caption(), "New caption");
    EXPECT_NE(page->XYLine1->PointAttr().Visible(), before.Series[0].PointsVisible);

    // The typed title holds until the page's next display stage, which restores the data set's title
    // while the page's title reset flag is set.
    ASSERT_TRUE(page->GraphTitleReset);
    page->DisplayPending = true;
    page->UpdateForm();
    EXPECT_EQ(p.Caption(), DataTitle);
}

// Deferred mode with three series: the tabs write in tab order, the bottom axis's X/Y choice holds, and the
// X column of one series tab reaches only its own series.
TEST_F(GraphPropertiesTest, DeferredTransfersRunInTabOrder)
{
    ApplyGraphPropsImmediately = false;
    BarePlot bare(3);
    RecordingPlot& p = bare.plot;
    p.LeftAxis().SetAutoScale(false);
    p.BottomAxis().SetAutoScale(false);
    p.Log.clear();
    ASSERT_TRUE(Run(p, [&](TDlgGraph& D) {
        Type(Tab<TPgGrfPlot>(D, 0).edtTitle, "T");
        Type(Tab<TPgGrfAxis>(D, 1).edtAxisCaption, "L");
        Tab<TPgGrfAxis>(D, 1).XYValuesButtons->button(1)->click();  // Y on the left ...
        Type(Tab<TPgGrfAxis>(D, 2).edtAxisCaption, "B");
        Tab<TPgGrfAxis>(D, 2).XYValuesButtons->button(1)->click();  // ... and Y on the bottom, which wins
        Tab<TPgGrfSeries>(D, 4).cbxDataColX->setCurrentIndex(3);
        for (int i = 3; i < 6; ++i) Tab<TPgGrfSeries>(D, i).spedtLineWidth->setValue(i);
        EXPECT_TRUE(p.Log.empty());
        D.btnOK->click();
    }));
    // The first logged state showing each tab's change.
    const auto firstWith = [&](const std::function<bool(const TGraphSnapshot&)>& Test) {
        for (size_t i = 0; i < p.Log.size(); ++i)
            if (Test(p.Log[i])) return static_cast<int>(i);
        return -1;
    };
    const int general = firstWith([](const TGraphSnapshot& s) { return s.Caption == "T"; });
    const int left = firstWith([](const TGraphSnapshot& s) { return s.Left.Caption == "L"; });
    const int bottom = firstWith([](const TGraphSnapshot& s) { return s.Bottom.Caption == "B"; });
    std::vector<int> order = {general, left, bottom};
    for (int i = 0; i < 3; ++i)
        order.push_back(
            firstWith([i](const TGraphSnapshot& s) { return s.Series[size_t(i)].Line.Width == 3 + i; }));
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_GE(order[i], 0) << i;
        if (i > 0) {
            EXPECT_LT(order[i - 1], order[i]) << i;
        }
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bare.S(i).YAxis(), Tsp_WhichAxis::dsBottom) << i;
        EXPECT_EQ(bare.S(i).XValueDataCol(), i == 1 ? 3 : 1) << i;
    }
}

// Deferred mode: a changed minimum marks the curves for recalculation, a maximum changed by 500 does not.
TEST_F(GraphPropertiesTest, DeferredLimitsMarkTheCurvesOnlyBeyondTheirThresholds)
{
    ApplyGraphPropsImmediately = false;
    struct Case {
        double dMin, dMax;
        bool recalc;
    };
    for (const Case c : {Case{0.5, 500, true}, Case{0, 500, false}}) {
        TPgDataG* page = OpenDataGraph();
        Tsp_Axis& a = page->XYPlot->LeftAxis();
        a.SetAutoScale(false);
        a.SetMinMax(0, 1000);
        page->XYLine1->SetCalcdCurveRecalc(false);
        page->XYLine1->SetConfidenceBandRecalc(false);
        page->RecalcPending = false;
        // The axis tab marks the curves; the series tab, which transfers later, writes back its own copy.
        bool marked = false;
        TDlgGraph::BeforeTabTransfer = [&](TPgCtrlBaseChildForm& Tab) {
            if (qobject_cast<TPgGrfSeries*>(&Tab)) marked = page->XYLine1->CalcdCurveRecalc();
        };
        Run(*page->XYPlot, [&](TDlgGraph& D) {
            Type(Tab<TPgGrfAxis>(D, 1).edtAxisMin, GrfFloatToStr(c.dMin));
            Type(Tab<TPgGrfAxis>(D, 1).edtAxisMax, GrfFloatToStr(1000 + c.dMax));
            D.btnOK->click();
        });
        EXPECT_EQ(a.Min(), c.dMin);
        EXPECT_EQ(a.Max(), 1000 + c.dMax);
        EXPECT_EQ(marked, c.recalc) << c.dMin;
        EXPECT_EQ(page->RecalcPending, c.recalc) << c.dMin;
    }
}

// Typed limits become the axis' range as typed, also beyond the present range, in both modes and whichever
// edit is typed first; afterwards both edits show the axis.
TEST_F(GraphPropertiesTest, TypedLimitsBecomeTheRangeAsTyped)
{
    struct Case {
        double Min, Max;
    };
    for (const bool immediate : {true, false}) {
        for (const bool maxFirst : {false, true}) {
            for (const Case c : {Case{20, 30}, Case{-30, -20}, Case{2, 8}}) {
                SCOPED_TRACE(std::string(immediate ? "immediate " : "deferred ") + (maxFirst ? "max first " : "") +
                             std::to_string(c.Min) + ".." + std::to_string(c.Max));
                ApplyGraphPropsImmediately = immediate;
                BarePlot bare(1);
                Tsp_Axis& a = bare.plot.BottomAxis();
                a.SetAutoScale(false);
                a.SetMinMax(0, 10);
                QString shownMin, shownMax;
                Run(bare.plot, [&](TDlgGraph& D) {
                    auto& bottom = Tab<TPgGrfAxis>(D, 2);
                    if (maxFirst) Type(bottom.edtAxisMax, GrfFloatToStr(c.Max));
                    Type(bottom.edtAxisMin, GrfFloatToStr(c.Min));
                    if (!maxFirst) Type(bottom.edtAxisMax, GrfFloatToStr(c.Max));
                    D.btnOK->click();
                    shownMin = bottom.edtAxisMin->text();
                    shownMax = bottom.edtAxisMax->text();
                });
                EXPECT_EQ(a.Min(), c.Min);
                EXPECT_EQ(a.Max(), c.Max);
                EXPECT_EQ(shownMin, GrfFloatToStr(c.Min));
                EXPECT_EQ(shownMax, GrfFloatToStr(c.Max));
            }
        }
    }
}

// Immediate mode, limits typed into the bottom axis' edits as a user types them (a click, Ctrl+A, the
// digits), from the fixed range 0..20: a pair that is no range waits for the other limit, and is taken as
// the axis takes any pair (ordered, or widened when equal) when the user leaves the dialog (OK, Return,
// Esc, the close box) or the tab; one limit typed past the other on the way to a new range gives that
// range. A 0 on a log axis is refused with a message when the user leaves, and the dialog stays open.
TEST_F(GraphPropertiesTest, TypedLimitsThatAreNoRangeAreTakenWhenTheUserLeaves)
{
    ApplyGraphPropsImmediately = true;
    enum class Leave { Ok, Return, Escape, CloseBox, GeneralTab };
    struct Case {
        const char* what;
        bool log;
        QString min, max;  // typed in this order; an empty text is not typed
        Leave leave;
        bool refused;
        double wantMin, wantMax;  // decades on a log axis
    };
    const Case cases[] = {
        {"10, 1, OK", false, "10", "1", Leave::Ok, false, 1, 10},
        {"5, 5, Return", false, "5", "5", Leave::Return, false, 5, 6},
        {"50, 50, close box", false, "50", "50", Leave::CloseBox, false, 49.5, 55},
        {"log -10, -1, Esc", true, "-10", "-1", Leave::Escape, false, 0, 1},
        {"10, 1, the General tab", false, "10", "1", Leave::GeneralTab, false, 1, 10},
        {"30, 40 past the range, OK", false, "30", "40", Leave::Ok, false, 30, 40},
        {"log 0, OK", true, "0", "", Leave::Ok, true, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ClearCalls();
        BarePlot bare(1);
        Tsp_Axis& a = bare.plot.BottomAxis();
        a.SetAutoScale(false);
        a.SetScaleLog(c.log);
        a.SetMinMax(0, 20);
        bool open = false;
        QString shownMin, shownMax;
        Run(bare.plot, [&](TDlgGraph& D) {
            D.show();
            D.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&D));
            QTabBar& tabs = *D.PageControl1->tabBar();
            QueueClick(tabs, tabs.tabRect(2).center());
            DeliverWaitingInput();  // the edits are placed once their tab shows
            auto& bottom = Tab<TPgGrfAxis>(D, 2);
            for (const auto& [edit, text] :
                 {std::pair{bottom.edtAxisMin, c.min}, std::pair{bottom.edtAxisMax, c.max}}) {
                if (text.isEmpty()) continue;
                QueueClick(*edit, edit->rect().center());
                QString keys = QStringLiteral("Ctrl+A");
                for (const QChar ch : text) keys += QLatin1Char(' ') + ch;
                for (const TypedKey& key : KeysOf(keys)) QueueKey(*edit, key);
            }
            switch (c.leave) {
                case Leave::Ok: QueueClick(*D.btnOK, D.btnOK->rect().center()); break;
                case Leave::Return: QueueKey(D, KeysOf(QStringLiteral("Enter")).front()); break;
                case Leave::Escape: QueueKey(D, KeysOf(QStringLiteral("Escape")).front()); break;
                case Leave::CloseBox: QueueClose(D); break;
                case Leave::GeneralTab: QueueClick(tabs, tabs.tabRect(0).center()); break;
            }
            DeliverWaitingInput();
            open = D.isVisible();
            shownMin = bottom.edtAxisMin->text();
            shownMax = bottom.edtAxisMax->text();
        });
        EXPECT_EQ(open, c.refused || c.leave == Leave::GeneralTab);
        EXPECT_EQ(Texts("Error").size(), c.refused ? 1u : 0u);
        EXPECT_EQ(a.Min(), c.wantMin);
        EXPECT_EQ(a.Max(), c.wantMax);
        const auto shown = [&c](double Limit) {
            return GrfFloatToStr(c.log ? std::pow(10.0L, Limit) : Limit);
        };
        if (!c.refused) {
            EXPECT_EQ(shownMin, shown(c.wantMin));
            EXPECT_EQ(shownMax, shown(c.wantMax));
        }
    }
}

// Fonts and colours through their dialogs.
TEST_F(GraphPropertiesTest, FontAndColorDialogs)
{
    BarePlot bare(1);
    Tsp_XYPlot& p = bare.plot;
    TKxFont chosen = Tsp_XYPlot::DefaultFont(0);
    chosen.Name = "Courier New";
    chosen.Size = 30;
    bool confirm = true;
    int fontCalls = 0;
    ResponderGuard<FontDialogResponder> fonts(Responders().FontDialog, [&](const QString&, TKxFont& Font) {
        ++fontCalls;
        if (confirm) Font = chosen;
        return confirm;
    });
    QColor picked(Qt::red);
    ResponderGuard<ColorDialogResponder> colors(Responders().ColorDialog, [&](QColor& Color) {
        Color = picked;
        return true;
    });

    ApplyGraphPropsImmediately = true;
    const TKxFont original = p.FontC1();
    Run(p, [&](TDlgGraph& D) {
        auto& general = Tab<TPgGrfPlot>(D, 0);
        confirm = false;
        general.btnFontTitle->click();
        EXPECT_EQ(p.FontC1(), original);
        confirm = true;
        general.btnFontTitle->click();
        EXPECT_EQ(p.FontC1(), chosen);
        EXPECT_EQ(p.font().family(), chosen.ToQFont().family());
        EXPECT_FALSE(p.LayoutValid());

        general.pnlInsideBkgrdColor->clicked();
        EXPECT_EQ(general.pnlInsideBkgrdColor->Color(), 0x0000FF);
        EXPECT_EQ(general.clrbxInside->Selected(), 0x0000FF);
        EXPECT_EQ(p.ColorField(), 0x0000FF);

        // The general tab applies the panel's colour even when the box did not change it; the axis tab
        // does nothing then.
        p.SetColorAround(clBlack);
        general.clrbxOutside->ColorChosen(general.clrbxOutside->Selected());
        EXPECT_EQ(p.ColorAround(), general.pnlOutsideBkgrdColor->Color());
        auto& left = Tab<TPgGrfAxis>(D, 1);
        p.LeftAxis().GridAttr().SetColor(clBlack);
        left.clrbxGridLines->ColorChosen(left.clrbxGridLines->Selected());
        EXPECT_EQ(p.LeftAxis().GridAttr().Color(), clBlack);
        D.btnOK->click();
    });
    EXPECT_EQ(fontCalls, 2);

    // Deferred: "Reset Fonts" wins over a font chosen after it.
    ApplyGraphPropsImmediately = false;
    Run(p, [&](TDlgGraph& D) {
        Tab<TPgGrfPlot>(D, 0).btnFontReset->click();
        Tab<TPgGrfPlot>(D, 0).btnFontTitle->click();
        EXPECT_EQ(p.FontC1(), chosen);
        D.btnOK->click();
    });
    EXPECT_EQ(p.FontC1(), Tsp_XYPlot::DefaultFont(0));
}

// The series tab: the X column shared in immediate mode, Y, "# Pts" on leaving, visibility by the plot's
// permissions, and a series switched off leaving the drawing at once.
TEST_F(GraphPropertiesTest, SeriesTab)
{
    ApplyGraphPropsImmediately = true;
    BarePlot bare(3);
    bare.S(2).SetYValueDataCol(-1);
    GlobalVars.NC = 3;
    bare.plot.AllowCalcdCurve = false;
    bare.plot.AllowConnectPts = false;
    bare.S(0).SetCalcdCurveRecalc(false);
    bare.S(0).SetConfidenceBandRecalc(false);
    Run(bare.plot, [&](TDlgGraph& D) {
        auto& first = Tab<TPgGrfSeries>(D, 3);
        auto& second = Tab<TPgGrfSeries>(D, 4);
        auto& third = Tab<TPgGrfSeries>(D, 5);
        EXPECT_EQ(third.cbxDataColY->currentIndex(), 2);
        EXPECT_EQ(first.cbxDataColX->count(), 5);
        EXPECT_EQ(first.cbxDataColX->itemText(0), "Point Number");

        second.cbxDataColX->setCurrentIndex(3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(bare.S(i).XValueDataCol(), 3) << i;
        EXPECT_EQ(first.cbxDataColX->currentIndex(), 3);
        EXPECT_EQ(third.cbxDataColX->currentIndex(), 3);

        EXPECT_FALSE(first.CurveFlag());
        first.cbxDataColY->setCurrentIndex(4);
        EXPECT_EQ(bare.S(0).YValueDataCol(), 4);
        EXPECT_TRUE(first.CurveFlag());

        // The band percent applies on leaving the control.
        EXPECT_FALSE(first.BandFlag());
        first.cbxConfidenceBandPercent->setCurrentIndex(3);
        EXPECT_EQ(bare.S(0).ConfidenceBandPercent(), TConfidenceBandPercent::cbp_67);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(first.cbxConfidenceBandPercent, &out);
        EXPECT_EQ(bare.S(0).ConfidenceBandPercent(), TConfidenceBandPercent::cbp_99);
        EXPECT_TRUE(first.BandFlag());

        first.spedtCalcdCurveNumOfPts->setValue(500);
        EXPECT_EQ(bare.S(0).CalcdCurvePointCount(), 300);  // not before leaving the spin
        emit first.spedtCalcdCurveNumOfPts->editingFinished();
        EXPECT_EQ(bare.S(0).CalcdCurvePointCount(), 500);
        first.spedtCalcdCurveNumOfPts->findChild<QLineEdit*>()->setText("5");
        emit first.spedtCalcdCurveNumOfPts->editingFinished();
        EXPECT_EQ(bare.S(0).CalcdCurvePointCount(), 500);

        D.PageControl1->setCurrentIndex(3);
        EXPECT_TRUE(first.pnl3->isHidden());
        EXPECT_TRUE(first.chkPtConnectorsVisible->isHidden());
        EXPECT_TRUE(first.lblPointConnectors->isHidden());
        const auto labels = first.pnl2->findChildren<QLabel*>();
        const int shownLabels = static_cast<int>(
            std::count_if(labels.begin(), labels.end(), [](QLabel* l) { return !l->isHidden(); }));
        EXPECT_EQ(shownLabels, 6);  // the small labels stay; the connector heading goes

        first.chkSeriesActive->click();
        EXPECT_FALSE(bare.S(0).Active());
        for (QWidget* panel : {first.pnl1, first.pnl2, first.pnl3}) EXPECT_FALSE(panel->isEnabled());
        D.btnOK->click();
    });
}

// Column names of a million characters, as a data file may hold them, become the data graph's axis captions
// and legend whole; every text the plot draws of them is cut as the grids cut a shown name (a scale factor
// still shown after it), and the properties dialog shows them cut in its caption edits and column boxes
// and fits the screen. OK with a caption as shown keeps it whole; a typed one replaces it.
TEST_F(GraphPropertiesTest, MillionCharacterColumnNamesAreDrawnAndShownCut)
{
    const std::string x(1000000, 'N'), y(1000000, 'M');
    SetColName(1, x);
    SetColName(2, y);
    const QString shownX = QString::fromStdString(DrawnText(x));
    const QString shownY = QString::fromStdString(DrawnText(y));
    TPgDataG* page = OpenDataGraph();
    Tsp_XYPlot& plot = *page->XYPlot;
    // (Whole texts are compared as truth values: a failure must not print a megabyte.)
    EXPECT_TRUE(plot.BottomAxis().Caption() == x);
    EXPECT_TRUE(plot.LeftAxis().Caption() == y);
    EXPECT_TRUE(plot.GetSeries(0)->Legend() == y);
    plot.BottomAxis().SetScaleFactor(1000);
    plot.SetLegendVisible(true);

    TextRecorder drawn(QSize(500, 350));
    plot.DrawToCanvas(&drawn, 500, 350);
    EXPECT_TRUE(drawn.Texts().contains(shownX + " / 1000"));
    EXPECT_TRUE(drawn.Texts().contains(shownY));
    EXPECT_LE(drawn.LongestText(), shownX.size() + 7);

    ApplyGraphPropsImmediately = false;
    Run(plot, [&](TDlgGraph& D) {
        auto& left = Tab<TPgGrfAxis>(D, 1);
        auto& bottom = Tab<TPgGrfAxis>(D, 2);
        auto& series = Tab<TPgGrfSeries>(D, 3);
        EXPECT_TRUE(bottom.edtAxisCaption->text() == shownX);
        EXPECT_TRUE(left.edtAxisCaption->text() == shownY);
        EXPECT_TRUE(series.cbxDataColX->itemText(1) == shownX);
        EXPECT_TRUE(series.cbxDataColY->itemText(2) == shownY);
        const QRect screen = D.screen()->availableGeometry();
        EXPECT_LE(D.size().expandedTo(D.minimumSizeHint()).width(), screen.width());
        left.edtAxisCaption->setText(QStringLiteral("Typed"));
        D.btnOK->click();
    });
    EXPECT_TRUE(plot.BottomAxis().Caption() == x);
    EXPECT_EQ(plot.LeftAxis().Caption(), "Typed");
    EXPECT_TRUE(ColName(1) == x);
}

TEST_F(GraphPropertiesTest, UncheckedSeriesLeavesTheDrawingAndTheLegend)
{
    ApplyGraphPropsImmediately = true;
    TPgDataG* page = OpenDataGraph();
    Tsp_XYPlot& p = *page->XYPlot;
    p.AllowLegend = true;
    const QImage shown = p.RenderToImage();
    Run(p, [&](TDlgGraph& D) {
        Tab<TPgGrfSeries>(D, 3).chkSeriesActive->click();
        D.btnOK->click();
    });
    const QImage hidden = p.RenderToImage();
    const auto dark = [](const QImage& I) {
        int n = 0;
        for (int y = 0; y < I.height(); ++y)
            for (int x = 0; x < I.width(); ++x) n += qGray(I.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_LT(dark(hidden) + 50, dark(shown));
    EXPECT_FALSE(page->XYLine1->Active());
}

// The tabs at the design size, on the fit graph (every group shown), saved for a look:
// test-output/dialog-*.png in the build folder.
TEST_F(GraphPropertiesTest, TabImagesAtTheDesignSize)
{
    ApplyGraphPropsImmediately = true;
    auto* page = static_cast<TPgFitG*>(AddPage(PageFactory<TPgFitG>(), &Notebook, "Fit", 0, nullptr));
    page->UpdateForm();
    ASSERT_TRUE(page->XYPlot->AllowCalcdCurve && page->XYPlot->AllowLegend);
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KX_TEST_OUTPUT_DIR)));
    Run(*page->XYPlot, [&](TDlgGraph& D) {
        D.show();
        const char* names[] = {"general", "left-axis", "bottom-axis", "series"};
        for (int i = 0; i < 4; ++i) {
            D.PageControl1->setCurrentIndex(i);
            QApplication::processEvents();
            EXPECT_EQ(D.size(), QSize(625, 512)) << names[i];  // nothing widens it beyond the design
            EXPECT_TRUE(
                D.grab().save(QStringLiteral(KX_TEST_OUTPUT_DIR "/dialog-graph-%1.png").arg(names[i])));
        }
        D.btnCancel->click();
    });
}

}  // namespace
}  // namespace kx::testing
