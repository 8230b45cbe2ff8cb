// The scripted-functions dialog over a temporary definitions file, and the dialog of the user-defined
// function help documents. Each dialog runs through the modal-dialog responder, which acts on the built
// dialog as the user would and answers its modal result.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/HostUi.h"
#include "core/WideText.h"
#include "fitting/FtnHelp.h"
#include "fitting/FtnLists.h"
#include "fitting/ModuleHost.h"
#include "fitting/tests/CountingModuleLoader.h"
#include "shell/DlgScriptedFtns.h"
#include "shell/DlgUDFHelp.h"
#include "shell/KGrid.h"
#include "shell/QtHostUi.h"
#include "shell/tests/ResponderGuard.h"

namespace kx::testing {
namespace {

// Each test gets a fresh analysis state and module host, and points the scripted-functions setting
// at a file in its own temporary directory. The file does not exist until a test writes it with
// WriteFile, so a test that writes nothing opens the dialog on an empty definitions file.
class ScriptedFtnsDialog : public ::testing::Test {
protected:
    ScriptedFtnsDialog()
    {
        // The analysis state starts before the module host, and the destructor shuts them down in
        // the reverse order.
        StartupAnalysisState();
        StartupModuleHost();
        FileName = Dir.filePath(QStringLiteral("KxScriptFtns.cfg")).toStdString();
        // The dialog opens and saves the file named by this global, while OnDisk and SectionOnDisk
        // open FileName directly; both therefore name the same file.
        SetWstr(GlobalVars.ScriptFtnsFile, FileName);
    }
    ~ScriptedFtnsDialog() override
    {
        ShutdownModuleHost();
        ShutdownAnalysisState();
    }

    void WriteFile(const char* Text)
    {
        QFile f(QString::fromStdString(FileName));
        // ASSERT_TRUE in a void helper returns only from this helper, not from the test that
        // called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // WriteOnly truncates any earlier contents, and the file is closed when f leaves scope, so
        // the text is on disk before the dialog reads it.
        f.write(Text);
    }
    // The definitions file as it is on disk.
    std::string OnDisk(const std::string& Section, const char* Key) const
    {
        return TqvrIniFile(FileName).ReadString(Section, Key, "<none>");
    }
    bool SectionOnDisk(const std::string& Section) const
    {
        // Like OnDisk, this reads the file anew on each call.
        return TqvrIniFile(FileName).SectionExists(Section);
    }

    // Runs the dialog; Act works on its page like the user and answers the modal result.
    bool Run(const std::function<int32_t(TDlgScriptedFtns&, TPgScrptFtnDfnForm&)>& Act)
    {
        // Set by the responder, so EXPECT_TRUE(ran) fails when ShowScriptedFtnsDialog returns
        // without showing a modal dialog.
        bool ran = false;
        // The guard replaces the modal-dialog responder only until Run returns; the capture by
        // reference is sound because the guard does not outlive this frame.
        ResponderGuard guard(Responders().ModalDialog, [&](QDialog& Shown) {
            ran = true;
            auto* dlg = dynamic_cast<TDlgScriptedFtns*>(&Shown);
            EXPECT_NE(dlg, nullptr);
            // A wrong dialog type or a missing page answers 2 without calling Act; the deletion
            // test answers 2 for Cancel and gets false from Run.
            if (dlg == nullptr || dlg->Page() == nullptr) return int32_t{2};
            // Act's return value is the modal result the dialog ends with.
            return Act(*dlg, *dlg->Page());
        });
        const bool ok = ShowScriptedFtnsDialog();
        EXPECT_TRUE(ran);
        return ok;
    }

    // Row 0 is the header and parameter n sits in row n; column 0 holds the row label, column 1
    // the name and column 2 the default value.
    static QString Cell(TPgScrptFtnDfnForm& Page, int32_t Col, int32_t Row)
    {
        return Page.Grid1->GetCellText(Col, Row, true);
    }

