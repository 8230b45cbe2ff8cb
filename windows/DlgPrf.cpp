/*
 * Builds the Preferences tabbed dialog and the function that runs it. The constructor sets the
 * title, help context and size, and defers the pages to OnCreateChildForms. That callback adds the
 * four pages in tab order and hands the answer to the earlier save question on to the General
 * page. ShowPreferencesDlg asks that question first and then passes a new dialog to
 * ShowTabbedDialog.
 */
#include "windows/DlgPrf.h"

#include <QPushButton>
#include <QTabWidget>

#include "core/DataFileCommands.h"
#include "shell/HandlerGuard.h"
#include "windows/PgPrfCat.h"
#include "windows/PgPrfGen.h"
#include "windows/PgPrfGen2.h"
#include "windows/PgPrfRpt.h"

namespace kx {

TDlgPref::TDlgPref(bool FirstSaveAccepted) : FFirstSaveAccepted(FirstSaveAccepted)
{
    setObjectName(QStringLiteral("DlgPref"));
    setWindowTitle(QStringLiteral("Preferences"));
    setProperty("HelpContext", DialogHelpContext);
    // The tabs cannot be dragged into another order.
    TabDragAllow = false;
    resize(DesignClientWidth, DesignClientHeight);
    // The pages are made when the base class calls this callback, not inside the constructor.
    OnCreateChildForms = [this] {
        auto* general = dynamic_cast<TPgPrfGnrl*>(
            AddPage(PageFactory<TPgPrfGnrl>(), PageControl1, QStringLiteral("&General"), 0, nullptr));
        // When the factory's page is not a TPgPrfGnrl, the cast gives null and the answer is not
        // passed on.
        if (general != nullptr) general->FirstSaveAccepted = FFirstSaveAccepted;
        AddPage(PageFactory<TPgPrfGnrl2>(), PageControl1, QStringLiteral("General &2"), 0, nullptr);
        AddPage(PageFactory<TPgPrfFtnCategories>(), PageControl1, QStringLiteral("&Ftn categories"), 0, nullptr);
        AddPage(PageFactory<TPgPrfReport>(), PageControl1, QStringLiteral("&Report"), 0, nullptr);
        // The first tab is selected and its page is given the focus.
        PageControl1->setCurrentIndex(0);
        if (TPgCtrlBaseChildForm* page = GetActiveChildForm()) page->setFocus();
    };
}

void TDlgPref::PageControl1Change()
{
    // The base class handles the tab change first, and then the page that is now active gets the
    // focus.
    TPgCtrlDialogext::PageControl1Change();
    if (TPgCtrlBaseChildForm* page = GetActiveChildForm()) page->setFocus();
}

bool ShowPreferencesDlg()
{
    // The user may save unsaved data first; whatever the answer, the dialog follows.
    bool accepted = true;
    // An exception in the save question counts as a refusal: RunGuarded returns false and accepted
    // becomes false.
    if (!RunGuarded([&accepted] { accepted = ConfirmSaveCurrentData(); })) accepted = false;
    bool ok = false;
    // When ShowTabbedDialog throws, ok stays false.
    RunGuarded([&] { ok = ShowTabbedDialog(std::make_unique<TDlgPref>(accepted), true); });
    return ok;
}

}  // namespace kx
