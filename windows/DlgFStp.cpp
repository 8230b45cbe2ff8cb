/*
 * Builds the Analyze Setup tabbed dialog from a fixed list of six page factories and keeps the
 * shared set-up record in step with the page on show. The constructor hands three hooks to the
 * tabbed-dialog base: one fills the record from program state, one adds the pages and remembers
 * the Parameters page, and one applies the record back. PageControl1Change stores the page being
 * left before it fills the new one. ShowAnalyzeSetupDlg runs the whole dialog inside the handler
 * guard.
 */
#include "windows/DlgFStp.h"

#include <QPushButton>
#include <QTabWidget>

#include "shell/HandlerGuard.h"
#include "windows/PgFStpFtn.h"
#include "windows/PgFStpGrids.h"
#include "windows/PgFStpSaveRecall.h"
#include "windows/PgFStpSerial.h"
#include "windows/logic/TransferDataRec.h"

namespace kx {

const std::vector<TSetupTab>& AnalyzeSetupTabs()
{
    // Built once on the first call; the order here is the order in which the tabs are added.
    static const std::vector<TSetupTab> tabs = {
        {"&Function", PageFactory<TPgFStpFtn>()},
        {"&Constants", PageFactory<TPgFStpCnst>()},
        {"&Parameters", PageFactory<TPgFStpParams>()},
        {"&Monte Carlo", PageFactory<TPgFStpMonteC>()},
        {"Multi-Fi&t", PageFactory<TPgFStpMultiFit>()},
        {"Save/Recall Setup", PageFactory<TPgFStpSaveRecall>()},
    };
    return tabs;
}

TDlgAnayzeFStp::TDlgAnayzeFStp()
{
    setObjectName(QStringLiteral("DlgAnayzeFStp"));
    setWindowTitle(QStringLiteral("Analyze Setup"));
    btnReset->setText(QStringLiteral("&Initial Estimates"));
    // Hidden here, not by the tabbed-dialog run, so that the run makes it bold like OK and Cancel.
    btnReset->hide();
    connect(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });

    OnTransferDataToTransferRec = [] { FillTransferDataRec(TransferDataRec(), Services()); };
    OnCreateChildForms = [this] {
        for (const TSetupTab& tab : AnalyzeSetupTabs()) {
            TPgCtrlBaseChildForm* page =
                AddPage(tab.Factory, PageControl1, QString::fromUtf8(tab.Caption), 0, &TransferDataRec());
            // The Parameters page is found by its type rather than its index, so
            // PageControl1Change can match it against the shown page.
            if (qobject_cast<TPgFStpParams*>(page) != nullptr) FParametersPage = page;
        }
        PageControl1->setCurrentIndex(0);
        FShownPage = GetActiveChildForm();
        // Set last: tab changes fired while pages are added or while index 0 is selected return
        // early in PageControl1Change.
        FPagesMade = true;
    };
    OnTransferDataFromTransferRec = [] { ApplyTransferDataRec(TransferDataRec()); };
}

void TDlgAnayzeFStp::PageControl1Change()
{
    TPgCtrlDialogext::PageControl1Change();
    if (!FPagesMade) return;
    TPgCtrlBaseChildForm* shown = GetActiveChildForm();
    // Re-selecting the same page neither stores nor refills it.
    if (shown == FShownPage) return;
    // Storing the left page first puts its edits in the record before the new page reads from it.
    if (FShownPage != nullptr) FShownPage->TransferDataFromForm();
    FShownPage = shown;
    if (shown == nullptr) return;
    shown->TransferDataToForm();
    // For example, on the Parameters page with FtnIsLinear true the button stays hidden; on any
    // other page it is hidden whatever the function is.
    btnReset->setVisible(shown == FParametersPage && !TransferDataRec().FtnIsLinear);
    shown->DisplayPending = true;
    shown->UpdateFormDisplay();
    shown->setFocus();
    shown->EnableControls();
}

void TDlgAnayzeFStp::btnResetClick()
{
    // If the guarded run reports failure, the tabs and controls are not refreshed.
    if (!RunGuarded([] { RunInitialEstimates(TransferDataRec(), Services()); })) return;
    EnableTabs();
    if (TPgCtrlBaseChildForm* page = GetActiveChildForm()) page->EnableControls();
    EnableControls();
    if (FParametersPage != nullptr) FParametersPage->update();
}

bool ShowAnalyzeSetupDlg()
{
    bool ok = false;
    // ok stays false when the guard catches an error before ShowTabbedDialog returns.
    RunGuarded([&ok] { ok = ShowTabbedDialog(std::make_unique<TDlgAnayzeFStp>(), false); });
    return ok;
}

}  // namespace kx
