/*
 * Google Test cases for the page-hosting form framework, built on the fixtures in
 * FormTestSupport.h. Each test drives a TPgCtrlFormext host or a tabbed dialog and compares the
 * shared call log against an expected sequence of "<who>.<operation>" entries. Three fixtures
 * share this pattern. HostForms covers host operations and the messages posted to the host.
 * HostCommands adds menus and an action list so commands can be found by Tag. TabbedDialog runs
 * ShowTabbedDialog, with the modal loop replaced through a ResponderGuard. Table-driven tests loop
 * over rows under SCOPED_TRACE and clear the log before each act, so only that act's calls are
 * compared.
 */
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/HostUi.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxAction.h"
#include "shell/QvrStatusLine.h"
#include "shell/Responders.h"
#include "shell/tests/FormTestSupport.h"
#include "shell/tests/ResponderGuard.h"

namespace kx {
namespace {

using testing::AddRecordingPage;
using testing::CallLog;
using testing::CallsOf;
using testing::Record;
using testing::RecordingPage;
using testing::ResponderGuard;
using testing::RunDeferredDeletes;
using Calls = std::vector<std::string>;
using TabList = std::vector<std::string>;

// Reuses HostFixture unchanged: a host holding pages A, B and C, with C active, and an empty log.
class HostForms : public testing::HostFixture {};

// ---- Operations of the host ----

struct OverrideCase {
    const char* Name;
    TNotifyEvent TPgCtrlBaseForm::*Event;
    std::function<void(TPgCtrlFormext&)> Run;
    Calls Unassigned;
    Calls Assigned;
};

TEST_F(HostForms, OverridesLoopOverThePagesUnlessTheirEventIsAssigned)
{
    // Gives every page an UpdateForm recorder so that the update operations leave a trace of that
    // step for each page.
    for (RecordingPage* page : Pages) page->OnUpdateForm = page->Recorder("UpdateForm");
    // The UpdateActiveChildForm and UpdateActiveChildMenu rows expect the same log whether or not
    // their event is set, so assigning those events does not replace the work on the active page
    // C.
    const Calls updateActive = {"C.UpdateForm", "C.EnableControls"};
    const OverrideCase cases[] = {
        {"EnableTabs",
         &TPgCtrlBaseForm::OnEnableTabs,
         [](TPgCtrlFormext& h) { h.EnableTabs(); },
         {"A.EnableTab", "B.EnableTab", "C.EnableTab"},
         {"host.event"}},
        {"TransferDataFromForms",
         &TPgCtrlBaseForm::OnTransferDataFromForms,
         [](TPgCtrlFormext& h) { h.TransferDataFromForms(); },
         {"A.TransferDataFromForm", "B.TransferDataFromForm", "C.TransferDataFromForm"},
         {"host.event"}},
        {"TransferDataToForms",
         &TPgCtrlBaseForm::OnTransferDataToForms,
         [](TPgCtrlFormext& h) { h.TransferDataToForms(); },
         {"A.TransferDataToForm", "B.TransferDataToForm", "C.TransferDataToForm"},
         {"host.event"}},
        {"UpdateAllChildForms",
         &TPgCtrlBaseForm::OnUpdateAllChildForms,
         [](TPgCtrlFormext& h) { h.UpdateAllChildForms(); },
         {"A.UpdateForm", "A.EnableControls", "B.UpdateForm", "B.EnableControls", "C.UpdateForm",
          "C.EnableControls"},
         {"host.event"}},
        {"UpdateActiveChildForm", &TPgCtrlBaseForm::OnUpdateActiveChildForm,
         [](TPgCtrlFormext& h) { h.UpdateActiveChildForm(); }, updateActive, updateActive},
        {"UpdateActiveChildMenu",
         &TPgCtrlBaseForm::OnUpdateActiveChildMenu,
         [](TPgCtrlFormext& h) { h.UpdateActiveChildMenu(); },
         {"C.UpdateMenu"},
         {"C.UpdateMenu"}},
        {"UpdateMenu",
         &TPgCtrlBaseForm::OnUpdateMenu,
         [](TPgCtrlFormext& h) { h.UpdateMenu(); },
         {},
         {"host.event"}},
    };
    for (const OverrideCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Nulling the slot also removes the "host.UpdateMenu" recorder that TestHost installs,
        // which is why the UpdateMenu row expects an empty log when unassigned.
        Host.*c.Event = nullptr;
        CallLog().clear();
        c.Run(Host);
        EXPECT_EQ(CallLog(), c.Unassigned);
        Host.*c.Event = [] { Record("host", "event"); };
        CallLog().clear();
        c.Run(Host);
        EXPECT_EQ(CallLog(), c.Assigned);
        // Resets the slot after each row so the recording lambda does not carry over into the next
        // row.
        Host.*c.Event = nullptr;
    }
}

TEST_F(HostForms, ValidationWithoutAHandlerAnswersTrue)
{
    // With no handler, both checks answer true. After a handler clears valid for all forms, only
    // the all-forms check turns false; the active-form check is unaffected.
    EXPECT_TRUE(Host.DataValidateAllChildForms());
    EXPECT_TRUE(Host.DataValidateActiveChildForm());
    Host.OnDataValidateAllChildForms = [](bool& valid) { valid = false; };
    EXPECT_FALSE(Host.DataValidateAllChildForms());
    EXPECT_TRUE(Host.DataValidateActiveChildForm());
}

// Active is the tab index made current before Close is called. Remaining lists the captions left
// afterwards, and Log is the expected call sequence.
struct CloseCase {
    const char* Name;
    int Active;
    void (TPgCtrlFormext::*Close)();
    TabList Remaining;
    const char* ActiveAfter;  // nullptr: the notebook's own choice
    Calls Log;
};

TEST_F(HostForms, CloseOperationsFreeTheirSheetsAndThenUpdateTheHost)
{
    // Multi-page closes save settings from the last page to the first (C, B, A). CloseAllPages
    // logs EnableControls before UpdateMenu, the reverse of the single-page closes. For example,
    // closing the last of three saves C, leaves A and B, and makes B active.
    const CloseCase cases[] = {
        {"last of three",
         2,
         &TPgCtrlFormext::CloseActivePage,
         {"A", "B"},
         "B",
         {"C.FormSettingsSave", "host.UpdateMenu", "host.EnableControls"}},
        {"first of three",
         0,
         &TPgCtrlFormext::CloseActivePage,
         {"B", "C"},
         nullptr,
         {"A.FormSettingsSave", "host.UpdateMenu", "host.EnableControls"}},
        {"others with the third active",
         2,
         &TPgCtrlFormext::CloseOtherPages,
         {"C"},
         "C",
         {"B.FormSettingsSave", "A.FormSettingsSave", "host.UpdateMenu", "host.EnableControls"}},
        {"all",
         1,
         &TPgCtrlFormext::CloseAllPages,
         {},
         nullptr,
         {"C.FormSettingsSave", "B.FormSettingsSave", "A.FormSettingsSave", "host.EnableControls",
          "host.UpdateMenu"}},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Builds a fresh host for each row because closing destroys pages. This host is not the
        // one registered as the main window.
        testing::TestHost host;
        for (const char* caption : {"A", "B", "C"}) AddRecordingPage(host.PageControl1, caption);
        host.PageControl1->setCurrentIndex(c.Active);
        // Clears the log after the pages are added so that it holds only the close operation's
        // calls.
        CallLog().clear();
        (host.*c.Close)();
        TabList remaining;
        for (int i = 0; i < host.PageControl1->count(); ++i)
            remaining.push_back(host.PageControl1->tabText(i).toStdString());
        EXPECT_EQ(remaining, c.Remaining);
        if (c.ActiveAfter != nullptr) {
            EXPECT_EQ(host.PageControl1->tabText(host.PageControl1->currentIndex()).toStdString(),
                      c.ActiveAfter);
        }
        EXPECT_EQ(CallLog(), c.Log);
        // Sheets are freed through deleteLater, so they remain children until the DeferredDelete
        // events run. The count check therefore comes only after RunDeferredDeletes.
        RunDeferredDeletes();
        EXPECT_EQ(host.findChildren<TFormSheet*>().size(), c.Remaining.size());
    }
}

TEST_F(HostForms, CloseOperationsDoNothingWithoutEnoughPages)
{
    testing::TestHost empty;
    // None of the three close operations records anything on an empty notebook. The log is still
    // empty from the fixture's setup.
    empty.CloseAllPages();
    empty.CloseActivePage();
    empty.CloseOtherPages();
    EXPECT_TRUE(CallLog().empty());

    testing::TestHost single;
    AddRecordingPage(single.PageControl1, "Only");
    CallLog().clear();
    // With a single page, CloseOtherPages has nothing to close: the log stays empty and the page
    // remains.
    single.CloseOtherPages();
    EXPECT_TRUE(CallLog().empty());
    EXPECT_EQ(single.PageControl1->count(), 1);
}

TEST_F(HostForms, FormCloseMarksTheHostForFreeingBeforeItSavesTheSettings)
{
    TCloseAction action = TCloseAction::caNone;
    TCloseAction seen = TCloseAction::caNone;
    // The handler captures action by reference, so seen equal to caFree proves that FormClose set
    // caFree before it saved the settings.
    Host.OnFormSettingsSave = [&] { seen = action; };
    Host.FormClose(action);
    EXPECT_EQ(action, TCloseAction::caFree);
    EXPECT_EQ(seen, TCloseAction::caFree);
}

TEST_F(HostForms, SendToAllChildrenFollowsTheShownOrderAfterATabWasMoved)
{
    // moveTab changes only the tab bar's visual order. The broadcast then follows that order (B,
    // C, A) rather than the order in which the pages were added.
    Host.PageControl1->tabBar()->moveTab(0, 2);
    ASSERT_EQ(Captions(), (TabList{"B", "C", "A"}));
    Host.SendToAllChildren(QVRM_UPDATEMENU, 0, 0);
    EXPECT_EQ(CallLog(), (Calls{"B.UpdateMenu", "C.UpdateMenu", "A.UpdateMenu"}));
}

TEST_F(HostForms, SendToAllChildrenPassesBySheetsThatAHandlerClosed)
{
    // While the broadcast is running, A's handler makes B current and closes it. B must then
    // receive nothing, while C still receives its message once.
    Pages[0]->OnUpdateMenu = [this] {
        Record("A", "UpdateMenu");
        Host.PageControl1->setCurrentIndex(1);
        Host.CloseActivePage();
    };
    Host.SendToAllChildren(QVRM_UPDATEMENU, 0, 0);
    EXPECT_EQ(CallsOf("A.UpdateMenu").size(), 1u);
    EXPECT_TRUE(CallsOf("B.UpdateMenu").empty());
    EXPECT_EQ(CallsOf("C.UpdateMenu").size(), 1u);
}

TEST_F(HostForms, SendToActiveChildWithoutAnActiveSheetDoesNothing)
{
    testing::TestHost empty;
    // A message already waiting would run if the call processed events.
    PostKxMsg(&Host, QVRM_UPDATEMENU, 0, 0);
    empty.SendToActiveChild(QVRM_UPDATEMENU, 0, 0);
    EXPECT_TRUE(CallLog().empty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(CallLog(), (Calls{"host.UpdateMenu"}));
}

// ---- Messages to the host ----

TEST_F(HostForms, NotificationMessagesReachTheirOperations)
{
    // Assigning the host's EnableTabs event turns QVRM_ENABLETABS into a single host entry instead
    // of one EnableTab per page.
    Host.OnEnableTabs = [] { Record("host", "EnableTabs"); };
    // Only the active page C gets an UpdateForm recorder, which matches the expected log for
    // QVRM_UPDATEACTIVEPAGE.
    Pages[2]->OnUpdateForm = Pages[2]->Recorder("UpdateForm");
    const std::pair<int, Calls> cases[] = {
        {QVRM_ENABLETABS, {"host.EnableTabs"}},
        {QVRM_UPDATEACTIVEPAGE, {"C.UpdateForm", "C.EnableControls"}},
        {QVRM_UPDATECAPTION, {"host.UpdateFormCaption"}},
        {QVRM_UPDATEMENU, {"host.UpdateMenu"}},
        {QVRM_EDITDATATITLES, {}},  // the main window's own message: ignored here
    };
    for (const auto& [msg, expected] : cases) {
        SCOPED_TRACE(msg);
        CallLog().clear();
        PostKxMsgAndProcess(&Host, msg, 0, 0);
        EXPECT_EQ(CallLog(), expected);
    }
}

// A host with a popup menu, then two main menus, then an action list: each holds commands by Tag.
class HostCommands : public testing::HostFixture {
protected:
    // Registration order is Popup, Main, Second, Actions, and the command lookups depend on it.
    // Tag 2110 sits in both Popup and Main, and Tag 2096 in both the action list and Popup.
    HostCommands()
    {
        Popup = new QMenu(&Host);
        Host.AddComponent(Popup);
        Main = new QMenuBar(&Host);
        Host.AddComponent(Main);
        Second = new QMenuBar(&Host);
        Host.AddComponent(Second);
        Actions = new QActionGroup(&Host);
        // Turns off exclusivity so that the group does not make its actions mutually exclusive
        // when checked.
        Actions->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
        Host.AddComponent(Actions);

        // Under File, 2149 is enabled and visible, 2150 is disabled and 2146 is hidden. Tag 2087
        // sits only in the Column submenu of Edit.
        QMenu* file = Main->addMenu(QStringLiteral("File"));
        QMenu* edit = Main->addMenu(QStringLiteral("Edit"));
        QMenu* column = edit->addMenu(QStringLiteral("Column"));
        Item(file, 2149);
        Item(file, 2150)->setEnabled(false);
        Item(file, 2146)->setVisible(false);
        Item(column, 2087);
        Item(Second, 2144);
        Item(Popup, 2110);
        Item(Main, 2110);
        // This action is not connected to Clicked, unlike those created through Item.
        Actions->addAction(new KxAction(QStringLiteral("Copy"), &Host, 2096));
        Item(Popup, 2096);
    }

    // Creates a KxAction with Tag under Menu and connects it to append Tag to Clicked when
    // triggered, so Clicked lists exactly the Tags whose items were clicked.
    KxAction* Item(QWidget* Menu, int32_t Tag)
    {
        auto* action = new KxAction(QStringLiteral("Command %1").arg(Tag), Menu, Tag);
        Menu->addAction(action);
        QObject::connect(action, &QAction::triggered, [this, Tag] { Clicked.push_back(Tag); });
        return action;
    }
    // Every action or item carrying Tag, in the order they were made.
    std::vector<QAction*> Carriers(int32_t Tag) const
    {
        std::vector<QAction*> found;
        for (QAction* action : Host.findChildren<QAction*>())
            if (action->property("Tag").toInt() == Tag) found.push_back(action);
        for (QWidget* menu :
             {static_cast<QWidget*>(Popup), static_cast<QWidget*>(Main), static_cast<QWidget*>(Second)})
            for (QAction* action : menu->findChildren<QAction*>())
                if (action->property("Tag").toInt() == Tag) found.push_back(action);
        return found;
    }

    QMenu* Popup;
    QMenuBar* Main;
    QMenuBar* Second;
    QActionGroup* Actions;
    // Tags of the triggered items, in trigger order.
    std::vector<int32_t> Clicked;
};

TEST_F(HostCommands, ClickCommandClicksOnlyAnEnabledVisibleItemOfTheFirstMainMenu)
{
    for (int32_t tag : {2149, 2150, 2146, 2087, 2144, 9999})
        PostKxMsgAndProcess(&Host, QVRM_CLICKCOMMAND, tag, 0);
    // 2150 is disabled, 2146 hidden, 2144 only in the second main menu, 9999 nowhere.
    EXPECT_EQ(Clicked, (std::vector<int32_t>{2149, 2087}));
}

TEST_F(HostCommands, EnableAndShowCommandAskTheActionListFirstThenTheFirstMenuHoldingTheTag)
{
    // The front of Actions is the Copy action. The back of Popup is the 2096 item, which was added
    // to Popup last.
    const QAction* copyAction = Actions->actions().front();
    const QAction* copyInPopup = Popup->actions().back();
    // Disabling 2096 affects only the action list's copy, because the action list is asked before
    // any menu.
    PostKxMsgAndProcess(&Host, QVRM_ENABLECOMMAND, 2096, 0);
    EXPECT_FALSE(copyAction->isEnabled());
    EXPECT_TRUE(copyInPopup->isEnabled());

    // Popup's first item is 2110. Main's last action is the 2110 item added directly to the bar
    // after the File and Edit menus.
    const QAction* propertiesInPopup = Popup->actions().front();
    const QAction* propertiesInMain = Main->actions().back();
    // Hiding 2110 affects only the popup, the first registered menu holding the Tag. The Main item
    // stays visible.
    PostKxMsgAndProcess(&Host, QVRM_SHOWCOMMAND, 2110, 0);
    EXPECT_FALSE(propertiesInPopup->isVisible());
    EXPECT_TRUE(propertiesInMain->isVisible());
    PostKxMsgAndProcess(&Host, QVRM_SHOWCOMMAND, 2110, 1);
    EXPECT_TRUE(propertiesInPopup->isVisible());

    // Tag 2087 sits only inside a submenu, so this checks that the lookup descends into submenus.
    PostKxMsgAndProcess(&Host, QVRM_ENABLECOMMAND, 2087, 0);  // in a submenu of the main menu
    EXPECT_FALSE(Carriers(2087).front()->isEnabled());
    PostKxMsgAndProcess(&Host, QVRM_ENABLECOMMAND, 2087, 1);
    EXPECT_TRUE(Carriers(2087).front()->isEnabled());
}

TEST_F(HostCommands, EnableCommandForAnUnknownCommandChangesNothing)
{
    std::vector<std::pair<bool, bool>> before;
    // Snapshots the enabled and visible state of every action, so the comparison at the end covers
    // all of them.
    const QList<QAction*> all = Host.findChildren<QAction*>();
    for (const QAction* action : all) before.emplace_back(action->isEnabled(), action->isVisible());
    PostKxMsgAndProcess(&Host, QVRM_ENABLECOMMAND, 9999, 0);
    PostKxMsgAndProcess(&Host, QVRM_SHOWCOMMAND, 9999, 0);
    std::vector<std::pair<bool, bool>> after;
    for (const QAction* action : all) after.emplace_back(action->isEnabled(), action->isVisible());
    EXPECT_EQ(before, after);
}

TEST_F(HostForms, ProgressMessagesReachTheHostsOwnBarByTagNeverAStatusLinesBars)
{
    // Of the four bars with Tag 1, only bar is found through the lookup. PB1 and PB2 belong to a
    // registered status line. unregistered was never added as a component. twin was registered
    // after bar.
    auto* line = new TqvrStatusLine(&Host);
    Host.AddComponent(line);
    auto* bar = new QProgressBar(&Host);
    InitProgressBar(*bar);
    SetObjectTag(bar, 1);
    auto* unregistered = new QProgressBar(&Host);
    InitProgressBar(*unregistered);
    SetObjectTag(unregistered, 1);
    auto* twin = new QProgressBar(&Host);
    InitProgressBar(*twin);
    SetObjectTag(twin, 1);
    Host.AddComponent(bar);
    Host.AddComponent(twin);

    PostKxMsgAndProcess(&Host, QVRM_PROGRESSMAX, 1, 50);
    // The position handler clamps to the range: 150 with maximum 50 leaves the value at 50. After
    // the minimum is raised to 10, a position of 3 leaves the value at 10.
    PostKxMsgAndProcess(&Host, QVRM_PROGRESSPOSITION, 1, 150);  // past the maximum: clamped
    EXPECT_EQ(bar->maximum(), 50);
    EXPECT_EQ(bar->value(), 50);
    PostKxMsgAndProcess(&Host, QVRM_PROGRESSMIN, 1, 10);
    PostKxMsgAndProcess(&Host, QVRM_PROGRESSPOSITION, 1, 3);
    EXPECT_EQ(bar->minimum(), 10);
    EXPECT_EQ(bar->value(), 10);
    PostKxMsgAndProcess(&Host, QVRM_PROGRESSVISIBLE, 1, 0);
    EXPECT_TRUE(bar->isHidden());
    // No bar carries Tag 2, so this message must change nothing.
    PostKxMsgAndProcess(&Host, QVRM_PROGRESSPOSITION, 2, 30);  // no bar with Tag 2

    // Every other bar keeps its initial maximum of 100, value of 0 and visibility.
    for (const QProgressBar* other : {line->PB1, line->PB2, unregistered, twin}) {
        EXPECT_EQ(other->maximum(), 100);
        EXPECT_EQ(other->value(), 0);
        EXPECT_FALSE(other->isHidden());
    }
}

TEST_F(HostForms, StatusLineMessagesReachTheFirstLineWithTheTag)
{
    auto* first = new TqvrStatusLine(&Host);
    auto* second = new TqvrStatusLine(&Host);
    // Only second carries Tag 2; first keeps its untagged state.
    SetObjectTag(second, 2);
    Host.AddComponent(first);
    Host.AddComponent(second);
    first->SetCaption(QStringLiteral("kept"));

    // A second value of 1 with text sets the caption. Sending 0 with no text leaves the caption
    // empty.
    PostKxMsgAndProcess(&Host, QVRM_SETSTATUSTEXT, 2, 1, QStringLiteral("Sorting rows"));
    EXPECT_EQ(second->Caption(), QStringLiteral("Sorting rows"));
    PostKxMsgAndProcess(&Host, QVRM_SETSTATUSTEXT, 2, 0);
    EXPECT_EQ(second->Caption(), QString());
    PostKxMsgAndProcess(&Host, QVRM_STATUSPROGRESSVISIBLE, 2, 0);
    EXPECT_FALSE(second->ProgressVisible());
    PostKxMsgAndProcess(&Host, QVRM_SHOWSTATUSLINE, 2, 0);
    EXPECT_TRUE(second->isHidden());
    PostKxMsgAndProcess(&Host, QVRM_SHOWSTATUSLINE, 2, 1);
    EXPECT_FALSE(second->isHidden());

    // first was never addressed, so its caption, progress visibility and visibility stay as set
    // up.
    EXPECT_EQ(first->Caption(), QStringLiteral("kept"));
    EXPECT_TRUE(first->ProgressVisible());
    EXPECT_FALSE(first->isHidden());
}

// ---- The tabbed dialog ----

struct DemoRec {
    // Minimal transfer record that the dialog and its pages share by pointer.
    int Value = 0;
};
// Globals persist across tests, so the TabbedDialog fixture resets both ProgramValue and
// DemoTransferRec. ProgramValue is copied into the record before the dialog runs and back from it
// only when the dialog is accepted.
int ProgramValue = 0;
DemoRec DemoTransferRec;

// A dialog that edits ProgramValue through DemoTransferRec with two recording pages.
class DemoDialog : public TPgCtrlDialogext {
public:
    // Every handler records to the log. The two pages are created with a pointer to
    // DemoTransferRec as their transfer record.
    DemoDialog()
    {
        OnTransferDataToTransferRec = [] {
            Record("dlg", "TransferDataToTransferRec");
            DemoTransferRec.Value = ProgramValue;
        };
        OnCreateChildForms = [this] {
            Record("dlg", "CreateChildForms");
            AddRecordingPage(PageControl1, "P1", 0, &DemoTransferRec);
            AddRecordingPage(PageControl1, "P2", 0, &DemoTransferRec);
        };
        OnTransferDataFromTransferRec = [] {
            Record("dlg", "TransferDataFromTransferRec");
            ProgramValue = DemoTransferRec.Value;
        };
        OnEnableControls = [] { Record("dlg", "EnableControls"); };
        OnFormSettingsSave = [] { Record("dlg", "FormSettingsSave"); };
    }
};

class TabbedDialog : public testing::HostFixture {
protected:
    TabbedDialog()
    {
        ProgramValue = 5;
        DemoTransferRec = DemoRec{};
        // The fixture's Host is registered as the main window, so this unusual font lets the tests
        // check that the dialog and its pages take it.
        Host.setFont(QFont(QStringLiteral("DejaVu Serif"), 17));
    }

    // Runs the dialog; Answer acts on it like the user and answers the modal result. Afterwards the dialog
    // must be gone.
    bool Run(const std::function<int32_t(TPgCtrlDialogext&)>& Answer, bool HideReset = true,
             const TTabbedDialogOrder& Order = DefaultTabbedDialogOrder)
    {
        // Ownership passes to ShowTabbedDialog. The QPointer becomes null once the dialog is
        // deleted, which is what the check at the end relies on.
        auto dialog = std::make_unique<DemoDialog>();
        QPointer<DemoDialog> watch = dialog.get();
        // The responder stands in for the modal loop. It checks that it received this dialog still
        // hidden, records "dlg.modal run" and sets the record to 42 as if the pages had edited it.
        // Answer's return value becomes the modal result.
        ResponderGuard guard(Responders().ModalDialog, [&](QDialog& shown) {
            EXPECT_EQ(&shown, watch.data());
            EXPECT_TRUE(shown.isHidden());
            Record("dlg", "modal run");
            DemoTransferRec.Value = 42;  // what the pages would have changed
            return Answer(*watch);
        });
        const bool ok = ShowTabbedDialog(std::move(dialog), HideReset, Order);
        EXPECT_TRUE(watch.isNull());
        return ok;
    }
};

TEST_F(TabbedDialog, OkWritesThePagesBackThenAppliesTheRecord)
{
    // Two ways of accepting: clicking btnOK and reading the dialog's result, or answering 1
    // directly. Both must give the same outcome.
    const std::pair<const char*, std::function<int32_t(TPgCtrlDialogext&)>> answers[] = {
        {"OK button",
         [](TPgCtrlDialogext& d) {
             d.btnOK->click();
             return d.result();
         }},
        {"answer 1", [](TPgCtrlDialogext&) { return 1; }},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        CallLog().clear();
        ProgramValue = 5;
        EXPECT_TRUE(Run(answer));
        EXPECT_EQ(ProgramValue, 42);
        // The preparing steps come first, then the modal run. The dialog saves its settings before
        // the pages write back and the record is applied, which moves 42 into ProgramValue.
        const Calls expected = {"dlg.TransferDataToTransferRec",
                                "dlg.CreateChildForms",
                                "P1.TransferDataToForm",
                                "P2.TransferDataToForm",
                                "P1.EnableTab",
                                "P2.EnableTab",
                                "P1.EnableControls",
                                "dlg.EnableControls",
                                "dlg.modal run",
                                "dlg.FormSettingsSave",
                                "P1.TransferDataFromForm",
                                "P2.TransferDataFromForm",
                                "dlg.TransferDataFromTransferRec"};
        // Only this prefix is compared, because later entries come from the pages saving their
        // settings in FormDestroy when the dialog is freed.
        ASSERT_GE(CallLog().size(), expected.size());
        EXPECT_EQ(Calls(CallLog().begin(), CallLog().begin() + static_cast<std::ptrdiff_t>(expected.size())),
                  expected);
        EXPECT_EQ(CallsOf("P1.FormSettingsSave").size(), 1u);  // the pages go with the dialog
        EXPECT_EQ(CallsOf("P2.FormSettingsSave").size(), 1u);
    }
}

TEST_F(TabbedDialog, CancelEscAndTheCloseBoxGiveTwoAndApplyNothing)
{
    // Cancel, Esc and the close box must all end with result 2. Run then returns false,
    // ProgramValue stays at 5 and nothing is written back. The dialog's settings are still saved
    // once.
    const std::pair<const char*, std::function<void(TPgCtrlDialogext&)>> actions[] = {
        {"Cancel button", [](TPgCtrlDialogext& d) { d.btnCancel->click(); }},
        {"Esc", [](TPgCtrlDialogext& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](TPgCtrlDialogext& d) { d.close(); }},
    };
    for (const auto& [name, action] : actions) {
        SCOPED_TRACE(name);
        CallLog().clear();
        int32_t result = 0;
        EXPECT_FALSE(Run([&](TPgCtrlDialogext& d) {
            action(d);
            result = d.result();
            return result;
        }));
        EXPECT_EQ(result, 2);
        EXPECT_EQ(ProgramValue, 5);
        EXPECT_TRUE(CallsOf("P1.TransferDataFromForm").empty());
        EXPECT_TRUE(CallsOf("dlg.TransferDataFromTransferRec").empty());
        EXPECT_EQ(CallsOf("dlg.FormSettingsSave").size(), 1u);
    }
}

TEST_F(TabbedDialog, TheDialogAndItsPagesTakeTheMainWindowsFontWithBoldButtons)
{
    // The Reset button is hidden exactly when hideReset is true, and it is bold only when it is
    // shown. Answering 2 cancels the dialog.
    for (bool hideReset : {true, false}) {
        SCOPED_TRACE(hideReset);
        Run(
            [&](TPgCtrlDialogext& d) {
                EXPECT_EQ(d.font().family(), Host.font().family());
                EXPECT_EQ(d.font().pointSize(), 17);
                EXPECT_TRUE(d.btnOK->font().bold());
                EXPECT_TRUE(d.btnCancel->font().bold());
                EXPECT_EQ(d.btnOK->font().pointSize(), 17);
                EXPECT_EQ(d.btnReset->isHidden(), hideReset);
                EXPECT_EQ(d.btnReset->font().bold(), !hideReset);
                EXPECT_EQ(d.PageControl1->count(), 2);
                // Pages take the main window's family and size but, unlike the buttons, are not
                // bold.
                for (int i = 0; i < d.PageControl1->count(); ++i) {
                    const QFont page = qobject_cast<TFormSheet*>(d.PageControl1->widget(i))->Form()->font();
                    EXPECT_EQ(page.family(), Host.font().family());
                    EXPECT_EQ(page.pointSize(), 17);
                    EXPECT_FALSE(page.bold());
                }
                return 2;
            },
            hideReset);
    }
}

TEST_F(TabbedDialog, EachDialogChoosesTheOrderOfItsPreparingSteps)
{
    // Passes CreateChildForms before TransferDataToTransferRec, the reverse of the default order
    // seen in the OK test. The log must follow the order given.
    Run([](TPgCtrlDialogext&) { return 2; }, true,
        {TTabbedDialogStep::CreateChildForms, TTabbedDialogStep::TransferDataToTransferRec,
         TTabbedDialogStep::FillPages, TTabbedDialogStep::ApplyFont});
    ASSERT_GE(CallLog().size(), 3u);
    EXPECT_EQ(Calls(CallLog().begin(), CallLog().begin() + 3),
              (Calls{"dlg.CreateChildForms", "dlg.TransferDataToTransferRec", "P1.TransferDataToForm"}));
}

TEST_F(TabbedDialog, AStepThatThrowsStillFreesTheDialogAndShowsNothing)
{
    auto dialog = std::make_unique<DemoDialog>();
    QPointer<DemoDialog> watch = dialog.get();
    // With the child-form step throwing, the exception must propagate out of ShowTabbedDialog, and
    // the dialog must still be deleted.
    dialog->OnCreateChildForms = [] { throw std::runtime_error("no pages"); };
    EXPECT_THROW(ShowTabbedDialog(std::move(dialog), true), std::runtime_error);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(TabbedDialog, TabsTalkToTheirDialog)
{
    Run([](TPgCtrlDialogext& d) {
        // The active page's HostForm must be the dialog itself, so that SendMsgToHostForm reaches
        // the dialog's handlers.
        auto* page = static_cast<TPgCtrlChildForm*>(d.GetActiveChildForm());
        EXPECT_EQ(page->HostForm(), &d);
        struct ButtonCase {
            int Msg;
            QPushButton* Button;
        };
        for (const ButtonCase& c :
             {ButtonCase{QVRM_ENABLECANCEL, d.btnCancel}, ButtonCase{QVRM_ENABLEOK, d.btnOK},
              ButtonCase{QVRM_ENABLERESET, d.btnReset}}) {
            // For each button message, a last value of 0 disables the button and 1 enables it
            // again.
            page->SendMsgToHostForm(c.Msg, 0, 0);
            EXPECT_FALSE(c.Button->isEnabled()) << c.Msg;
            page->SendMsgToHostForm(c.Msg, 0, 1);
            EXPECT_TRUE(c.Button->isEnabled()) << c.Msg;
        }
        CallLog().clear();
        // The dialog has no OnEnableTabs handler, so QVRM_ENABLETABS from a page runs EnableTab on
        // every page in tab order.
        page->SendMsgToHostForm(QVRM_ENABLETABS, 0, 0);
        EXPECT_EQ(CallLog(), (Calls{"P1.EnableTab", "P2.EnableTab"}));
        return 2;
    });
}

}  // namespace
}  // namespace kx
