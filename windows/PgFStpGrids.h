#pragma once

// The "&Constants" and "&Parameters" tabs of the analysis set-up dialog: the chosen function's constants
// and parameters in virtual grids that read and write the set-up record in place (windows/logic/
// RecordGrids.h holds their rules).
//
// An editor stores only a text the user changed, so an 80-bit value that an editor merely showed keeps its
// bits. The parameters grid also stores a changed text when its editor closes without a commit (Escape,
// the tab going away); the constants grid stores only when an edit ends.

#include <QString>

#include "shell/PgCtrlChildForm.h"
#include "windows/logic/RecordGrids.h"

class QLabel;

namespace kx {

class TKGrid;

// The value editor of the set-up windows' grids: a numeric edit within -1E4900..1E4900.
QWidget* NewValueEditor(TKGrid* Grid);
// Hands a line editor the cell's unformatted text and keeps that text in Shown, so that the end of the edit
// can tell whether the user changed it.
void StartCellEdit(const TKGrid& Grid, QWidget* Editor, int32_t Col, int32_t Row, QString& Shown);

class TPgFStpRecordGrid : public TPgCtrlChildForm {
    Q_OBJECT

public:
    TPgFStpRecordGrid(TFormSheet* Sheet, void* TransferRec, TRecordGrid Kind);

    void FormCreate() override;
    void FormDestroy() override;

    QLabel* const lbl1;
    TKGrid* const Grid;

    // The handlers, public for tests that drive them as the user's actions would.
    void GridEditorDataToGrid(QWidget* Editor, int32_t Col, int32_t Row);
    void GridEditorDestroy(QWidget* Editor, int32_t Col, int32_t Row);

protected:
    TTransferDataRec* Rec() const { return TransferRecAs<TTransferDataRec>(); }
    void FormEnableControls();

private:
    void Store(QWidget* Editor, int32_t Col, int32_t Row);
    void FitColumns();

    const TRecordGrid FKind;
    // The text the open editor started with.
    QString FEditShown;
};

class TPgFStpCnst : public TPgFStpRecordGrid {
    Q_OBJECT

public:
    TPgFStpCnst(TFormSheet* Sheet, void* TransferRec);
    TKGrid* ConstantsGrid() const { return Grid; }
};

class TPgFStpParams : public TPgFStpRecordGrid {
    Q_OBJECT

public:
    TPgFStpParams(TFormSheet* Sheet, void* TransferRec);
    TKGrid* ParametersGrid() const { return Grid; }
};

}  // namespace kx
