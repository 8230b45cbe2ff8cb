// The printable page and the grid pages in a host with an action list, as the main window hosts them.

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/AtomicFile.h"
#include "core/IniFile.h"
#include "core/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/FileDialogs.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMainFormState.h"
#include "shell/PgGrid.h"
#include "shell/SingleInstance.h"
#include "shell/tests/FormTestSupport.h"
#include "shell/tests/ResponderGuard.h"

namespace kx {
namespace {

using testing::RunDeferredDeletes;
using testing::ScriptedMsgBoxes;
using testing::ResponderGuard;
using Enables = std::vector<std::pair<int, bool>>;

// A main window with an action list; it records the 2188 and 2187 messages it receives.
class ActionHost : public QMainWindow, public TPgCtrlFormext {
public:
    // The page control comes from the TPgCtrlFormext base and becomes the window's only content,
    // as the tested pages expect.
    ActionHost() : TPgCtrlFormext(this), ActionList1(new QActionGroup(this))
    {
        setCentralWidget(PageControl1);
        // By default a Qt action group is exclusive. With None, each action keeps its own checked
        // and enabled state.
        ActionList1->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
        const struct {
            int Tag;
            const char* Caption;
            const char* Shortcut;
        } actions[] = {{2096, "&Copy", "Ctrl+C"},      {2111, "Row &Add", "Ins"},
                       {2113, "Row(s) &Delete", "Ctrl+Del"}, {2149, "&Save", "Ctrl+S"},
                       {2110, "&Properties", ""},       {2147, "Print to clip&board", ""}};
        for (const auto& a : actions) {
            auto* action = new QAction(QString::fromLatin1(a.Caption), this);
            SetObjectTag(action, a.Tag);
            action->setShortcut(QKeySequence(QString::fromLatin1(a.Shortcut)));
            ActionList1->addAction(action);
            // In Qt an action's shortcut is active only once the action is added to a widget, so
            // the window also gets each action.
            addAction(action);
        }
        AddComponent(ActionList1);
    }
    QAction* Action(int Tag) const { return FindActionByTag(ActionList1, Tag); }

