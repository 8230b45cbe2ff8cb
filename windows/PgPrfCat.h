#pragma once

// The "&Ftn categories" tab of the preferences: the user gives functions further categories, takes
// categories away, makes new ones and puts back the library's own. The tab works on a copy
// (windows/logic/FtnCategoryModel.h); the function list and the category list change only on OK.

#include "shell/PgCtrlChildForm.h"
#include "windows/logic/FtnCategoryModel.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QToolButton;

namespace kx {

class TPgPrfFtnCategories : public TPgCtrlChildForm {
    Q_OBJECT

public:
    TPgPrfFtnCategories(TFormSheet* Sheet, void* TransferRec);

    void FormCreate() override;
    void TransferDataToForm() override;

    QComboBox* const cbxFtnNames;
    QToolButton* const btnFtnHelp;
    QListWidget* const lbxAllFtnCategories;
    QPushButton* const btnAddCatToFtnCat;
    QListWidget* const lbxFtnCategories;
    QLineEdit* const edtAddCat;
    QPushButton* const btnFtnCatAdd;
    QPushButton* const btnFtnCatDelete;
    QPushButton* const btnResetFtnCat;
    QPushButton* const btnResetAllFtnCats;

    const TFtnCategoryModel& Model() const { return FModel; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // The three column labels become bold when the tab shows (after the dialog's font reached them).
    void showEvent(QShowEvent* Event) override;

private:
    void FormEnableControls();
    void FormTransferDataToForm();
    void FormTransferDataFromForm();
    // The lists show the model's state; then the enabling follows.
    void ShowModel();
    // Runs a change of the model, then shows it.
    template <class F>
    void Change(F Action);

    TFtnCategoryModel FModel;
    bool FShowing = false;
    std::vector<QLabel*> FColumnLabels;
};

}  // namespace kx
