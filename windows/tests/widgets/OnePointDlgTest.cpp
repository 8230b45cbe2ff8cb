// "Evaluate function at one point" on the offscreen platform, over a fake function library.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/WideText.h"
#include "shell/KGrid.h"
#include "shell/Responders.h"
#include "shell/tests/ResponderGuard.h"
#include "windows/DlgOnePt.h"
#include "windows/tests/FakeFtnServices.h"

namespace kx::testing {
namespace {

// SetUp gives six points whose X in column 1 is pt * 10, and a single function, Sum, that adds
// X[0], K[0] and P[0]. With FirstPt 5, the dialog starts at X 50, K[0] 1 and P[0] 3, so Sum is 50
// + 1 + 3 = 54.
class OnePointDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupAnalysisState();
        kxl_global_vars& g = GlobalVars;
        g.NC = 3, g.NPts = 6, g.FtnNum = 1, g.FirstPt = 5, g.LastPt = 6;
        for (int32_t pt = 1; pt <= 6; ++pt) SetX(pt, 1, pt * 10);
        SetColName(1, "time");
        // Two constants and three parameters, so grid rows 1 and 2 hold K[0] and K[1], rows 3 to 5
        // hold P[0] to P[2], and row 6 holds X.
        g.NKonsts = 2, g.NTerms = 3, g.NIV = 1, g.K[0] = 1, g.K[1] = 2, g.P[0] = 3, g.P[1] = 4, g.P[2] = 5;
        Fake.Add(1, {"Sum", "*ALL", false, true, {}});
        // After P[0] is edited to 10, the same sum gives 50 + 1 + 10 = 61.
        Fake.Eval = [](TExtValues X, TExtValues K, TVarExtValues P) { return X[0] + K[0] + P[0]; };
    }
    void TearDown() override { ShutdownAnalysisState(); }

    // Runs ShowOnePointDlg with Steps acting on the shown, active dialog.
    void Run(const std::function<void(TDialogOnePt&)>& Steps)
    {
        // ran shows that Steps really ran; it stays false if the responder is never reached or the
        // cast fails.
        bool ran = false;
        ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [&](QDialog& dialog) -> int32_t {
            auto* dlg = dynamic_cast<TDialogOnePt*>(&dialog);
            EXPECT_NE(dlg, nullptr);
            // A dialog of another type ends at once with Cancel, and Steps is skipped.
            if (dlg == nullptr) return mrCancel;
            dlg->show();
            dlg->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
            Steps(*dlg);
            ran = true;
            // Every run ends with Cancel, so nothing edited in the dialog reaches the program's
            // values.
            return mrCancel;
        });
        ShowOnePointDlg();
        EXPECT_TRUE(ran);
    }
    // Opens the grid's cell editor in column 2, the value column, on row Row, and gives it the
    // focus so that a later focus move ends the edit.
    static QLineEdit* OpenEditor(TKGrid& Grid, int32_t Row)
    {
        Grid.setFocus();
        Grid.FocusCell(2, Row);
        Grid.SetEditorMode(true);
        auto* edit = qobject_cast<QLineEdit*>(Grid.Editor());
        EXPECT_NE(edit, nullptr);
        if (edit != nullptr) edit->setFocus();
        return edit;
    }

    // The function library the dialog calls; Add registers a function, Eval computes it, and
    // Throws makes a named call fail.
    FakeFtnServices Fake;
};

TEST_F(OnePointDlg, RowsResultAndClipboard)
{
    Run([](TDialogOnePt& dlg) {
        // Seven rows: a header, two constants, three parameters and one X.
        EXPECT_EQ(dlg.ValuesGrid->RowCount(), 7);
        EXPECT_EQ(dlg.ValuesGrid->GetCellText(0, 6, true), QStringLiteral("X"));
        EXPECT_EQ(dlg.ValuesGrid->GetCellText(2, 6, true), QStringLiteral("50"));  // point 5
        EXPECT_EQ(dlg.lblFtnName->text(), QStringLiteral("Sum"));
        // The result stays empty until Evaluate is clicked.
        EXPECT_TRUE(dlg.lblFtnValue->text().isEmpty());
        dlg.btnEval->click();
        EXPECT_EQ(dlg.lblFtnValue->text(), QStringLiteral("54"));
        dlg.btnPrintToClipboard->click();
        const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 9);
        EXPECT_EQ(lines[0], QStringLiteral(" Function:\tSum"));
        EXPECT_EQ(lines[1], QStringLiteral(" Result:\t54"));
        EXPECT_EQ(lines[2], QStringLiteral("Item\tName\tValue"));
        EXPECT_EQ(lines[8], QStringLiteral("X\ttime\t50"));
    });
}

// An edit ended by a click elsewhere stores; one ended by "&Reset values" is dropped and Reset restores the
// program's values and evaluates.
TEST_F(OnePointDlg, EditsStoreUnlessResetTakesTheFocus)
{
    Run([](TDialogOnePt& dlg) {
        // Row 3 is P[0]; moving the focus to Evaluate ends the edit, removes the editor and stores
        // 10.
        OpenEditor(*dlg.ValuesGrid, 3)->setText(QStringLiteral("10"));
        dlg.btnEval->setFocus();
        EXPECT_EQ(dlg.ValuesGrid->Editor(), nullptr);
        EXPECT_EQ(dlg.Values().P[0], 10);
        dlg.btnEval->click();
        EXPECT_EQ(dlg.lblFtnValue->text(), QStringLiteral("61"));

        // Row 1 is K[0]; the edit ended by moving the focus to Reset is dropped, so K[0] stays 1.
        OpenEditor(*dlg.ValuesGrid, 1)->setText(QStringLiteral("100"));
        dlg.btnReset->setFocus();
        EXPECT_EQ(dlg.Values().K[0], 1);
        dlg.btnReset->click();
        // Reset takes P[0] back to the program's 3 and evaluates again, giving 54.
        EXPECT_EQ(dlg.Values().P[0], 3);
        EXPECT_EQ(dlg.lblFtnValue->text(), QStringLiteral("54"));
    });
    // The dialog was cancelled, so the program's P[0] was never written.
    EXPECT_EQ(GlobalVars.P[0], 3);
}

TEST_F(OnePointDlg, ALibraryErrorKeepsTheDialogAndItsResult)
{
    std::vector<QString> boxes;
    // Records each message box text and answers it with OK.
    ResponderGuard<MsgBoxResponder> msg(Responders().MsgBox, [&](const MsgBoxRequest& Request) {
        boxes.push_back(Request.Text);
        return mrOk;
    });
    Run([&](TDialogOnePt& dlg) {
        // The first evaluation succeeds with 54; the next one throws from EvalFTN.
        dlg.btnEval->click();
        Fake.Throws["EvalFTN"] = "overflow in Sum";
        dlg.btnEval->click();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.lblFtnValue->text(), QStringLiteral("54"));
    });
    // Only the failing evaluation shows a message box, and it carries the library's error text.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("overflow in Sum"))) << boxes[0].toStdString();
}

// FirstPt 0 (its built-in value) reads point 1.
TEST_F(OnePointDlg, TheFirstPointIsTakenIntoTheData)
{
    GlobalVars.FirstPt = 0;
    // 10 is the X of point 1 (1 * 10 from SetUp).
    Run([](TDialogOnePt& dlg) { EXPECT_EQ(dlg.Values().X[0], 10); });
}

}  // namespace
}  // namespace kx::testing