    QActionGroup* const ActionList1;
    // Holds (tag, enabled) pairs in arrival order, so tests compare whole rule lists including
    // their order.
    Enables Enabled;
    std::vector<int> Clicks;
    std::vector<int> Received;

protected:
    // A message that DispatchKxMsg handles never reaches QMainWindow's own event handling.
    bool event(QEvent* Event) override { return DispatchKxMsg(Event) || QMainWindow::event(Event); }
    // The message is recorded before the base class handles it. The base's handling is what
    // enables or disables the matching action, as the properties check at tag 2110 shows.
    bool HandleKxMsg(KxMsgEvent& Msg) override
    {
        Received.push_back(Msg.Msg);
        if (Msg.Msg == QVRM_ENABLECOMMAND) Enabled.emplace_back(static_cast<int>(Msg.WParam), Msg.LParam != 0);
        if (Msg.Msg == QVRM_CLICKCOMMAND) Clicks.push_back(static_cast<int>(Msg.WParam));
        return TPgCtrlFormext::HandleKxMsg(Msg);
    }
};

// "H<col>" in the heading row, the row number in the fixed column, "r<row>c<col>" elsewhere; stored
// values "v<row>c<col>". Deleted rows leave the table.
template <typename TBase>
class TablePage : public TBase {
public:
    // Row 0 is the heading, so Grid2 gets 7 rows for the six table rows 1 to 6.
    TablePage(TFormSheet* Sheet, void* TransferRec) : TBase(Sheet, TransferRec)
    {
        for (int r = 1; r <= 6; ++r) Rows.push_back(r);
        Wire(*this->Grid2, "");
    }
    void Wire(TKGrid& Grid, const QString& Prefix)
    {
        Grid.SetColCount(3);
        Grid.SetRowCount(static_cast<int32_t>(Rows.size()) + 1);
        // Grid row Row shows table row Rows[Row-1]. For example, Row 3, Col 2 gives Rows[2] = 3,
        // so the cell shows "r3c2" and stores "v3c2". Rows past the table's end leave Text
        // unchanged.
        Grid.OnGetTextData = [this, Prefix](int32_t Col, int32_t Row, QString& Text, bool ForDisplay) {
            if (Row == 0) {
                Text = Prefix + QStringLiteral("H%1").arg(Col);
            } else if (Row - 1 < static_cast<int32_t>(Rows.size())) {
                const int r = Rows[static_cast<size_t>(Row - 1)];
                Text = Col == 0 ? QString::number(r)
                                : Prefix + QStringLiteral("%1%2c%3").arg(ForDisplay ? "r" : "v").arg(r).arg(Col);
            }
        };
        // Grid row At maps to index At-1 of the table. Cutting rows 3 to 5 (At=3, Count=3) erases
        // indices 2 to 4 of {1..6}, which leaves {1,2,6}.
        Grid.OnRowsDelete = [this](int32_t At, int32_t Count) {
            Rows.erase(Rows.begin() + (At - 1), Rows.begin() + (At - 1 + Count));
        };
    }
    std::vector<int> Rows;
};
using GridPage = TablePage<TPg1Grid>;

class TwoGridPage : public TablePage<TPg2Grid> {
public:
    TwoGridPage(TFormSheet* Sheet, void* TransferRec) : TablePage<TPg2Grid>(Sheet, TransferRec)
    {
        // Wire first sets 3 columns and 7 rows. With no fixed rows and the counts reduced
        // afterwards, Grid1 holds only the single row "uH0", "uH1".
        Grid1->SetFixedRows(0);
        Wire(*Grid1, QStringLiteral("u"));
        Grid1->SetRowCount(1);
        Grid1->SetColCount(2);
    }
};

class GridPages : public ::testing::Test {
protected:
    // Pages send their messages to the main form widget, so the host must be registered before any
    // page is added.
    GridPages()
    {
        SetMainFormWidget(&Host);
        IniFile.reset();
        IniFileName = Dir.filePath(QStringLiteral("kurvex.ini")).toStdString();
        // The pages' settings section names start with the instance number, which gives the
        // "2-Fit" seen in the settings tests.
        SavedInstance = std::exchange(InstanceNumber, 2);
        // An empty clipboard of the program's own: no text to paste, and no other owner to ask, whose
        // answer would update the menus at a moment of its own.
        QApplication::clipboard()->setText(QString());
    }
    // Restores each preference a test may change, so later tests start from the same values.
    ~GridPages() override
    {
        // Turns off the write failure that the save-as test injects.
        AtomicFileWriter::FailWritesAfterForTesting(-1);
        CopyDataAsDisplayed = true;
        AutoAdjRowCount = 10000;
        GridLinesHorizontalShow = GridLinesVerticalShow = true;
        GridLinesClr = clSilver;
        AlternateRowClrs = false;
        InstanceNumber = SavedInstance;
        SetMainFormWidget(nullptr);
        // Closing pages while the host still exists lets them write their settings and send their
        // last messages. IniFile is released only after the deferred deletes have run.
        Host.CloseAllPages();
        RunDeferredDeletes();
        IniFile.reset();
    }

    template <typename TPage = GridPage>
    TPage* Add(const QString& Caption = QStringLiteral("Fit"))
    {
        // The cast relies on PageFactory<TPage> creating a TPage. Clearing the records afterwards
        // leaves only the messages sent after creation.
        auto* page = static_cast<TPage*>(AddPage(PageFactory<TPage>(), Host.PageControl1, Caption, 0, nullptr));
        Host.PageControl1->setCurrentWidget(page->Sheet());
        Host.Enabled.clear();
        Host.Received.clear();
        return page;
    }
    void Close(TPgCtrlBaseChildForm* Page)
    {
        Page->Sheet()->Release();
        // Release only schedules the deletion. Running the deferred deletes makes the close
        // effects, such as writing settings, happen before the test checks them.
        RunDeferredDeletes();
    }
    void Send(QObject* Page, int Msg) { PostKxMsgAndProcess(Page, Msg, 0, 0); }
    static std::string Clipboard() { return QApplication::clipboard()->text().toStdString(); }
    // Shows the host and makes it the active window, so that focus and shortcuts behave as on screen.
    void ShowActive()
    {
        Host.resize(600, 400);
        Host.show();
        // Focus and shortcuts need an exposed, active window. A failed ASSERT returns only from
        // this helper.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));
        Host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Host));
    }
    // Opens Grid2's editor on (2, 1) with "12345" and "23" selected, focused.
    QLineEdit* OpenEditor(TPg1Grid& Page)
    {
        // Editing must be enabled before the editor can open on column 2, row 1.
        Page.Grid2->SetOption(goEditing, true);
        Page.Grid2->FocusCell(2, 1);
        Page.Grid2->SetEditorMode(true);
        auto* line = qobject_cast<QLineEdit*>(Page.Grid2->Editor());
        if (line == nullptr) return nullptr;
        line->setText(QStringLiteral("12345"));
        // Selects two characters starting at index 1 of "12345", which is "23".
        line->setSelection(1, 2);
        line->setFocus();
        // Lets the focus change take effect before the caller checks EditorFocused.
        QApplication::processEvents();
        return line;
    }

