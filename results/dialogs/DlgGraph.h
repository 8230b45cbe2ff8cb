#pragma once

// The graph-properties dialog "Properties": a "&General" tab for the plot, "&Left Axis" and "&Bottom Axis"
// tabs and one tab per data series.
//
// In immediate mode (ApplyGraphPropsImmediately) the tabs write every change into the plot at once and OK
// and Cancel only close. In deferred mode OK first checks the axis tabs' number texts (the dialog stays
// open on a failure), then writes every tab into the plot in tab order, all or nothing: should a transfer
// fail, the plot is put back as it was before OK and the message is shown.

#include <functional>

#include "shell/PgCtrlFormext.h"

namespace kx {

class Tsp_XYPlot;

class TDlgGraph : public TPgCtrlDialogext {
    Q_OBJECT

public:
    static constexpr int DialogHelpContext = 30810;
    static constexpr int DesignClientWidth = 625;
    static constexpr int DesignClientHeight = 512;

    explicit TDlgGraph(Tsp_XYPlot& Plot);

    Tsp_XYPlot& Plot() const { return FPlot; }

    // Immediate mode: the axis tabs take the limits waiting in their edits; the new tab shows the plot.
    void PageControl1Change() override;
    // Deferred mode: the axis tabs' checks first; the run goes on when one fails. Immediate mode: the axis
    // tabs take the limits waiting in their edits; the run goes on when one refuses them.
    void accept() override;
    // Immediate mode: as accept, for Cancel, Esc and the close box (Cancel undoes nothing in this mode).
    void reject() override;

    // Test hook: runs before each tab's deferred transfer.
    static inline std::function<void(TPgCtrlBaseChildForm& Tab)> BeforeTabTransfer;

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void FormCreateChildForms();
    // Every axis tab's TakeWaitingLimits; False, with that tab made current, when one refuses.
    bool TakeWaitingLimits(bool Refuse);
    // The deferred transfers of every tab in tab order, all or nothing.
    void TransferAllTabs();

    Tsp_XYPlot& FPlot;
};

// Runs the dialog on Plot; True when it was closed with OK. The dialog is deleted in every case.
bool ShowGraphPropertiesDlg(Tsp_XYPlot& Plot);

}  // namespace kx
