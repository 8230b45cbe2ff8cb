#pragma once

// The analysis set-up dialog "Analyze Setup": the model function and everything that sets up one analysis,
// edited on tabs over the program's one set-up record (windows/logic/TransferDataRec.h). The record is
// filled from the program state when the dialog opens and applied to it only on OK.
//
// Tabs are shown or hidden by their own rules and re-evaluated when a tab sends QVRM_ENABLETABS. Qt has no
// signal before the active tab changes: the dialog remembers the tab it shows and, when the tab changes,
// first stores the tab it left, then fills the new one.

#include <QPointer>

#include <memory>
#include <vector>

#include "shell/PgCtrlChildForm.h"
#include "shell/PgCtrlFormext.h"

namespace kx {

// One tab of the dialog: its caption and the page it makes.
struct TSetupTab {
    const char* Caption;
    TPageFactory Factory;
};
// The tabs in their order.
const std::vector<TSetupTab>& AnalyzeSetupTabs();

class TDlgAnayzeFStp : public TPgCtrlDialogext {
    Q_OBJECT

public:
    TDlgAnayzeFStp();

    void PageControl1Change() override;
    // "&Initial Estimates".
    void btnResetClick();

private:
    // The page shown before the current one (stored when the tab changes); tab changes count once all pages
    // are made.
    QPointer<TPgCtrlBaseChildForm> FShownPage;
    bool FPagesMade = false;
    // The Parameters tab, once the dialog has one: "&Initial Estimates" is offered there only.
    QPointer<TPgCtrlBaseChildForm> FParametersPage;
};

// Runs the dialog; True when OK applied the set-up to the program state. A library error while the dialog
// opens is shown and answers False.
bool ShowAnalyzeSetupDlg();

}  // namespace kx