    QTemporaryDir Dir;
    ActionHost Host;
    int32_t SavedInstance = 0;
};

// ---- clipboard commands ----

TEST_F(GridPages, CopyOfOneCellPutsItsTextAndALineBreakOnTheClipboard)
{
    GridPage* page = Add();
    // FocusCell takes (column, row), so the cell in column 2, row 3 shows "r3c2".
    page->Grid2->FocusCell(2, 3);
    Send(page, QVRM_EDITCOPY);
    EXPECT_EQ(Clipboard(), "r3c2\r\n");
    CopyDataAsDisplayed = false;
    // The selection runs from the anchor (2, 4) to (1, 3). The copy covers rows 3 and 4 and
    // columns 1 and 2, top to bottom and left to right. Because of the setting changed on the line
    // above, it uses the stored "v" texts.
    page->Grid2->SetSelection({2, 4, 1, 3});
    Send(page, QVRM_EDITCOPY);
    EXPECT_EQ(Clipboard(), "v3c1\tv3c2\r\nv4c1\tv4c2\r\n");
    EXPECT_EQ(page->Grid2->Selection(), (TGridSelection{2, 4, 2, 4}));  // collapsed to the anchor
}

TEST_F(GridPages, CutOfRowsSelectedUpwardsTakesThemTopToBottom)
{
    GridPage* page = Add();
    // The selection runs from anchor row 5 up to row 3 and covers both non-fixed columns, so these
    // are whole rows. Cutting them takes rows 3, 4 and 5 and leaves 7 - 3 = 4 grid rows.
    page->Grid2->SetSelection({2, 5, 1, 3});
    Send(page, QVRM_EDITCUT);
    EXPECT_EQ(Clipboard(), "r3c1\tr3c2\r\nr4c1\tr4c2\r\nr5c1\tr5c2\r\n");
    EXPECT_EQ(page->Rows, (std::vector<int>{1, 2, 6}));
    EXPECT_EQ(page->Grid2->RowCount(), 4);
    // Not whole rows: nothing is cut.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    // Only column 2 is selected, so the rows are not whole.
    page->Grid2->SetSelection({2, 1, 2, 2});
    Send(page, QVRM_EDITCUT);
    EXPECT_EQ(Clipboard(), "kept");
    EXPECT_EQ(page->Grid2->RowCount(), 4);
}

TEST_F(GridPages, WithTheEditorFocusedTheClipboardCommandsActOnTheEditor)
{
    // Focus reaches the editor only in a shown, active window.
    ShowActive();
    GridPage* page = Add();
    QLineEdit* line = OpenEditor(*page);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(page->Grid2->EditorFocused());
    Send(page, QVRM_EDITCOPY);
    EXPECT_EQ(Clipboard(), "23");
    EXPECT_EQ(line->text(), QStringLiteral("12345"));
    // Cutting removes the selected "23" from "12345", leaving "145" with the cursor after the "1",
    // where the paste inserts "XY".
    Send(page, QVRM_EDITCUT);
    EXPECT_EQ(line->text(), QStringLiteral("145"));
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    Send(page, QVRM_EDITPASTE);
    EXPECT_EQ(line->text(), QStringLiteral("1XY45"));
    line->setSelection(0, 1);
    Send(page, QVRM_EDITDELETE);
    EXPECT_EQ(line->text(), QStringLiteral("XY45"));
    EXPECT_EQ(Clipboard(), "1");
    // The commands acted on the editor only, so no table row was removed.
    EXPECT_EQ(page->Rows.size(), 6u);
    // While editing, the page's own export is empty.
    Send(page, QVRM_FILEPRINTTOCLPBRD);
    EXPECT_EQ(Clipboard(), "");
}

// ---- preview, printing, menu rules ----

