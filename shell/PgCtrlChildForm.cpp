/*
 * Shows page forms as tabs of a QTabWidget. AddPage makes a TFormSheet tab, has a factory build
 * the page inside it, and marks all four update stages as pending. TPgCtrlBaseChildForm turns
 * commands into calls of optional handlers, and UpdateForm runs the staged update (initialize,
 * recalc, contents, display), where each stage marks the next one. TFormSheet counts running work
 * through BusyScope; Release removes the tab and tears down the page at once, but the sheet is
 * deleted only after the count returns to zero. TPgCtrlChildForm answers KxMsgEvent messages and
 * sends its own messages to the main window or to the enclosing TPgCtrlFormext.
 */
#include "shell/PgCtrlChildForm.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

#include "shell/AppGlobals.h"
#include "shell/InterfaceUtils.h"
#include "shell/PgCtrlFormext.h"

namespace kx {

// Each AddPage increments this counter, which gives sheet object names such as Sheet1 and Sheet2.
int32_t SheetCounter = 0;

namespace {

// Clears a flag when the scope ends, also on an exception.
class ClearOnExit {
public:
    // The flag must outlive the guard, because only a reference to it is kept.
    explicit ClearOnExit(bool& Flag) : FFlag(Flag) {}
    ~ClearOnExit() { FFlag = false; }
    ClearOnExit(const ClearOnExit&) = delete;
    ClearOnExit& operator=(const ClearOnExit&) = delete;

private:
    bool& FFlag;
};

void FireWithHourglass(const TNotifyEvent& Event)
{
    // Without a handler, the cursor is left unchanged.
    if (!Event) return;
    HourglassCursor hourglass;
    Event();
}

// Runs one stage: its event only while its flag is set; the flag is clear afterwards in every case.
void RunStage(bool& Pending, const TNotifyEvent& Event)
{
    // The flag is cleared after the event, so an event that sets its own flag again leaves no
    // lasting mark.
    if (!Pending) return;
    ClearOnExit clear(Pending);
    if (Event) Event();
}

}  // namespace

// ---- TFormSheet ----

TFormSheet::TFormSheet(QTabWidget* APageControl) : QWidget(APageControl), FPageControl(APageControl)
{
    // With zero margins and spacing, the page fills the whole tab.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

TFormSheet::~TFormSheet()
{
    // A page's clean-up must not escape a destructor; one that throws here has nowhere to report to.
    try {
        // DestroyForm itself makes sure FormDestroy runs at most once, even when Release already
        // ran it.
        DestroyForm();
    } catch (const std::exception& e) {
        qWarning("Page clean-up failed: %s", e.what());
    } catch (...) {
        qWarning("Page clean-up failed");
    }
}

void TFormSheet::SetForm(TPgCtrlBaseChildForm* Page)
{
    FForm = Page;
    // A null page only clears the pointer; nothing is added to the layout.
    if (Page == nullptr) return;
    layout()->addWidget(Page);
    Page->show();
}

int TFormSheet::TabIndex() const
{
    // The result is -1 when there is no page control or the sheet is not among its tabs, as after
    // Release. const_cast is needed because indexOf takes a non-const widget.
    return FPageControl ? FPageControl->indexOf(const_cast<TFormSheet*>(this)) : -1;
}

bool TFormSheet::TabVisible() const
{
    const int index = TabIndex();
    return index >= 0 && FPageControl->isTabVisible(index);
}

void TFormSheet::SetTabVisible(bool Visible)
{
    const int index = TabIndex();
    // Without a tab, the setters do nothing.
    if (index >= 0) FPageControl->setTabVisible(index, Visible);
}

bool TFormSheet::TabEnabled() const
{
    const int index = TabIndex();
    return index >= 0 && FPageControl->isTabEnabled(index);
}

void TFormSheet::SetTabEnabled(bool Enabled)
{
    const int index = TabIndex();
    if (index >= 0) FPageControl->setTabEnabled(index, Enabled);
}

void TFormSheet::Release()
{
    // FReleasing is set first, so a running stage's closed() check already sees the page closing.
    // When the sheet is busy, the last BusyScope issues the deleteLater instead. The deletion
    // happens only after DestroyForm below has run.
    FReleasing = true;
    const int index = TabIndex();
    if (index >= 0) FPageControl->removeTab(index);
    // A running stage sees its page closing at its next step; sheet and page go once it has returned.
    if (FBusy == 0) deleteLater();
    DestroyForm();
}

void TFormSheet::DestroyForm()
{
    // While the page is made (its first stage may run inside its creation) it is not docked yet.
    TPgCtrlBaseChildForm* form =
        FForm != nullptr ? FForm.data()
                         : findChild<TPgCtrlBaseChildForm*>(QString(), Qt::FindDirectChildrenOnly);
    // FFormDestroyed makes FormDestroy run at most once, whether from Release or from the
    // destructor.
    if (FFormDestroyed || form == nullptr) return;
    FFormDestroyed = true;
    form->FormDestroy();
}

TFormSheet::BusyScope::BusyScope(TFormSheet* Sheet) : FSheet(Sheet)
{
    // A null sheet makes the scope do nothing. With nested scopes, only the outermost one to
    // finish on a releasing sheet schedules the deletion.
    if (FSheet) ++FSheet->FBusy;
}

TFormSheet::BusyScope::~BusyScope()
{
    if (FSheet && --FSheet->FBusy == 0 && FSheet->FReleasing) FSheet->deleteLater();
}

// ---- TPgCtrlBaseChildForm ----

TPgCtrlBaseChildForm::TPgCtrlBaseChildForm(TFormSheet* AOwner, void* ATransferRec)
    : QWidget(AOwner), TransferRec(ATransferRec)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);  // the page's colour is the window background of text areas
}

