#pragma once

// The three generate dialogs over the generate-data record (windows/logic/GenData.h): "Generate a new data
// set" (Function, Constants, Parameters, Variables, Noise), "Generate Monte Carlo Data Sets" (Function,
// Constants, Parameters, Noise, Monte Carlo) and "Generate Multi-Fit Configurations" (Multi-fit, Constants,
// Parameters). The record is filled from the program state when a dialog opens and applied to it only on OK;
// OK is refused (the dialog stays open) while the record cannot be applied.
//
// Qt has no signal before the active tab changes: a dialog remembers the tab it shows and, when the tab
// changes, first stores the tab it left, so that a function chosen on one tab is in the record before
// another shows it.

#include <QPointer>

#include "shell/PgCtrlChildForm.h"
#include "shell/PgCtrlFormext.h"
#include "windows/logic/GenData.h"

namespace kx {

class TDlgGenDataBase : public TPgCtrlDialogext {
    Q_OBJECT

public:
    explicit TDlgGenDataBase(TGenDataDlg Kind);

    TGenDataDlg Kind() const { return FKind; }
    void PageControl1Change() override;
    // OK: the pages stored, then the record checked; a refusal shows its message and keeps the dialog open.
    void accept() override;

private:
    const TGenDataDlg FKind;
    QPointer<TPgCtrlBaseChildForm> FShownPage;
    bool FPagesMade = false;
};

class TDlgGenData : public TDlgGenDataBase {
    Q_OBJECT

public:
    TDlgGenData() : TDlgGenDataBase(TGenDataDlg::DataSet) {}
};

class TDlgGenDataMC : public TDlgGenDataBase {
    Q_OBJECT

public:
    TDlgGenDataMC() : TDlgGenDataBase(TGenDataDlg::MonteCarlo) {}
};

class TDlgGenDataMF : public TDlgGenDataBase {
    Q_OBJECT

public:
    TDlgGenDataMF() : TDlgGenDataBase(TGenDataDlg::MultiFit) {}
};

// Run a dialog modally; True when OK applied the record to the program state. Callable without the main
// window's command; an error while a dialog opens is shown and answers False.
bool ShowGenDataDlg();
bool ShowGenDataMCDlg();
bool ShowGenDataMFDlg();

// The generate commands of the main window's Edit menu: the dialog, then the generation (the data set's
// without user input, so that no other edit starts inside it; the Monte Carlo run's status dialog is the
// main window's run status dialog while it runs). True when the generation went through.
bool RunGenerateDataSet();
bool RunGenerateMonteCarloDataSets();
bool RunGenerateMultiFitConfigs();

}  // namespace kx