TEST_F(GridPages, PreviewSwapsToolBarAndGridAndClosePreviewSwapsBack)
{
    GridPage* page = Add();
    EXPECT_FALSE(page->PreviewMode());
    EXPECT_FALSE(page->Grid2->isHidden());
    // Preview hides the grid and shows the preview toolbar in its place.
    Send(page, QVRM_FILEPRINTPREVIEW);
    EXPECT_TRUE(page->PreviewMode());
    EXPECT_TRUE(page->Grid2->isHidden());
    EXPECT_FALSE(page->PopupMenu1->isVisible());  // a window among the children is never shown
    page->btnTlClose->click();
    EXPECT_FALSE(page->PreviewMode());
    EXPECT_FALSE(page->Grid2->isHidden());
    EXPECT_FALSE(page->PopupMenu1->isVisible());
}

TEST_F(GridPages, MenuRulesAreEnableMessagesToTheMainWindow)
{
    // The rules sent for a plain grid page on every update, in the order they are sent.
    const Enables always = {{2086, false}, {2087, false}, {2088, false}, {2089, false},
                            {2099, false}, {2100, false}, {2110, true},  {2147, true}};
    Enables preview = {{2096, true},  {2098, false}, {2102, false}, {2105, false}, {2106, false}, {2110, false},
                       {2118, false}, {2119, false}, {2141, false}, {2142, false}, {2149, false}, {2150, false}};
    // In preview mode, the preview rules come first and the common rules follow.
    preview.insert(preview.end(), always.begin(), always.end());

    GridPage* page = Add();
    page->UpdateMenu();
    EXPECT_EQ(Host.Enabled, always);
    // Each message went through the main window's own handling: its action follows.
    EXPECT_TRUE(Host.Action(2110)->isEnabled());

    // false shows the preview page and toolbar, and true on the later call hides them again.
    page->HidePreviewPageAndToolBar(false);
    Host.Enabled.clear();
    page->UpdateMenu();
    EXPECT_EQ(Host.Enabled, preview);
    page->HidePreviewPageAndToolBar(true);

    // A two-grid page adds three rules that disable tags 2096, 2118 and 2119.
    TwoGridPage* two = Add<TwoGridPage>(QStringLiteral("Two"));
    two->UpdateMenu();
    Enables twoRules = always;
    twoRules.insert(twoRules.end(), {{2096, false}, {2118, false}, {2119, false}});
    EXPECT_EQ(Host.Enabled, twoRules);
}

TEST_F(GridPages, TheEditorRulesApplyOnlyWhileTheEditorHasTheFocus)
{
    ShowActive();
    GridPage* page = Add();
    ASSERT_NE(OpenEditor(*page), nullptr);
    // The clipboard must hold text for the paste rule to be enabled.
    QApplication::clipboard()->setText(QStringLiteral("x"));
    Host.Enabled.clear();
    page->UpdateMenu();
    // The editor rules come last in the list, so only the last four entries are compared.
    const Enables tail(Host.Enabled.end() - 4, Host.Enabled.end());
    EXPECT_EQ(tail, (Enables{{2096, true}, {2098, true}, {2102, true}, {2109, true}}));
    page->Grid2->SetEditorMode(false);
    Host.Enabled.clear();
    page->UpdateMenu();
    // With the editor closed, only the eight common rules remain.
    EXPECT_EQ(Host.Enabled.size(), 8u);
}

TEST_F(GridPages, PrintingProducesNothing)
{
    GridPage* page = Add();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    for (int msg : {QVRM_FILEPRINT, QVRM_UPDATEPRINT, QVRM_FILEPAGEHEADER, QVRM_FILEPAGESETUP}) Send(page, msg);
    // An empty record means the page sent no message to the host, not even a menu update.
    EXPECT_TRUE(Host.Received.empty());
    EXPECT_EQ(Clipboard(), "before");
    EXPECT_FALSE(page->PreviewMode());
}

TEST_F(GridPages, SelectAllAndUnselectAll)
{
    GridPage* page = Add();
    page->Grid2->FocusCell(2, 3);
    Send(page, QVRM_EDITSELECTALL);
    // Selects every non-fixed cell: columns 1 to 2 and rows 1 to 6.
    EXPECT_EQ(page->Grid2->Selection(), (TGridSelection{1, 1, 2, 6}));
    Send(page, QVRM_EDITUNSELECTALL);
    EXPECT_EQ(page->Grid2->Selection(), (TGridSelection{1, 1, 1, 1}));
    // A grid without rows: nothing happens, not even a menu update.
    page->Grid2->SetRowCount(1);
    Host.Received.clear();
    Send(page, QVRM_EDITSELECTALL);
    EXPECT_TRUE(Host.Received.empty());
}

