// The three generate dialogs through the modal-dialog responder over a small data set and a fake function
// library.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/Preferences.h"
#include "core/WideText.h"
#include "core/testing/FakeHostUi.h"
#include "fitting/MonteCarloFiles.h"
#include "fitting/MultiFitFiles.h"
#include "shell/KGrid.h"
#include "shell/QvrComboBox.h"
#include "shell/QvrEditNum.h"
#include "shell/QtHostUi.h"
#include "shell/Responders.h"
#include "shell/tests/FormTestSupport.h"
#include "shell/tests/QueuedInput.h"
#include "shell/tests/ResponderGuard.h"
#include "windows/DlgGenData.h"
#include "windows/PgGenData.h"
#include "windows/logic/DataGeneration.h"
#include "windows/tests/FakeFtnServices.h"
#include "windows/tests/ProgramStateSnapshot.h"

namespace kx::testing {
namespace {

// Fixture for the generate dialogs. Each test gets its own temporary config folder, a freshly
// started analysis state and two fake functions. The data set is 10 points in 3 columns, and X
// column 1 holds each point's own number (1 to 10). Tests drive a dialog by passing Run a Show
// function and a script for the open dialog.
class GenDataDlg : public ::testing::Test {
protected:
    using Script = std::function<int32_t(TDlgGenDataBase& Dialog)>;

    // The config folder variable is set before the analysis state is started, so the start-up sees
    // the temporary folder and not the user's own. The reset calls clear whatever an earlier test
    // left in the shared globals.
    void SetUp() override
    {
        // If the temporary folder could not be made, SetUp stops here and the test body does not
        // run.
        ASSERT_TRUE(FConfig.isValid());
        ::setenv("KURVEX_CONFIG_DIR", FConfig.path().toLocal8Bit().constData(), 1);
        StartupAnalysisState();
        ResetPreferenceVariables();
        ResetDataSetGlobals();
        ResetGenDataRec();
        // Function 1 lists Multi-Fit among its categories, so it is the only entry in the
        // multi-fit dialog. Its setup stores GeneratingDataSet at the moment it runs.
        // CancelAfterAFunctionChoiceChangesNothing reads that value to see whether a dialog raised
        // the flag around the setup.
        Fake.Add(1, {"Exponential", "*ALL;Exponential;Multi-Fit", false, true, [this](TFtnSetup& s) {
                         FlagInSetUp = GlobalVars.GeneratingDataSet;
                         s.NTerms = 3, s.NIV = 1, s.NKonsts = 1, s.K[0] = 3;
                         return true;
                     }});
        // Function 2 has two independent variables and no constants. Choosing it adds an X column,
        // hides the Constants tab and makes the Monte Carlo dialog refuse it.
        Fake.Add(2, {"Straight line", "*ALL;Polynomial", true, false, [](TFtnSetup& s) {
                         s.NTerms = 2, s.NIV = 2, s.NKonsts = 0;
                         return true;
                     }});
        kxl_global_vars& g = GlobalVars;
        // These counts match function 1 (3 terms, 1 X variable, 1 constant), so the state starts
        // as if Exponential had already been applied.
        g.NPts = 10, g.NC = 3, g.NIV = 1, g.FtnNum = 1, g.NTerms = 3, g.NKonsts = 1;
        // Every deviation starts at a non-zero value, so OkAppliesTheChoiceAndClearsTheDeviations
        // can see OK reset them to 0.
        for (kxl_ext& d : g.PDev) d = 0.125L;
        // Known X values that MonteCarloSetsStayWithinTheDataSetsColumns checks are still there
        // after a run.
        for (int32_t pt = 1; pt <= 10; ++pt) SetX(pt, 1, pt);
    }
    void TearDown() override
    {
        // The generation record is cleared before the state shuts down, matching its reset in
        // SetUp.
        ResetGenDataRec();
        ShutdownAnalysisState();
        ::unsetenv("KURVEX_CONFIG_DIR");
    }