TPgCtrlBaseChildForm::~TPgCtrlBaseChildForm() = default;

TFormSheet* TPgCtrlBaseChildForm::Sheet() const
{
    // The result is null when the page is not directly inside a TFormSheet.
    return qobject_cast<TFormSheet*>(parentWidget());
}

void TPgCtrlBaseChildForm::ColumnAppend(int32_t Index)
{
    Fire(OnColumnAppend, Index);
}

void TPgCtrlBaseChildForm::ColumnDelete(int32_t Index)
{
    Fire(OnColumnDelete, Index);
}

void TPgCtrlBaseChildForm::ColumnDuplicate(int32_t Index)
{
    Fire(OnColumnDuplicate, Index);
}

void TPgCtrlBaseChildForm::ColumnInsert(int32_t Index)
{
    Fire(OnColumnInsert, Index);
}

void TPgCtrlBaseChildForm::ColumnUpdate(int32_t Index)
{
    Fire(OnColumnUpdate, Index);
}

void TPgCtrlBaseChildForm::EnableControls()
{
    // No enabling happens while data is written into the controls; the control changes of a
    // transfer would otherwise trigger it part-way through.
    if (TransferringToForm) return;
    Fire(OnEnableControls);
}

void TPgCtrlBaseChildForm::EnableTab()
{
    TFormSheet* sheet = Sheet();
    if (sheet == nullptr || !OnEnableTab) return;
    // The handler receives the tab's current visibility, may change it, and the result is applied
    // back. A sheet with no tab yields false.
    bool visible = sheet->TabVisible();
    OnEnableTab(visible);
    sheet->SetTabVisible(visible);
}

void TPgCtrlBaseChildForm::FormDataCpyToClpbrd()
{
    FireWithHourglass(OnFormDataCpyToClpbrd);
}

void TPgCtrlBaseChildForm::FormDataSave()
{
    FireWithHourglass(OnFormDataSave);
}

void TPgCtrlBaseChildForm::FormDataSaveAs()
{
    FireWithHourglass(OnFormDataSaveAs);
}

void TPgCtrlBaseChildForm::FormDataSort()
{
    Fire(OnFormDataSort);
}

void TPgCtrlBaseChildForm::FormPrint()
{
    Fire(OnFormPrint);
}

void TPgCtrlBaseChildForm::FormPrintPreview()
{
    Fire(OnFormPrintPreview);
}

void TPgCtrlBaseChildForm::FormPrintToClpbrd()
{
    Fire(OnFormPrintToClpbrd);
}

void TPgCtrlBaseChildForm::FormSettingsRead()
{
    FireWithHourglass(OnFormSettingsRead);
}

void TPgCtrlBaseChildForm::FormSettingsSave()
{
    FireWithHourglass(OnFormSettingsSave);
}

bool TPgCtrlBaseChildForm::FormDataValidate()
{
    // With no handler, the data counts as valid.
    bool valid = true;
    Fire(OnFormDataValidate, valid);
    return valid;
}

void TPgCtrlBaseChildForm::RefreshKGrid(int32_t ATag)
{
    Fire(OnRefreshKGrid, ATag);
}

void TPgCtrlBaseChildForm::RefreshVST(int32_t ATag)
{
    Fire(OnRefreshVST, ATag);
}

void TPgCtrlBaseChildForm::RowAppend(int32_t Index)
{
    Fire(OnRowAppend, Index);
}

