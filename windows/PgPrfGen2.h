#pragma once

// The "General &2" tab of the preferences: the look of the data grids (alternate row colours, grid lines,
// automatic column widths), the data page's editing, graph redrawing, the start-up screen, the status line,
// the page tabs and the automatic update check.

#include "shell/PgCtrlChildForm.h"
#include "windows/PrefPageParts.h"

class QCheckBox;
class QGroupBox;
class QSpinBox;
class QSplitter;

namespace kx {

class TColorBox;
class TColorPanel;

class TPgPrfGnrl2 : public TPgCtrlChildForm {
    Q_OBJECT

public:
    TPgPrfGnrl2(TFormSheet* Sheet, void* TransferRec);

    void FormCreate() override;
    void TransferDataToForm() override;

    QCheckBox* const chkAlternateRowClrs;
    TColorBox* const clrbxAltColor1;
    TColorPanel* const PnlAltColor1;
    TColorBox* const clrbxAltColor2;
    TColorPanel* const PnlAltColor2;
    QCheckBox* const chkShowGridLinesHorizontal;
    QCheckBox* const chkShowGridLinesVertical;
    TColorBox* const clrbxGridLines;
    TColorPanel* const pnlGridLinesClr;
    QSpinBox* const spedtAutoAdjRowCount;
    QCheckBox* const chkDeleteSelectedRowsOnPaste;
    QCheckBox* const chkAllowRowDeleteUnselected;
    QCheckBox* const chkReturnAppendsRow;
    QCheckBox* const chkApplyGraphPropsImmediately;
    QCheckBox* const chkAlwaysRedrawGraphs;
    // "Copy Graphs As:": invisible, never filled or read.
    QGroupBox* const rgrpGraphType;
    QCheckBox* const chkDisplaySplashScreen;
    QCheckBox* const chkStatusLine;
    QCheckBox* const chkMultiLineTabs;
    QCheckBox* const chkTabsAtTop;
    QCheckBox* const chkIncludeImageOnTabs;
    QCheckBox* const chkCheckForUpdates;
    QSpinBox* const spedtAutoUpdateFrequency;
    QSplitter* const Splitter;

    // The handlers, public for tests that drive them as the user's actions would.
    void chkAlternateRowClrsClick();
    void chkCheckForUpdatesClick();
    void ColorBoxChange(TColorBox* Box, TColorPanel* Panel);
    void PanelClick(TColorPanel* Panel, TColorBox* Box);

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void FormEnableControls();
    void FormTransferDataToForm();
    void FormTransferDataFromForm();

    prefparts::TSwitches FSwitches;
};

}  // namespace kx