    // Runs Show with Steps acting on the open dialog; answers its result.
    bool Run(bool (*Show)(), const Script& Steps)
    {
        // While the guard lives, a modal show of any dialog calls this lambda, and its return
        // value becomes the dialog's result. A dialog that is not a generate dialog fails the
        // check and is answered with Cancel, so the test does not stall.
        ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [&](QDialog& dialog) -> int32_t {
            auto* dlg = dynamic_cast<TDlgGenDataBase*>(&dialog);
            EXPECT_NE(dlg, nullptr);
            return dlg != nullptr ? Steps(*dlg) : mrCancel;
        });
        // Show runs while the guard is in place. The former responder comes back when Run returns.
        return Show();
    }
    template <class P>
    static P& Page(TDlgGenDataBase& Dlg, int Tab)
    {
        // Setting the tab index must come first, because GetActiveChildForm is read for the page
        // on the tab that is now current. A wrong page type gives a null pointer and a failed
        // check.
        Dlg.PageControl1->setCurrentIndex(Tab);
        auto* page = dynamic_cast<P*>(Dlg.GetActiveChildForm());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    static void Choose(TPgGenDataFtnChoice& Page, const char* Name)
    {
        // The text must match exactly. If no entry matches, ASSERT_GE returns from Choose only,
        // and the test goes on without a new choice.
        const int index = Page.cbxFunction->findText(QString::fromUtf8(Name));
        ASSERT_GE(index, 0) << Name;
        Page.cbxFunction->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, so the signal a user's pick sends is
        // emitted by hand to run the page's handler.
        emit Page.cbxFunction->activated(index);
    }
    // Clicks OK: the dialog's result when it closed, 0 while it stays open.
    static int32_t ClickOk(TDlgGenDataBase& Dlg)
    {
        // click() runs OK's handler at once, so result() below already reflects whether the checks
        // let the dialog close.
        Dlg.btnOK->click();
        return Dlg.result();
    }
    static bool TabShown(TDlgGenDataBase& Dlg, const char* Caption)
    {
        // Captions are compared with their & accelerator. A caption no tab has answers false, just
        // as a hidden tab does.
        for (int i = 0; i < Dlg.PageControl1->count(); ++i)
            if (Dlg.PageControl1->tabText(i) == QString::fromUtf8(Caption)) return Dlg.PageControl1->isTabVisible(i);
        return false;
    }

    // Records each host call, such as the "Error" messages counted through CallsOf. ClearCalls
    // empties it between cases.
    FakeHostUi Ui;
    // The function library the dialogs list and set up, filled in SetUp.
    FakeFtnServices Fake;
    // Stays -1 until function 1's setup runs.
    int32_t FlagInSetUp = -1;
    // Holds the config folder, the Monte Carlo output and the multi-fit file. It is removed when
    // the fixture is destroyed.
    QTemporaryDir FConfig;
};

// Each of the three dialogs, with Exponential chosen on tab 0 and then cancelled, must leave the
// program state exactly as it was.
TEST_F(GenDataDlg, CancelAfterAFunctionChoiceChangesNothing)
{
    struct Case {
        const char* what;
        bool (*show)();
        int functionTab;
    };
    for (const Case& c : {Case{"data set", ShowGenDataDlg, 0}, Case{"Monte Carlo", ShowGenDataMCDlg, 0},
                          Case{"multi-fit", ShowGenDataMFDlg, 0}}) {
        SCOPED_TRACE(c.what);
        const ProgramStateSnapshot before = TakeProgramStateSnapshot();
        EXPECT_FALSE(Run(c.show, [&](TDlgGenDataBase& dlg) {
            auto& page = Page<TPgGenDataFtnChoice>(dlg, c.functionTab);
            Choose(page, "Exponential");
            EXPECT_EQ(page.AcceptedFtnNum(), 1);
            // By the time the script runs, the flag is down again, even though the setup saw it
            // raised for two of the dialogs.
            EXPECT_EQ(GlobalVars.GeneratingDataSet, 0);
            EXPECT_TRUE(GenDataRec().FtnSetupAccepted);
            return mrCancel;
        }));
        const std::vector<std::string> changed = SnapshotDifferences(before, TakeProgramStateSnapshot());
        // The streamed message is built only when the check fails, so front() is read only when
        // changed has an entry.
        EXPECT_TRUE(changed.empty()) << changed.front();
        // The data-set and Monte Carlo dialogs run the setup with GeneratingDataSet at 1; the
        // multi-fit dialog runs it at 0.
        EXPECT_EQ(FlagInSetUp, c.show == ShowGenDataMFDlg ? 0 : 1);
    }
}

// Applying Straight line takes the X columns from 1 to 2, so NC goes from 3 to 4, and the new
// column is named X2.
TEST_F(GenDataDlg, OkAppliesTheChoiceAndClearsTheDeviations)
{
    EXPECT_TRUE(Run(ShowGenDataDlg, [&](TDlgGenDataBase& dlg) {
        Choose(Page<TPgGenDataFtn>(dlg, 0), "Straight line");
        auto& ftn = Page<TPgGenDataFtn>(dlg, 0);
        ftn.spedtPtsToGen->setValue(7);
        ftn.edtDataTitle->setText(QStringLiteral("made"));
        // setText does not emit textEdited, so the signal a user's typing sends is emitted by hand
        // for the page to take the title.
        emit ftn.edtDataTitle->textEdited(ftn.edtDataTitle->text());
        return ClickOk(dlg);
    }));
    const kxl_global_vars& g = GlobalVars;
    EXPECT_EQ(g.FtnNum, 2);
    EXPECT_EQ(g.NC, 4);
    EXPECT_EQ(g.NPts, 7);
    EXPECT_EQ(WstrToUtf8(g.ColNames[1]), "X2");
    EXPECT_EQ(DataTitle, "made");
    // All deviations were 0.125 after SetUp; OK resets them.
    EXPECT_EQ(g.PDev[0], 0);
}

TEST_F(GenDataDlg, TabsFollowTheChosenFunction)
{
    // Function 1 still has no constants here, yet the Constants tab is visible when the dialog
    // opens, before any choice.
    GlobalVars.NKonsts = 0;
    EXPECT_FALSE(Run(ShowGenDataDlg, [&](TDlgGenDataBase& dlg) {
        EXPECT_TRUE(TabShown(dlg, "&Constants"));  // every tab shows when the dialog opens
        Choose(Page<TPgGenDataFtn>(dlg, 0), "Straight line");
        // Pending events run before the tabs are read, so any updates the choice queued take
        // effect.
        QCoreApplication::processEvents();
        EXPECT_FALSE(TabShown(dlg, "&Constants"));
        // A linear function: no value column on the Parameters tab; two variables on the Variables tab.
        auto& params = Page<TPgGenDataParms>(dlg, 2);
        // The linear function's Parameters grid has 2 columns; after Exponential is chosen again
        // it has 3.
        EXPECT_EQ(params.Grid->ColCount(), 2);
        auto& vars = Page<TPgGenDataVars>(dlg, 3);
        // Three rows for the two variables of the straight line.
        EXPECT_EQ(vars.Grid->RowCount(), 3);
        Choose(Page<TPgGenDataFtn>(dlg, 0), "Exponential");
        QCoreApplication::processEvents();
        EXPECT_TRUE(TabShown(dlg, "&Constants"));
        EXPECT_EQ(Page<TPgGenDataParms>(dlg, 2).Grid->ColCount(), 3);
        return mrCancel;
    }));
}

// "Number of points to generate" clicked, a count typed over its text and the dialog closed with Return or a
// click on OK, all through the window system. A count outside 2..the maximum (for Monte Carlo sets, at most
// the data set's 10 points), or none, stays as typed and the dialog stays open, with a message only where
// the Monte Carlo limit is the reason; nothing is applied. A count within the range closes it, and the
// arrows stop at 2.
TEST_F(GenDataDlg, APointCountTypedOutsideTheRangeKeepsTheDialogOpen)
{
    // A real folder and base name, so the Monte Carlo cases reach the point-count check.
    MonteCarlo_DataPathName = FConfig.path().toStdString();
    MonteCarlo_BaseDataFileName = "mc";
    QString aboveMax;
    // Puts a space before each digit, so KeysOf types them one key at a time. For example, 123
    // becomes " 1 2 3".
    for (const QChar c : QString::number(GlobalVars.MaxPts + 1)) aboveMax += QStringLiteral(" ") + c;
    struct Case {
        const char* what;
        bool (*show)();
        QString keys;  // over the selected text, before Return or OK
        bool clickOk;
        // A non-zero npts means the count is accepted and NPts must then equal it.
        int32_t npts;  // 0: refused, the dialog still open with the typed count
        const char* error;
    };
    const Case cases[] = {
        {"1, Return", ShowGenDataDlg, QStringLiteral("1"), false, 0, nullptr},
        {"1, OK", ShowGenDataDlg, QStringLiteral("1"), true, 0, nullptr},
        {"0, OK", ShowGenDataDlg, QStringLiteral("0"), true, 0, nullptr},
        {"above the maximum, Return", ShowGenDataDlg, aboveMax, false, 0, nullptr},
        {"Monte Carlo 1, Return", ShowGenDataMCDlg, QStringLiteral("1"), false, 0, nullptr},
        {"Monte Carlo 1, OK", ShowGenDataMCDlg, QStringLiteral("1"), true, 0, nullptr},
        {"Monte Carlo 11, OK", ShowGenDataMCDlg, QStringLiteral("1 1"), true, 0, "at most its 10 points"},
        {"emptied, Return", ShowGenDataDlg, QStringLiteral("BackSpace"), false, 0, nullptr},
        {"Monte Carlo emptied, OK", ShowGenDataMCDlg, QStringLiteral("BackSpace"), true, 0, nullptr},
        {"7, Return", ShowGenDataDlg, QStringLiteral("7"), false, 7, nullptr},
        {"2 and Down, OK", ShowGenDataDlg, QStringLiteral("2 Down"), true, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The accepted cases change NPts (to 7 and to 2), so each case starts again from the data
        // set's 10 points, which is also the Monte Carlo limit.
        GlobalVars.NPts = 10;
        // Error calls are counted per case.
        Ui.ClearCalls();
        const ProgramStateSnapshot before = TakeProgramStateSnapshot();
        QString shown;
        const bool ok = Run(c.show, [&](TDlgGenDataBase& dlg) -> int32_t {
            dlg.show();
            dlg.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
            auto& ftn = Page<TPgGenDataFtn>(dlg, 0);
            // Clicks and keys go to the spin box's inner line edit, where the text is typed.
            auto* edit = ftn.spedtPtsToGen->findChild<QLineEdit*>();
            QueueClick(*edit, edit->rect().center());
            // Ctrl+A selects the shown count, so the typed keys replace it rather than add to it.
            for (const TypedKey& key : KeysOf(QStringLiteral("Ctrl+A ") + c.keys)) QueueKey(*edit, key);
            if (c.clickOk)
                QueueClick(*dlg.btnOK, dlg.btnOK->rect().center());
            else
                QueueKey(*edit, KeysOf(QStringLiteral("Enter")).front());
            // All queued input is delivered. A count that is accepted closes the dialog during
            // this call.
            DeliverWaitingInput();
            shown = edit->text();
            // A dialog still open after the input counts as refused: the script answers Cancel and
            // Run returns false.
            return dlg.isVisible() ? int32_t{mrCancel} : dlg.result();
        });
        const auto errors = Ui.CallsOf("Error");
        EXPECT_EQ(errors.size(), c.error != nullptr ? 1u : 0u);
        if (c.error != nullptr && !errors.empty()) {
            EXPECT_NE(errors[0].Text.find(c.error), std::string::npos) << errors[0].Text;
        }
        // Only the accepted cases make Run return true.
        EXPECT_EQ(ok, c.npts != 0);
        if (c.npts != 0) {
            EXPECT_EQ(GlobalVars.NPts, c.npts);
            // An accepted count has nothing left to compare, so the loop moves on.
            continue;
        }
        // BackSpace empties the selected text.
        EXPECT_EQ(shown.toStdString(),
                  QString(c.keys).remove(QLatin1Char(' ')).remove(QStringLiteral("BackSpace")).toStdString());
        // A refused count must apply nothing at all.
        const std::vector<std::string> changed = SnapshotDifferences(before, TakeProgramStateSnapshot());
        EXPECT_TRUE(changed.empty()) << changed.front();
    }
}

TEST_F(GenDataDlg, OkIsRefusedForALogRangeAtZero)
{
    // The log-spacing check reads XStart from the generation record when OK is clicked, so the
    // script writes it directly while the dialog is open.
    EXPECT_TRUE(Run(ShowGenDataDlg, [&](TDlgGenDataBase& dlg) {
        auto& ftn = Page<TPgGenDataFtn>(dlg, 0);
        ftn.spedtPtsToGen->setValue(5);
        ftn.chkSpaceLog->setChecked(true);
        GenDataRec().XStart[0] = 0;
        // A start of 0 with log spacing keeps the dialog open, with one error message.
        EXPECT_EQ(ClickOk(dlg), 0);
        EXPECT_EQ(Ui.CallsOf("Error").size(), 1u);
        GenDataRec().XStart[0] = 1;
        // With a start of 1 the same settings pass, and the dialog closes.
        return ClickOk(dlg);
    }));
    // The 5 points and the log-spacing choice are applied only by the second OK.
    EXPECT_EQ(GlobalVars.NPts, 5);
    EXPECT_TRUE(SpaceLog);
}

// Monte Carlo sets take the X values of the data set in memory (10 points, one X column): a function of two X
// variables is refused.
TEST_F(GenDataDlg, MonteCarloSetsStayWithinTheDataSetsColumns)
{
    MonteCarlo_DataPathName = FConfig.path().toStdString();
    MonteCarlo_BaseDataFileName = "mc";
    // A single set, with no status dialog, keeps the run short.
    MonteCarlo_DataSetNum_First = 1, MonteCarlo_DataSetNum_Last = 1;
    StatusDlgDisplayMCGenerating = false;
    // The run calls this lambda to show the Monte Carlo dialog. The second argument is passed
    // empty.
    const bool ok = GenerateMonteCarloDataSets(
        [&] {
            return Run(ShowGenDataMCDlg, [&](TDlgGenDataBase& dlg) {
                auto& ftn = Page<TPgGenDataFtn>(dlg, 0);
                Choose(ftn, "Straight line");  // two X variables
                // Straight line needs two X columns but the data set has one, so OK is refused and
                // the dialog stays open.
                EXPECT_EQ(ClickOk(dlg), 0);
                Choose(ftn, "Exponential");
                return ClickOk(dlg);
            });
        },
        {});
    EXPECT_TRUE(ok);
    const auto errors = Ui.CallsOf("Error");
    ASSERT_EQ(errors.size(), 1u);
    // The one error names the missing X column.
    EXPECT_NE(errors[0].Text.find("needs 2 X columns"), std::string::npos) << errors[0].Text;
    // The refused choice changed no column count, point count or X value.
    EXPECT_EQ(GlobalVars.NC, 3);
    EXPECT_EQ(GlobalVars.NPts, 10);
    for (int32_t pt = 1; pt <= 10; ++pt) EXPECT_EQ(GetX(pt, 1), pt);
}

// Cancel of the run's status dialog, clicked through the window system as soon as the dialog shows, stops the
// run before its first set is saved.
TEST_F(GenDataDlg, CancelClickedInTheStatusDialogStopsMonteCarloGeneration)
{
    MonteCarlo_DataPathName = FConfig.path().toStdString();
    MonteCarlo_BaseDataFileName = "mc";
    // Three sets, so a stop before the first save leaves all three files unwritten.
    MonteCarlo_DataSetNum_First = 1, MonteCarlo_DataSetNum_Last = 3;
    StatusDlgDisplayMCGenerating = true;
    // A real host UI, so the status dialog is an actual window that CancelStatusDialogsOnShow can
    // click.
    QtHostUi host;
    // Every message-processing call of the run runs the event loop.
    host.SetClock([now = int64_t{0}]() mutable { return now += QtHostUi::ProcessMessagesInterval; });
    SetHostUi(&host);
    // Puts the fake UI back when the test leaves, even if a check ends it early.
    struct Restore {
        FakeHostUi& Fake;
        ~Restore() { SetHostUi(&Fake); }
    } restore{Ui};
    // The clicked run comes first. If the run without a click went first, its three files would
    // still be there when the clicked run's missing files are checked.
    for (const bool click : {true, false}) {
        SCOPED_TRACE(click ? "Cancel clicked" : "no click");
        std::optional<CancelStatusDialogsOnShow> cancel;
        // The canceller exists only in the clicked case.
        if (click) cancel.emplace();
        const bool ok = GenerateMonteCarloDataSets(
            [&] {
                return Run(ShowGenDataMCDlg, [&](TDlgGenDataBase& dlg) {
                    Choose(Page<TPgGenDataFtn>(dlg, 0), "Exponential");
                    return ClickOk(dlg);
                });
            },
            {});
        // A run stopped by Cancel answers false.
        EXPECT_EQ(ok, !click);
        if (cancel) {
            // The Cancel button is clicked exactly once.
            EXPECT_EQ(cancel->Clicks, 1);
        }
        for (int32_t n = 1; n <= 3; ++n) {
            const std::string name = MCDataFileName(MonteCarlo_DataPathName, "mc", MCNumberDigits, n);
            // After a click no set file exists; without one, all three do.
            EXPECT_EQ(QFileInfo::exists(QString::fromStdString(name)), !click) << name;
        }
    }
    // Deletions queued during the runs are carried out before host goes out of scope.
    RunDeferredDeletes();
}

// On a first start no folder and no base name are stored: the edit shows "abcd", and OK is refused, naming the
// empty field and putting the keyboard into it, until both are given. Nothing is written, nothing changes.
TEST_F(GenDataDlg, MonteCarloSetsNeedAFolderAndABaseName)
{
    // Both empty, as on a first start.
    MonteCarlo_DataPathName.clear();
    MonteCarlo_BaseDataFileName.clear();
    MonteCarlo_DataSetNum_First = 1, MonteCarlo_DataSetNum_Last = 1;
    StatusDlgDisplayMCGenerating = false;
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    const bool ok = GenerateMonteCarloDataSets(
        [&] {
            return Run(ShowGenDataMCDlg, [&](TDlgGenDataBase& dlg) {
                auto& mc = Page<TPgGenDataMC>(dlg, 4);
                EXPECT_EQ(mc.edtBaseFileName->text(), QStringLiteral("abcd"));
                EXPECT_TRUE(mc.edtDataDir->text().isEmpty());
                struct Case {
                    const char* base;
                    QLineEdit* field;
                    const char* named;
                };
                // With the folder empty, the folder is named first whatever the base name is, so
                // it is checked before the base name.
                for (const Case& c : {Case{"abcd", mc.edtDataDir, "Data Directory"},
                                      Case{"", mc.edtDataDir, "Data Directory"}}) {
                    SCOPED_TRACE(c.base);
                    mc.edtBaseFileName->setText(QString::fromUtf8(c.base));
                    // OK is clicked from the Functions tab. The refusal must bring back the Monte
                    // Carlo tab and put the keyboard in the empty field.
                    Page<TPgGenDataFtn>(dlg, 0);  // OK from another tab
                    Ui.ClearCalls();
                    EXPECT_EQ(ClickOk(dlg), 0);
                    const auto errors = Ui.CallsOf("Error");
                    EXPECT_EQ(errors.size(), 1u);
                    EXPECT_TRUE(!errors.empty() && errors[0].Text.starts_with(c.named));
                    EXPECT_EQ(dlg.GetActiveChildForm(), &mc);
                    EXPECT_EQ(dlg.focusWidget(), c.field);
                }
                // Once a folder is given, the base name emptied by the last case is the only field
                // left to refuse.
                mc.edtDataDir->setText(FConfig.path());
                Ui.ClearCalls();
                EXPECT_EQ(ClickOk(dlg), 0);
                const auto errors = Ui.CallsOf("Error");
                EXPECT_EQ(errors.size(), 1u);
                EXPECT_TRUE(!errors.empty() && errors[0].Text.starts_with("Base file name"));
                EXPECT_EQ(dlg.focusWidget(), mc.edtBaseFileName);
                // Cancel, after every refusal, makes the whole run answer false.
                return mrCancel;
            });
        },
        {});
    EXPECT_FALSE(ok);
    const std::vector<std::string> changed = SnapshotDifferences(before, TakeProgramStateSnapshot());
    EXPECT_TRUE(changed.empty()) << changed.front();
    // No data set file was written to the folder.
    EXPECT_TRUE(QDir(FConfig.path()).entryList({QStringLiteral("*.dta")}, QDir::Files).isEmpty());
}

// A refused parameter value: once its box is closed the keyboard is back in the grid on that cell, so the next
// Enter stays in the grid and does not press OK with the old values. The box is a window of its own that
// takes the keyboard while it is open.
TEST_F(GenDataDlg, AfterARefusedGridValueEnterStaysInTheGrid)
{
    // The record takes this value, so P[1] still being 4 later shows the bad text was never
    // applied.
    GlobalVars.P[1] = 4;
    EXPECT_FALSE(Run(ShowGenDataDlg, [&](TDlgGenDataBase& dlg) {
        dlg.show();
        dlg.activateWindow();
        QCoreApplication::processEvents();
        auto& params = Page<TPgGenDataParms>(dlg, 2);
        TKGrid& grid = *params.Grid;
        grid.setFocus();
        // Cell (2, 2) is the one the refused text is typed into; the grid must still be on it
        // after the box closes.
        grid.FocusCell(2, 2);
        QTest::keyClick(&grid, Qt::Key_F2);
        auto* edit = qobject_cast<QLineEdit*>(grid.Editor());
        EXPECT_NE(edit, nullptr);
        if (edit == nullptr) return mrCancel;
        // A text the number check refuses.
        edit->setText(QStringLiteral("1.2.3"));
        int shown = 0;
        {
            ResponderGuard<MsgBoxResponder> box(Responders().MsgBox, [&](const MsgBoxRequest& Request) {
                ++shown;
                EXPECT_EQ(Request.Text, QStringLiteral("Invalid Number"));
                // A separate window takes the keyboard, as a real message box would, and is closed
                // again when the lambda returns.
                QWidget window;
                window.setFocusPolicy(Qt::StrongFocus);
                window.show();
                window.activateWindow();
                window.setFocus();
                QCoreApplication::processEvents();
                return int32_t{mrOk};
            });
            // Return commits the edit, which brings up the one "Invalid Number" box.
            QTest::keyClick(edit, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(shown, 1);
        // Bringing the dialog forward again must put the keyboard back in the grid rather than on
        // OK.
        dlg.activateWindow();
        QCoreApplication::processEvents();
        QWidget* focused = QApplication::focusWidget();
        EXPECT_TRUE(focused == &grid || grid.isAncestorOf(focused));
        EXPECT_EQ(grid.Col(), 2);
        EXPECT_EQ(grid.Row(), 2);
        // Falls back to the dialog if nothing has focus, so the Return is still sent somewhere.
        QTest::keyClick(focused != nullptr ? focused : static_cast<QWidget*>(&dlg), Qt::Key_Return);
        QCoreApplication::processEvents();
        // A result of 0 with the dialog still shown means Return did not press OK.
        EXPECT_EQ(dlg.result(), 0);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(GenDataRec().P[1], 4);
        return mrCancel;
    }));
}

// Texts the numeric edits' key filter lets through, or a paste brings, but that are no numbers.
TEST_F(GenDataDlg, NoiseValuesThatAreNoNumbersKeepTheDialogOpen)
{
    // Noise settings the record starts from; NoiseSD must still be 1 and ANV 0 after each refused
    // text.
    NoiseSD = 1, ANV = 0, SetANV = true, GenerateErrors = true;
    EXPECT_TRUE(Run(ShowGenDataDlg, [&](TDlgGenDataBase& dlg) {
        auto& noise = Page<TPgGenDataNoise>(dlg, 4);
        for (TqvrEditNum* edit : {noise.edtNSD, noise.edtANV})
            for (const char* text : {"1e", "-", "1.2.3", "nan"}) {
                SCOPED_TRACE(text);
                const QString valid = edit->text();
                edit->setText(QString::fromUtf8(text));
                // A fresh box recorder for each text, so each refused OK shows exactly one box.
                ScriptedMsgBoxes boxes;
                EXPECT_EQ(ClickOk(dlg), 0);
                EXPECT_EQ(boxes.Requests().size(), 1u);
                EXPECT_EQ(boxes.Requests().empty() ? QString() : boxes.Requests()[0].Text,
                          QStringLiteral("Invalid Number"));
                EXPECT_EQ(GenDataRec().NoiseSD, 1);
                EXPECT_EQ(GenDataRec().ANV, 0);
                // The valid text is restored, so only one field is wrong in the next case.
                edit->setText(valid);
            }
        noise.edtNSD->setText(QStringLiteral("0.5"));
        // 0.5 is a valid number, so this OK closes the dialog and applies it.
        return ClickOk(dlg);
    }));
    EXPECT_EQ(NoiseSD, 0.5L);
    EXPECT_EQ(ANV, 0);
}

// A value cell's text that is refused is reported with the number check's message; the record keeps its value.
TEST_F(GenDataDlg, ARefusedGridValueShowsWhy)
{
    // The record takes this value, so P[0] still being 4 later shows no refused text reached it.
    GlobalVars.P[0] = 4;
    EXPECT_FALSE(Run(ShowGenDataDlg, [&](TDlgGenDataBase& dlg) {
        auto& params = Page<TPgGenDataParms>(dlg, 2);
        struct Case {
            const char* text;
            const char* message;
        };
        for (const Case& c : {Case{"abc", "Invalid Number"}, Case{"nan", "Invalid Number"},
                              Case{"1e4910", "Number not in the range: -1E4900 to 1E4900"},
                              Case{"1e5000", "Invalid Number"}}) {  // beyond the 80-bit range: no number
            SCOPED_TRACE(c.text);
            ScriptedMsgBoxes boxes;
            // The grid's cell (2, 1) is the one whose committed text changes P[0].
            params.Grid->FocusCell(2, 1);
            params.Grid->SetEditorMode(true);
            auto* edit = qobject_cast<QLineEdit*>(params.Grid->Editor());
            EXPECT_NE(edit, nullptr);
            // Without an editor no case can run, so the loop ends.
            if (edit == nullptr) break;
            edit->setText(QString::fromUtf8(c.text));
            // Leaving editor mode commits the text and runs the check that shows the box.
            params.Grid->SetEditorMode(false);
            EXPECT_EQ(boxes.Requests().size(), 1u);
            EXPECT_EQ(boxes.Requests().empty() ? QString() : boxes.Requests()[0].Text, QString::fromUtf8(c.message));
            EXPECT_EQ(GenDataRec().P[0], 4);
        }
        // A number out of range typed by the user: the edit's own range box has said why, once.
        ScriptedMsgBoxes boxes;
        params.Grid->FocusCell(2, 1);
        params.Grid->SetEditorMode(true);
        QWidget* edit = params.Grid->Editor();
        EXPECT_NE(edit, nullptr);
        if (edit != nullptr) {
            // Ctrl+A selects the cell's text, so the keys typed next replace it.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, QStringLiteral("1e4901"));
            params.Grid->SetEditorMode(false);
        }
        // Only the edit's own range box is shown; the grid adds no second one.
        EXPECT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests().empty() ? QString() : boxes.Requests()[0].Text,
                  TqvrEditNum::RangeMessage(-1E4900L, 1E4900L));
        EXPECT_EQ(GenDataRec().P[0], 4);
        return mrCancel;
    }));
}

TEST_F(GenDataDlg, VariableNamesAreEditedOnTheVariablesTab)
{
    EXPECT_TRUE(Run(ShowGenDataDlg, [&](TDlgGenDataBase& dlg) {
        auto& vars = Page<TPgGenDataVars>(dlg, 3);
        // Cell (1, 1) is the first variable's name, which is stored as column name 0.
        vars.Grid->FocusCell(1, 1);
        vars.Grid->SetEditorMode(true);
        auto* edit = qobject_cast<QLineEdit*>(vars.Grid->Editor());
        EXPECT_NE(edit, nullptr);
        if (edit != nullptr) edit->setText(QStringLiteral("Time"));
        // Leaving editor mode commits the new name before OK is clicked.
        vars.Grid->SetEditorMode(false);
        return ClickOk(dlg);
    }));
    EXPECT_EQ(WstrToUtf8(GlobalVars.ColNames[0]), "Time");
}

TEST_F(GenDataDlg, TheCategoryComboHasTheFocusAndEveryControlItsHelpContext)
{
    struct Control {
        const char* name;
        int context;
    };
    // Finds each control by its object name and compares its HelpContext property with the value
    // listed.
    const auto check = [](TDlgGenDataBase& Dlg, std::initializer_list<Control> Controls) {
        for (const Control& c : Controls) {
            auto* w = Dlg.findChild<QWidget*>(QString::fromUtf8(c.name));
            EXPECT_NE(w, nullptr) << c.name;
            if (w != nullptr) {
                EXPECT_EQ(w->property("HelpContext").toInt(), c.context) << c.name;
            }
        }
    };
    EXPECT_FALSE(Run(ShowGenDataDlg, [&](TDlgGenDataBase& dlg) {
        dlg.show();
        // The dialog is shown and events run before the focus check, so the focus reflects the
        // dialog as shown.
        QCoreApplication::processEvents();
        auto* ftn = dlg.findChild<TPgGenDataFtn*>();
        EXPECT_NE(ftn, nullptr);
        EXPECT_EQ(dlg.focusWidget(), ftn != nullptr ? ftn->cbxCategory : nullptr);
        // Numbers as the controls carry them; a control that is not found fails with its name.
        check(dlg, {{"cbxCategory", 30945}, {"cbxFunction", 30950}, {"edtDataTitle", 30955},
                    {"edtDataSubTitle", 30960}, {"spedtPtsToGen", 30965}, {"chkSpaceLog", 32150},
                    {"chkSpaceAllLog", 32155}, {"chkGenDataSigmaY", 32155}, {"chkAddRndErrors", 31005},
                    {"chkResetRndNum", 31010}});
        return mrCancel;
    }));
    EXPECT_FALSE(Run(ShowGenDataMCDlg, [&](TDlgGenDataBase& dlg) {
        check(dlg, {{"btnDataDirectoryBrowse", 31105}, {"edtDataDir", 31105}, {"edtBaseFileName", 31110},
                    {"spedtFirstFileNumToGen", 31115}, {"spedtLastFileNumToGen", 31120}});
        return mrCancel;
    }));
    EXPECT_FALSE(Run(ShowGenDataMFDlg, [&](TDlgGenDataBase& dlg) {
        check(dlg, {{"cbxCategory", 31470}, {"cbxFunction", 31475}, {"edtMultiFit_ConfigsFileName", 31480},
                    {"spedtMF_ConfigNumberFirst", 31485}, {"spedtMF_ConfigNumberLast", 31490}});
        return mrCancel;
    }));
}

TEST_F(GenDataDlg, MultiFitNumbersFollowResetTheFunctionAndAnExistingFile)
{
    const std::string file = FConfig.path().toStdString() + "/old.fmc";
    // Writes one line starting with 120 to a file the multi-fit page can read.
    std::ofstream(file) << "120\t0\t0\t1\t1\t1\t1\t1\t1\t24\t1\t1\r\n";
    EXPECT_FALSE(Run(ShowGenDataMFDlg, [&](TDlgGenDataBase& dlg) {
        auto& mf = Page<TPgGenDataMF>(dlg, 0);
        // Only function 1 lists Multi-Fit, so each combo box has a single entry.
        EXPECT_EQ(mf.cbxCategory->count(), 1);
        EXPECT_EQ(mf.cbxFunction->count(), 1);  // only the multi-fit function
        EXPECT_EQ(mf.spedtMF_ConfigNumberLast->value(), 7);  // 3 parameters
        mf.edtMultiFit_ConfigsFileName->setText(QString::fromStdString(file));
        // The handler that editing the field runs is called directly, so the page reads the file
        // at once.
        mf.edtMultiFit_ConfigsFileNameEditingDone();
        // Read from the file, the first number becomes 121, in the page and in the record alike.
        EXPECT_EQ(mf.spedtMF_ConfigNumberFirst->value(), 121);
        EXPECT_EQ(GenDataRec().MFConfigNumFirst, 121);
        // Leaving and entering the tab again: the numbers are reset.
        Page<TPgGenDataCnst>(dlg, 1);
        Page<TPgGenDataMF>(dlg, 0);
        EXPECT_EQ(mf.spedtMF_ConfigNumberFirst->value(), 1);
        // The chosen file name is kept through the reset.
        EXPECT_EQ(GenDataRec().MFConfigsFileName, file);
        return mrCancel;
    }));
}

}  // namespace
}  // namespace kx::testing
