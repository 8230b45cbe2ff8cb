#pragma once

// The "Save/Recall Setup" tab of the analysis set-up dialog: saves the set-up record under a name in
// KxAnalyz.cfg, recalls a named set-up into the record, deletes one (rules in windows/logic/NamedSetups.h).
//
// A recall changes the record only; so that a tab not shown since then cannot write its old controls over
// the recalled values at OK, every tab is filled from the record again after a recall (the Function tab
// then holds the recalled function as its accepted choice).

#include "shell/PgCtrlChildForm.h"
#include "windows/logic/NamedSetups.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kx {

class TPgFStpSaveRecall : public TPgCtrlChildForm {
    Q_OBJECT

public:
    TPgFStpSaveRecall(TFormSheet* Sheet, void* TransferRec);

    void FormCreate() override;

    QLabel* const lbl1;
    QComboBox* const cbbFtnSetUp;
    QPushButton* const btnSetUpSave;
    QPushButton* const btnSetUpRecall;
    QPushButton* const btnSetupDelete;

    // The handlers, public for tests that drive them as the user's actions would.
    void btnSetUpSaveClick();
    void btnSetUpRecallClick();
    void btnSetupDeleteClick();

private:
    TTransferDataRec* Rec() const { return TransferRecAs<TTransferDataRec>(); }
    // The list shows the file's names, Select chosen when listed.
    void ShowNames(const std::string& Select);
    void FormEnableControls();

    TNamedSetups FSetups;
};

}  // namespace kx
