#pragma once

// The "&General" tab of the preferences: the sizes of the data arrays, the iteration limits, the default
// number format, when the status dialog shows, the recent-files menu and a few switches. It fills its
// controls from the program's variables and writes them back on OK; a change of either array size then
// rebuilds the data arrays (windows/logic/DataArrayRebuild.h).

#include "shell/PgCtrlChildForm.h"
#include "windows/PrefPageParts.h"
#include "windows/logic/DataArrayRebuild.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class QSplitter;

namespace kx {

class TPgPrfGnrl : public TPgCtrlChildForm {
    Q_OBJECT

public:
    TPgPrfGnrl(TFormSheet* Sheet, void* TransferRec);

    void FormCreate() override;
    // Fills the controls, then the enabling follows them.
    void TransferDataToForm() override;

    QSpinBox* const spedtMaxDataPts;
    QSpinBox* const spedtMaxDataCols;
    QSpinBox* const spedtMaxIters;
    QSpinBox* const spedtCircFtnMaxIters;
    QComboBox* const ddcbDfltNumFmt;
    QCheckBox* const chkCheckDataSorted;
    QCheckBox* const chkDisplayAllDataInFitGraphs;
    QCheckBox* const chkDisplayRelSDInFitWndw;
    QCheckBox* const chkOpenMRUFileOnStart;
    QCheckBox* const chkAllowMultipleInstances;
    QCheckBox* const chkNewSigmaY;
    QCheckBox* const chkCopyDataAsDisplayed;
    QCheckBox* const chkSorting;
    QCheckBox* const chkStatusFitting;
    QCheckBox* const chkStatusGeneratingReport;
    QCheckBox* const chkStatusGeneratingMCData;
    QCheckBox* const chkStatusFittingMCData;
    QCheckBox* const chkStatusGeneratingMFData;
    QCheckBox* const chkStatusFittingMFData;
    QSpinBox* const spedtMRUMaxItems;
    QCheckBox* const chkMRUDisplay;
    QCheckBox* const chkMRUAsSubMenu;
    QCheckBox* const chkMRUSeparatorAbove;
    QCheckBox* const chkMRUSeparatorBelow;
    QSplitter* const Splitter;

    // What the save question before the dialog answered (False: Cancel); set by the dialog.
    bool FirstSaveAccepted = true;
    // The rebuild's outside routines; tests replace them.
    TDataArrayRebuildHooks RebuildHooks = DefaultDataArrayRebuildHooks();

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void FormTransferDataToForm();
    void FormTransferDataFromForm();
    void CenterSplitter();

    // The check boxes and the variables they edit.
    prefparts::TSwitches FSwitches;
};

}  // namespace kx
