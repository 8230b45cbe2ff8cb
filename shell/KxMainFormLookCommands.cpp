// The main window's look: the tab and status-line settings applied on activation and on enable-controls,
// the three font commands and the Preferences command.

#include <QEvent>
#include <QFontDatabase>
#include <QLayout>
#include <QTabWidget>

#include "core/WindowMessages.h"
#include "shell/AppGlobals.h"
#include "shell/FileDialogs.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMainForm.h"
#include "shell/KxMainFormIcons.h"
#include "shell/KxMainFormInternal.h"
#include "shell/QvrStatusLine.h"

namespace kx {

namespace {

inline constexpr const char* rscfontdlgtitle = "View / Change Main Form Font";

// The window draws nothing while a font command rebuilds its controls; drawing resumes also when the
// command throws. What was to be drawn meanwhile (the menus that closed over the window, the new font) is
// dropped, so the window and every control in it are drawn anew, at once, when the lock ends: a deferred
// update() is not enough, it left the image of the closed menus on the X screen. Pending messages are
// processed only after the lock has ended.
class UpdatesLock {
public:
    explicit UpdatesLock(QWidget* Window) : FWindow(Window), FWasEnabled(Window->updatesEnabled())
    {
        FWindow->setUpdatesEnabled(false);
    }
    ~UpdatesLock()
    {
        FWindow->setUpdatesEnabled(FWasEnabled);
        if (FWasEnabled) FWindow->repaint();
    }
    UpdatesLock(const UpdatesLock&) = delete;
    UpdatesLock& operator=(const UpdatesLock&) = delete;

private:
    QWidget* FWindow;
    bool FWasEnabled;
};

}  // namespace

void TKxMainForm::SetWindowFont(const TKxFont& Font)
{
    WindowFont = Font;
    setFont(Font.ToQFont());
}

void TKxMainForm::changeEvent(QEvent* Event)
{
    QMainWindow::changeEvent(Event);
    if (Event->type() == QEvent::ActivationChange && isActiveWindow() && !FDestroyed) FormActivate();
}

void TKxMainForm::FormActivate()
{
    if (PageControl1->count() == 0) return;
    ApplyTabsLook();
    UpdateMenu();
    // The window's update disables the page commands that only the active page enables again; a popup
    // menu that takes the activation away and gives it back must not leave them disabled.
    UpdateActiveChildMenu();
}

void TKxMainForm::FormEnableControls()
{
    StatusLine->setVisible(DisplayStatusLine);
    ApplyTabsLook();
}

void TKxMainForm::RefreshAfterFontChange()
{
    TPgCtrlBaseChildForm* page = GetActiveChildForm();
    if (page == nullptr) return;
    page->UpdateForm();
    page->EnableControls();
    // The controls take their new sizes; the window keeps its own geometry.
    if (QLayout* central = centralWidget()->layout()) central->invalidate();
    if (layout() != nullptr) layout()->activate();
}

void TKxMainForm::actOptionsFontDefaultExecute()
{
    UpdatesLock lock(this);
    SetWindowFont(DefaultFont);
    SetParentFontTree(this, true);
    RefreshAfterFontChange();
}

void TKxMainForm::actOptionsFontChangeExecute()
{
    TKxFont chosen = WindowFont;
    // The window keeps drawing while the dialog is over it.
    if (!FontDlg(QString::fromLatin1(rscfontdlgtitle), chosen)) return;
    {
        UpdatesLock lock(this);
        SetWindowFont(chosen);
        AppFont = chosen;
        SetParentFontTree(MainFormWidget() != nullptr ? MainFormWidget() : this, true);
        SendToAllChildren(QVRM_SETCONTENTSPENDING, 0, 0);
        RefreshAfterFontChange();
    }
    shell::AppProcessMessages();
    if (TPgCtrlBaseChildForm* page = GetActiveChildForm()) page->repaint();
}

void TKxMainForm::actOptionsFontSystemExecute()
{
    {
        UpdatesLock lock(this);
        TKxFont font = DefaultFont;
        font.AssignQFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        SetWindowFont(font);
        SetParentFontTree(this, true);
        SendToAllChildren(QVRM_SETCONTENTSPENDING, 0, 0);
        RefreshAfterFontChange();
    }
    shell::AppProcessMessages();
}

void TKxMainForm::actOptionsPrefsExecute()
{
    const auto& preferences = MainFormCommandHooks().ShowPreferencesDlg;
    if (!preferences) return;
    // The dialog edits the list's display through these settings.
    MruDisplay = dfsMRUFileList1->DisplayMRU();
    MruSeparator = dfsMRUFileList1->InsertSeparator();
    MruSeparatorBelow = dfsMRUFileList1->InsertSeparatorBelow();
    MruMax = dfsMRUFileList1->Maximum();
    if (!preferences()) return;
    SetParentFontTree(this, true);
    SendToAllChildren(QVRM_SETCONTENTSPENDING, 0, 1);
    shell::AppProcessMessages();
    dfsMRUFileList1->SetDisplayMRU(MruDisplay);
    dfsMRUFileList1->SetInsertSeparator(MruSeparator);
    dfsMRUFileList1->SetInsertSeparatorBelow(MruSeparatorBelow);
    dfsMRUFileList1->SetMaximum(MruMax);
    for (int i = 0; i < PageControl1->count(); ++i) {
        int32_t image = ImgNone;
        if (TabImagesShow) {
            const TFormSheet* sheet = mainform::SheetAt(PageControl1, i);
            const TViewDef* view = sheet != nullptr ? FindViewCommand(sheet->Tag) : nullptr;
            image = view != nullptr ? view->TabImage : ImgGridPage;
        }
        PageControl1->setTabIcon(i, ImageByIndex(image));
    }
    FormActivate();
    if (TPgCtrlBaseChildForm* page = GetActiveChildForm()) page->UpdateForm();
    EnableControls();
}

}  // namespace kx
