// The result and statistics pages on a notebook: their table texts, a model error, the sensitivity
// budget and the constant-column notice.

#include <QEventLoop>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <string>

#include "core/GridText.h"
#include "core/Preferences.h"
#include "results/pages/ResultPages.h"
#include "results/tests/LineModelFixture.h"
#include "shell/InterfaceUtils.h"
#include "shell/tests/FormTestSupport.h"
#include "shell/tests/GridCellFit.h"

namespace kx::testing {
namespace {

class ResultPagesTest : public LineModelFixture {
protected:
    void SetUp() override
    {
        LineModelFixture::SetUp();
        PDev(1) = 0.5L;
        PDev(2) = 0.25L;
        FitVariance = 0.0625L;
        AnalysisMethod = 0;
    }
    void TearDown() override
    {
        Pages.clear();
        RunDeferredDeletes();
        FitFixture::TearDown();
    }
    template <typename TPage>
    TPage* Open()
    {
        auto* page = static_cast<TPage*>(AddPage(PageFactory<TPage>(), &Notebook, QStringLiteral("Page"), 0, nullptr));
        return page;
    }
    static std::string Line(const std::string& Text, int N)
    {
        size_t pos = 0;
        for (int i = 0; i < N; ++i) pos = Text.find("\r\n", pos) + 2;
        return Text.substr(pos, Text.find("\r\n", pos) - pos);
    }
    QTabWidget Notebook;
    std::vector<TPgCtrlBaseChildForm*> Pages;
};

TEST_F(ResultPagesTest, FitTableShowsParametersAndRelativeDeviations)
{
    auto* page = Open<TPgFit>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Grid1->RowCount(), 10);
    const std::string text = GridToText(*page->Grid2);
    EXPECT_EQ(Line(text, 0), "Parameter\tName\tValue\tStd. Dev.\tRSD /%");
    EXPECT_EQ(Line(text, 2).substr(0, 2), "2\t");
    EXPECT_NE(Line(text, 2).find("\t2.000E+0000\t2.500E-0001\t1.250E+0001"), std::string::npos) << Line(text, 2);
}

TEST_F(ResultPagesTest, ResidualAndDistributionTables)
{
    auto* resid = Open<TPgResid>();
    const std::string r = GridToText(*resid->Grid2);
    EXPECT_EQ(Line(r, 0), "Pt#\tX\tY\tSigmaY\tYcalc\tY-Ycalc");
    EXPECT_EQ(Line(r, 3), "3\t3.000E+0000\t7.250E+0000\t1.000E+0000\t7.000E+0000\t2.500E-0001");

    auto* dist = Open<TPgResidDist>();
    const std::string d = GridToText(*dist->Grid2);
    EXPECT_EQ(Line(d, 0), "Std. Dev. from Best Fit\t# of Pts\t% of Pts");
    // Residuals of +-1 SD: five points in each of the bins -1 and +1.
    EXPECT_EQ(Line(d, 6), "-1.5 to -0.5\t5\t5.000E+0001");
    EXPECT_EQ(Line(d, 8), " 0.5 to  1.5\t5\t5.000E+0001");
}

// A residual table longer than AutoAdjRowCount is not measured cell by cell, yet every number shows whole.
TEST_F(ResultPagesTest, ResidualsBeyondAutoAdjRowCountFitTheirColumns)
{
    AutoAdjRowCount = 3;
    SetY(4, -5.51e-300L);
    auto* resid = Open<TPgResid>();
    AutoAdjRowCount = 10000;
    ASSERT_GT(resid->Grid2->RowCount(), 3);
    EXPECT_EQ(CutCells(*resid->Grid2), std::vector<std::string>{});
}

TEST_F(ResultPagesTest, AModelErrorShowsOneBoxAndClosesTheResidualPage)
{
    GlobalVars.NTerms = 3;
    P(3) = 1;
    QPointer<TPgResid> page(Open<TPgResid>());
    RunDeferredDeletes();
    EXPECT_EQ(ui.CallsOf("Error").size(), 1u);
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(Notebook.count(), 0);
}

TEST_F(ResultPagesTest, SensitivityRowsBeyondTheBudgetEqualTheStoredOnes)
{
    auto* full = Open<TPgSen>();
    const std::string all = GridToText(*full->Grid2);
    EXPECT_EQ(Line(all, 0), "Pt#\tX\tY\tSigmaY\t(\xE2\x88\x82Y/\xE2\x88\x82P1)*P1\t(\xE2\x88\x82Y/\xE2\x88\x82P2)*P2");
    const size_t saved = TPgSen::MemoryBudget;
    TPgSen::MemoryBudget = 16;
    auto* small = Open<TPgSen>();
    TPgSen::MemoryBudget = saved;
    EXPECT_EQ(GridToText(*small->Grid2), all);
}

TEST_F(ResultPagesTest, StatisticsPagesOfAConstantSigmaYSayItOnceOnTheStatusLine)
{
    auto* pearson = Open<TPgPearson>();
    const std::string p = GridToText(*pearson->Grid2);
    EXPECT_EQ(Line(p, 0), "Column1\tColumn2\tR\tR^2\tProbR\tZ");
    EXPECT_EQ(Line(p, 3).substr(0, 11), "Y\tSigmaY\t0.");
    const auto status = Texts("Status");
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0], "Constant over the analysis range, correlation not defined: SigmaY");

    auto* standard = Open<TPgStandard>();
    EXPECT_EQ(Line(GridToText(*standard->Grid2), 1).substr(0, 14), "X\t1.000E+0000\t");

    GlobalVars.LastPt = 2;
    Open<TPgKendall>();
    EXPECT_EQ(Texts("Error").back(), "Minimum of 3 data points required to do these stats");
}