    // Dir is destroyed after the fixture's destructor body has shut down the module host, so the
    // file is removed only after the host is gone.
    QTemporaryDir Dir;
    std::string FileName;
};

// With no file on disk the page shows function 101 in its reset form: one parameter P1 with
// default 0, a default X of 1 and an empty expression.
TEST_F(ScriptedFtnsDialog, AnEmptyFileOpensOnTheResetDefinitionOf101)
{
    Run([](TDlgScriptedFtns& Dlg, TPgScrptFtnDfnForm& Page) {
        EXPECT_EQ(Dlg.windowTitle(), QStringLiteral("Edit Scripted Functions"));
        EXPECT_EQ(Dlg.property("HelpContext").toInt(), 30815);
        EXPECT_FALSE(Dlg.btnOK->isHidden());
        EXPECT_TRUE(Dlg.btnCancel->isHidden());
        EXPECT_TRUE(Dlg.btnReset->isHidden());
        EXPECT_TRUE(Dlg.btnOK->font().bold());
        EXPECT_EQ(Page.btnSaveAs->text(), QStringLiteral("Copy && Save As Ftn #"));
        EXPECT_EQ(Page.cbxExpElements->count(), 36);
        EXPECT_EQ(Page.cbxExpElements->currentText(), QStringLiteral("Abs()"));

        EXPECT_EQ(Page.spedtFtnNbr->value(), 101);
        // The page and the global definition CurScriptDef agree, and later tests read the global
        // to see what an edit reached.
        EXPECT_EQ(CurScriptDef.FtnNumber, 101);
        EXPECT_EQ(Page.spedtNbrParams->value(), 1);
        EXPECT_EQ(Page.edtDfltX->text(), QStringLiteral("1"));
        EXPECT_TRUE(Page.edtFtnExpr->text().isEmpty());
        // The grid holds one header row plus one row per parameter: 1 parameter gives 2 rows, and
        // 3 give 4 rows further down.
        EXPECT_EQ(Page.Grid1->RowCount(), 2);
        EXPECT_EQ(Cell(Page, 0, 0), QStringLiteral("Parameter"));
        EXPECT_EQ(Cell(Page, 2, 0), QStringLiteral("Default Value"));
        EXPECT_EQ(Cell(Page, 0, 1), QStringLiteral("P1"));
        EXPECT_EQ(Cell(Page, 1, 1), QStringLiteral("P1"));
        EXPECT_EQ(Cell(Page, 2, 1), QStringLiteral("0"));
        // A parameter without a stored name reads as "P" followed by its number, even far past
        // NTerms.
        EXPECT_EQ(CurScriptDef.PName(128), "P128");

        // Three parameters show a header row and rows P1..P3.
        Page.spedtNbrParams->setValue(3);
        EXPECT_EQ(CurScriptDef.NTerms, 3);
        EXPECT_EQ(Page.Grid1->RowCount(), 4);
        EXPECT_EQ(Cell(Page, 0, 3), QStringLiteral("P3"));
        return int32_t{1};
    });
}

// The file lists 130 before 105, yet the page opens on 105, the lowest number.
TEST_F(ScriptedFtnsDialog, OpensOnTheFirstDefinedNumberAndTestsIt)
{
    WriteFile(
        "[130]\nExpression=X\n[105]\nExpression=P1*X\nDescr=Line\nNTerms=2\nLinear=1\nXValueDflt=3\n"
        "PName1=slope\nP1=2\nPName2=b\nP2=7.5\n");
    ScriptedMsgBoxes boxes;
    Run([](TDlgScriptedFtns&, TPgScrptFtnDfnForm& Page) {
        EXPECT_EQ(Page.spedtFtnNbr->value(), 105);
        EXPECT_EQ(Page.edtFtnExpr->text(), QStringLiteral("P1*X"));
        EXPECT_EQ(Page.edtFtnDescr->text(), QStringLiteral("Line"));
        EXPECT_TRUE(Page.chkLinear->isChecked());
        EXPECT_EQ(Page.edtDfltX->text(), QStringLiteral("3"));
        EXPECT_EQ(Cell(Page, 1, 1), QStringLiteral("slope"));
        EXPECT_EQ(Cell(Page, 2, 2), QStringLiteral("7.5"));
        // Test evaluates the expression with the default X and the parameter values: P1*X = 2*3 =
        // 6.
        Page.btnTest->click();
        EXPECT_EQ(Page.lblTestRslt->text(), QStringLiteral("6"));

        // Another number drops the unsaved edits without a question.
        Page.edtFtnDescr->setText(QStringLiteral("changed"));
        // Switching numbers reloads the definition, so the unsaved description "changed" is gone
        // on coming back to 105.
        Page.spedtFtnNbr->setValue(130);
        EXPECT_EQ(Page.edtFtnExpr->text(), QStringLiteral("X"));
        Page.spedtFtnNbr->setValue(105);
        EXPECT_EQ(Page.edtFtnDescr->text(), QStringLiteral("Line"));
        return int32_t{1};
    });
    // No message box came up, switching numbers with unsaved edits included.
    EXPECT_TRUE(boxes.Requests().empty());
}

TEST_F(ScriptedFtnsDialog, ACountBeyondTheEditorsRangeIsShownAndSavedUnchanged)
{
    // NTerms=8 is read as it stands: 8 parameters give 9 grid rows, and saving writes NTerms,
    // PName8 and P8 back unchanged.
    WriteFile("[101]\nExpression=P8\nNTerms=8\nPName8=last\nP8=4\n");
    Run([](TDlgScriptedFtns&, TPgScrptFtnDfnForm& Page) {
        EXPECT_EQ(CurScriptDef.NTerms, 8);
        EXPECT_EQ(Page.Grid1->RowCount(), 9);
        EXPECT_EQ(Cell(Page, 1, 8), QStringLiteral("last"));
        Page.btnSave->click();
        return int32_t{1};
    });
    EXPECT_EQ(OnDisk("101", "NTerms"), "8");
    EXPECT_EQ(OnDisk("101", "PName8"), "last");
    EXPECT_EQ(OnDisk("101", "P8"), "4");
}

TEST_F(ScriptedFtnsDialog, FaultyExpressionsShowOneBoxAndLeaveTheLabelEmpty)
{
    WriteFile("[101]\nExpression=X\nXValueDflt=2\nP1=5\n");
    ScriptedMsgBoxes boxes;
    Run([&](TDlgScriptedFtns&, TPgScrptFtnDfnForm& Page) {
        // Each expression is checked on its own: the box list is cleared first, so the count of 1
        // belongs to that expression alone.
        for (const char* expression : {"2^3", "ln(0)"}) {
            boxes.Clear();
            Page.edtFtnExpr->setText(QString::fromLatin1(expression));
            Page.btnTest->click();
            EXPECT_EQ(boxes.Requests().size(), 1u) << expression;
            EXPECT_TRUE(Page.lblTestRslt->text().isEmpty()) << expression;
        }
        // Testing a faulty expression leaves the default X as read from the file.
        EXPECT_EQ(CurScriptDef.XValueDflt, 2);
        return int32_t{1};
    });
}

TEST_F(ScriptedFtnsDialog, LettersInNumbersShowTheErrorAndKeepTheValues)
{
    WriteFile("[101]\nExpression=X\nXValueDflt=2\nP1=5\n");
    ScriptedMsgBoxes boxes;
    Run([&](TDlgScriptedFtns&, TPgScrptFtnDfnForm& Page) {
        Page.edtDfltX->setText(QStringLiteral("2x"));
        // The FocusOut event is sent straight to the edit, so its check runs without the window
        // holding real focus.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(Page.edtDfltX, &out);
        EXPECT_EQ(CurScriptDef.XValueDflt, 2);
        EXPECT_EQ(boxes.Requests().size(), 1u);

        // The grid's value editor.
        boxes.Clear();
        // Cell (2,1) is the default value of P1.
        Page.Grid1->FocusCell(2, 1);
        Page.Grid1->SetEditorMode(true);
        auto* editor = qobject_cast<QLineEdit*>(Page.Grid1->Editor());
        EXPECT_NE(qobject_cast<TqvrEditNum*>(editor), nullptr);
        // Stops here when there is no editor; the EXPECT above has already reported it.
        if (editor == nullptr) return int32_t{1};
        EXPECT_EQ(editor->text(), QStringLiteral("5"));
        editor->setText(QStringLiteral("5e"));
        // Leaving editor mode commits the text; "5e" is refused with one box and P1 keeps 5.
        Page.Grid1->SetEditorMode(false);
        EXPECT_EQ(CurScriptDef.PValue(1), 5);
        EXPECT_EQ(boxes.Requests().size(), 1u);
        // And a good value and a name are taken.
        Page.Grid1->SetEditorMode(true);
        // -1.5E4000 lies beyond double's range but within Extended's, so the stored value and the
        // shown cell show that parameters are kept as Extended.
        qobject_cast<QLineEdit*>(Page.Grid1->Editor())->setText(QStringLiteral("-1.5E4000"));
        Page.Grid1->SetEditorMode(false);
        Page.Grid1->FocusCell(1, 1);
        Page.Grid1->SetEditorMode(true);
        qobject_cast<QLineEdit*>(Page.Grid1->Editor())->setText(QStringLiteral("amp"));
        Page.Grid1->SetEditorMode(false);
        EXPECT_EQ(CurScriptDef.PValue(1), -1.5E4000L);
        EXPECT_EQ(CurScriptDef.PName(1), "amp");
        EXPECT_EQ(Cell(Page, 2, 1), QStringLiteral("-1.5E4000"));
        return int32_t{1};
    });
}

// Texts pasted into a parameter's default value and into the Default X-Value (the editors' menu Paste) are
// read as the boxes' own checks read them, blanks and line ends around the number included: after Enter a
// number out of range (an infinity too) has had its range box and no second one, a text that is no number
// (Nan among them) the conversion error, and the values and the saved file are as they were. A number in
// range with a tab and a line end behind it goes in.
TEST_F(ScriptedFtnsDialog, PastedTextsTheNumberBoxesRefuseLeaveTheValues)
{
    WriteFile("[101]\nExpression=P1*X\nXValueDflt=2\nP1=5\n");
    ScriptedMsgBoxes boxes;
    // The range message built for ±1E4900, which the loop below compares each box text against.
    const QString rangeBox = TqvrEditNum::RangeMessage(-1E4900L, 1E4900L);
    // selectAll then paste replaces the whole contents with the clipboard text, as the edit menu's
    // Paste does, and Return then takes the text.
    const auto paste = [](QLineEdit& Box, const char* Text) {
        QApplication::clipboard()->setText(QString::fromLatin1(Text));
        Box.selectAll();
        Box.paste();
        QTest::keyClick(&Box, Qt::Key_Return);
    };
    // Opens P1's value editor, pastes, and leaves editor mode to commit; the ASSERT_NE ends only
    // this lambda.
    const auto pasteIntoValueCell = [&](TPgScrptFtnDfnForm& Page, const char* Text) {
        Page.Grid1->FocusCell(2, 1);
        Page.Grid1->SetEditorMode(true);
        auto* editor = qobject_cast<TqvrEditNum*>(Page.Grid1->Editor());
        ASSERT_NE(editor, nullptr);
        paste(*editor, Text);
        Page.Grid1->SetEditorMode(false);  // leaving the cell
    };
    Run([&](TDlgScriptedFtns&, TPgScrptFtnDfnForm& Page) {
        const struct {
            const char* text;
            bool outOfRange;
        } refused[] = {
            {"1e4901", true}, {"1e4901 ", true}, {"-inf\r\n", true}, {"nan", false}, {"NaN\t", false}};
        for (const auto& [text, outOfRange] : refused) {
            SCOPED_TRACE(text);
            boxes.Clear();
            pasteIntoValueCell(Page, text);
            EXPECT_EQ(CurScriptDef.PValue(1), 5);
            EXPECT_EQ(boxes.Requests().size(), 1u);
            // The single box is the range box exactly when the text is out of range.
            for (const MsgBoxRequest& box : boxes.Requests()) EXPECT_EQ(box.Text == rangeBox, outOfRange);

            boxes.Clear();
            paste(*Page.edtDfltX, text);
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(Page.edtDfltX, &out);
            EXPECT_EQ(CurScriptDef.XValueDflt, 2);
            // After a range box the edit shows the old value "2" again; a text that is no number
            // stays in the edit as it was pasted.
            EXPECT_EQ(Page.edtDfltX->text(), outOfRange ? QStringLiteral("2") : QString::fromLatin1(text));
            // A text that is no number is refused again when the box is left.
            EXPECT_EQ(boxes.Requests().size(), outOfRange ? 1u : 2u);
            for (const MsgBoxRequest& box : boxes.Requests()) EXPECT_EQ(box.Text == rangeBox, outOfRange);
        }
        // Saving after all the refusals writes the values read from the file: P1=5 and
        // XValueDflt=2.
        Page.btnSave->click();
        EXPECT_EQ(OnDisk("101", "P1"), "5");
        EXPECT_EQ(OnDisk("101", "XValueDflt"), "2");

        boxes.Clear();
        // Blanks, tabs and line ends around an in-range number are accepted: " 3\t\r\n" gives 3
        // and "-4\n" gives -4, with no box.
        pasteIntoValueCell(Page, " 3\t\r\n");
        // No focus-out follows here; the Return in paste already takes the value, as the saved -4
        // shows.
        paste(*Page.edtDfltX, "-4\n");
        EXPECT_TRUE(boxes.Requests().empty());
        Page.btnSave->click();
        EXPECT_EQ(OnDisk("101", "P1"), "3");
        EXPECT_EQ(OnDisk("101", "XValueDflt"), "-4");
        return int32_t{1};
    });
}

// The page has no tab to show: the dialog opens with the keyboard on its first control, and Tab moves on from
// there through the page's controls.
TEST_F(ScriptedFtnsDialog, OpensWithTheKeyboardOnTheFunctionNumber)
{
    Run([&](TDlgScriptedFtns& Dlg, TPgScrptFtnDfnForm& Page) -> int32_t {
        // The dialog's own focus widget is asked, not the application's: on an X server the window may not be
        // active yet, and the keyboard goes to that widget once it is.
        Dlg.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(Dlg.focusWidget(), Page.spedtFtnNbr);
        QWidget* focused = Dlg.focusWidget();
        // Skips the key click when no widget has focus; the EXPECT above has already failed in
        // that case.
        if (focused != nullptr) QTest::keyClick(focused, Qt::Key_Tab);
        EXPECT_EQ(Dlg.focusWidget(), Page.btnDeleteFtn);
        return int32_t{1};
    });
}

// Tab after the grid's last cell, Shift+Tab before its first and Ctrl+Tab anywhere reach the buttons below
// it; in between Tab moves from cell to cell.
TEST_F(ScriptedFtnsDialog, TabAtTheGridsEndsAndCtrlTabLeaveTheGrid)
{
    // Two parameters fill grid rows 1 and 2, so (1,1) is the first editable cell and (2,2) the
    // last.
    WriteFile("[101]\nExpression=P1*X+P2\nNTerms=2\n");
    Run([&](TDlgScriptedFtns& Dlg, TPgScrptFtnDfnForm& Page) -> int32_t {
        Dlg.show();
        TKGrid& grid = *Page.Grid1;
        // Focus on a child of the grid, such as an open cell editor, also counts as inside it.
        const auto inGrid = [&] { return Dlg.focusWidget() == &grid || grid.isAncestorOf(Dlg.focusWidget()); };
        struct Case {
            int32_t Col, Row;
            Qt::KeyboardModifiers Modifiers;
            bool Leaves;
        };
        for (const Case& c : {Case{2, 2, Qt::NoModifier, true}, Case{1, 1, Qt::ShiftModifier, true},
                              Case{1, 1, Qt::ControlModifier, true}, Case{2, 1, Qt::ControlModifier, true},
                              Case{1, 1, Qt::NoModifier, false}}) {
            SCOPED_TRACE(::testing::Message() << c.Col << "," << c.Row << " " << c.Modifiers.toInt());
            // Focus goes back into the grid before each case, because the previous case may have
            // moved it out.
            grid.setFocus();
            grid.FocusCell(c.Col, c.Row);
            EXPECT_TRUE(inGrid());
            QTest::keyClick(&grid, Qt::Key_Tab, c.Modifiers);
            EXPECT_EQ(inGrid(), !c.Leaves);
        }
        return int32_t{1};
    });
}

TEST_F(ScriptedFtnsDialog, AnInsertedElementIsSavedAsShown)
{
    WriteFile("[101]\nExpression=P1*X\n");
    Run([](TDlgScriptedFtns&, TPgScrptFtnDfnForm& Page) {
        // Position 2 lies between "P1" and "*X".
        Page.edtFtnExpr->setCursorPosition(2);
        Page.cbxExpElements->activated(16);  // "Abs()", the item already chosen
        // The element is inserted at the cursor and the cursor ends behind it: 2 plus the 5
        // characters of "Abs()" gives 7.
        EXPECT_EQ(Page.edtFtnExpr->text(), QStringLiteral("P1Abs()*X"));
        EXPECT_EQ(Page.edtFtnExpr->cursorPosition(), 7);
        EXPECT_EQ(CurScriptDef.Expression, "P1*X");  // until the editing is done
        Page.btnSave->click();
        return int32_t{1};
    });
    EXPECT_EQ(OnDisk("101", "Expression"), "P1Abs()*X");
}

// Longer than the toolkit's default limit of a line edit: shown, pasted, tested and saved whole.
TEST_F(ScriptedFtnsDialog, AnExpressionOfTenThousandTermsIsKeptWhole)
{
    // One "1.0" plus 9999 times "+1.0" makes 10000 terms and 3 + 4*9999 = 39999 characters.
    std::string sum = "1.0";
    for (int i = 1; i < 10000; ++i) sum += "+1.0";
    // 32767 is QLineEdit's default maxLength.
    ASSERT_GT(sum.size(), 32767u);
    WriteFile(("[101]\nExpression=" + sum + "\n[102]\nExpression=X\n").c_str());
    Run([&](TDlgScriptedFtns&, TPgScrptFtnDfnForm& Page) {
        EXPECT_EQ(Page.edtFtnExpr->text().size(), static_cast<qsizetype>(sum.size()));
        Page.btnTest->click();
        // Ten thousand terms of 1.0 sum to 10000.
        EXPECT_EQ(Page.lblTestRslt->text(), QStringLiteral("10000"));
        Page.spedtFtnNbr->setValue(102);
        QApplication::clipboard()->setText(QString::fromStdString(sum));
        Page.edtFtnExpr->selectAll();
        // A paste is cut at the edit's maxLength, so a complete paste shows that the limit no
        // longer applies.
        Page.edtFtnExpr->paste();
        Page.btnTest->click();
        EXPECT_EQ(Page.lblTestRslt->text(), QStringLiteral("10000"));
        Page.btnSave->click();
        return int32_t{1};
    });
    EXPECT_EQ(OnDisk("102", "Expression"), sum);
}

TEST_F(ScriptedFtnsDialog, SaveAsAsksBeforeReplacing)
{
    WriteFile("[101]\nExpression=X\nDescr=one\n[102]\nExpression=P1\nDescr=two\n");
    // The first Save As meets answer No and leaves 102 alone; with Yes, 101's description replaces
    // it.
    ScriptedMsgBoxes boxes(mrNo);
    Run([&](TDlgScriptedFtns&, TPgScrptFtnDfnForm& Page) {
        Page.spedtFtnNbrNew->setValue(102);
        Page.btnSaveAs->click();
        EXPECT_EQ(OnDisk("102", "Descr"), "two");
        boxes.SetAnswer(mrYes);
        Page.btnSaveAs->click();
        EXPECT_EQ(OnDisk("102", "Descr"), "one");
        Page.spedtFtnNbrNew->setValue(150);
        Page.btnSaveAs->click();  // a new number is not asked about
        // Save As copies the definition and leaves the page on the number it was copied from.
        EXPECT_EQ(Page.spedtFtnNbr->value(), 101);
        EXPECT_EQ(CurScriptDef.FtnNumber, 101);
        return int32_t{1};
    });
    ASSERT_EQ(boxes.Requests().size(), 2u);
    EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("Function number 102 already exists.\r\nReplace it?"));
    // Only the two questions about 102 were asked, and the copy to the unused 150 was written
    // anyway.
    EXPECT_EQ(OnDisk("150", "Descr"), "one");
}

// Esc gives Cancel, yet closing saves: the deletion reaches the file only then.
TEST_F(ScriptedFtnsDialog, DeletingMovesToTheFirstRemainingAndReachesTheFileOnClosing)
{
    WriteFile("[101]\nExpression=X\n[120]\nExpression=P1\n");
    ScriptedMsgBoxes boxes(mrYes);
    const bool ok = Run([&](TDlgScriptedFtns&, TPgScrptFtnDfnForm& Page) {
        // The box is answered Yes, and the page moves to 120, the only number left.
        Page.btnDeleteFtn->click();
        EXPECT_EQ(Page.spedtFtnNbr->value(), 120);
        EXPECT_EQ(Page.edtFtnExpr->text(), QStringLiteral("P1"));
        EXPECT_TRUE(SectionOnDisk("101"));
        return int32_t{2};
    });
    // Answer 2 makes Run return false, yet the closing save still removes section 101 from the
    // file.
    EXPECT_FALSE(ok);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].Text,
              QStringLiteral("Function number 101 can be removed from the list \r\nof available functions by "
                             "removing its Description.\r\n\r\nDelete it anyway?"));
    EXPECT_FALSE(SectionOnDisk("101"));
    EXPECT_TRUE(SectionOnDisk("120"));
    // After closing, the dialog's definitions file is no longer held in memory.
    EXPECT_EQ(ScriptFtnsIni, nullptr);
    // CurScriptDef is back to one parameter, as on an empty file.
    EXPECT_EQ(CurScriptDef.NTerms, 1);  // reset
}

