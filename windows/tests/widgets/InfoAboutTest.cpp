// The info page inside the real main window and the about box, offscreen.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTabWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/DataStore.h"
#include "core/WindowMessages.h"
#include "shell/AppGlobals.h"
#include "shell/KGrid.h"
#include "shell/KxMainFormState.h"
#include "shell/QtHostUi.h"
#include "shell/tests/MainFormTestSupport.h"
#include "windows/DlgAbout.h"
#include "windows/PgInfo.h"
#include "windows/WindowsRegistration.h"
#include "windows/tests/FakeFtnServices.h"

namespace kx::testing {
namespace {

// Builds the real main window with fake function services offering functions 7 and 8, and a
// five-point, three-column data set named five.dta, function 7 current.
class InfoPage : public MainFormFixture {
protected:
    void SetUp() override
    {
        SetHostUi(&FHost);
        RegisterWindows();
        Make();
        Form->show();
        FFtns.Add(7, {"Seven", "KXT", false, true, {}});
        FFtns.Add(8, {"Eight", "KXT", false, true, {}});
        GlobalVars.NPts = 5, GlobalVars.NC = 3, GlobalVars.FtnNum = 7, GlobalVars.NTerms = 2;
        DataFileName = "/tmp/sets/five.dta";
        DataSaved = true;
    }
    void TearDown() override
    {
        // The hooks that RegisterWindows fills are emptied so the next test starts without them.
        MainFormCommandHooks() = {};
        QApplication::clipboard()->clear();
        // The form is released and deferred deletes are run before the host UI is unhooked, so its
        // pages are really destroyed while the host still exists.
        Form.reset();
        RunDeferredDeletes();
        SetHostUi(nullptr);
    }
    TPgInfo* Open()
    {
        // Runs command 2176 and reads the page through PgInfo; qobject_cast gives null when no
        // info page exists.
        Form->ExecuteCommand(2176);
        return qobject_cast<TPgInfo*>(PgInfo.data());
    }
    static QString Cell(const TPgInfo& Page, int32_t Col, int32_t Row)
    {
        return TPg1Grid::CellText(*Page.Grid2, Col, Row, true);
    }

    QtHostUi FHost;
    FakeFtnServices FFtns;
};

TEST_F(InfoPage, ViewInfoOpensThePageOnceAndActivatesItAgain)
{
    TPgInfo* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Grid2->RowCount(), 22);  // no modules loaded
    EXPECT_EQ(page->Grid2->ColCount(), 2);
    EXPECT_EQ(page->Grid2->FixedRows(), 0);
    EXPECT_EQ(Cell(*page, 0, 2), QStringLiteral("  File:"));
    // Only the base name of /tmp/sets/five.dta is shown here; the directory has its own row.
    EXPECT_EQ(Cell(*page, 1, 2), QStringLiteral("five.dta"));
    EXPECT_EQ(Cell(*page, 1, 12), QStringLiteral("Seven"));

    // With the data page active, opening again must bring back the same page without adding a tab.
    Form->ExecuteCommand(QVRM_VIEWDATA);
    const int count = Form->PageControl1->count();
    EXPECT_NE(Form->PageControl1->currentWidget()->findChild<TPgInfo*>(), page);
    EXPECT_EQ(Open(), page);
    EXPECT_EQ(Form->PageControl1->count(), count);
    EXPECT_EQ(Form->PageControl1->currentWidget()->findChild<TPgInfo*>(), page);
}

// The data values are read when the grid asks; the function's name is taken once per contents stage.
TEST_F(InfoPage, StageMessagesBringNewValuesWithoutReopening)
{
    TPgInfo* page = Open();
    ASSERT_NE(page, nullptr);
    const int namesAsked = FFtns.Calls["GetFtnName"];
    // Forcing a paint must not call GetFtnName again, since the name is taken only per contents
    // stage.
    page->Grid2->grab();  // painting asks no library
    EXPECT_EQ(FFtns.Calls["GetFtnName"], namesAsked);

    GlobalVars.NPts = 9;
    GlobalVars.FtnNum = 8;
    DataSaved = false;
    // A recalc stage plus an update of the active child makes the page re-read its values:
    // DataSaved shows False in row 3, NPts 9 in row 6, function 8's name in row 12.
    Form->SendToAllChildren(QVRM_SETRECALCPENDING, 0, 1);
    Form->UpdateActiveChildForm();
    EXPECT_EQ(Cell(*page, 1, 3), QStringLiteral("False"));
    EXPECT_EQ(Cell(*page, 1, 6), QStringLiteral("9"));
    EXPECT_EQ(Cell(*page, 1, 12), QStringLiteral("Eight"));
}

TEST_F(InfoPage, AFailingFunctionNameIsShownOnceAndLeftEmpty)
{
    // The fake throws this text from GetFtnName; the page shows it in one box, leaves the cell
    // empty and leaves LibError at 0.
    FFtns.Throws["GetFtnName"] = "Name table damaged";
    ScriptedMsgBoxes boxes;
    TPgInfo* page = Open();
    ASSERT_NE(page, nullptr);
    page->Grid2->grab();
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("Name table damaged"));
    EXPECT_EQ(Cell(*page, 1, 12), QString());
    EXPECT_EQ(GlobalVars.LibError, 0);