// ---- popup ----

TEST_F(GridPages, ThePopupFollowsTheHostsActionsAndAClickSendsItsTag)
{
    GridPage* page = Add();
    // A disabled host action must show up in the popup as a hidden and disabled item.
    Host.Action(2113)->setEnabled(false);
    page->PopupMenu1Popup();
    // Looks up a popup item by its object name. Items that match a host action by tag take the
    // action's caption, shortcut and state.
    auto item = [page](const char* Name) { return page->PopupMenu1->findChild<QAction*>(Name); };
    EXPECT_EQ(item("mnuEditRowAdd")->text(), QStringLiteral("Row &Add"));
    EXPECT_EQ(item("mnuEditRowAdd")->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_TRUE(item("mnuEditRowAdd")->isVisible());
    EXPECT_EQ(item("mnuEditRowDelete")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Del")));
    EXPECT_FALSE(item("mnuEditRowDelete")->isVisible());
    EXPECT_FALSE(item("mnuEditRowDelete")->isEnabled());
    // No matching action: the design's caption and state.
    EXPECT_EQ(item("mnuFilePageHeader")->text(), QStringLiteral("Page Header"));
    EXPECT_TRUE(item("mnuFilePageHeader")->isVisible());
    EXPECT_EQ(ObjectTag(item("mnuFilePageHeader")), 2143);
    // The popup's shortcuts act only while the popup has focus, so they do not compete with the
    // host's identical shortcuts.
    EXPECT_EQ(item("mnuEditRowAdd")->shortcutContext(), Qt::WidgetShortcut);
    EXPECT_EQ(page->PopupItems.size(), 22u);

    // Triggering a matched item sends a click message with its tag to the host. The page-header
    // item has no handler, so it adds no click.
    item("mnuEditCopy")->trigger();
    item("mnuFilePageHeader")->trigger();  // no handler in the design
    EXPECT_EQ(Host.Clicks, (std::vector<int>{2096}));

    // A context-menu request on the grid reaches the page's popup.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), page->Grid2->viewport()->mapToGlobal(QPoint(5, 5)));
    // The event goes to the viewport because that is the widget the grid's mouse events reach.
    QApplication::sendEvent(page->Grid2->viewport(), &request);
    EXPECT_TRUE(page->PopupMenu1->isVisible());
    page->PopupMenu1->close();
}

TEST_F(GridPages, PropertiesRunsTheTextPropertiesDialogForGrid2AndRefreshesAfterOk)
{
    GridPage* page = Add();
    int contents = 0;
    page->OnUpdateFormContents = [&contents] { ++contents; };
    std::vector<TKGrid*> asked;
    bool ok = false;
    // The hook records the grid it was asked for and returns ok as the dialog's answer.
    ShowTextPropertiesDlgHook() = [&](TKGrid& Grid) {
        asked.push_back(&Grid);
        return ok;
    };
    // With the pending flags cleared, the only call to OnUpdateFormContents can come from the
    // refresh after OK.
    page->InitializePending = page->RecalcPending = page->ContentsPending = page->DisplayPending = false;
    Send(page, QVRM_EDITPROPERTIES);
    EXPECT_EQ(contents, 0);
    ok = true;
    Send(page, QVRM_EDITPROPERTIES);
    EXPECT_EQ(contents, 1);
    EXPECT_EQ(asked, (std::vector<TKGrid*>{page->Grid2, page->Grid2}));
    // Clears the hook so later tests do not call into this test's stack.
    ShowTextPropertiesDlgHook() = nullptr;
}

TEST_F(GridPages, AShortcutOfBothMainWindowAndPageFiresOnce)
{
    ShowActive();
    GridPage* page = Add();
    page->PopupMenu1Popup();
    // The popup must be built first for the page's Ctrl+S item to exist alongside the host's
    // Ctrl+S action.
    ASSERT_EQ(page->PopupMenu1->findChild<QAction*>("mnuFileSave")->shortcut(), QKeySequence::fromString("Ctrl+S"));
    int fired = 0;
    QObject::connect(Host.Action(2149), &QAction::triggered, [&fired] { ++fired; });
    page->Grid2->setFocus();
    QTest::keyClick(page->Grid2, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fired, 1);
}

// ---- settings ----

TEST_F(GridPages, ThePagesSectionIsRewrittenWhenItsTabClosesAndReadAtTheNextCreation)
{
    // Creates the ini file so the test can prepare the page's section before the page reads it.
    ASSERT_TRUE(EnsureIniFile(IniFile, IniFileName));
    IniFile->WriteString("2-Fit", "Stale", "1");
    IniFile->WriteString("2-Fit", "FormDataFileName", "stored");
    GridPage* page = Add();
    EXPECT_EQ(page->SettingsSection, QStringLiteral("2-Fit"));
    EXPECT_EQ(page->FormDataFileName, QStringLiteral("Fit"));   // the tab caption replaces it
    EXPECT_EQ(page->FormDataFileNameExt, QStringLiteral(".txt"));
    page->Grid2->SetColWidths(2, 123);
    page->Grid2->Cols(2).FmtStr4FmtFlt = QStringLiteral("0.00");
    page->SetColor(0x123456);
    Close(page);
    // The section is rewritten as a whole when the tab closes, so a key the page does not write is
    // gone.
    EXPECT_EQ(IniFile->ReadString("2-Fit", "Stale", "<gone>"), "<gone>");
    EXPECT_EQ(IniFile->ReadInteger("2-Fit", "Color", 0), 0x123456);
    EXPECT_EQ(IniFile->ReadString("2-Fit", "FormDataFileName", ""), "Fit");
    EXPECT_EQ(IniFile->ReadString("2-Fit", "FormDataFileNameExt", ""), ".txt");
    // Each column writes its width, its initial position and its format strings under
    // "Grid2-Column<n>-".
    EXPECT_EQ(IniFile->ReadInteger("2-Fit", "Grid2-ColCount", 0), 3);
    EXPECT_EQ(IniFile->ReadInteger("2-Fit", "Grid2-Column2-Width", 0), 123);
    EXPECT_EQ(IniFile->ReadInteger("2-Fit", "Grid2-Column2-InitialPos", -1), 2);
    EXPECT_EQ(IniFile->ReadString("2-Fit", "Grid2-Column2-FmtStr4FmtFlt", ""), "0.00");
    EXPECT_EQ(IniFile->ReadString("2-Fit", "Grid2-Column1-FmtStr4FmtDT", ""), "YYYY-MM-DD");

    // A stored count of 5 gives 5 columns, each reading its keys.
    IniFile->WriteInteger("2-Fit", "Grid2-ColCount", 5);
    // Columns 3 and 4 exist only because the stored count is 5, so column 4's width can come only
    // from the file.
    IniFile->WriteInteger("2-Fit", "Grid2-Column4-Width", 77);
    page = Add();
    EXPECT_EQ(page->Color(), 0x123456);
    EXPECT_EQ(page->Grid2->ColCount(), 5);
    EXPECT_EQ(page->Grid2->ColWidths(2), 123);
    EXPECT_EQ(page->Grid2->ColWidths(4), 77);
    EXPECT_EQ(page->Grid2->Cols(2).FmtStr4FmtFlt, QStringLiteral("0.00"));
    Close(page);

    // A unicode caption names its section in UTF-8.
    TwoGridPage* two = Add<TwoGridPage>(QStringLiteral("Kendall's τ"));
    // Grid1 has 2 columns after the TwoGridPage constructor, and that is the count the section
    // stores.
    Close(two);
    EXPECT_TRUE(IniFile->SectionExists("2-Kendall's \xCF\x84"));
    EXPECT_EQ(IniFile->ReadInteger("2-Kendall's \xCF\x84", "Grid1-ColCount", 0), 2);
}

TEST_F(GridPages, AnAbsurdStoredColumnCountKeepsTheGridAndShowsOneError)
{
    ASSERT_TRUE(EnsureIniFile(IniFile, IniFileName));
    // A count this large must be rejected rather than applied to the grid.
    IniFile->WriteInteger("2-Fit", "Grid2-ColCount", 2000000000);
    ScriptedMsgBoxes boxes;
    GridPage* page = Add();
    // The grid keeps the 3 columns it already had, and the single error message names both the
    // section and the key.
    EXPECT_EQ(page->Grid2->ColCount(), 3);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
    EXPECT_TRUE(boxes.Requests()[0].Text.contains(QStringLiteral("2-Fit")));
    EXPECT_TRUE(boxes.Requests()[0].Text.contains(QStringLiteral("Grid2-ColCount")));
}

// ---- save as ----

TEST_F(GridPages, SaveAsWritesTheGridTextUnderTheChosenName)
{
    // The dialog's starting folder comes from this path.
    AppFormDataPath = Dir.path() + QStringLiteral("/");
    GridPage* page = Add();
    FileDialogCall seen;
    bool answer = false;
    // The responder receives the dialog call, records it, puts the chosen name inside the
    // temporary folder, and returns the answer. false acts as Cancel.
    ResponderGuard guard(Responders().FileDialog, [&](FileDialogCall& Call) {
        seen = Call;
        Call.FileName = Dir.filePath(Call.FileName);
        return answer;
    });
    Send(page, QVRM_FILESAVEAS);  // Cancel
    EXPECT_EQ(seen.Title, QStringLiteral("Save Form's Data As:"));
    EXPECT_EQ(seen.NameFilters, PascalFilterToNameFilters(page->FormDataFileNameFilterMask));
    EXPECT_EQ(seen.FileName, QStringLiteral("Fit"));
    EXPECT_EQ(QDir::cleanPath(seen.Folder), QDir::cleanPath(Dir.path()));
    // After a cancel, no file is written and the page's name stays the tab caption.
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("Fit.txt"))));
    EXPECT_EQ(page->FormDataFileName, QStringLiteral("Fit"));

    answer = true;
    Send(page, QVRM_FILESAVEAS);
    // The ".txt" extension comes from FormDataFileNameExt, because the name chosen in the dialog
    // was "Fit".
    QFile file(Dir.filePath(QStringLiteral("Fit.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), GridToText(*page->Grid2));
    file.close();
    EXPECT_EQ(page->FormDataFileName, QStringLiteral("Fit.txt"));
    EXPECT_EQ(AppFormDataPath, Dir.path() + QStringLiteral("/"));

    // A write that fails leaves the previous file as it was and says why.
    const QByteArray before = [&] {
        file.open(QIODevice::ReadOnly);
        QByteArray b = file.readAll();
        file.close();
        return b;
    }();
    // A single changed row makes the content differ, so an unchanged file proves the failed write
    // left it alone.
    page->Rows = {9};
    page->Grid2->SetRowCount(2);
    // Makes the atomic writer fail partway through the write.
    AtomicFileWriter::FailWritesAfterForTesting(3);
    // The message boxes answer Yes, so the replace question goes ahead to the failing write.
    ScriptedMsgBoxes boxes(mrYes);
    Send(page, QVRM_FILESAVEAS);
    ASSERT_EQ(boxes.Requests().size(), 2u);  // replace the file?, then the error
    EXPECT_EQ(boxes.Requests()[1].Caption, QStringLiteral("Error"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(GridPages, ATwoGridPageCopiesAndSavesBothTablesWithAnEmptyLineBetween)
{
    TwoGridPage* page = Add<TwoGridPage>(QStringLiteral("Two"));
    Send(page, QVRM_FILEPRINTTOCLPBRD);
    // Grid1's single line, an empty line, then all of Grid2.
    EXPECT_EQ(Clipboard(), "uH0\tuH1\r\n\r\n" + GridToText(*page->Grid2));
    EXPECT_EQ(GridToText(*page->Grid1), "uH0\tuH1\r\n");
    std::string dialogExt = "unset";
    ResponderGuard guard(Responders().FileDialog, [&](FileDialogCall& Call) {
        Call.FileName = Dir.filePath(QStringLiteral("two.dat"));
        return true;
    });
    Send(page, QVRM_FILESAVEAS);
    QFile file(Dir.filePath(QStringLiteral("two.dat")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The saved file holds the same text as the page's clipboard export.
    EXPECT_EQ(file.readAll().toStdString(), page->PageText());
}

// ---- display ----

TEST_F(GridPages, LinesAndAlternateRowsFollowThePreferences)
{
    // Grabbing the viewport needs the window shown.
    ShowActive();
    GridPage* page = Add();
    GridLinesClr = clRed;
    AlternateRowClrs = true;
    const TColor saved1 = std::exchange(AlternateRowClr1, 0x00FF00);
    // In a TColor the lowest byte is red and the highest is blue, so 0xFF0000 appears as QColor(0,
    // 0, 255) and 0x00FF00 as green.
    const TColor saved2 = std::exchange(AlternateRowClr2, 0xFF0000);
    struct LineCase {
        bool Horizontal, Vertical;
    };
    for (const LineCase c : {LineCase{true, false}, LineCase{false, true}}) {
        SCOPED_TRACE(c.Horizontal ? "horizontal" : "vertical");
        GridLinesHorizontalShow = c.Horizontal;
        GridLinesVerticalShow = c.Vertical;
        // The preferences are applied only when a display update is pending.
        page->DisplayPending = true;
        page->UpdateFormDisplay();
        TKGrid& grid = *page->Grid2;
        const QImage image = grid.viewport()->grab().toImage();
        const QRect row2 = grid.visualRect(grid.ModelIndexOf(2, 2));
        const QRect row3 = grid.visualRect(grid.ModelIndexOf(2, 3));
        const QPoint bottom(row2.center().x(), row2.bottom());
        const QPoint right(row2.right(), row2.center().y());
        // The image is in device pixels, so logical points are scaled by the ratio before
        // sampling.
        const double ratio = image.devicePixelRatio();
        auto at = [&](QPoint p) { return image.pixelColor(QPoint(int(p.x() * ratio), int(p.y() * ratio))); };
        EXPECT_EQ(at(bottom) == QColor(Qt::red), c.Horizontal);
        EXPECT_EQ(at(right) == QColor(Qt::red), c.Vertical);
        // Row 2 is the second non-fixed row, row 3 the third.
        const QPoint inside2 = c.Vertical ? QPoint(row2.right() - 1, row2.bottom() - 1) : right;
        const QPoint inside3 = c.Vertical ? QPoint(row3.right() - 1, row3.bottom() - 1) : QPoint(row3.right(), row3.center().y());
        EXPECT_EQ(at(inside2), QColor(0, 0, 255));
        EXPECT_EQ(at(inside3), QColor(0, 255, 0));
    }
    AlternateRowClr1 = saved1;
    AlternateRowClr2 = saved2;
}

TEST_F(GridPages, AboveAutoAdjRowCountOnlyRowZerosHeightIsFitted)
{
    // With 11 rows the grid is above the limit of 10, so only row 0's height is fitted and the
    // columns keep their widths.
    AutoAdjRowCount = 10;
    GridPage* page = Add();
    TKGrid& grid = *page->Grid2;
    grid.SetDfltTextAttributes(taWordBreak);
    const QString heading = QStringLiteral("a heading far wider than sixty-four pixels and any number");
    grid.OnGetTextData = [&heading](int32_t Col, int32_t Row, QString& Text, bool) {
        Text = Row == 0 ? heading : QString::number(Col);
    };
    grid.SetRowCount(11);
    page->GridAutoSizeCols(grid);
    // The width is not fitted to the heading, which wraps instead.
    const int32_t unfitted = grid.ColWidths(1);
    EXPECT_LT(unfitted, QFontMetrics(grid.font()).horizontalAdvance(heading));
    EXPECT_EQ(grid.DefaultRowHeight(), grid.MeasureRowHeight(0));
    EXPECT_GT(grid.DefaultRowHeight(), QFontMetrics(grid.font()).height() + 1);  // the heading wraps
    // At 10 rows the grid is within the limit, so the widths are fitted to the heading and become
    // wider.
    grid.SetRowCount(10);
    page->GridAutoSizeCols(grid);
    EXPECT_GT(grid.ColWidths(1), unfitted);
    // Fitting must not leave a wait cursor set.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(GridPages, FormCloseLeavesPreviewAndResetsTheProgressBars)
{
    GridPage* page = Add();
    // Enters preview before the close, to check that closing leaves it.
    page->HidePreviewPageAndToolBar(false);
    TCloseAction action = TCloseAction::caNone;
    page->FormClose(action);
    EXPECT_EQ(action, TCloseAction::caFree);
    EXPECT_FALSE(page->PreviewMode());
    // The three progress messages reset the progress bars, and one menu update follows them.
    EXPECT_EQ(Host.Received, (std::vector<int>{QVRM_STATUSPROGRESS, QVRM_STATUSPROGRESS, QVRM_STATUSPROGRESS,
                                               QVRM_UPDATEMENU}));
}

}  // namespace
}  // namespace kx