TEST_F(ScriptedFtnsDialog, AFailedSaveShowsOneBoxAndTheDialogStays)
{
    WriteFile("[101]\nExpression=X\n");
    ScriptedMsgBoxes boxes;
    Run([&](TDlgScriptedFtns& Dlg, TPgScrptFtnDfnForm& Page) {
        QFile::remove(QString::fromStdString(FileName));
        // A directory now stands at the file's path, so any attempt to write the file fails.
        QDir().mkpath(QString::fromStdString(FileName));
        Page.btnSave->click();
        EXPECT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
        // A modal result of 0 means the dialog has not been closed.
        EXPECT_EQ(Dlg.result(), 0);  // not closed
        EXPECT_EQ(CurScriptDef.Expression, "X");
        return int32_t{1};
    });
    // The first box came from Save, the second from the save made while closing.
    EXPECT_EQ(boxes.Requests().size(), 2u);  // closing could not save either
}

TEST_F(ScriptedFtnsDialog, ClosingReloadsTheScriptedFunctionModule)
{
    // The loader records every module opened and closed while it lives.
    CountingModuleLoader loader;
    LoadFtnModuleFile(KXT_MODULE_NUMBER_18);
    ASSERT_EQ(FtnModules.Count(), 1);
    Run([](TDlgScriptedFtns&, TPgScrptFtnDfnForm&) { return int32_t{1}; });
    // Closing the dialog closed the loaded module and opened the same path again: two opens and
    // one close.
    EXPECT_EQ(loader.OpenedPaths, (std::vector<std::string>{KXT_MODULE_NUMBER_18, KXT_MODULE_NUMBER_18}));
    EXPECT_EQ(loader.TotalCloses(), 1);
    ASSERT_EQ(FtnModules.Count(), 1);
    // The reloaded module is the only one, under the scripted-function module number.
    EXPECT_EQ(FtnModules[0].LibNumber, ScriptedFtnModuleNumber);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(FileName)));  // the closing save
    UnloadFtnModules();                                                // while the loader is there
}

