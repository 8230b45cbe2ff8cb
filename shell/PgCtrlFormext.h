#pragma once

// The page-hosting forms. TPgCtrlBaseForm declares what a host offers the code around it (transfers into
// and out of its pages, validation, settings, menu and caption updates), each a virtual operation firing the
// event of the same name with "On" in front when it is assigned. TPgCtrlFormext adds the notebook
// PageControl1 whose tabs are TFormSheets hosting pages, gives most operations a body that loops over the
// pages in the notebook's current order, and answers the notification messages that pages send.
// Both are mix-ins without QObject: the main window is a QMainWindow + TPgCtrlFormext, a tabbed dialog a
// QDialog + TPgCtrlFormext (TPgCtrlDialogext). The widget class overrides event() and passes program
// messages to DispatchKxMsg.
//
// A host keeps its own components (action lists, main and popup menus, progress bars, status lines) in
// the order they were made, through AddComponent; the message handlers search that list, never Qt's
// children, so the bars inside a status line belong to the status line and are not found.

#include <QDialog>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "shell/AppGlobals.h"
#include "shell/FormEvents.h"
#include "shell/KxMessages.h"

class QAction;
class QEvent;
class QCloseEvent;
class QPushButton;
class QTabWidget;
class QWidget;

namespace kx {

class TFormSheet;
class TPgCtrlBaseChildForm;

class TPgCtrlBaseForm {
public:
    TPgCtrlBaseForm() = default;
    virtual ~TPgCtrlBaseForm() = default;
    TPgCtrlBaseForm(const TPgCtrlBaseForm&) = delete;
    TPgCtrlBaseForm& operator=(const TPgCtrlBaseForm&) = delete;

    TNotifyEvent OnCreateChildForms;
    TNotifyEvent OnEnableControls;
    TNotifyEvent OnEnableTabs;
    TNotifyEvent OnFormDataSave;
    TNotifyEvent OnFormDataSaveAs;
    TNotifyEvent OnFormDataSort;
    TNotifyEvent OnFormSettingsRead;
    TNotifyEvent OnFormSettingsSave;
    TNotifyEvent OnTransferDataFromForms;
    TNotifyEvent OnTransferDataFromTransferRec;
    TNotifyEvent OnTransferDataToForms;
    TNotifyEvent OnTransferDataToTransferRec;
    TNotifyEvent OnUpdateActiveChildForm;
    TNotifyEvent OnUpdateActiveChildMenu;
    TNotifyEvent OnUpdateAllChildForms;
    TNotifyEvent OnUpdateMenu;
    TNotifyEvent OnUpdateForm;
    TNotifyEvent OnUpdateFormCaption;
    TDataValidateEvent OnDataValidateActiveChildForm;
    TDataValidateEvent OnDataValidateAllChildForms;
    // Kept with the form's design (False on the main window, True on dialogs); nothing reads it.
    bool TabDragAllow = true;

    virtual void CreateChildForms();
    // True unless the handler says otherwise (an unassigned event answers True).
    virtual bool DataValidateActiveChildForm();
    virtual bool DataValidateAllChildForms();
    virtual void EnableControls();
    virtual void EnableTabs();
    virtual void FormDataSave();
    virtual void FormDataSaveAs();
    virtual void FormDataSort();
    virtual void FormSettingsRead();
    virtual void FormSettingsSave();
    virtual void TransferDataFromForms();
    virtual void TransferDataFromTransferRec();
    virtual void TransferDataToForms();
    virtual void TransferDataToTransferRec();
    virtual void UpdateActiveChildForm();
    virtual void UpdateActiveChildMenu();
    virtual void UpdateAllChildForms();
    virtual void UpdateFormCaption();
    virtual void UpdateForm();
    virtual void UpdateMenu();
};

class TPgCtrlFormext : public TPgCtrlBaseForm {
public:
    // Host is the widget this mix-in is part of; it becomes the parent of PageControl1, which the host
    // places itself (central widget, or in its layout).
    explicit TPgCtrlFormext(QWidget* Host);
    // Deletes the remaining sheets first, so every page's FormDestroy runs while the page is whole.
    ~TPgCtrlFormext() override;

    QWidget* HostWidget() const { return FHost; }
    // True while the host is being deleted: its pages' messages no longer reach it.
    bool Destroying() const { return FDestroying; }
    // The notebook. Tabs can be dragged; "tab order" is always its current order.
    QTabWidget* const PageControl1;
    // With Value on, every tab is in sight at once: one row without scroll buttons, the widest captions
    // shortened to fit. Off (the default): one scrolling row of full captions.
    void SetTabsFitAll(bool Value);
    // The notebook's help context: that of the active page (Qt property "HelpContext" of PageControl1).
    int32_t PageControl1HelpContext() const;

    // Registers one of the host's own components: a QActionGroup (action list), a QMenuBar (main menu), a
    // QMenu (popup menu), a QProgressBar or a TqvrStatusLine, in creation order.
    void AddComponent(QObject* Component);

    // With OnEnableTabs assigned it fires instead of asking the pages; otherwise EnableTab of every page.
    void EnableTabs() override;
    // In tab order, unless the event is assigned (then only the event fires).
    void TransferDataFromForms() override;
    void TransferDataToForms() override;
    void UpdateAllChildForms() override;
    // UpdateForm, then a repaint, of the active page; the event is not consulted.
    void UpdateActiveChildForm() override;
    // UpdateMenu of the active page; the event is not consulted.
    void UpdateActiveChildMenu() override;
    // Fires OnUpdateMenu when assigned; nothing more.
    void UpdateMenu() override;