void TPgCtrlBaseChildForm::RowDelete(int32_t Index)
{
    Fire(OnRowDelete, Index);
}

void TPgCtrlBaseChildForm::RowDuplicate(int32_t Index)
{
    Fire(OnRowDuplicate, Index);
}

void TPgCtrlBaseChildForm::RowInsert(int32_t Index)
{
    Fire(OnRowInsert, Index);
}

void TPgCtrlBaseChildForm::RowUpdate(int32_t Index)
{
    Fire(OnRowUpdate, Index);
}

void TPgCtrlBaseChildForm::TabSetEnable(bool ASetEnable)
{
    Fire(OnTabSetEnable, ASetEnable);
}

void TPgCtrlBaseChildForm::TabSetVisible(bool ASetEnable)
{
    Fire(OnTabSetVisible, ASetEnable);
}

void TPgCtrlBaseChildForm::TransferDataToForm()
{
    // A nested call from inside the handler returns at once, and the flag is cleared even if the
    // handler throws.
    if (TransferringToForm || !OnTransferDataToForm) return;
    TransferringToForm = true;
    ClearOnExit clear(TransferringToForm);
    OnTransferDataToForm();
}

void TPgCtrlBaseChildForm::TransferDataToTransferRec()
{
    Fire(OnTransferDataToTransferRec);
}

void TPgCtrlBaseChildForm::TransferDataFromForm()
{
    Fire(OnTransferDataFromForm);
}

void TPgCtrlBaseChildForm::TransferDataFromTransferRec()
{
    Fire(OnTransferDataFromTransferRec);
}

void TPgCtrlBaseChildForm::UpdateMenu()
{
    Fire(OnUpdateMenu);
}

void TPgCtrlBaseChildForm::UpdateForm()
{
    // A page closed while a stage processed messages runs no further stage and touches no command.
    TFormSheet* sheet = Sheet();
    // The scope keeps the sheet alive: a Release during a stage only defers the deletion until
    // UpdateForm returns.
    const TFormSheet::BusyScope busy(sheet);
    // The stages compute from the data set and the analysis state: the user's input waits, also during a
    // run, until they are done.
    const shell::UserInputExcluded noInput;
    const auto closed = [sheet] { return sheet != nullptr && sheet->Releasing(); };
    {
        HourglassCursor hourglass;
        // A whole-form handler replaces the staged sequence and leaves the pending flags as they
        // are.
        if (OnUpdateForm) {
            OnUpdateForm();
        } else {
            // Each stage marks the next, so an earlier stage always reruns every later one.
            if (InitializePending && !closed()) {
                UpdateFormInitialize();
                InitializePending = false;
                RecalcPending = true;
            }
            if (RecalcPending && !closed()) {
                UpdateFormRecalc();
                RecalcPending = false;
                ContentsPending = true;
            }
            if (ContentsPending && !closed()) {
                UpdateFormContents();
                ContentsPending = false;
                DisplayPending = true;
            }
            if (DisplayPending && !closed()) {
                UpdateFormDisplay();
                DisplayPending = false;
            }
        }
    }
    // Controls are enabled after the hourglass has gone, and never on a closing page.
    if (!closed()) EnableControls();
}

void TPgCtrlBaseChildForm::UpdateFormContents()
{
    // Each stage takes its own BusyScope, so it is also protected when called outside UpdateForm.
    const TFormSheet::BusyScope busy(Sheet());
    RunStage(ContentsPending, OnUpdateFormContents);
}

void TPgCtrlBaseChildForm::UpdateFormDisplay()
{
    const TFormSheet::BusyScope busy(Sheet());
    RunStage(DisplayPending, OnUpdateFormDisplay);
}

void TPgCtrlBaseChildForm::UpdateFormInitialize()
{
    const TFormSheet::BusyScope busy(Sheet());
    RunStage(InitializePending, OnUpdateFormInitialize);
}

void TPgCtrlBaseChildForm::UpdateFormRecalc()
{
    const TFormSheet::BusyScope busy(Sheet());
    RunStage(RecalcPending, OnUpdateFormRecalc);
}

bool TPgCtrlBaseChildForm::event(QEvent* Event)
{
    // Every program message is consumed, whatever HandleKxMsg returns; other events go to QWidget.
    if (KxMsgEvent* msg = KxMsgEvent::From(Event)) {
        // A page closed by something its handler let run (a save's message processing) goes once the handler
        // has returned.
        const TFormSheet::BusyScope busy(Sheet());
        HandleKxMsg(*msg);
        return true;
    }
    return QWidget::event(Event);
}

bool TPgCtrlBaseChildForm::HandleKxMsg(KxMsgEvent& /*Msg*/)
{
    // The base handles no message; subclasses override this.
    return false;
}

