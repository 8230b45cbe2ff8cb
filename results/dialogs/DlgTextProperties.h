#pragma once

// The text-properties dialog "Properties" of a result grid: one tab (its tab row hidden) listing every
// column of the grid with its heading and number format. A format is edited in a combo box offering the
// program's number formats or any typed text; every change goes into the grid's columns at once, and
// Cancel undoes nothing. OK is disabled while a format is being edited.

#include "shell/PgCtrlChildForm.h"
#include "shell/PgCtrlFormext.h"

class QPushButton;

namespace kx {

class TKGrid;

class TPgTextProperties : public TPgCtrlChildForm {
    Q_OBJECT

public:
    // TransferRec: the edited grid.
    TPgTextProperties(TFormSheet* Sheet, void* TransferRec);

    void FormCreate() override;
    void FormDestroy() override;

    TKGrid* EditedGrid() const { return FEdited; }

    TKGrid* const Grid1;
    QPushButton* const btnResetNumFmts;
    QPushButton* const btnSetNumFmts;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void FormUpdateFormDisplay();
    void FormEnableControls();
    // The row of the first selected format cell from the top; 0 when none is selected.
    int32_t FirstSelectedFormatRow() const;
    void btnResetNumFmtsClick();
    void btnSetNumFmtsClick();
    void RepaintBoth();

    TKGrid* FEdited = nullptr;
};

class TDlgTextProperties : public TPgCtrlDialogext {
    Q_OBJECT

public:
    static constexpr int DialogHelpContext = 30815;

    explicit TDlgTextProperties(TKGrid& Grid);

    void PageControl1Change() override;

private:
    TKGrid& FGrid;
};

// Runs the dialog on Grid; True when it was closed with OK. The dialog is deleted in every case.
bool ShowTextPropertiesDlg(TKGrid& Grid);

}  // namespace kx
