// The Constants, Parameters, Monte Carlo, Multi-Fit and Save/Recall tabs inside the set-up dialog.

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "core/WideText.h"
#include "core/testing/FakeHostUi.h"
#include "fitting/MultiFitFiles.h"
#include "shell/tests/QueuedInput.h"
#include "shell/KGrid.h"
#include "windows/PgFStpGrids.h"
#include "windows/PgFStpSaveRecall.h"
#include "windows/PgFStpSerial.h"
#include "windows/tests/ProgramStateSnapshot.h"
#include "windows/tests/widgets/SetupDialogFixture.h"

namespace kx::testing {
namespace {

// Two fake functions: function 1 with one constant and a limit on its first parameter, and
// function 2, which the tests choose to reach the linear case with no constants. The Host member
// records the boxes the dialog raises.
class SetupTabs : public SetupDialogFixture {
protected:
    void SetUp() override
    {
        SetupDialogFixture::SetUp();
        // The set-up lambda is what the dialog gets when function 1 is set up: two terms, one
        // constant K1 = 3, and limits on P1 (-1 to 1) with ConstrainParameters on.
        Fake.Add(1, {"Exponential", "*ALL;Exponential", false, true, [](TFtnSetup& s) {
                         s.NTerms = 2, s.NIV = 1, s.NKonsts = 1, s.K[0] = 3, s.PNames[0] = "A", s.PNames[1] = "k";
                         s.PLL[0] = -1, s.PUL[0] = 1, s.ConstrainParameters = true;
                         return true;
                     }});
        Fake.Add(2, {"Straight line", "*ALL;Polynomial", true, false, [](TFtnSetup& s) {
                         s.NTerms = 2, s.NIV = 1, s.NKonsts = 0;
                         return true;
                     }});
        // The program state holds function 1 with limits on.
        GlobalVars.FtnNum = 1, GlobalVars.NTerms = 2, GlobalVars.NIV = 1, GlobalVars.NKonsts = 1;
        // The globals repeat function 1's set-up so the dialog opens on it, but they give P2
        // limits of -5 and 5 that the fake's set-up lacks. This lets later edits be told apart
        // from a fresh set-up.
        GlobalVars.ConstrainParameters = 1, GlobalVars.K[0] = 3, GlobalVars.P[0] = 0.5L, GlobalVars.P[1] = 0.25L;
        GlobalVars.PLL[0] = -1, GlobalVars.PUL[0] = 1, GlobalVars.PLL[1] = -5, GlobalVars.PUL[1] = 5;
    }

    // Shows the tab of that page type, as a click on its tab would.
    template <class T>
    static T* Show(TDlgAnayzeFStp& Dialog)
    {
        // Selects the page's sheet in PageControl1. When the dialog has no page of type T, it
        // records a failed expectation and answers null.
        T* page = Dialog.findChild<T*>();
        EXPECT_NE(page, nullptr);
        if (page != nullptr) Dialog.PageControl1->setCurrentWidget(page->Sheet());
        return page;
    }
    template <class T>
    static bool TabShown(TDlgAnayzeFStp& Dialog)
    {
        // False both when the dialog has no page of type T and when that page's tab is hidden.
        T* page = Dialog.findChild<T*>();
        return page != nullptr && page->Sheet()->TabVisible();
    }
    // Focuses the cell and switches the grid into editor mode. SetEditorMode(false) later ends the
    // edit and stores or rejects the text.
    static QLineEdit* OpenEditor(TKGrid& Grid, int32_t Col, int32_t Row)
    {
        Grid.FocusCell(Col, Row);
        Grid.SetEditorMode(true);
        auto* edit = qobject_cast<QLineEdit*>(Grid.Editor());
        EXPECT_NE(edit, nullptr);
        return edit;
    }

