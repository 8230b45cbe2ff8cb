/*
 * The general preferences tab sets array sizes, iteration limits, the default number format, the
 * status dialog switches and the recent-files menu. FSwitches binds each plain check box to a
 * global flag, so ShowSwitches and StoreSwitches move all of them in one step. FormCreate fixes
 * the combo items and the lower limits that come from the loaded data. Transfer to the form reads
 * the globals and the recent-files list. Transfer from the form writes them back, then resizes the
 * data arrays through RebuildDataArrays and refreshes the main caption when the data set changed.
 * The splitter is re-centred on every resize and show.
 */
#include "windows/PgPrfGen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "shell/InterfaceUtils.h"
#include "core/Preferences.h"
#include "fitting/ExportWrappers.h"
#include "shell/AppGlobals.h"
#include "shell/KxMainForm.h"
#include "shell/KxMainFormState.h"
#include "shell/MRUFileList.h"
#include "shell/SingleInstance.h"
#include "windows/PrefPageParts.h"

namespace kx {

namespace {

using prefparts::Check;

QSpinBox* Spin(const char* Name, QWidget* Parent, int Help)
{
    return prefparts::Named(new QSpinBox(Parent), Name, Help);
}

// This returns null when there is no main form; every caller checks for null.
TdfsMRUFileList* RecentFiles()
{
    TKxMainForm* form = TKxMainForm::Instance();
    return form != nullptr ? form->dfsMRUFileList1 : nullptr;
}

}  // namespace

TPgPrfGnrl::TPgPrfGnrl(TFormSheet* Sheet, void* TransferRec)
    : TPgCtrlChildForm(Sheet, TransferRec),
      spedtMaxDataPts(Spin("spedtMaxDataPts", this, 30485)),
      spedtMaxDataCols(Spin("spedtMaxDataCols", this, 30490)),
      spedtMaxIters(Spin("spedtMaxIters", this, 30495)),
      spedtCircFtnMaxIters(Spin("spedtCircFtnMaxIters", this, 30550)),
      ddcbDfltNumFmt(new QComboBox(this)),
      chkCheckDataSorted(Check("Check Data Sorted Before Estimates", "chkCheckDataSorted", this, 32190)),
      chkDisplayAllDataInFitGraphs(
          Check("Display All Data in Fit Graphs", "chkDisplayAllDataInFitGraphs", this, 31425)),
      chkDisplayRelSDInFitWndw(Check("Display Rel. Std. Dev. in Fit Window", "chkDisplayRelSDInFitWndw", this, 32055)),
      chkOpenMRUFileOnStart(Check("Open Last Used Data File On Startup", "chkOpenMRUFileOnStart", this, 32040)),
      chkAllowMultipleInstances(Check("Allow Multiple Instances", "chkAllowMultipleInstances", this, 30515)),
      chkNewSigmaY(Check("Set new SigmaY's to 1.0", "chkNewSigmaY", this, 30510)),
      chkCopyDataAsDisplayed(Check("Copy Data As Displayed", "chkCopyDataAsDisplayed", this, 32230)),
      chkSorting(Check("Sorting data", "chkSorting", this, 30585)),
      chkStatusFitting(Check("Fitting data to a function", "chkStatusFitting", this, 30590)),
      chkStatusGeneratingReport(Check("Generating a report", "chkStatusGeneratingReport", this, 32045)),
      chkStatusGeneratingMCData(Check("Generating Monte Carlo data sets", "chkStatusGeneratingMCData", this, 30595)),
      chkStatusFittingMCData(Check("Monte Carlo (batch mode) analyzing", "chkStatusFittingMCData", this, 30600)),
      chkStatusGeneratingMFData(
          Check("Generating Multi-Fit configurations", "chkStatusGeneratingMFData", this, 31755)),
      chkStatusFittingMFData(Check("Multi-Fit analyzing", "chkStatusFittingMFData", this, 31760)),
      spedtMRUMaxItems(Spin("spedtMRUMaxItems", this, 30580)),
      chkMRUDisplay(Check("Display:", "chkMRUDisplay", this, 30560)),
      chkMRUAsSubMenu(Check("As submenu", "chkMRUAsSubMenu", this, 30565)),
      chkMRUSeparatorAbove(Check("Separator Above: ", "chkMRUSeparatorAbove", this, 30570)),
      chkMRUSeparatorBelow(Check("Below", "chkMRUSeparatorBelow", this, 30575)),
      Splitter(new QSplitter(Qt::Horizontal, this))
{
    HelpContext = 30260;
    ddcbDfltNumFmt->setObjectName(QStringLiteral("ddcbDfltNumFmt"));
    ddcbDfltNumFmt->setProperty("HelpContext", 30500);
    // The combo accepts a typed format without adding it to the items; the typed text reaches the
    // record through currentText.
    ddcbDfltNumFmt->setEditable(true);
    ddcbDfltNumFmt->setInsertPolicy(QComboBox::NoInsert);
    spedtMaxIters->setSingleStep(10);
    spedtCircFtnMaxIters->setSingleStep(10);
    // These are the first ranges: iterations 1–1000, circular iterations 10–1000, at least 3
    // columns and 9 points, and 1–25 recent items. FormCreate and the transfer tighten or reset
    // some of them.
    spedtMaxIters->setRange(1, 1000);
    spedtCircFtnMaxIters->setRange(10, 1000);
    spedtMaxDataCols->setRange(3, MaxDataColsLimit);
    spedtMaxDataPts->setRange(9, MaxPtsLimit);
    spedtMRUMaxItems->setRange(1, 25);

    // chkMRUAsSubMenu is left out because its value belongs to the recent-files list object, not
    // to a global flag.
    FSwitches = {
        {chkCheckDataSorted, &CheckSortedBeforeInitialEstimates},
        {chkDisplayAllDataInFitGraphs, &DisplayAllDataInFitGraphs},
        {chkDisplayRelSDInFitWndw, &IncludeRSDInFitWindow},
        {chkOpenMRUFileOnStart, &MruFileOpenOnStart},
        {chkAllowMultipleInstances, &AllowMultipleInstances},
        {chkNewSigmaY, &NewSigmaYIsOne},
        {chkCopyDataAsDisplayed, &CopyDataAsDisplayed},
        {chkSorting, &StatusDlgDisplaySorting},
        {chkStatusFitting, &StatusDlgDisplayFitting},
        {chkStatusGeneratingReport, &StatusDlgDisplayReporting},
        {chkStatusGeneratingMCData, &StatusDlgDisplayMCGenerating},
        {chkStatusFittingMCData, &StatusDlgDisplayMCFitting},
        {chkStatusGeneratingMFData, &StatusDlgDisplayMFGenerating},
        {chkStatusFittingMFData, &StatusDlgDisplayMFFitting},
        {chkMRUDisplay, &MruDisplay},
        {chkMRUSeparatorAbove, &MruSeparator},
        {chkMRUSeparatorBelow, &MruSeparatorBelow},
    };

    // Left panel: sizes, limits, format and switches.
    auto* left = new QWidget(Splitter);
    auto* l = new QGridLayout(left);
    const std::pair<const char*, QWidget*> rows[] = {
        {"Max. data points: ", spedtMaxDataPts}, {"Max. data columns: ", spedtMaxDataCols},
        {"Max. iterations: ", spedtMaxIters},    {"Max. circ. ftn. iters:", spedtCircFtnMaxIters},
        {"Default Number Fmt: ", ddcbDfltNumFmt},
    };
    int row = 0;
    // Each caption goes in column 0 with its control in column 1.
    for (const auto& [caption, control] : rows) {
        l->addWidget(new QLabel(QString::fromUtf8(caption), left), row, 0);
        l->addWidget(control, row++, 1);
    }
    // The switches span both columns below the numeric rows. The stretch after the last row keeps
    // them at the top.
    for (QCheckBox* box : {chkCheckDataSorted, chkDisplayAllDataInFitGraphs, chkDisplayRelSDInFitWndw,
                           chkOpenMRUFileOnStart, chkAllowMultipleInstances, chkNewSigmaY, chkCopyDataAsDisplayed})
        l->addWidget(box, row++, 0, 1, 2);
    l->setRowStretch(row, 1);

    // Right panel: the status dialog and the recent-files menu.
    auto* right = new QWidget(Splitter);
    auto* r = new QGridLayout(right);
    row = 0;
    r->addWidget(new QLabel(QStringLiteral("Display Status / Cancel Dlg When:"), right), row++, 0, 1, 2);
    for (QCheckBox* box : {chkSorting, chkStatusFitting, chkStatusGeneratingReport, chkStatusGeneratingMCData,
                           chkStatusFittingMCData, chkStatusGeneratingMFData, chkStatusFittingMFData})
        r->addWidget(box, row++, 0, 1, 2);
    r->addWidget(new QLabel(QStringLiteral("Recent Files Menu:"), right), row++, 0, 1, 2);
    r->addWidget(new QLabel(QStringLiteral("Max. items:"), right), row, 0);
    r->addWidget(spedtMRUMaxItems, row++, 1);
    r->addWidget(chkMRUDisplay, row, 0);
    r->addWidget(chkMRUAsSubMenu, row++, 1);
    r->addWidget(chkMRUSeparatorAbove, row, 0);
    r->addWidget(chkMRUSeparatorBelow, row++, 1);
    r->setRowStretch(row, 1);

    // PlacePanels puts the left and right panels into the splitter on this page.
    prefparts::PlacePanels(this, Splitter, left, right);

    OnTransferDataToForm = [this] { FormTransferDataToForm(); };
    OnTransferDataFromForm = [this] { FormTransferDataFromForm(); };
}

void TPgPrfGnrl::FormCreate()
{
    TPgCtrlChildForm::FormCreate();
    ddcbDfltNumFmt->addItems(NumberFormats);
    // indexOf gives -1 for a stored format that is not in the list, which leaves no item selected.
    // The transfer still shows that format through setEditText.
    ddcbDfltNumFmt->setCurrentIndex(NumberFormats.indexOf(QString::fromStdString(DfltNbrFmt)));
    // The loaded data cannot be cut by a smaller array.
    spedtMaxDataPts->setMinimum(MaxDataPtsMinimum(GlobalVars.NPts, MaxPtsLimit));
    spedtMaxDataCols->setMinimum(MaxDataColsMinimum(GlobalVars.NC));
    // This replaces the temporary maximum of 25 set in the constructor.
    spedtMRUMaxItems->setMaximum(MruMaxItemsLimit);
}

void TPgPrfGnrl::TransferDataToForm()
{
    TPgCtrlChildForm::TransferDataToForm();
    EnableControls();
}

void TPgPrfGnrl::FormTransferDataToForm()
{
    const kxl_global_vars& g = GlobalVars;
    // The maximum is restored before setValue, so the stored value is not clipped by an older
    // range. The minimum is then kept at least one below the maximum. For example, with a minimum
    // and maximum of 500 each, the minimum becomes 499.
    spedtMaxDataPts->setMaximum(MaxPtsLimit);
    spedtMaxDataPts->setValue(g.MaxPts);
    spedtMaxDataPts->setMinimum(std::min(spedtMaxDataPts->minimum(), spedtMaxDataPts->maximum() - 1));
    spedtMaxDataCols->setMaximum(MaxDataColsLimit);
    spedtMaxDataCols->setValue(g.MaxNC);
    spedtMaxIters->setMaximum(1000);
    spedtMaxIters->setValue(g.MaxIters);
    spedtCircFtnMaxIters->setRange(10, 1000);
    spedtCircFtnMaxIters->setValue(g.MaxCircIters);
    ddcbDfltNumFmt->setEditText(QString::fromStdString(DfltNbrFmt));
    prefparts::ShowSwitches(FSwitches);
    const TdfsMRUFileList* recent = RecentFiles();
    // When there is no recent-files list, the box shows checked.
    chkMRUAsSubMenu->setChecked(recent == nullptr || recent->UseSubmenu());
    spedtMRUMaxItems->setValue(MruMax);
}

void TPgPrfGnrl::FormTransferDataFromForm()
{
    // The hourglass lasts for the whole store, including the array rebuild.
    HourglassCursor hourglass;
    kxl_global_vars& g = GlobalVars;
    g.MaxIters = spedtMaxIters->value();
    g.MaxCircIters = spedtCircFtnMaxIters->value();
    const std::string format = ddcbDfltNumFmt->currentText().toStdString();
    // DfltNbrFmt is assigned only when the text differs from it.
    if (format != DfltNbrFmt) DfltNbrFmt = format;
    prefparts::StoreSwitches(FSwitches);
    TdfsMRUFileList* recent = RecentFiles();
    if (recent != nullptr) recent->SetUseSubmenu(chkMRUAsSubMenu->isChecked());
    MruMax = spedtMRUMaxItems->value();
    // The first recent file, or an empty name when there is no list, is handed to the rebuild.
    const std::string first = recent != nullptr ? recent->First().toStdString() : std::string();
    const TDataArrayRebuildResult rebuilt =
        RebuildDataArrays(spedtMaxDataPts->value(), spedtMaxDataCols->value(), FirstSaveAccepted, first, RebuildHooks);
    // The caption names the data file and counts the points: both changed with the data set.
    const bool emptied = rebuilt.Outcome != TDataArrayRebuildOutcome::Unchanged &&
                         rebuilt.Outcome != TDataArrayRebuildOutcome::Declined;
    // The caption is refreshed only when the rebuild outcome is neither Unchanged nor Declined.
    if (TKxMainForm* form = TKxMainForm::Instance(); form != nullptr && emptied) form->UpdateFormCaption();
}

void TPgPrfGnrl::CenterSplitter()
{
    // The left size is half of the page width plus the handle width, and the right side gets the
    // rest of the splitter, never below 0. For example, with a width of 600 and a handle of 6, the
    // left is 303; on a 600-wide splitter the right is 291.
    const int left = (Splitter->handleWidth() + width()) / 2;
    Splitter->setSizes({left, std::max(0, Splitter->width() - left - Splitter->handleWidth())});
}

void TPgPrfGnrl::resizeEvent(QResizeEvent* Event)
{
    TPgCtrlChildForm::resizeEvent(Event);
    // The split is re-centred after each resize of the page.
    CenterSplitter();
}

void TPgPrfGnrl::showEvent(QShowEvent* Event)
{
    TPgCtrlChildForm::showEvent(Event);
    // The split is also centred on show, because the page may not have been resized since it was
    // built.
    CenterSplitter();
}

}  // namespace kx
