#pragma once

// Pages and their tab sheets. Every page of the program (the main window's data, result and graph pages
// and every tab of a tabbed dialog) is a TPgCtrlChildForm docked in a TFormSheet of a host's notebook.
//
// A page rebuilds itself in four stages, each with a pending flag: Initialize, Recalc, Contents, Display.
// UpdateForm runs every pending stage in that order, and each stage marks the next one, so marking
// Initialize reruns everything and marking Display only redraws. The page commands of the main window
// arrive as window messages (shell/KxMessages.h) and reach the page's virtual operations, each of which
// fires the event of the same name with "On" in front when it is assigned.
//
// Lifetime: AddPage makes sheet and page together; the sheet owns the page. Before a sheet is deleted it
// calls its page's FormDestroy() while the page is still whole, so a derived page's own clean-up (saving
// its settings) runs; destructors never make virtual calls.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "shell/FormEvents.h"
#include "shell/KxMessages.h"

class QTabWidget;

namespace kx {

class TPgCtrlBaseChildForm;
class TPgCtrlFormext;

// Numbers the sheets of the whole run: AddPage increments it before each sheet, which is named
// "Sheet<SheetCounter>".
extern int32_t SheetCounter;

// One tab of a host's notebook, holding its page in a margin-free layout. Tag is the command id of the view
// command that opened the page (0 for dialog tabs); HelpContext is the page's, taken when the page is made.
class TFormSheet : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(int HelpContext MEMBER HelpContext)

public:
    // A sheet for PageControl; it is not added to the notebook here.
    explicit TFormSheet(QTabWidget* APageControl);
    // Calls the page's FormDestroy() when Release has not already done so.
    ~TFormSheet() override;

    // The page this sheet hosts; nullptr until the page is made or when its creation failed.
    TPgCtrlBaseChildForm* Form() const { return FForm; }
    // Docks Page in the sheet (Page must have the sheet as parent).
    void SetForm(TPgCtrlBaseChildForm* Page);

    int Tag = 0;
    int HelpContext = 0;
    QString HelpKeyword;

    // The notebook the sheet was made for, and the sheet's index in it (-1 once it was taken out).
    QTabWidget* PageControl() const { return FPageControl; }
    int TabIndex() const;
    // The tab's visibility and enabled state; reading a sheet that is not in its notebook answers False,
    // setting it does nothing.
    bool TabVisible() const;
    void SetTabVisible(bool Visible);
    bool TabEnabled() const;
    void SetTabEnabled(bool Enabled);

    // Closes the sheet: takes it out of its notebook at once (so the page count and the next active tab
    // follow immediately), runs the page's FormDestroy(), and deletes sheet and page when control returns to
    // the event loop. Safe to call while the page's own code is on the stack; while a stage of the page runs
    // (a BusyScope lives, also during the page's creation) the deletion waits until the last one has ended.
    void Release();
    // True once Release has run.
    bool Releasing() const { return FReleasing; }

    // Marks the sheet's page as running code that may process messages; the sheet is not deleted meanwhile.
    class BusyScope {
    public:
        explicit BusyScope(TFormSheet* Sheet);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        QPointer<TFormSheet> FSheet;
    };

private:
    void DestroyForm();

    QPointer<QTabWidget> FPageControl;
    QPointer<TPgCtrlBaseChildForm> FForm;
    bool FFormDestroyed = false;
    bool FReleasing = false;
    int FBusy = 0;
};

// The base of all pages: file-name texts of the page's saved data, the staged refresh, and one virtual
// operation per page command, each firing its event when assigned.
class TPgCtrlBaseChildForm : public QWidget {
    Q_OBJECT

public:
    // Owner is the sheet that will host the page (nullptr for a free-standing page); ATransferRec is the host
    // dialog's transfer record (nullptr for main-window pages).
    TPgCtrlBaseChildForm(TFormSheet* AOwner, void* ATransferRec);
    ~TPgCtrlBaseChildForm() override;

    // Second phase of construction, run by AddPage once the page object is whole (the program's OnCreate).
    virtual void FormCreate() {}
    // Run by the hosting sheet before the page is deleted, while the page is still whole.
    virtual void FormDestroy() {}

    // The sheet hosting the page, or nullptr.
    TFormSheet* Sheet() const;
    // The transfer record as the type its dialog gave it.
    template <typename T>
    T* TransferRecAs() const
    {
        return static_cast<T*>(TransferRec);
    }

    bool InitializePending = false;
    bool ContentsPending = false;
    bool RecalcPending = false;
    bool DisplayPending = false;
    QString SettingsSection;
    bool TransferringToForm = false;
    void* TransferRec = nullptr;  // valid while the host dialog exists
    int HelpContext = 0;
    QString HelpKeyword;

    QString FormDataFileName;  // name without folder under which the data were last saved; first the caption
    QString FormDataFileNameExt;
    QString FormDataFileNameExtDflt;
    QString FormDataFileNameFilterMask;
    QString FormDataFileNameFilterMaskDflt;

