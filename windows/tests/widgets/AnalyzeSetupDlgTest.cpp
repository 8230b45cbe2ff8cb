/*
 * Tests the analysis set-up dialog (TDlgAnayzeFStp and its function page TPgFStpFtn) against a
 * fake function library. RunSetup opens the dialog and passes it to a callback, which acts on the
 * controls and returns mrOk or mrCancel. RunSetup answers true after OK. The fixture registers
 * three functions and puts function 1 into the program state as if it had already been fitted.
 * Tests can then check what OK applies, what Cancel leaves, and how choosing a function or a
 * category switches the controls. Program state snapshots and the fake's call counts show what
 * changed.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "core/WideText.h"
#include "fitting/ExportWrappers.h"
#include "shell/QvrComboBox.h"
#include "windows/tests/ProgramStateSnapshot.h"
#include "windows/tests/widgets/SetupDialogFixture.h"

namespace kx::testing {
namespace {

// Function 1 is both registered with the fake library and already set up in the program state, so
// a test opens the dialog on a fitted function without running any set-up first.
class AnalyzeSetupDlg : public SetupDialogFixture {
protected:
    void SetUp() override
    {
        SetupDialogFixture::SetUp();
        // Each entry gives a name, the categories it is listed under (separated by semicolons),
        // two flags, and the set-up that fills TFtnSetup when the function is chosen.
        // Exponential's set-up matches the program state below: two terms, constant K[0] = 3,
        // names A and k.
        Fake.Add(1, {"Exponential", "*ALL;Exponential", false, true, [](TFtnSetup& s) {
                         s.NTerms = 2, s.NIV = 1, s.NKonsts = 1, s.K[0] = 3, s.PNames[0] = "A", s.PNames[1] = "k";
                         s.PLL[0] = -1, s.PUL[0] = 1, s.ConstrainParameters = true, s.MF_NTerms = 4;
                         return true;
                     }});
        // Straight line is listed under Polynomial as well as *ALL. The tests treat it as the
        // linear function: choosing it checks the linear method and turns the nonlinear controls
        // off.
        Fake.Add(2, {"Straight line", "*ALL;Polynomial", true, false, [](TFtnSetup& s) {
                         s.NTerms = 2, s.NIV = 1, s.NKonsts = 0, s.PNames[0] = "a", s.PNames[1] = "b";
                         return true;
                     }});
        // Power has three terms and sets nothing else; the range test relies on these three terms.
        Fake.Add(3, {"Power", "*ALL;Power", false, true, [](TFtnSetup& s) {
                         s.NTerms = 3, s.NIV = 1;
                         return true;
                     }});
        // The program state holds function 1, set up earlier, with the results of a fit.
        GlobalVars.FtnNum = 1, GlobalVars.NTerms = 2, GlobalVars.NIV = 1, GlobalVars.NKonsts = 1;
        // No set-up writes these parameter values, so a test can tell that choosing another
        // function left them in place.
        GlobalVars.K[0] = 3, GlobalVars.P[0] = 0.5L, GlobalVars.P[1] = 0.25L;
        SetWstr(GlobalVars.PNames[0], "A"), SetWstr(GlobalVars.PNames[1], "k");
        // Every PDev entry and all three fit results are non-zero, so the OK test can see each one
        // cleared to zero.
        for (kxl_ext& d : GlobalVars.PDev) d = 0.125L;
        FitIterations = 9, ChiSquare = 2.5L, FitVariance = 0.5L;
    }

    FakeFtnServices Fake;
};

TEST_F(AnalyzeSetupDlg, CancelAfterAChoiceEstimatesAndALimitChangeLeavesTheProgramStateAsItWas)
{
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    // Three estimates, one for each of Power's terms; Reset copies them into the transfer record,
    // where P[0] reads 7.
    Fake.Estimates = {7, 8, 9};
    const bool ok = RunSetup([&](TDlgAnayzeFStp& dlg, TPgFStpFtn& page) {
        Choose(page, "Power");
        EXPECT_EQ(page.AcceptedFtnNum(), 3);
        dlg.btnResetClick();
        page.chkLimitParameters->click();
        page.SpedtMaxIters->setValue(300);
        EXPECT_EQ(TransferDataRec().P[0], 7);
        return mrCancel;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(Fake.Calls["SelectFTN"], 1);
    const std::vector<std::string> changed = SnapshotDifferences(before, TakeProgramStateSnapshot());
    // gtest evaluates the text after << only when the expectation fails, so front() is never taken
    // on an empty vector.
    EXPECT_TRUE(changed.empty()) << changed.front();
}

// A linearity flag left from another function (as data generation used to leave it) does not decide "lls".
TEST_F(AnalyzeSetupDlg, TheMethodButtonsFollowTheLibrarysLinearityOfTheFunction)
{
    // A stale linear flag and method 2 are planted. After OK with the nonlinear Exponential, both
    // follow the library instead: the flag becomes false and the method 0.
    CurFtnIsLinear = true, AnalysisMethod = 2;
    EXPECT_TRUE(RunSetup([](TDlgAnayzeFStp&, TPgFStpFtn& page) {
        EXPECT_FALSE(page.rbAnalysisMethodLls->isEnabled());
        EXPECT_TRUE(page.rbAnalysisMethodNls->isEnabled());
        EXPECT_TRUE(page.rbAnalysisMethodNls->isChecked());
        return mrOk;
    }));
    EXPECT_FALSE(CurFtnIsLinear);
    EXPECT_EQ(AnalysisMethod, 0);
}

TEST_F(AnalyzeSetupDlg, OkWithoutChangesKeepsTheSetUpAndClearsTheLastFitsResults)
{
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    EXPECT_TRUE(RunSetup([](TDlgAnayzeFStp&, TPgFStpFtn&) { return mrOk; }));
    EXPECT_EQ(FitIterations, 0);
    EXPECT_EQ(ChiSquare, 0);
    EXPECT_EQ(FitVariance, 0);
    for (kxl_ext d : GlobalVars.PDev) ASSERT_EQ(d, 0);
    // Any other field that differs between the snapshots fails, and the message names the field.
    for (const std::string& change : SnapshotDifferences(before, TakeProgramStateSnapshot()))
        EXPECT_TRUE(change.starts_with("GlobalVars.PDev[") || change.starts_with("FitIterations") ||
                    change.starts_with("ChiSquare") || change.starts_with("FitVariance"))
            << change;
}

TEST_F(AnalyzeSetupDlg, OnlyAChosenEntryRunsTheSetUpAndOkAppliesIt)
{
    EXPECT_TRUE(RunSetup([&](TDlgAnayzeFStp&, TPgFStpFtn& page) {
        EXPECT_EQ(page.cbxFunction->currentText(), QStringLiteral("Exponential"));  // the fill found it
        ChooseCategory(page, "Power");  // refills the list without the set-up's function: no set-up runs
        EXPECT_EQ(page.cbxFunction->currentIndex(), -1);
        EXPECT_EQ(Fake.Calls["SelectFTN"], 0);
        // Going back to *ALL refills the list with Straight line in it. Only the explicit choice
        // that follows runs a set-up, taking the count to one.
        ChooseCategory(page, "*ALL");
        Choose(page, "Straight line");
        EXPECT_EQ(Fake.Calls["SelectFTN"], 1);
        return mrOk;
    }));
    EXPECT_EQ(GlobalVars.FtnNum, 2);
    EXPECT_TRUE(CurFtnIsLinear);
    EXPECT_EQ(GlobalVars.NKonsts, 0);
    EXPECT_EQ(WstrToUtf8(GlobalVars.PNames[0]), "a");
    EXPECT_EQ(GlobalVars.P[0], 0.5L);  // a choice leaves the parameter values
    EXPECT_EQ(AnalysisMethod, 2);
    EXPECT_EQ(TransferDataRec().Category, "*ALL");
    EXPECT_EQ(TransferDataRec().FtnText, "Ftn  Straight line");
}

// A category without the set-up's function shows no entry; the set-up and the labels keep the function, also
// when the dialog opens again on that category.
TEST_F(AnalyzeSetupDlg, ACategoryThatDropsTheFunctionShowsNoEntryAndKeepsIt)
{
    // The first pass picks Polynomial inside the dialog. The second reopens the dialog, which must
    // open on Polynomial again, as the first OK left it.
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "reopened" : "category chosen");
        EXPECT_TRUE(RunSetup([&](TDlgAnayzeFStp&, TPgFStpFtn& page) {
            if (!again) {
                EXPECT_EQ(page.cbxFunction->currentText(), QStringLiteral("Exponential"));
                ChooseCategory(page, "Polynomial");
            }
            EXPECT_EQ(page.cbxCategory->currentText(), QStringLiteral("Polynomial"));
            EXPECT_EQ(page.cbxFunction->currentIndex(), -1);
            EXPECT_EQ(TransferDataRec().FtnText, "Ftn  Exponential");
            return mrOk;
        }));
        // Calls is not reset between passes, so zero here means neither pass ran a set-up.
        EXPECT_EQ(Fake.Calls["SelectFTN"], 0);
        EXPECT_EQ(GlobalVars.FtnNum, 1);
        EXPECT_EQ(GlobalVars.NKonsts, 1);
    }
    // Picking the listed entry runs its set-up as ever.
    EXPECT_TRUE(RunSetup([&](TDlgAnayzeFStp&, TPgFStpFtn& page) {
        Choose(page, "Straight line");
        EXPECT_EQ(TransferDataRec().FtnText, "Ftn  Straight line");
        return mrOk;
    }));
    EXPECT_EQ(GlobalVars.FtnNum, 2);
}

TEST_F(AnalyzeSetupDlg, LinearAndNonlinearFunctionsSwitchMethodAndControls)
{
    AnalysisType = 2;  // multi-fit, which the linear function does not permit
    RunSetup([&](TDlgAnayzeFStp&, TPgFStpFtn& page) {
        EXPECT_TRUE(page.rbAnalysisMethodNls->isChecked());
        EXPECT_TRUE(page.rbAnalysisTypeMultiFit->isChecked());
        Choose(page, "Straight line");
        EXPECT_TRUE(page.rbAnalysisMethodLls->isChecked());
        EXPECT_FALSE(page.rbAnalysisMethodNls->isEnabled());
        // Every option only a nonlinear fit uses is off for the linear function; the object name
        // in the message tells which one failed.
        for (QWidget* w : std::initializer_list<QWidget*>{page.chkLimitParameters, page.chkForceEstimates,
                                                          page.chkUseAnalyticalDerivatives, page.SpedtMaxIters,
                                                          page.cbbTerminationCriterion})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_FALSE(page.rbAnalysisTypeMultiFit->isEnabled());
        EXPECT_TRUE(page.rbAnalysisTypeNormal->isChecked());

        Choose(page, "Power");
        EXPECT_TRUE(page.rbAnalysisMethodNls->isChecked());
        EXPECT_TRUE(page.SpedtMaxIters->isEnabled());
        EXPECT_TRUE(page.rbAnalysisTypeMultiFit->isEnabled());
        // Force estimates and multi-fit exclude each other: clicking multi-fit clears the checked
        // box.
        page.chkForceEstimates->setChecked(true);
        page.rbAnalysisTypeMultiFit->click();
        EXPECT_FALSE(page.chkForceEstimates->isChecked());
        return mrCancel;
    });
}

TEST_F(AnalyzeSetupDlg, ALibraryErrorIsShownOnceAndTheDialogStaysWithTheRecordUnchanged)
{
    // Power's set-up now writes into the record, sets the library error flag and throws. The
    // dialog must discard the partial write, clear the flag, and return the list to Exponential.
    Fake.Functions[3].SetUp = [](TFtnSetup& s) -> bool {
        s.NTerms = 99;
        GlobalVars.LibError = 1;
        throw LibraryError("Power: no set-up today");
    };
    ScriptedMsgBoxes boxes;
    RunSetup([&](TDlgAnayzeFStp& dlg, TPgFStpFtn& page) {
        const TTransferDataRec before = TransferDataRec();
        Choose(page, "Power");
        EXPECT_TRUE(TransferDataRec() == before);
        EXPECT_EQ(page.cbxFunction->currentText(), QStringLiteral("Exponential"));
        EXPECT_EQ(GlobalVars.LibError, 0);
        EXPECT_EQ(dlg.result(), 0);  // still running
        // A second library failure, from the help button, gives the second box; each error is
        // shown exactly once.
        Fake.Throws["ShowFtnHelp"] = "no help";
        page.btnFtnHelp->click();
        return mrCancel;
    });
    ASSERT_EQ(boxes.Requests().size(), 2u);
    EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("Power: no set-up today"));
    EXPECT_EQ(boxes.Requests()[1].Text, QStringLiteral("no help"));
}

// Without any function library the lists are empty; the set-up keeps its function.
TEST_F(SetupDialogFixture, WithoutFunctionsOkKeepsTheFunction)
{
    // A fake with no functions added, used with the bare fixture rather than AnalyzeSetupDlg,
    // leaves both lists empty.
    FakeFtnServices none;
    GlobalVars.FtnNum = 4, GlobalVars.NTerms = 2;
    EXPECT_TRUE(RunSetup([](TDlgAnayzeFStp&, TPgFStpFtn& page) {
        EXPECT_EQ(page.cbxFunction->count(), 0);
        EXPECT_EQ(page.cbxCategory->count(), 0);
        return mrOk;
    }));
    EXPECT_EQ(GlobalVars.FtnNum, 4);
    EXPECT_EQ(GlobalVars.NTerms, 2);
}

// Power has 3 terms, so a range needs at least 3 + 2 = 5 points. With the last point at 10, the
// first can be at most 10 − 5 + 1 = 6. A first point of 4 raises the last point's minimum to 4 + 5
// − 1 = 8.
TEST_F(AnalyzeSetupDlg, RangeEditsKeepNTermsPlusTwoPoints)
{
    RunSetup([&](TDlgAnayzeFStp&, TPgFStpFtn& page) {
        EXPECT_EQ(page.lblAnalysisRangePts->text(), QStringLiteral("Analysis Range ( 10 pts.):"));
        Choose(page, "Power");  // 3 parameters, last point 10
        EXPECT_EQ(page.spedtFirstPt->maximum(), 6);
        page.spedtFirstPt->setValue(4);
        // The exit handler applies the new first point as leaving the spin box would.
        page.spndtPtExit(page.spedtFirstPt);
        EXPECT_EQ(page.spedtLastPt->minimum(), 8);
        return mrCancel;
    });
}

}  // namespace
}  // namespace kx::testing
