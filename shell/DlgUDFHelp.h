#pragma once

// The dialog "User Defined Function Help Documents": the help documents of user-defined functions
// (UDFHelpFiles) in one list; "View Selected" opens the chosen one with the system's default application.

#include <QListWidget>

#include "shell/PgCtrlChildForm.h"
#include "shell/PgCtrlFormext.h"

namespace kx {

// The page: the list lstUDF filling it, single selection, no border.
class TPgUDFList : public TPgCtrlChildForm {
    Q_OBJECT

public:
    TPgUDFList(TFormSheet* AOwner, void* ATransferRec);
    // The list takes the items of UDFHelpFiles.
    void FormCreate() override;

    QListWidget* const lstUDF;
};

class TDlgUDFHelp : public TPgCtrlDialogext {
    Q_OBJECT

public:
    // Its page is made by CreateChildForms, with the first document selected.
    TDlgUDFHelp();
    // The page change of the framework, then the shown page is refreshed.
    void PageControl1Change() override;

    // The one page (made by CreateChildForms).
    TPgUDFList* Page() const { return FPage; }

private:
    TPgUDFList* FPage = nullptr;
};

// Runs the dialog with the first document selected; OK ("View Selected") with a selection opens it. True
// when OK was pressed.
bool ShowUDFHelpDlg();

}  // namespace kx