// "Close current tab" while a Kendall page computes, run from the real message pump in a nested event
// loop as the tab's context menu runs it: nothing the loop uses is freed under it. When the closed tab is the
// computing page, its loop stops at the next step and the page goes once its stage has returned; when it is
// the page in front (the Kendall page is still being made), the Kendall page computes to its end.
TEST_F(ResultPagesTest, ClosingTheCurrentTabWhileKendallComputes)
{
    struct PumpingUi : FakeHostUi {
        std::function<void()> OnNext;
        int Calls = 0;
        void ProcessMessages() override
        {
            ++Calls;
            if (OnNext) QTimer::singleShot(0, std::exchange(OnNext, nullptr));
            shell::AppProcessMessages();
        }
    };
    std::vector<Extended> x, y;
    for (int i = 1; i <= 3000; ++i) {
        x.push_back(i);
        y.push_back((i * 7919) % 3001);
    }
    for (const bool closeKendall : {true, false}) {
        SCOPED_TRACE(closeKendall ? "closing the computing page" : "closing the page in front");
        QPointer<TPgCtrlBaseChildForm> front(Open<TPgStandard>());
        QPointer<TPgKendall> page(closeKendall ? Open<TPgKendall>() : nullptr);
        LoadData(x, y);
        int callsAtClose = -1;
        {
            PumpingUi pump;
            pump.OnNext = [&] {
                QEventLoop menu;
                QTimer::singleShot(0, &menu, [&] {
                    callsAtClose = pump.Calls;
                    if (auto* sheet = qobject_cast<TFormSheet*>(Notebook.currentWidget())) sheet->Release();
                    menu.quit();
                });
                menu.exec();
            };
            if (closeKendall) {
                ASSERT_FALSE(page.isNull());
                Notebook.setCurrentWidget(page->Sheet());
                page->ContentsPending = true;
                page->UpdateForm();
                // Closed inside the first step's message processing, which is the last; the page is still
                // whole until its stage has returned.
                EXPECT_EQ(callsAtClose, 1);
                EXPECT_EQ(pump.Calls, 1);
                EXPECT_FALSE(page.isNull());
            } else {
                page = Open<TPgKendall>();
                ASSERT_FALSE(page.isNull());
                EXPECT_EQ(callsAtClose, 1);
                EXPECT_GT(pump.Calls, 3);  // steps of all three pairs after the close
                EXPECT_EQ(Line(GridToText(*page->Grid2), 1).substr(0, 4), "X\tY\t");
                EXPECT_GT(Line(GridToText(*page->Grid2), 1).size(), 4u);
            }
        }
        SetHostUi(&ui);
        // Back in the event loop: the page closed inside the stage's message processing is asked to go.
        QCoreApplication::processEvents();
        RunDeferredDeletes();
        EXPECT_EQ(page.isNull(), closeKendall);
        EXPECT_EQ(front.isNull(), !closeKendall);
        EXPECT_EQ(Notebook.count(), 1);
        qobject_cast<TFormSheet*>(Notebook.widget(0))->Release();
        RunDeferredDeletes();
    }
}

}  // namespace
}  // namespace kx::testing
