/*
 * Builds three generate-data dialogs from one base class that takes a kind, all working on the
 * shared generate-data record, plus the Edit-menu commands that run them. The kind chooses the tab
 * list, the object name and the caption. The constructor's hooks fill the record from program
 * state, add the pages and apply the record back. On a tab change the page being left is stored
 * first. OK stores every page, checks the noise numbers and then the record, and on a Monte Carlo
 * folder or base-name refusal moves to that field. The Run functions pass each Show function to
 * the generation routine.
 */
#include "windows/DlgGenData.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <optional>
#include <vector>

#include "core/HostUi.h"
#include "shell/HandlerGuard.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMainFormState.h"
#include "shell/QtHostUi.h"
#include "windows/PgGenData.h"
#include "windows/logic/DataGeneration.h"

namespace kx {

namespace {

struct TGenTab {
    const char* Caption;
    TPageFactory Factory;
};

// Each list is built once. MultiFit, and any value outside the three cases, leaves the switch and
// gets the multi-fit list.
const std::vector<TGenTab>& TabsOf(TGenDataDlg Kind)
{
    static const std::vector<TGenTab> dataSet = {
        {"&Function", PageFactory<TPgGenDataFtn>()},  {"&Constants", PageFactory<TPgGenDataCnst>()},
        {"&Parameters", PageFactory<TPgGenDataParms>()}, {"&Variables", PageFactory<TPgGenDataVars>()},
        {"&Noise", PageFactory<TPgGenDataNoise>()},
    };
    static const std::vector<TGenTab> monteCarlo = {
        {"&Function", PageFactory<TPgGenDataFtn>()},  {"&Constants", PageFactory<TPgGenDataCnst>()},
        {"&Parameters", PageFactory<TPgGenDataParms>()}, {"&Noise", PageFactory<TPgGenDataNoise>()},
        {"&Monte Carlo", PageFactory<TPgGenDataMC>()},
    };
    static const std::vector<TGenTab> multiFit = {
        {"Multi-Fi&t", PageFactory<TPgGenDataMF>()},
        {"&Constants", PageFactory<TPgGenDataCnst>()},
        {"&Parameters", PageFactory<TPgGenDataParms>()},
    };
    switch (Kind) {
        case TGenDataDlg::DataSet: return dataSet;
        case TGenDataDlg::MonteCarlo: return monteCarlo;
        case TGenDataDlg::MultiFit: break;
    }
    return multiFit;
}

// Falls through to the multi-fit caption in the same way as TabsOf.
const char* CaptionOf(TGenDataDlg Kind)
{
    switch (Kind) {
        case TGenDataDlg::DataSet: return rscgendatacaption;
        case TGenDataDlg::MonteCarlo: return rscgendatamccaption;
        case TGenDataDlg::MultiFit: break;
    }
    return rscgendatamfcaption;
}

// D is the dialog class to construct. The result stays false when the guard catches an error
// before the dialog returns.
template <class D>
bool ShowGenDialog()
{
    bool ok = false;
    RunGuarded([&ok] { ok = ShowTabbedDialog(std::make_unique<D>(), true); });
    return ok;
}

}  // namespace

TDlgGenDataBase::TDlgGenDataBase(TGenDataDlg Kind) : FKind(Kind)
{
    setObjectName(Kind == TGenDataDlg::DataSet      ? QStringLiteral("DlgGenData")
                  : Kind == TGenDataDlg::MonteCarlo ? QStringLiteral("DlgGenDataMC")
                                                    : QStringLiteral("DlgGenDataMF"));
    setWindowTitle(QString::fromUtf8(CaptionOf(Kind)));
    btnReset->hide();

    OnTransferDataToTransferRec = [] { LoadGenDataTransferRec(GenDataRec(), Services()); };
    // FPagesMade is set after index 0 is selected, so tab changes fired while the pages are added
    // return early.
    OnCreateChildForms = [this] {
        for (const TGenTab& tab : TabsOf(FKind))
            AddPage(tab.Factory, PageControl1, QString::fromUtf8(tab.Caption), 0, &GenDataRec());
        PageControl1->setCurrentIndex(0);
        FShownPage = GetActiveChildForm();
        FPagesMade = true;
        if (FShownPage != nullptr) FShownPage->setFocus();
    };
    // FKind is read through this, so the record is applied according to the dialog's own kind.
    OnTransferDataFromTransferRec = [this] { ApplyGenDataTransferRec(GenDataRec(), FKind); };
}

void TDlgGenDataBase::PageControl1Change()
{
    // The multi-fit dialog skips the base tab-change handling; the other two run it before their
    // own.
    if (FKind != TGenDataDlg::MultiFit) TPgCtrlDialogext::PageControl1Change();
    if (!FPagesMade) return;
    TPgCtrlBaseChildForm* shown = GetActiveChildForm();
    if (shown == FShownPage) return;
    if (FShownPage != nullptr) FShownPage->TransferDataFromForm();
    FShownPage = shown;
    if (shown == nullptr) return;
    // The data-set dialog does not refill the newly shown page from the record and does not update
    // it; the other two do both.
    if (FKind != TGenDataDlg::DataSet) shown->TransferDataToForm();
    shown->setFocus();
    if (FKind != TGenDataDlg::DataSet) UpdateActiveChildForm();
    shown->EnableControls();
}

void TDlgGenDataBase::accept()
{
    bool ok = false;
    RunGuarded([&] {
        TransferDataFromForms();
        // Any noise page with invalid numbers ends the check with ok still false, so the dialog
        // stays open and the record is not checked.
        for (TPgGenDataNoise* noise : findChildren<TPgGenDataNoise*>())
            if (!noise->NumbersValid()) return;
        const TGenDataCheck check = CheckGenDataOk(GenDataRec(), FKind);
        // The message is shown whenever one is set, so a check can warn and still allow OK when
        // Refusal is None.
        if (!check.Message.empty()) qvrErrorMsg(check.Message);
        ok = check.Refusal == TGenDataRefusal::None;
        // Only these two refusals move the focus; every other refusal just keeps the dialog open.
        if (check.Refusal == TGenDataRefusal::MCFolder || check.Refusal == TGenDataRefusal::MCBaseName)
            if (auto* mc = findChild<TPgGenDataMC*>()) {
                // The field the message names is shown with the keyboard in it.
                if (const int tab = PageControl1->indexOf(mc->Sheet()); tab >= 0) PageControl1->setCurrentIndex(tab);
                (check.Refusal == TGenDataRefusal::MCFolder ? mc->edtDataDir : mc->edtBaseFileName)->setFocus();
            }
    });
    // Without ok the base accept is never called, so the record is not applied and the dialog
    // remains.
    if (ok) TPgCtrlDialogext::accept();
}

bool ShowGenDataDlg()
{
    return ShowGenDialog<TDlgGenData>();
}

bool ShowGenDataMCDlg()
{
    return ShowGenDialog<TDlgGenDataMC>();
}

bool ShowGenDataMFDlg()
{
    return ShowGenDialog<TDlgGenDataMF>();
}

// If the dialog is cancelled the lambda returns false and noInput stays empty. After OK it is
// emplaced and lives until GenerateDataSet returns, so user input is excluded for the whole
// generation.
bool RunGenerateDataSet()
{
    // Generation offers no Cancel: user input waits until it ends.
    std::optional<shell::UserInputExcluded> noInput;
    return GenerateDataSet([&noInput] {
        if (!ShowGenDataDlg()) return false;
        noInput.emplace();
        return true;
    });
}

bool RunGenerateMonteCarloDataSets()
{
    // The callback receives the run's status dialog. RunStatusDlg gets its Qt dialog, or null when
    // the status dialog is not a QtStatusDialog.
    return GenerateMonteCarloDataSets(ShowGenDataMCDlg, [](StatusDialog* Dlg) {
        auto* status = dynamic_cast<QtStatusDialog*>(Dlg);
        RunStatusDlg = status != nullptr ? status->Dialog() : nullptr;
    });
}

bool RunGenerateMultiFitConfigs()
{
    return GenerateMultiFitConfigs(ShowGenDataMFDlg);
}

}  // namespace kx