TEST_F(ScriptedFtnsDialog, WithoutModule18ClosingOnlySaves)
{
    CountingModuleLoader loader;
    Run([](TDlgScriptedFtns&, TPgScrptFtnDfnForm&) { return int32_t{1}; });
    // With no module loaded, closing opens none, yet the file is still written.
    EXPECT_EQ(loader.TotalOpens(), 0);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(FileName)));
}

// ---- the dialog of the user-defined function help documents ----

class UDFHelpDialog : public ::testing::Test {
protected:
    // A QtHostUi serves as the host UI for each test, and the help folder is the temporary
    // directory with a trailing slash.
    UDFHelpDialog()
    {
        SetHostUi(&Host);
        HelpFolder = Dir.path().toStdString() + "/";
    }
    ~UDFHelpDialog() override
    {
        SetHostUi(nullptr);
        // UDFHelpFiles is filled by ListUDFHelpFiles and emptied here, so the next test starts
        // with no list.
        UDFHelpFiles.clear();
    }

    void Place(const char* Name)
    {
        // An empty file is created; its name is all the listing uses.
        QFile f(Dir.filePath(QString::fromUtf8(Name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Runs the dialog; Act works on its list and answers the modal result.
    bool Run(const std::function<int32_t(TDlgUDFHelp&, QListWidget&)>& Act)
    {
        // Works like the scripted-functions Run, but without the check that a dialog was shown.
        ResponderGuard guard(Responders().ModalDialog, [&](QDialog& Shown) {
            auto* dlg = dynamic_cast<TDlgUDFHelp*>(&Shown);
            EXPECT_NE(dlg, nullptr);
            if (dlg == nullptr || dlg->Page() == nullptr) return int32_t{2};
            return Act(*dlg, *dlg->Page()->lstUDF);
        });
        return ShowUDFHelpDlg();
    }

    QTemporaryDir Dir;
    QtHostUi Host;
    std::vector<QString> Opened;
    // Declared last, so it is destroyed first and restores the previous launcher before Opened
    // goes away.
    ResponderGuard<UrlLauncherResponder> LaunchGuard{Responders().UrlLauncher, [this](const QUrl& Url) {
                                                         // Records the local path of each URL the dialog
                                                         // opens, and answers true as a successful launch, so
                                                         // no viewer is started.
                                                         Opened.push_back(Url.toLocalFile());
                                                         return true;
                                                     }};
};

TEST_F(UDFHelpDialog, ListsTheDocumentsAndViewsTheSelectedOne)
{
    Place("b kxHelpUDF-4902.rtf");
    Place("A kxHelpUDF-4901.pdf");
    // "notes.txt" lacks the help-document name pattern and is left out of the list.
    Place("notes.txt");
    ListUDFHelpFiles();
    EXPECT_TRUE(Run([](TDlgUDFHelp& Dlg, QListWidget& List) {
        EXPECT_EQ(Dlg.windowTitle(), QStringLiteral("User Defined Function Help Documents"));
        EXPECT_EQ(Dlg.btnOK->text(), QStringLiteral("View Selected"));
        EXPECT_TRUE(Dlg.btnReset->isHidden());
        EXPECT_EQ(List.count(), 2);
        EXPECT_EQ(List.item(0)->text(), QStringLiteral("A kxHelpUDF-4901.pdf"));
        EXPECT_EQ(List.item(1)->text(), QStringLiteral("b kxHelpUDF-4902.rtf"));
        // The first row is both current and selected when the dialog opens.
        EXPECT_EQ(List.currentRow(), 0);
        EXPECT_TRUE(List.item(0)->isSelected());
        Dlg.btnOK->click();
        // Clicking OK sets the dialog's result, which Run returns as the modal result.
        return Dlg.result();
    }));
    EXPECT_EQ(Opened, std::vector<QString>{Dir.filePath(QStringLiteral("A kxHelpUDF-4901.pdf"))});

    Opened.clear();
    EXPECT_TRUE(Run([](TDlgUDFHelp&, QListWidget& List) {
        // Choosing row 1 and answering 1 opens the second document.
        List.setCurrentRow(1);
        return int32_t{1};
    }));
    EXPECT_EQ(Opened, std::vector<QString>{Dir.filePath(QStringLiteral("b kxHelpUDF-4902.rtf"))});

    Opened.clear();
    // Answering 2 makes Run return false, and nothing is opened.
    EXPECT_FALSE(Run([](TDlgUDFHelp&, QListWidget&) { return int32_t{2}; }));
    EXPECT_TRUE(Opened.empty());
}

TEST_F(UDFHelpDialog, AnEmptyListOpensNothing)
{
    ListUDFHelpFiles();
    // Even with an empty list, answering 1 returns true, and nothing is opened.
    EXPECT_TRUE(Run([](TDlgUDFHelp&, QListWidget& List) {
        EXPECT_EQ(List.count(), 0);
        return int32_t{1};
    }));
    EXPECT_TRUE(Opened.empty());
}

}  // namespace
}  // namespace kx::testing