    // Later stages do not ask that function again; another function is asked for.
    Form->SendToAllChildren(QVRM_SETCONTENTSPENDING, 0, 1);
    Form->UpdateActiveChildForm();
    EXPECT_EQ(boxes.Requests().size(), 1u);
    FFtns.Throws.clear();
    // With the fault cleared and function 8 chosen, a new stage asks for the name and shows it.
    GlobalVars.FtnNum = 8;
    Form->SendToAllChildren(QVRM_SETCONTENTSPENDING, 0, 1);
    Form->UpdateActiveChildForm();
    EXPECT_EQ(Cell(*page, 1, 12), QStringLiteral("Eight"));
}

TEST_F(InfoPage, MenuStatesAndPrintToClipboard)
{
    TPgInfo* page = Open();
    ASSERT_NE(page, nullptr);
    Form->UpdateMenu();
    Form->UpdateActiveChildMenu();
    // While the info page is active these editing commands are off and command 2147, which copies
    // the page, is on.
    for (const int32_t id : {2096, 2098, 2109, 2110, 2118, 2119}) EXPECT_FALSE(Form->Action(id)->isEnabled()) << id;
    EXPECT_TRUE(Form->Action(2147)->isEnabled());

    ASSERT_TRUE(Form->ExecuteCommand(2147));
    QString expected;
    // Each line becomes label, tab, value and CRLF, in the page's order.
    for (const TInfoLine& line : page->Lines())
        expected += QString::fromStdString(line.first + "\t" + line.second + "\r\n");
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    // The first line is the Data heading with an empty value; the directory comes from
    // DataFileName.
    EXPECT_TRUE(expected.startsWith(QStringLiteral("Data\t\r\n  Directory:\t/tmp/sets/\r\n")));
}

// The grid's entry notice runs the page's own menu rules after the window's.
TEST_F(InfoPage, EnteringTheGridKeepsPropertiesOff)
{
    TPgInfo* page = Open();
    ASSERT_NE(page, nullptr);
    page->Grid2->OnEnter();
    // OnEnter is called directly; processEvents lets the queued menu update run before the check.
    QApplication::processEvents();
    EXPECT_FALSE(Form->Action(QVRM_EDITPROPERTIES)->isEnabled());
}

// The info page's menu rules do not outlive it: back on the data page its commands are enabled.
TEST_F(InfoPage, TheDataPageGetsItsCommandsBackAfterTheInfoPage)
{
    Form->ExecuteCommand(QVRM_VIEWDATA);
    ASSERT_NE(Open(), nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(Form->Action(QVRM_EDITSELECTALL)->isEnabled());
    // Going back to tab 0 and letting events run restores the data page's own command states.
    Form->PageControl1->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_TRUE(Form->Action(2101)->isEnabled());
    EXPECT_TRUE(Form->Action(QVRM_EDITSELECTALL)->isEnabled());
}

class AboutBox : public ::testing::Test {
protected:
    void TearDown() override { MainFormCommandHooks() = {}; }
};

TEST_F(AboutBox, ReadOnlyCentredTextAndTheWaysToCloseIt)
{
    int shown = 0;
    // Replaces the modal loop: checks the box, closes it both ways, and counts each run in shown.
    ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [&](QDialog& dialog) -> int32_t {
        ++shown;
        auto& about = dynamic_cast<TAboutDlg&>(dialog);
        EXPECT_EQ(about.windowTitle(), QStringLiteral("About Kurvex"));
        EXPECT_TRUE(about.btnOK->font().bold());
        EXPECT_TRUE(about.btnOK->isDefault());
        EXPECT_EQ(about.ProgramIcon->size(), QSize(48, 48));
        QString text = QString::fromStdString(about.BuildAboutText());
        EXPECT_TRUE(text.contains(QStringLiteral("  [")));
        EXPECT_TRUE(text.contains(QStringLiteral("\u2122\r\n\r\nVersion: ")));
        // The memo holds BuildAboutText with each CRLF turned into LF.
        EXPECT_EQ(about.CommentsMemo->toPlainText(), text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_TRUE(about.CommentsMemo->document()->defaultTextOption().alignment().testFlag(Qt::AlignHCenter));

        about.show();
        // Typed keys leave the memo unchanged, so its text is read-only.
        QTest::keyClicks(about.CommentsMemo, QStringLiteral("xyz"));
        EXPECT_EQ(about.CommentsMemo->toPlainText(), text);
        about.btnOK->click();
        EXPECT_EQ(about.result(), QDialog::Accepted);
        EXPECT_FALSE(about.isVisible());

        about.show();
        // Escape closes the box as rejected, and that result is what the responder returns.
        QTest::keyClick(&about, Qt::Key_Escape);
        EXPECT_EQ(about.result(), QDialog::Rejected);
        EXPECT_FALSE(about.isVisible());
        return about.result();
    });
    RegisterWindows();
    // RegisterWindows fills the ShowAboutDlg hook that TearDown clears again; one call must give
    // exactly one modal run.
    ASSERT_TRUE(MainFormCommandHooks().ShowAboutDlg);
    MainFormCommandHooks().ShowAboutDlg();
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace kx::testing