// ---- TPgCtrlChildForm ----

void TPgCtrlChildForm::SendMsgToMainForm(int Msg, intptr_t WParam, intptr_t LParam, const QString& Text)
{
    QWidget* mainForm = MainFormWidget();
    // Without a main window, the message is dropped.
    if (mainForm == nullptr) return;
    DeliverKxMsg(mainForm, Msg, WParam, LParam, Text);
}

void TPgCtrlChildForm::SendMsgToHostForm(int Msg, intptr_t WParam, intptr_t LParam, const QString& Text)
{
    TPgCtrlFormext* host = HostForm();
    if (host == nullptr) return;
    DeliverKxMsg(host->HostWidget(), Msg, WParam, LParam, Text);
}

void TPgCtrlChildForm::EnableMainCommand(int32_t CommandId, bool Enable)
{
    // The command id travels in WParam and the enabled state in LParam as 1 or 0.
    SendMsgToMainForm(QVRM_ENABLECOMMAND, CommandId, Enable ? 1 : 0);
}

TPgCtrlFormext* TPgCtrlChildForm::HostForm() const
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        // The nearest TPgCtrlFormext ancestor wins; a host that is being destroyed gives nullptr,
        // so nothing is sent to it.
        if (auto* host = dynamic_cast<TPgCtrlFormext*>(w)) return host->Destroying() ? nullptr : host;
    }
    return nullptr;
}

bool TPgCtrlChildForm::HandleKxMsg(KxMsgEvent& Msg)
{
    // The set-pending and tab messages read their value from LParam, where any nonzero value means
    // true.
    const bool flag = Msg.LParam != 0;
    switch (Msg.Msg) {
        case QVRM_ENABLECONTROLS: EnableControls(); return true;
        case QVRM_FILEPRINT: FormPrint(); return true;
        case QVRM_FILEPRINTPREVIEW:
            FormPrintPreview();
            // After preview, save and save-as, the main window is asked to update its menu.
            SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0);
            return true;
        case QVRM_FILEPRINTTOCLPBRD: FormDataCpyToClpbrd(); return true;
        case QVRM_FILESAVE:
            FormDataSave();
            SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0);
            return true;
        case QVRM_FILESAVEAS:
            FormDataSaveAs();
            SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0);
            return true;
        // Setting a flag runs nothing; the next UpdateForm picks it up.
        case QVRM_SETINITIALIZEPENDING: InitializePending = flag; return true;
        case QVRM_SETCONTENTSPENDING: ContentsPending = flag; return true;
        case QVRM_SETRECALCPENDING: RecalcPending = flag; return true;
        case QVRM_SETDISPLAYPENDING: DisplayPending = flag; return true;
        case QVRM_TABENABLE:
            if (TFormSheet* sheet = Sheet()) sheet->SetTabEnabled(flag);
            return true;
        case QVRM_TABVISIBLE:
            if (TFormSheet* sheet = Sheet()) sheet->SetTabVisible(flag);
            return true;
        case QVRM_UPDATEMENU: UpdateMenu(); return true;
        default: return TPgCtrlBaseChildForm::HandleKxMsg(Msg);
    }
}

// ---- AddPage ----

TPgCtrlBaseChildForm* AddPage(const TPageFactory& CreateChild, QTabWidget* PageControl,
                              const QString& Caption, int32_t Tag, void* TransferRec)
{
    ++SheetCounter;
    // The sheet is in the notebook before the page exists, so the factory gets its parent.
    auto* sheet = new TFormSheet(PageControl);
    sheet->setObjectName(QStringLiteral("Sheet%1").arg(SheetCounter));
    sheet->Tag = Tag;
    PageControl->addTab(sheet, Caption);
    PageControl->update();

    TPgCtrlBaseChildForm* page = nullptr;
    try {
        // If the factory throws, page is still nullptr, and the delete in the handler does
        // nothing.
        page = CreateChild(sheet, TransferRec);
        page->FormCreate();
        sheet->SetForm(page);
        sheet->HelpContext = page->HelpContext;
        sheet->HelpKeyword = page->HelpKeyword;
        // With all four stages pending, the first UpdateForm runs the full sequence.
        page->InitializePending = true;
        page->RecalcPending = true;
        page->ContentsPending = true;
        page->DisplayPending = true;
        page->FormDataFileName = Caption;
        return page;
    } catch (...) {
        // The half-made page goes; the empty sheet stays in the notebook and the caller sees nullptr.
        sheet->SetForm(nullptr);
        delete page;
        return nullptr;
    }
}

}  // namespace kx
