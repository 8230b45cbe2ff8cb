// The command state: the pure table of the program state, the Analyze caption, the run guard, and the
// window applying it; the window caption.

#include <QAction>
#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/WindowMessages.h"
#include "shell/AppGlobals.h"
#include "shell/CommandState.h"
#include "shell/KxMainForm.h"
#include "shell/KxMessages.h"
#include "shell/SingleInstance.h"
#include "shell/tests/MainFormTestSupport.h"

namespace kx::testing {
namespace {

// Reports a command's Enabled value and treats a row without one as enabled; a missing row fails
// the test through EXPECT_NE and counts as disabled.
bool Enabled(const TCommandState& State, int32_t Id)
{
    const TCommandStateRow* row = State.Find(Id);
    EXPECT_NE(row, nullptr) << Id;
    return row != nullptr && row->Enabled.value_or(true);
}

// Unlike Enabled, a missing row here is simply reported as hidden, without failing the test.
bool Visible(const TCommandState& State, int32_t Id)
{
    const TCommandStateRow* row = State.Find(Id);
    return row != nullptr && row->Visible;
}

// Five points with the fit range 1..4, which holds four points, against a three-term function and
// a Word back end, so every fit command qualifies. Each test changes single fields from this
// starting point.
TCommandStateInput FiveTwoPoints()
{
    TCommandStateInput in;
    in.NPts = 5;
    in.FirstPt = 1;
    in.LastPt = 4;
    in.NTerms = 3;
    in.FtnNum = 7;
    in.DataSaved = false;
    in.WordInstalled = true;
    return in;
}

// The fit-result views and Analyze with One point.
constexpr int32_t FitCommands[] = {2053, 2054, 2315, 2316, 2326, 2327, 2328, 2329, 2331, 2332};

TEST(CommandState, NoDataDisablesTheDataCommandsAndHidesReportMonteCarloAndPearson)
{
    TCommandStateInput in;
    in.DataSaved = false;
    const TCommandState state = ComputeCommandState(in);
    // The table reports the data set as saved even though the input said it was not.
    EXPECT_TRUE(state.DataSaved);
    for (int32_t id : {2149, 2140, 2150, 2053, 2055, 2054, 2319, 2333, 2334, 2336, 2107, 2106, 2310})
        EXPECT_FALSE(Enabled(state, id)) << id;
    for (int32_t id : {2107, 2106, 2323}) EXPECT_FALSE(Visible(state, id)) << id;
    // Pearson's R keeps whatever Enabled state it has.
    EXPECT_FALSE(state.Find(2323)->Enabled.has_value());
    for (int32_t id : {2136, 2139, 2141, 2142, 2308, 2176, 2194, 2196, 2198, 2199, 2105})
        EXPECT_TRUE(Enabled(state, id)) << id;
}

TEST(CommandState, TheFitRangeMustHoldMorePointsThanTheFunctionHasParameters)
{
    struct Case {
        int32_t FirstPt, LastPt, NTerms, FtnNum;
        bool Analysis;
    };
    // 1..4 holds four points, more than the three terms, so analysis is allowed. 1..3 holds three,
    // not more, so it is refused. Function number 0 refuses it whatever the range, and 2..5 again
    // holds four. The widest int32 range must count as plenty of points, with no overflow in the
    // point count.
    for (const Case& c : {Case{1, 4, 3, 7, true}, Case{1, 3, 3, 7, false}, Case{1, 4, 3, 0, false},
                          Case{2, 5, 3, 7, true}, Case{-2147483647, 2147483647, 3, 7, true}}) {
        SCOPED_TRACE(std::to_string(c.FirstPt) + ".." + std::to_string(c.LastPt));
        TCommandStateInput in = FiveTwoPoints();
        in.FirstPt = c.FirstPt;
        in.LastPt = c.LastPt;
        in.NTerms = c.NTerms;
        in.FtnNum = c.FtnNum;
        const TCommandState state = ComputeCommandState(in);
        // Command 2055 stays enabled whatever the range, and 2168 depends only on a function being
        // chosen.
        for (int32_t id : FitCommands) EXPECT_EQ(Enabled(state, id), c.Analysis) << id;
        EXPECT_TRUE(Enabled(state, 2055));
        EXPECT_EQ(Enabled(state, 2168), c.FtnNum > 0);
    }
}

// Without Word the report command stays visible but disabled.
TEST(CommandState, ReportNeedsABackEndAndMultiFitItsFunctionsPermission)
{
    TCommandStateInput in = FiveTwoPoints();
    in.WordInstalled = false;
    TCommandState state = ComputeCommandState(in);
    EXPECT_TRUE(Visible(state, 2107));
    EXPECT_FALSE(Enabled(state, 2107));
    EXPECT_FALSE(Enabled(state, 2104));
    // LibreOffice alone is enough to enable the report, and MultiFitPermitted enables 2104.
    in.LibreOfficeInstalled = true;
    in.MultiFitPermitted = true;
    state = ComputeCommandState(in);
    EXPECT_TRUE(Enabled(state, 2107));
    EXPECT_TRUE(Enabled(state, 2104));
    EXPECT_TRUE(Enabled(state, 2149));
    EXPECT_FALSE(Visible(state, 2169));
    // 2169 is shown only once UDFHelpFilesPresent is set.
    in.UDFHelpFilesPresent = true;
    EXPECT_TRUE(Visible(ComputeCommandState(in), 2169));
}

// Types 0, 1 and 2 have fixed captions, while an unknown type such as 5 yields null; the window
// test further down shows type 5 keeping the previous caption.
TEST(CommandState, AnalyzeCaptionFollowsTheAnalysisType)
{
    const std::pair<int32_t, const char*> cases[] = {
        {0, "A&nalyze"}, {1, "A&nalyze MonteCarlo data sets"}, {2, "A&nalyze Multi-Fit"}, {5, nullptr}};
    for (const auto& [type, caption] : cases) {
        TCommandStateInput in;
        in.AnalysisType = type;
        const char* got = ComputeCommandState(in).AnalyzeCaption;
        if (caption == nullptr) {
            EXPECT_EQ(got, nullptr);
        } else {
            EXPECT_STREQ(got, caption);
        }
    }
}

// With a run active, each row that decides its Enabled value may enable only 2136 and the commands
// FindViewCommand knows. Rows without an Enabled value are skipped.
TEST(CommandState, ARunLeavesOnlyExitAndTheViewCommands)
{
    TCommandStateInput in = FiveTwoPoints();
    in.PageCount = 2;
    in.RunActive = true;
    const TCommandState state = ComputeCommandState(in);
    for (const TCommandStateRow& row : state.Rows) {
        if (!row.Enabled.has_value()) continue;
        const bool view = FindViewCommand(row.Id) != nullptr;
        EXPECT_EQ(*row.Enabled, row.Id == 2136 || view) << row.Id;
    }
    // Every command of the window has its row, except the scripted functions (no state of their own).
    for (const TCommandDef& def : MainCommands()) {
        if (def.Id == 2117) continue;
        EXPECT_NE(state.Find(def.Id), nullptr) << def.Name;
    }
}

// The instance appears as [n] only above instance 1, "-file" only when a file name is set, and the
// point count in brackets always ends the caption.
TEST(MainFormCaptionText, InstanceFileAndPoints)
{
    EXPECT_EQ(MainFormCaption("Kurvex", 2, "/data/a.dta", 25), "Kurvex[2]-/data/a.dta [25]");
    EXPECT_EQ(MainFormCaption("Kurvex", 1, "", 0), "Kurvex [0]");
    EXPECT_EQ(MainFormCaption("Kurvex", 1, "/home/u/Run1.DTA", 3), "Kurvex-/home/u/Run1.DTA [3]");
}

// ---- the window ----

using MainFormCommandState = MainFormFixture;

// Each run flag in turn: the actions show what the dispatch refuses, a page cannot re-enable a locked
// command, and the first update after the run gives back the table's state.
TEST_F(MainFormCommandState, EveryRunFlagLocksTheActionsAndThePageCannotUnlockThem)
{
    // Opens the data view so the window has a page, and gives it five points so the data commands
    // qualify when no run is active.
    TKxMainForm& form = Make();
    form.ExecuteCommand(QVRM_VIEWDATA);
    GlobalVars.NPts = 5;
    // Each setter switches one global run flag; the loop checks them one at a time.
    const std::function<void(bool)> flags[] = {
        [](bool On) { GlobalVars.GeneratingDataSet = On; },
        [](bool On) { GlobalVars.GeneratingMCDataSets = On; },
        [](bool On) { MonteCarloRunning = On; },
        [](bool On) { GlobalVars.GeneratingMFConfigs = On; },
        [](bool On) { MultiFitRunning = On; },
        [](bool On) { DataSortRunning = On; },
        [](bool On) { ReportRunning = On; },
        [](bool On) { FitRunning = On; },
    };
    int flag = 0;
    for (const auto& set : flags) {
        SCOPED_TRACE(flag++);
        set(true);
        form.UpdateMenu();
        // The view commands keep their table state (Data and Info always enabled).
        for (const TCommandDef& def : MainCommands()) {
            // Commands allowed during a run are skipped here; some of them are checked by id just
            // below.
            if (CommandRunsDuringRun(def.Id)) continue;
            EXPECT_FALSE(form.Action(def.Id)->isEnabled()) << def.Name;
        }
        for (int32_t id : {2136, 2308, 2176, 2310}) EXPECT_TRUE(form.Action(id)->isEnabled()) << id;
        // A page's request to enable the locked 2131 is ignored, while the same request for 2310,
        // which stays usable during a run, goes through.
        SendKxMsg(&form, QVRM_ENABLECOMMAND, 2131, 1);
        EXPECT_FALSE(form.Action(2131)->isEnabled());
        SendKxMsg(&form, QVRM_ENABLECOMMAND, 2310, 1);
        EXPECT_TRUE(form.Action(2310)->isEnabled());
        set(false);
        // Clearing the flag and updating restores 2131 and 2130 from the table, and page requests
        // work again.
        form.UpdateMenu();
        EXPECT_TRUE(form.Action(2131)->isEnabled());
        EXPECT_TRUE(form.Action(2130)->isEnabled());
        SendKxMsg(&form, QVRM_ENABLECOMMAND, 2096, 1);
        EXPECT_TRUE(form.Action(2096)->isEnabled());
    }
}

// Whichever handler ends a lock, and whatever greyed the commands under it (an update of the window, a page's
// request), the commands come back without further input; a lock that starts again before that keeps them
// greyed until its own end.
TEST_F(MainFormCommandState, TheCommandsComeBackWhenALockEndsInAnyHandlerWithoutFurtherInput)
{
    TKxMainForm& form = Make();
    form.ExecuteCommand(QVRM_VIEWDATA);
    GlobalVars.NPts = 5;
    const std::function<void(bool)> flags[] = {
        [](bool On) { ReportRunning = On; },
        [](bool On) { MonteCarloRunning = On; },
        [](bool On) { MultiFitRunning = On; },
        [](bool On) { DataSortRunning = On; },
        [](bool On) { GlobalVars.GeneratingMCDataSets = On; },
        [](bool On) { FitRunning = On; },
        [](bool On) { AnalyzeRunning = On; },
    };
    // Runs Work inside a zero-delay timer callback so it happens in an event handler, then pumps
    // events until it has run, giving up after 100 passes.
    const auto inHandler = [&form](const std::function<void()>& Work) {
        bool done = false;
        QTimer::singleShot(0, &form, [&] {
            Work();
            done = true;
        });
        for (int pass = 0; pass < 100 && !done; ++pass) QCoreApplication::processEvents();
        ASSERT_TRUE(done);
    };
    // Gives queued work in the window 20 passes of the event loop, after which the state is
    // checked.
    const auto settle = [] {
        for (int pass = 0; pass < 20; ++pass) QCoreApplication::processEvents();
    };
    int flag = 0;
    for (const auto& set : flags) {
        for (const bool byPage : {false, true}) {
            SCOPED_TRACE(std::to_string(flag) + (byPage ? " greyed by a page" : " greyed by an update"));
            // The lock starts inside a handler and greys 2131 either through a full update or
            // through a page's enable request.
            inHandler([&] {
                set(true);
                if (byPage)
                    SendKxMsg(&form, QVRM_ENABLECOMMAND, 2131, 1);
                else
                    form.UpdateMenu();
            });
            EXPECT_FALSE(form.Action(2131)->isEnabled());
            // The lock ends, and another starts before the event loop runs again.
            inHandler([&] { set(false); });
            set(true);
            // The flag was set again before the event loop ran, so these settling passes must not
            // re-enable 2131.
            settle();
            EXPECT_FALSE(form.Action(2131)->isEnabled());
            // Only this end, with nothing started after it, may bring 2131 and 2130 back.
            inHandler([&] { set(false); });
            settle();
            EXPECT_TRUE(form.Action(2131)->isEnabled());
            EXPECT_TRUE(form.Action(2130)->isEnabled());
        }
        ++flag;
    }
}

TEST_F(MainFormCommandState, UpdateSetsTheAnalyzeCaptionAndCountsAnEmptyDataSetSaved)
{
    TKxMainForm& form = Make();
    // DataSaved is cleared first, so the check at the end shows that the update set it with no
    // data loaded.
    DataSaved = false;
    for (const auto& [type, caption] : std::vector<std::pair<int32_t, QString>>{
             {2, "A&nalyze Multi-Fit"}, {5, "A&nalyze Multi-Fit"}, {1, "A&nalyze MonteCarlo data sets"},
             {0, "A&nalyze"}}) {
        // Type 5 is unknown and must keep the caption that type 2 just set.
        AnalysisType = type;
        form.UpdateMenu();
        EXPECT_EQ(form.Action(2053)->text(), caption) << type;
    }
    EXPECT_TRUE(DataSaved);
    AnalysisType = 0;
}

TEST_F(MainFormCommandState, CaptionOfTheWindow)
{
    TKxMainForm& form = Make();
    // InstanceNumber is a global, so it is saved here and restored at the end.
    const int32_t instance = InstanceNumber;
    InstanceNumber = 2;
    DataFileName = "/data/a.dta";
    GlobalVars.NPts = 25;
    form.UpdateFormCaption();
    // The expected title is built with the same caption function, using "Kurvex" when AppTitle is
    // empty.
    EXPECT_EQ(form.windowTitle(), MainFormCaption(AppTitle.isEmpty() ? "Kurvex" : AppTitle, 2, "/data/a.dta", 25));
    InstanceNumber = instance;
}

}  // namespace
}  // namespace kx::testing