    FakeFtnServices Fake;
    FakeHostUi Host;
};

TEST_F(SetupTabs, TabsFollowTheirRulesAndInitialEstimatesShowOnlyOnParametersOfANonlinearFunction)
{
    // At opening, function 1 has a constant, so Constants is shown while Monte Carlo and Multi-Fit
    // are hidden. btnReset, the Initial Estimates button, shows only while Parameters is the
    // current tab.
    RunSetup([&](TDlgAnayzeFStp& dlg, TPgFStpFtn& page) {
        QStringList captions;
        for (int i = 0; i < dlg.PageControl1->count(); ++i) captions << dlg.PageControl1->tabText(i);
        EXPECT_EQ(captions, (QStringList{"&Function", "&Constants", "&Parameters", "&Monte Carlo", "Multi-Fi&t",
                                         "Save/Recall Setup"}));
        EXPECT_TRUE(TabShown<TPgFStpCnst>(dlg));
        EXPECT_FALSE(TabShown<TPgFStpMonteC>(dlg));
        EXPECT_FALSE(TabShown<TPgFStpMultiFit>(dlg));
        EXPECT_FALSE(dlg.btnReset->isVisibleTo(&dlg));
        Show<TPgFStpParams>(dlg);
        EXPECT_TRUE(dlg.btnReset->isVisibleTo(&dlg));
        Show<TPgFStpSaveRecall>(dlg);
        EXPECT_FALSE(dlg.btnReset->isVisibleTo(&dlg));

        Show<TPgFStpFtn>(dlg);
        // Choosing Monte Carlo analysis reveals only its own tab. Choosing the linear Straight
        // line removes the Constants tab and hides btnReset even on Parameters.
        page.rbAnalysisTypeMonteCarlo->click();
        EXPECT_TRUE(TabShown<TPgFStpMonteC>(dlg));
        EXPECT_FALSE(TabShown<TPgFStpMultiFit>(dlg));
        Choose(page, "Straight line");  // linear, no constants
        EXPECT_FALSE(TabShown<TPgFStpCnst>(dlg));
        Show<TPgFStpParams>(dlg);
        EXPECT_FALSE(dlg.btnReset->isVisibleTo(&dlg));
        // Each script answers mrCancel, so nothing the script did reaches the program state.
        return mrCancel;
    });
}

TEST_F(SetupTabs, ParameterColumnsFollowLimitsAndMethod)
{
    RunSetup([&](TDlgAnayzeFStp& dlg, TPgFStpFtn& page) {
        // With limits on, the grid has 5 columns and 3 rows: a header row plus one row per term.
        // Column 2 holds the value and column 3 the lower limit, as the edits in
        // GridEditsStoreOnlyChangedNumbers show.
        TPgFStpParams* params = Show<TPgFStpParams>(dlg);
        EXPECT_EQ(params->ParametersGrid()->ColCount(), 5);
        EXPECT_EQ(params->ParametersGrid()->RowCount(), 3);
        EXPECT_EQ(params->ParametersGrid()->GetCellText(2, 0, true), QStringLiteral("Value (Est'd)"));
        Show<TPgFStpFtn>(dlg);
        // Clearing the limits checkbox drops the two limit columns (5 to 3). The linear function
        // under linear least squares leaves 2 columns, while the Constants grid keeps 3.
        page.chkLimitParameters->click();
        Show<TPgFStpParams>(dlg);
        EXPECT_EQ(params->ParametersGrid()->ColCount(), 3);
        Show<TPgFStpFtn>(dlg);
        Choose(page, "Straight line");
        page.rbAnalysisMethodLls->click();
        Show<TPgFStpParams>(dlg);
        EXPECT_EQ(params->ParametersGrid()->ColCount(), 2);
        TPgFStpCnst* constants = dlg.findChild<TPgFStpCnst*>();
        EXPECT_EQ(constants->ConstantsGrid()->ColCount(), 3);
        return mrCancel;
    });
}

TEST_F(SetupTabs, InitialEstimatesWidenTheValueColumn)
{
    // Zero starting values leave room for the fake's estimates. btnResetClick writes
    // 0.521436432012102 into P2's value cell (column 2, row 2), and that column must then be at
    // least as wide as the text.
    GlobalVars.P[0] = 0, GlobalVars.P[1] = 0;
    Fake.Estimates = {0.125L, 0.521436432012102L};
    RunSetup([&](TDlgAnayzeFStp& dlg, TPgFStpFtn&) {
        TKGrid& grid = *Show<TPgFStpParams>(dlg)->ParametersGrid();
        dlg.btnResetClick();
        const QString text = grid.GetCellText(2, 2, true);
        EXPECT_TRUE(text.startsWith(QStringLiteral("0.521436432012"))) << text.toStdString();
        EXPECT_GE(grid.ColWidths(2), QFontMetrics(grid.font()).horizontalAdvance(text));
        return mrCancel;
    });
}

// Values: a number stores, a text that is no number beeps and keeps the value, merely opening and leaving
// an editor keeps the 80-bit value's bits; Escape keeps a changed parameter but not a changed constant.
TEST_F(SetupTabs, GridEditsStoreOnlyChangedNumbers)
{
    // Counts the beeps that a rejected entry makes, through the Beep responder.
    int beeps = 0;
    ResponderGuard<BeepResponder> beep(Responders().Beep, [&] { ++beeps; });
    // The values 1/3 and 2/3 have no exact decimal form. If opening and leaving an editor stored
    // its text back, the 80-bit values would change and the equality checks would fail.
    GlobalVars.P[1] = 1.0L / 3;
    GlobalVars.K[0] = 2.0L / 3;
    RunSetup([&](TDlgAnayzeFStp& dlg, TPgFStpFtn&) {
        TTransferDataRec& rec = TransferDataRec();
        TKGrid& params = *Show<TPgFStpParams>(dlg)->ParametersGrid();
        QLineEdit* edit = OpenEditor(params, 2, 1);
        EXPECT_EQ(edit->text(), QStringLiteral("0.5"));
        edit->setText(QStringLiteral("1.5E3"));
        params.SetEditorMode(false);
        // 1500 lies outside P1's limits of -1 to 1, yet the grid stores it unchanged and shows it
        // as "1500".
        EXPECT_EQ(rec.P[0], 1500);  // beyond PUL[1]: stored as typed
        EXPECT_EQ(params.GetCellText(2, 1, true), QStringLiteral("1500"));

        // "abc" is rejected: one beep, and P1 stays 1500.
        OpenEditor(params, 2, 1)->setText(QStringLiteral("abc"));
        params.SetEditorMode(false);
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(rec.P[0], 1500);

        OpenEditor(params, 2, 2);
        params.SetEditorMode(false);
        EXPECT_EQ(rec.P[1], 1.0L / 3);

        // Column 3 of row 2 is P2's lower limit. Escape closes the editor here yet keeps -7,
        // unlike the constant edit below.
        OpenEditor(params, 3, 2)->setText(QStringLiteral("-7"));
        QTest::keyClick(params.Editor(), Qt::Key_Escape);
        EXPECT_EQ(params.Editor(), nullptr);
        EXPECT_EQ(rec.PLL[1], -7);

        TKGrid& constants = *Show<TPgFStpCnst>(dlg)->ConstantsGrid();
        // In the Constants grid, Escape discards the typed 9 and keeps 2/3, and column 1 holds the
        // constant's name.
        OpenEditor(constants, 2, 1);
        constants.SetEditorMode(false);
        EXPECT_EQ(rec.K[0], 2.0L / 3);
        OpenEditor(constants, 2, 1)->setText(QStringLiteral("9"));
        QTest::keyClick(constants.Editor(), Qt::Key_Escape);
        EXPECT_EQ(rec.K[0], 2.0L / 3);
        OpenEditor(constants, 1, 1)->setText(QStringLiteral("kd"));
        constants.SetEditorMode(false);
        EXPECT_EQ(rec.KNames[0], "kd");
        // mrOk copies the record into the globals, which the checks after the dialog read. KNames
        // is wide text, so it is compared after conversion to UTF-8.
        return mrOk;
    });
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(GlobalVars.P[0], 1500);
    EXPECT_EQ(GlobalVars.P[1], 1.0L / 3);
    EXPECT_EQ(GlobalVars.PLL[1], -7);
    EXPECT_EQ(WstrToUtf8(GlobalVars.KNames[0]), "kd");
}

// Keys typed right behind the Enter that ends an edit in the Parameters and Constants grids act on the
// closed cell: queued at once, they store what they store when each is handled before the next arrives.
TEST_F(SetupTabs, KeysTypedRightBehindEnterActAsAfterAPause)
{
    // Keys is a space-separated key list for KeysOf. First and Second are the two values of the
    // chosen grid once the keys have been handled.
    struct Case {
        const char* Keys;
        bool Constants;
        Extended First, Second;  // P1 and P2, or K1 and K2, afterwards
    };
    // Typing starts in cell (2,1), P1 or K1. A typed digit replaces the value, so 0.5 becomes 77.
    // Enter keeps the focus on that cell, so "7 7 Enter 8 Enter" leaves 8. Keys after the closing
    // Enter (BackSpace, Ctrl+U, Escape) leave 77. Down moves to P2, so "5 Enter Down 6 Enter Tab"
    // gives 5 and 6.
    const Case cases[] = {
        {"7 7 Enter 8 Enter", false, 8, 0.25L}, {"7 7 Enter BackSpace", false, 77, 0.25L},
        {"7 7 Enter Ctrl+U", false, 77, 0.25L}, {"5 Enter Down 6 Enter Tab", false, 5, 6},
        {"7 7 Enter 8 Enter", true, 8, 0},      {"7 7 Enter Escape", true, 77, 0},
    };
    // Each run resets the globals, so the paced and the queued delivery start from the same
    // values.
    const auto typed = [this](const Case& C, bool OneByOne) {
        GlobalVars.P[0] = 0.5L, GlobalVars.P[1] = 0.25L, GlobalVars.K[0] = 3, GlobalVars.K[1] = 0;
        std::pair<Extended, Extended> values;
        RunSetup([&](TDlgAnayzeFStp& dlg, TPgFStpFtn&) {
            TKGrid& grid = C.Constants ? *Show<TPgFStpCnst>(dlg)->ConstantsGrid()
                                       : *Show<TPgFStpParams>(dlg)->ParametersGrid();
            // The dialog is shown and made active so that queued key events reach the grid.
            dlg.show();
            dlg.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
            grid.setFocus();
            grid.FocusCell(2, 1);
            for (const TypedKey& key : KeysOf(QString::fromLatin1(C.Keys))) {
                // With OneByOne, each key is delivered before the next is queued. Otherwise all
                // keys wait and arrive together at the DeliverWaitingInput below.
                QueueKey(grid, key);
                if (OneByOne) DeliverWaitingInput();
            }
            DeliverWaitingInput();
            // Ends any edit still open so the record holds the grid's final values when it is
            // read.
            grid.SetEditorMode(false);
            const TTransferDataRec& rec = TransferDataRec();
            values = C.Constants ? std::pair{rec.K[0], rec.K[1]} : std::pair{rec.P[0], rec.P[1]};
            return mrCancel;
        });
        return values;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Keys);
        // The paced result must match the case's expectation, and the queued result must match the
        // paced one.
        const std::pair<Extended, Extended> slow = typed(c, true);
        EXPECT_EQ(slow, std::pair(c.First, c.Second));
        EXPECT_EQ(typed(c, false), slow);
    }
}

TEST_F(SetupTabs, MonteCarloFilesAreChosenByNumberAndStoredOnlyForMonteCarlo)
{
    const std::string folder = JoinPath(FConfig.path().toStdString(), "mc");
    std::vector<FileDialogCall> calls;
    std::vector<QString> answers;
    ResponderGuard<FileDialogResponder> files(Responders().FileDialog, [&](FileDialogCall& call) {
        calls.push_back(call);
        // Each file-dialog call takes the answer at its own index, counted since calls was last
        // cleared.
        call.FileName = answers.at(calls.size() - 1);
        return true;
    });
    const auto run = [&](int32_t Type) {
        // The analysis type is set before the dialog opens. Type 0 is run first, then type 1.
        AnalysisType = Type;
        RunSetup([&](TDlgAnayzeFStp& dlg, TPgFStpFtn&) {
            TPgFStpMonteC* mc = Show<TPgFStpMonteC>(dlg);
            mc->edtMC_Dir->setText(QStringLiteral("/old"));
            // The first browse answers results.dta: one Error box follows and the folder stays
            // "/old". The next two browses choose the first and last numbered files. The first
            // dialog starts in the folder shown in the edit field.
            answers = {QString::fromStdString(folder + "/results.dta"), QString::fromStdString(folder + "/set0000001.dta"),
                       QString::fromStdString(folder + "/set0000040.dta")};
            calls.clear();
            mc->btnFileBrowseClick(true);
            EXPECT_EQ(Host.CallsOf("Error").size(), 1u);
            EXPECT_EQ(mc->edtMC_Dir->text(), QStringLiteral("/old"));
            mc->btnFileBrowseClick(true);
            mc->btnFileBrowseClick(false);
            EXPECT_EQ(calls[0].Title, QStringLiteral("Open first MonteCarlo file to analyze:"));
            EXPECT_EQ(calls[0].Folder, QStringLiteral("/old"));
            EXPECT_EQ(calls[2].Title, QStringLiteral("Open last MonteCarlo file to analyze:"));
            EXPECT_EQ(mc->edtMC_Dir->text().toStdString(), folder);
            EXPECT_EQ(mc->edtMC_FirstFile->text(), QStringLiteral("set0000001.dta"));
            EXPECT_EQ(mc->edtMC_LastFile->text(), QStringLiteral("set0000040.dta"));
            return mrOk;
        });
    };
    run(0);
    // After OK with type 0, the Monte Carlo globals stay empty. With type 1 they take the folder,
    // the base name "set" and the numbers 1 and 40 read from the chosen names.
    EXPECT_TRUE(MonteCarlo_DataPathName.empty());
    // Clears the recorded calls so the second run's single Error count starts from zero.
    Host.ClearCalls();
    run(1);
    EXPECT_EQ(MonteCarlo_DataPathName, folder);
    EXPECT_EQ(MonteCarlo_BaseDataFileName, "set");
    EXPECT_EQ(MonteCarlo_DataSetNum_First, 1);
    EXPECT_EQ(MonteCarlo_DataSetNum_Last, 40);
}

TEST_F(SetupTabs, MultiFitReadsTheConfigurationRangeAndTheResultsTitle)
{
    const std::string base = FConfig.path().toStdString();
    const std::string configs = base + "/c.fmc";
    // The configuration file has lines numbered 3, 240 and 17. The stored range 3 to 9 is replaced
    // on opening by last = 240, not the 17 of its last line.
    std::ofstream(configs) << "3\tx\n240\ty\n17\tz\n";
    const std::string results = base + "/res.tdf";
    // The first line splits at @SUBTITLE@ into title "Run A" and subtitle "series 2".
    std::ofstream(results) << "Run A@SUBTITLE@series 2\nP1\n";
    MultiFit_Configs_FileName = configs, MFConfigNumberFirst = 3, MFConfigNumberLast = 9;
    AnalysisType = 2;
    ScriptedMsgBoxes boxes;
    std::vector<FileDialogCall> calls;
    ResponderGuard<FileDialogResponder> files(Responders().FileDialog, [&](FileDialogCall& call) {
        calls.push_back(call);
        call.FileName = QString::fromStdString(calls.size() == 1 ? results : base + "/plain");
        return true;
    });
    RunSetup([&](TDlgAnayzeFStp& dlg, TPgFStpFtn&) {
        TPgFStpMultiFit* mf = Show<TPgFStpMultiFit>(dlg);
        EXPECT_EQ(mf->spedtMF_EvalConfigLast->value(), 240);
        mf->btnResetClick();
        EXPECT_EQ(mf->spedtMF_EvalConfigFirst->value(), 3);
        // A name being typed is not read; a file whose numbers do not read leaves the range.
        std::ofstream(base + "/bad.fmc") << "1\tx\nzz\n";
        mf->edtMF_ConfigsFileName->setText(QString::fromStdString(base + "/bad.fmc"));
        EXPECT_EQ(mf->spedtMF_EvalConfigLast->value(), 240);
        mf->edtMF_ConfigsFileNameEditingDone();
        EXPECT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(mf->spedtMF_EvalConfigLast->value(), 240);
        EXPECT_EQ(TransferDataRec().MFConfigsFile, base + "/bad.fmc");

        mf->btnMF_ResultsFileBrowseClick();
        EXPECT_EQ(calls[0].Title, QStringLiteral("Save Results To::"));
        EXPECT_EQ(calls[0].DialogKind, FileDialogCall::Kind::Save);
        EXPECT_EQ(mf->edtMF_ResultsTitle->text(), QStringLiteral("Run A"));
        EXPECT_EQ(mf->edtMF_ResultsSubTitle->text(), QStringLiteral("series 2"));
        EXPECT_EQ(TransferDataRec().MFResultsTitle, "Run A");
        // The second answer, "plain", gets ".tdf" appended. No file of that name exists, so the
        // titles read before stay.
        mf->btnMF_ResultsFileBrowseClick();  // a new file: the titles stay
        EXPECT_EQ(TransferDataRec().MFResultsFile, base + "/plain.tdf");
        EXPECT_EQ(mf->edtMF_ResultsTitle->text(), QStringLiteral("Run A"));
        return mrCancel;
    });
    // The bad configuration file raised the only message box of the whole run.
    EXPECT_EQ(boxes.Requests().size(), 1u);
}

// A save stays done after Cancel and changes nothing else; a recall reaches the program state on OK even
// when no tab was visited after it.
TEST_F(SetupTabs, SaveThenCancelKeepsTheFileAndRecallThenOkAppliesTheRecalledSetUp)
{
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    RunSetup([&](TDlgAnayzeFStp& dlg, TPgFStpFtn&) {
        TPgFStpSaveRecall* sr = Show<TPgFStpSaveRecall>(dlg);
        // Saves function 1's set-up as "exp" and then cancels. The check below allows exactly two
        // changes: the LastFtnSetUp entry and the KxAnalyz.cfg file.
        sr->cbbFtnSetUp->setEditText(QStringLiteral("exp"));
        sr->btnSetUpSaveClick();
        EXPECT_EQ(sr->cbbFtnSetUp->count(), 1);
        return mrCancel;
    });
    const std::vector<std::string> changed = SnapshotDifferences(before, TakeProgramStateSnapshot());
    ASSERT_EQ(changed.size(), 2u) << changed.front();
    EXPECT_TRUE(changed[0].starts_with("LastFtnSetUp")) << changed[0];
    EXPECT_TRUE(changed[1].starts_with("File KxAnalyz.cfg")) << changed[1];

    // The program moves on to another function; the saved set-up comes back with OK.
    const int32_t savedOption = GlobalVars.FVS[0];
    // Moves every recalled item away from the saved set-up: function 2, linear, no constants, no
    // limits, points 2 to 8, and a changed FVS[0].
    GlobalVars.FtnNum = 2, GlobalVars.NTerms = 2, GlobalVars.NKonsts = 0, GlobalVars.ConstrainParameters = 0;
    GlobalVars.FirstPt = 2, GlobalVars.LastPt = 8, GlobalVars.FVS[0] += 4;
    CurFtnIsLinear = true;
    RunSetup([&](TDlgAnayzeFStp& dlg, TPgFStpFtn& page) {
        TPgFStpSaveRecall* sr = Show<TPgFStpSaveRecall>(dlg);
        EXPECT_EQ(sr->cbbFtnSetUp->currentText(), QStringLiteral("exp"));  // the last named set-up
        // Recall is followed directly by OK, with no other tab visited. The function page has
        // already accepted function 1 and the Constants tab is back.
        sr->btnSetUpRecallClick();
        EXPECT_EQ(page.AcceptedFtnNum(), 1);
        EXPECT_TRUE(TabShown<TPgFStpCnst>(dlg));
        return mrOk;
    });
    // OK brings back each saved value: function 1, nonlinear, one constant, limits on, points 1 to
    // 10, the saved FVS[0], and P1's upper limit of 1.
    EXPECT_EQ(GlobalVars.FtnNum, 1);
    EXPECT_FALSE(CurFtnIsLinear);
    EXPECT_EQ(GlobalVars.NKonsts, 1);
    EXPECT_EQ(GlobalVars.ConstrainParameters, 1);
    EXPECT_EQ(GlobalVars.FirstPt, 1);
    EXPECT_EQ(GlobalVars.LastPt, 10);
    EXPECT_EQ(GlobalVars.FVS[0], savedOption);
    EXPECT_EQ(GlobalVars.PUL[0], 1);
}

}  // namespace
}  // namespace kx::testing
