/*
 * Tests page forms that live on sheets of a notebook. A RecordingPage logs each operation it runs
 * as "Name.Operation" in CallLog, and tests compare that log or CallsOf a prefix with the expected
 * calls. The tests cover the staged update driven by four pending flags, the guard on transfers
 * into the page, tab visibility and enabling, how AddPage names and prepares a sheet or leaves an
 * empty sheet when creation fails, closing a tab with deferred deletion, and the routing of
 * messages between host, page and main window.
 */
#include <QApplication>
#include <QPointer>
#include <QTabWidget>

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/tests/FormTestSupport.h"

namespace kx {
namespace {

using testing::AddRecordingPage;
using testing::CallLog;
using testing::CallsOf;
using testing::RecordingPage;
using testing::RunDeferredDeletes;
using Calls = std::vector<std::string>;

// Pages A, B and C sit in Host.PageControl1 as Pages[0] to Pages[2], with C active:
// CloseActivePage removes C and leaves "A" and "B".
class PageForms : public testing::HostFixture {};

// Which pending flags a case sets, and the calls UpdateForm must then make, in order.
struct StageCase {
    const char* Name;
    bool Initialize, Recalc, Contents, Display;
    Calls Expected;
};

TEST_F(PageForms, UpdateFormRunsThePendingStageAndEveryLaterOneThenEnablesControls)
{
    // The earliest set flag decides where the chain starts. "recalc and display" starts at Recalc
    // and still runs Contents, whose flag was clear. EnableControls ends every run, even "none".
    const StageCase cases[] = {
        {"all",
         true,
         true,
         true,
         true,
         {"A.Initialize", "A.Recalc", "A.Contents", "A.Display", "A.EnableControls"}},
        {"initialize only",
         true,
         false,
         false,
         false,
         {"A.Initialize", "A.Recalc", "A.Contents", "A.Display", "A.EnableControls"}},
        {"contents only", false, false, true, false, {"A.Contents", "A.Display", "A.EnableControls"}},
        {"recalc and display",
         false,
         true,
         false,
         true,
         {"A.Recalc", "A.Contents", "A.Display", "A.EnableControls"}},
        {"display only", false, false, false, true, {"A.Display", "A.EnableControls"}},
        {"none", false, false, false, false, {"A.EnableControls"}},
    };
    RecordingPage* page = Pages[0];
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CallLog().clear();
        page->InitializePending = c.Initialize;
        page->RecalcPending = c.Recalc;
        page->ContentsPending = c.Contents;
        page->DisplayPending = c.Display;
        page->UpdateForm();
        EXPECT_EQ(CallLog(), c.Expected);
        // After a run all four flags are clear, and no override cursor is left behind.
        EXPECT_FALSE(page->InitializePending || page->RecalcPending || page->ContentsPending ||
                     page->DisplayPending);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(PageForms, AnAssignedOnUpdateFormLeavesTheFlagsAlone)
{
    RecordingPage* page = Pages[0];
    // An assigned handler replaces the stages, so the flags keep their values and only
    // EnableControls follows it.
    page->OnUpdateForm = page->Recorder("UpdateForm");
    page->InitializePending = false;
    page->RecalcPending = true;
    page->ContentsPending = false;
    page->DisplayPending = true;
    page->UpdateForm();
    EXPECT_EQ(CallLog(), (Calls{"A.UpdateForm", "A.EnableControls"}));
    EXPECT_FALSE(page->InitializePending);
    EXPECT_TRUE(page->RecalcPending);
    EXPECT_FALSE(page->ContentsPending);
    EXPECT_TRUE(page->DisplayPending);
}

TEST_F(PageForms, AStageThatThrowsClearsItsFlagRestoresTheCursorAndMarksNothingFurther)
{
    RecordingPage* page = Pages[0];
    // Recalc throws: its flag is cleared, Contents is not marked, the cursor is restored and
    // EnableControls is skipped.
    page->OnUpdateFormRecalc = [] { throw std::runtime_error("recalc failed"); };
    page->InitializePending = false;
    page->RecalcPending = true;
    page->ContentsPending = false;
    page->DisplayPending = false;
    EXPECT_THROW(page->UpdateForm(), std::runtime_error);
    EXPECT_FALSE(page->RecalcPending);
    EXPECT_FALSE(page->ContentsPending);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(CallsOf("A.EnableControls").size(), 0u);
}

TEST_F(PageForms, AStageCalledDirectlyRunsOnlyWhileItsFlagIsSet)
{
    RecordingPage* page = Pages[0];
    page->ContentsPending = false;
    // With its flag clear, a direct call does nothing; with the flag set, it runs once and clears
    // the flag.
    page->UpdateFormContents();
    EXPECT_TRUE(CallLog().empty());
    page->ContentsPending = true;
    page->UpdateFormContents();
    EXPECT_EQ(CallLog(), (Calls{"A.Contents"}));
    EXPECT_FALSE(page->ContentsPending);
}

TEST_F(PageForms, TransferIntoThePageIsNotReenteredAndSuppressesEnableControls)
{
    RecordingPage* page = Pages[0];
    int transfers = 0;
    // Inside the handler, the nested transfer is not run (transfers stays 1) and EnableControls
    // records nothing while TransferringToForm is set.
    page->OnTransferDataToForm = [&] {
        ++transfers;
        EXPECT_TRUE(page->TransferringToForm);
        page->TransferDataToForm();
        page->EnableControls();
    };
    page->TransferDataToForm();
    EXPECT_EQ(transfers, 1);
    EXPECT_TRUE(CallsOf("A.EnableControls").empty());
    EXPECT_FALSE(page->TransferringToForm);

    // A transfer that throws must still clear TransferringToForm, or every later EnableControls
    // would stay suppressed.
    page->OnTransferDataToForm = [] { throw std::runtime_error("bad record"); };
    EXPECT_THROW(page->TransferDataToForm(), std::runtime_error);
    EXPECT_FALSE(page->TransferringToForm);
    page->EnableControls();
    EXPECT_EQ(CallsOf("A.EnableControls").size(), 1u);
}

TEST_F(PageForms, EnableTabAppliesWhatTheHandlerAnswersAndWithoutOneChangesNothing)
{
    RecordingPage* page = Pages[1];
    TFormSheet* sheet = page->Sheet();
    // Without OnEnableTab, EnableTab keeps the tab hidden or shown as it was.
    page->OnEnableTab = nullptr;
    sheet->SetTabVisible(false);
    page->EnableTab();
    EXPECT_FALSE(sheet->TabVisible());
    sheet->SetTabVisible(true);
    page->EnableTab();
    EXPECT_TRUE(sheet->TabVisible());

    // The handler receives the current visibility (true), and its answer is applied to the
    // notebook's tab 1.
    page->OnEnableTab = [](bool& visible) {
        EXPECT_TRUE(visible);
        visible = false;
    };
    page->EnableTab();
    EXPECT_FALSE(Host.PageControl1->isTabVisible(1));
}

TEST_F(PageForms, AddPageNamesTheSheetFromTheRunsCounterAndPreparesThePage)
{
    // C is closed and its deletion is flushed first. Sheet names then continue from the run-wide
    // SheetCounter, giving before + 1 and before + 2.
    Host.CloseActivePage();
    RunDeferredDeletes();
    const int32_t before = SheetCounter;
    int record = 7;
    // The record pointer becomes the transfer record, and 2301 becomes the Tag as both a field and
    // a Qt property. The empty name gives an empty tab text. A new page starts with all four flags
    // pending.
    RecordingPage* first = AddRecordingPage(Host.PageControl1, "D", 2301, &record);
    RecordingPage* second = AddRecordingPage(Host.PageControl1, "", 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Sheet()->objectName(), QStringLiteral("Sheet%1").arg(before + 1));
    EXPECT_EQ(second->Sheet()->objectName(), QStringLiteral("Sheet%1").arg(before + 2));
    EXPECT_EQ(first->Sheet()->Tag, 2301);
    EXPECT_EQ(first->Sheet()->property("Tag").toInt(), 2301);
    EXPECT_EQ(first->Sheet()->Form(), first);
    EXPECT_EQ(*first->TransferRecAs<int>(), 7);
    EXPECT_EQ(first->FormDataFileName, QStringLiteral("D"));
    EXPECT_TRUE(first->InitializePending && first->RecalcPending && first->ContentsPending &&
                first->DisplayPending);
    EXPECT_EQ(Host.PageControl1->tabText(Host.PageControl1->indexOf(second->Sheet())), QString());
}

TEST_F(PageForms, ThePageTakesItsHelpContextToTheSheetAndTheNotebookFollowsTheActivePage)
{
    // AddPage copies the page's HelpContext to its sheet, and the notebook's help context follows
    // the current page, which is 0 on page A.
    const TPageFactory withHelp = [](TFormSheet* sheet, void* rec) -> TPgCtrlBaseChildForm* {
        auto* page = new RecordingPage(sheet, rec);
        page->HelpContext = 4711;
        return page;
    };
    TPgCtrlBaseChildForm* page = AddPage(withHelp, Host.PageControl1, "Help", 0, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Sheet()->HelpContext, 4711);
    Host.PageControl1->setCurrentWidget(page->Sheet());
    EXPECT_EQ(Host.PageControl1HelpContext(), 4711);
    Host.PageControl1->setCurrentIndex(0);
    EXPECT_EQ(Host.PageControl1HelpContext(), 0);
}

TEST_F(PageForms, AFailedPageCreationLeavesAnEmptySheetAndNullptr)
{
    // A failure in the constructor or in FormCreate still adds a sheet, but with no form on it,
    // and AddPage returns nullptr.
    const TPageFactory throwingConstructor = [](TFormSheet*, void*) -> TPgCtrlBaseChildForm* {
        throw std::runtime_error("no memory for the grid");
    };
    struct FailingCreate : RecordingPage {
        using RecordingPage::RecordingPage;
        void FormCreate() override { throw std::runtime_error("settings unreadable"); }
    };
    for (const TPageFactory& factory : {throwingConstructor, PageFactory<FailingCreate>()}) {
        const int count = Host.PageControl1->count();
        EXPECT_EQ(AddPage(factory, Host.PageControl1, "Broken", 0, nullptr), nullptr);
        ASSERT_EQ(Host.PageControl1->count(), count + 1);
        auto* sheet = qobject_cast<TFormSheet*>(Host.PageControl1->widget(count));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->Form(), nullptr);
        EXPECT_TRUE(sheet->findChildren<TPgCtrlBaseChildForm*>().empty());
    }
    // Operations over all pages pass the empty sheets by.
    Host.PageControl1->setCurrentIndex(Host.PageControl1->count() - 1);
    // With an empty sheet active there is no child form, so the sends to the active child reach
    // nothing. The one A.UpdateMenu comes from SendToAllChildren.
    EXPECT_EQ(Host.GetActiveChildForm(), nullptr);
    Host.UpdateAllChildForms();
    Host.SendToActiveChild(QVRM_UPDATEMENU, 0, 0);
    Host.SendToAllChildren(QVRM_UPDATEMENU, 0, 0);
    EXPECT_EQ(CallsOf("A.UpdateMenu").size(), 1u);
}

TEST_F(PageForms, ClosingATabRunsTheDerivedPagesSettingsSaveAndDeletesItLater)
{
    QPointer<RecordingPage> page = Pages[2];
    QPointer<TFormSheet> sheet = page->Sheet();
    // Closing runs C's FormSettingsSave and takes the tab out at once (count 2, TabIndex -1). The
    // page and sheet are deleted only when deferred deletes run, and the deletion does not save a
    // second time.
    Host.CloseActivePage();
    EXPECT_EQ(CallsOf("C."), (Calls{"C.FormSettingsSave"}));
    EXPECT_EQ(Host.PageControl1->count(), 2);
    EXPECT_EQ(sheet->TabIndex(), -1);
    RunDeferredDeletes();
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(CallsOf("C.FormSettingsSave").size(), 1u);
}

TEST_F(PageForms, APageThatClosesItsOwnTabFromItsHandlerFinishesItsHandler)
{
    QPointer<RecordingPage> page = Pages[2];
    // The handler closes its own tab. Deletion is deferred, so the page is still valid for the
    // writes that follow the close.
    page->OnFormPrint = [&] {
        Host.CloseActivePage();
        // The page is out of the notebook but still whole until its handler has returned.
        testing::Record(page->Name, "after close");
        page->FormDataFileName = QStringLiteral("still here");
    };
    Host.SendToActiveChild(QVRM_FILEPRINT, 0, 0);
    EXPECT_EQ(CallsOf("C."), (Calls{"C.FormSettingsSave", "C.after close"}));
    RunDeferredDeletes();
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(PageForms, DeletingTheHostRunsEveryRemainingPagesCleanUp)
{
    // A host of its own, so that destroying it can be watched: each remaining page saves its
    // settings once.
    auto host = std::make_unique<testing::TestHost>();
    AddRecordingPage(host->PageControl1, "X");
    AddRecordingPage(host->PageControl1, "Y");
    CallLog().clear();
    host.reset();
    EXPECT_EQ(CallsOf("X.FormSettingsSave").size(), 1u);
    EXPECT_EQ(CallsOf("Y.FormSettingsSave").size(), 1u);
}

struct PageMessageCase {
    int Msg;
    intptr_t LParam;
    Calls Expected;
};

TEST_F(PageForms, PageCommandsReachTheirOperationsAndSomeUpdateTheMainMenuAfterwards)
{
    // Print preview, save and save-as are followed by host.UpdateMenu after the page's operation.
    // Commands this page has no handler for produce no calls.
    const PageMessageCase cases[] = {
        {QVRM_ENABLECONTROLS, 0, {"C.EnableControls"}},
        {QVRM_FILEPRINT, 0, {"C.FormPrint"}},
        {QVRM_FILEPRINTPREVIEW, 0, {"C.FormPrintPreview", "host.UpdateMenu"}},
        {QVRM_FILEPRINTTOCLPBRD, 0, {"C.FormDataCpyToClpbrd"}},
        {QVRM_FILESAVE, 0, {"C.FormDataSave", "host.UpdateMenu"}},
        {QVRM_FILESAVEAS, 0, {"C.FormDataSaveAs", "host.UpdateMenu"}},
        {QVRM_UPDATEMENU, 0, {"C.UpdateMenu"}},
        {QVRM_EDITCOPY, 0, {}},  // no handler on this page: ignored
        {QVRM_BEFOREPRINT, 0, {}},
    };
    for (const PageMessageCase& c : cases) {
        SCOPED_TRACE(c.Msg);
        CallLog().clear();
        Host.SendToActiveChild(c.Msg, 0, c.LParam);
        EXPECT_EQ(CallLog(), c.Expected);
    }
}

TEST_F(PageForms, StageMessagesSetOrClearTheFlagsAndRunNothing)
{
    RecordingPage* page = Pages[2];
    struct FlagCase {
        int Msg;
        bool RecordingPage::*Flag;
    };
    // Member pointers select the flag to check. LParam 0 clears the flag and 1 sets it, and no
    // stage runs.
    const FlagCase cases[] = {{QVRM_SETINITIALIZEPENDING, &RecordingPage::InitializePending},
                              {QVRM_SETCONTENTSPENDING, &RecordingPage::ContentsPending},
                              {QVRM_SETRECALCPENDING, &RecordingPage::RecalcPending},
                              {QVRM_SETDISPLAYPENDING, &RecordingPage::DisplayPending}};
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.Msg);
        Host.SendToActiveChild(c.Msg, 0, 0);
        EXPECT_FALSE(page->*c.Flag);
        Host.SendToActiveChild(c.Msg, 0, 1);
        EXPECT_TRUE(page->*c.Flag);
    }
    EXPECT_TRUE(CallLog().empty());
}

TEST_F(PageForms, TabMessagesEnableAndShowTheHostingTab)
{
    // Posted to the page itself: disabling the active tab makes the notebook activate another one.
    RecordingPage* page = Pages[2];
    // The message is posted and processed rather than sent. After the active tab 2 is disabled the
    // notebook switches away, yet a later message to the page still enables the tab again.
    PostKxMsgAndProcess(page, QVRM_TABENABLE, 0, 0);
    EXPECT_FALSE(Host.PageControl1->isTabEnabled(2));
    PostKxMsgAndProcess(page, QVRM_TABENABLE, 0, 1);
    EXPECT_TRUE(Host.PageControl1->isTabEnabled(2));
    PostKxMsgAndProcess(page, QVRM_TABVISIBLE, 0, 0);
    EXPECT_FALSE(Host.PageControl1->isTabVisible(2));
    PostKxMsgAndProcess(page, QVRM_TABVISIBLE, 0, 1);
    EXPECT_TRUE(Host.PageControl1->isTabVisible(2));
}

TEST_F(PageForms, PagesReachTheMainWindowAndTheirHost)
{
    RecordingPage* page = Pages[0];
    EXPECT_EQ(page->HostForm(), &Host);
    // In this fixture the message meant for the main window also lands on the host and is recorded
    // as host.UpdateMenu.
    page->SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0);
    page->SendMsgToHostForm(QVRM_UPDATECAPTION, 0, 0);
    EXPECT_EQ(CallLog(), (Calls{"host.UpdateMenu", "host.UpdateFormCaption"}));

    // A page without a sheet has no host, so its message goes nowhere and the log keeps its two
    // entries.
    RecordingPage loose(nullptr, nullptr);
    EXPECT_EQ(loose.HostForm(), nullptr);
    loose.SendMsgToHostForm(QVRM_UPDATEMENU, 0, 0);
    EXPECT_EQ(CallLog().size(), 2u);
}

}  // namespace
}  // namespace kx