    TColRowIndexEvent OnColumnAppend;
    TColRowIndexEvent OnColumnDelete;
    TColRowIndexEvent OnColumnDuplicate;
    TColRowIndexEvent OnColumnInsert;
    TColRowIndexEvent OnColumnUpdate;
    TNotifyEvent OnEnableControls;
    TEnableTabEvent OnEnableTab;
    TNotifyEvent OnFormDataCpyToClpbrd;
    TNotifyEvent OnFormDataSave;
    TNotifyEvent OnFormDataSaveAs;
    TNotifyEvent OnFormDataSort;
    TNotifyEvent OnFormSettingsRead;
    TNotifyEvent OnFormSettingsSave;
    TNotifyEvent OnFormPrint;
    TNotifyEvent OnFormPrintPreview;
    TNotifyEvent OnFormPrintToClpbrd;
    TRefreshVstEvent OnRefreshKGrid;
    TRefreshVstEvent OnRefreshVST;
    TColRowIndexEvent OnRowAppend;
    TColRowIndexEvent OnRowDelete;
    TColRowIndexEvent OnRowDuplicate;
    TColRowIndexEvent OnRowInsert;
    TColRowIndexEvent OnRowUpdate;
    TSetEnableEvent OnTabSetEnable;
    TSetEnableEvent OnTabSetVisible;
    TNotifyEvent OnTransferDataFromForm;
    TNotifyEvent OnTransferDataFromTransferRec;
    TNotifyEvent OnTransferDataToForm;
    TNotifyEvent OnTransferDataToTransferRec;
    TNotifyEvent OnUpdateMenu;
    TNotifyEvent OnUpdateForm;
    TNotifyEvent OnUpdateFormInitialize;
    TNotifyEvent OnUpdateFormRecalc;
    TNotifyEvent OnUpdateFormContents;
    TNotifyEvent OnUpdateFormDisplay;
    TFormDataValidateEvent OnFormDataValidate;

    virtual void ColumnAppend(int32_t Index);
    virtual void ColumnDelete(int32_t Index);
    virtual void ColumnDuplicate(int32_t Index);
    virtual void ColumnInsert(int32_t Index);
    virtual void ColumnUpdate(int32_t Index);
    // Fires OnEnableControls unless a transfer into the page is running.
    virtual void EnableControls();
    // Hands the tab's visibility to OnEnableTab and applies what it answers; no handler, no change.
    virtual void EnableTab();
    // These five show the hourglass while their event runs.
    virtual void FormDataCpyToClpbrd();
    virtual void FormDataSave();
    virtual void FormDataSaveAs();
    virtual void FormDataSort();
    virtual void FormPrint();
    virtual void FormPrintPreview();
    virtual void FormPrintToClpbrd();
    virtual void FormSettingsRead();
    virtual void FormSettingsSave();
    // True unless the handler says otherwise.
    virtual bool FormDataValidate();
    virtual void RefreshKGrid(int32_t ATag);
    virtual void RefreshVST(int32_t ATag);
    virtual void RowAppend(int32_t Index);
    virtual void RowDelete(int32_t Index);
    virtual void RowDuplicate(int32_t Index);
    virtual void RowInsert(int32_t Index);
    virtual void RowUpdate(int32_t Index);
    virtual void TabSetEnable(bool ASetEnable);
    virtual void TabSetVisible(bool ASetEnable);
    // Fires its event with TransferringToForm set; a nested call during the transfer does nothing.
    virtual void TransferDataToForm();
    virtual void TransferDataToTransferRec();
    virtual void TransferDataFromForm();
    virtual void TransferDataFromTransferRec();
    virtual void UpdateMenu();
    // The staged refresh (hourglass meanwhile), then EnableControls. An assigned OnUpdateForm replaces the
    // stages and leaves the flags alone.
    virtual void UpdateForm();
    // Each stage fires its event only while its own flag is set and clears the flag afterwards, also when
    // the handler throws; called with its flag clear it does nothing.
    virtual void UpdateFormContents();
    virtual void UpdateFormDisplay();
    virtual void UpdateFormInitialize();
    virtual void UpdateFormRecalc();

protected:
    bool event(QEvent* Event) override;
    // Handles one program message; answers False for numbers it does not handle, which are then ignored.
    // Overrides call their base for the numbers they do not handle.
    virtual bool HandleKxMsg(KxMsgEvent& Msg);
};

// The base of every page and dialog tab: messages to the main window and to the host, and the handlers of
// the page commands.
class TPgCtrlChildForm : public TPgCtrlBaseChildForm {
    Q_OBJECT

public:
    using TPgCtrlBaseChildForm::TPgCtrlBaseChildForm;

    // Every page's own FormCreate calls this first.
    void FormCreate() override {}

    // Deliver the message to the main window, or to the host whose notebook shows the page, synchronously
    // (DeliverKxMsg): the receiver has handled it when these return, and no other pending event runs
    // meanwhile. Nothing is sent when there is no such window.
    void SendMsgToMainForm(int Msg, intptr_t WParam, intptr_t LParam, const QString& Text = QString());
    void SendMsgToHostForm(int Msg, intptr_t WParam, intptr_t LParam, const QString& Text = QString());
    // Enables or disables the main window's action or menu item with that command id.
    void EnableMainCommand(int32_t CommandId, bool Enable);

    // The host whose notebook shows the page: the first TPgCtrlFormext among its parents; nullptr when there
    // is none or it is being deleted.
    TPgCtrlFormext* HostForm() const;

protected:
    bool HandleKxMsg(KxMsgEvent& Msg) override;
};

// Makes a page for a sheet: constructs it with the sheet as owner and the transfer record.
using TPageFactory = std::function<TPgCtrlBaseChildForm*(TFormSheet* Sheet, void* TransferRec)>;

template <typename TPage>
TPageFactory PageFactory()
{
    return [](TFormSheet* Sheet, void* TransferRec) -> TPgCtrlBaseChildForm* {
        return new TPage(Sheet, TransferRec);
    };
}

// Adds a sheet named "Sheet<n>" with Tag and Caption (kept when empty) to PageControl and makes its page:
// construction, FormCreate, docking, the sheet takes the page's help context, all four stages pending,
// FormDataFileName := Caption. When making the page throws, the exception is absorbed, the empty sheet stays
// and nullptr is returned.
TPgCtrlBaseChildForm* AddPage(const TPageFactory& CreateChild, QTabWidget* PageControl,
                              const QString& Caption, int32_t Tag, void* TransferRec);

}  // namespace kx
