/*
 * Builds the single-page Generate Report dialog on the tabbed-dialog base, with the tab bar hidden
 * so the one report page fills it. OK is visible only while WordInstalled or LibreOfficeInstalled
 * is set.
 */
#include "windows/DlgGenRpt.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "fitting/ModuleHost.h"
#include "shell/HandlerGuard.h"
#include "windows/PgPrfRpt.h"

namespace kx {

TDlgGenReport::TDlgGenReport()
{
    setObjectName(QStringLiteral("DlgGenReport"));
    setWindowTitle(QStringLiteral("Generate Report"));
    setProperty("HelpContext", DialogHelpContext);
    resize(DesignWidth, DesignHeight);
    // With one page there is nothing to switch between, so the caption "Rpt" is never shown.
    PageControl1->tabBar()->hide();
    OnCreateChildForms = [this] {
        AddPage(PageFactory<TPgPrfReport>(), PageControl1, QStringLiteral("Rpt"), 0, nullptr);
        PageControl1->setCurrentIndex(0);
        if (TPgCtrlBaseChildForm* page = GetActiveChildForm()) page->setFocus();
    };
    // Checked again each time the base enables controls, not only once at construction.
    OnEnableControls = [this] { btnOK->setVisible(WordInstalled || LibreOfficeInstalled); };
}

void TDlgGenReport::PageControl1Change()
{
    TPgCtrlDialogext::PageControl1Change();
    // Gives the page the keyboard focus after the base handler has run.
    if (TPgCtrlBaseChildForm* page = GetActiveChildForm()) page->setFocus();
}

bool ShowGenReportDlg()
{
    bool ok = false;
    RunGuarded([&ok] { ok = ShowTabbedDialog(std::make_unique<TDlgGenReport>(), true); });
    return ok;
}

}  // namespace kx