    // Closing frees sheets with their pages (TFormSheet::Release: out of the notebook at once, deleted
    // later). All three do nothing on an empty notebook; CloseOtherPages needs two or more pages.
    virtual void CloseAllPages();
    // When the last sheet was closed, the new last one becomes active; otherwise the notebook chooses.
    virtual void CloseActivePage();
    virtual void CloseOtherPages();

    // The page of the active sheet; nullptr when there is none or it hosts no page.
    TPgCtrlBaseChildForm* GetActiveChildForm() const;
    // Delivers the message to the active page synchronously (DeliverKxMsg: no other pending event runs
    // meanwhile); nothing without an active sheet.
    void SendToActiveChild(int Msg, intptr_t WParam, intptr_t LParam);
    // Delivers the message to every page in the notebook's current order, each synchronously. Sheets closed
    // meanwhile are skipped.
    void SendToAllChildren(int Msg, intptr_t WParam, intptr_t LParam);

    // The host's close handler: CloseAction := caFree, then FormSettingsSave.
    virtual void FormClose(TCloseAction& CloseAction);
    // The active tab changed: the notebook's help context follows the visible page.
    virtual void PageControl1Change();

    // For the host's event(): handles a program message and answers True; False for any other event.
    bool DispatchKxMsg(QEvent* Event);

protected:
    // Handles one program message; answers False for numbers it does not handle (they are ignored).
    // Overrides call their base for the numbers they do not handle.
    virtual bool HandleKxMsg(KxMsgEvent& Msg);

    // The host's registered components of type T, in creation order.
    template <typename T>
    std::vector<T*> ComponentsOf() const;

    // The sheets in the notebook's current order.
    std::vector<TFormSheet*> Sheets() const;

private:
    TFormSheet* ActiveSheet() const;
    // The event when it is assigned, otherwise Operation of every page in tab order.
    void FireOrForEachPage(const TNotifyEvent& Event, void (TPgCtrlBaseChildForm::*Operation)());
    void SetCommandState(intptr_t CommandId, bool Value, bool Visibility);

    QWidget* const FHost;
    std::vector<QPointer<QObject>> FComponents;
    QMetaObject::Connection FChangeConnection;
    bool FDestroying = false;
};

template <typename T>
std::vector<T*> TPgCtrlFormext::ComponentsOf() const
{
    std::vector<T*> found;
    for (const QPointer<QObject>& component : FComponents)
        if (T* typed = qobject_cast<T*>(component.data())) found.push_back(typed);
    return found;
}

// The modal tabbed dialog: the notebook over the buttons Reset, OK and Cancel at the bottom right. OK ends
// the modal run with 1, Cancel, Esc and the close box with 2; Reset ends nothing (each dialog gives it its
// own handler). F1 shows the help of FocusHelpContext through HostUi.
class TPgCtrlDialogext : public QDialog, public TPgCtrlFormext {
    Q_OBJECT

public:
    static constexpr int DesignClientWidth = 654;
    static constexpr int DesignClientHeight = 431;

    // Parent: the main window (for stacking and centring); the dialog is made hidden.
    explicit TPgCtrlDialogext(QWidget* Parent = MainFormWidget());

    QPushButton* const btnReset;
    QPushButton* const btnOK;
    QPushButton* const btnCancel;

    // The modal run: through the modal-dialog responder when one is set (nothing is shown), otherwise
    // exec(). Answers the modal result. The close handler runs once at the end of the run.
    int32_t ShowModal();

    void accept() override;  // done(1)
    void reject() override;  // done(2)
    // Runs the close handler (FormClose), then ends the modal run with Result.
    void done(int Result) override;

protected:
    bool event(QEvent* Event) override;
    // The close box rejects also while the dialog is not shown (a responder's run).
    void closeEvent(QCloseEvent* Event) override;
    bool HandleKxMsg(KxMsgEvent& Msg) override;

private:
    bool FModalDone = false;
};

// The help context of the focused control, or of the nearest control around it (up to Top) that has one: a
// page's HelpContext, else the Qt property "HelpContext"; 0 when none has one.
int32_t FocusHelpContext(const QWidget* Top);
// Adds Host's F1 action "actF1" (a window shortcut), which hands FocusHelpContext(Host), when not 0, to Show.
QAction* AddHelpAction(QWidget* Host, std::function<void(int32_t)> Show);

// The steps that prepare a tabbed dialog before its modal run; each dialog orders them as it needs.
enum class TTabbedDialogStep {
    // Program state into the dialog's transfer record.
    TransferDataToTransferRec,
    // The dialog adds its pages.
    CreateChildForms,
    // The whole tree takes the dialog's font; OK, Cancel (and a shown Reset) get bold captions.
    ApplyFont,
    // TransferDataToForms, EnableTabs, then EnableControls of the active page and of the dialog.
    FillPages,
};
using TTabbedDialogOrder = std::array<TTabbedDialogStep, 4>;
inline constexpr TTabbedDialogOrder DefaultTabbedDialogOrder = {
    TTabbedDialogStep::TransferDataToTransferRec, TTabbedDialogStep::CreateChildForms,
    TTabbedDialogStep::ApplyFont, TTabbedDialogStep::FillPages};

// Runs a tabbed dialog that its show function has just constructed: the dialog takes the main window's
// font, btnReset is hidden when HideReset, the four steps run in Order, then the modal run; on OK (1)
// TransferDataFromForms, then TransferDataFromTransferRec. The dialog is deleted in every case, also when
// a step throws. Answers whether OK was chosen.
bool ShowTabbedDialog(std::unique_ptr<TPgCtrlDialogext> Dialog, bool HideReset,
                      const TTabbedDialogOrder& Order = DefaultTabbedDialogOrder);

}  // namespace kx
