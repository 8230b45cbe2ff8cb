#pragma once

// The Modify Data dialog "Modify data": computes one data column from other columns with one of three
// equation rows and writes it into a result column. Each Calculate runs one column operation over all
// points (windows/logic/DataModify.h); the dialog stays open until Done.

#include <QDialog>

#include <array>
#include <string>

#include "core/Extended.h"
#include "shell/InterfaceUtils.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kx {

class TqvrEditNum;

class TDlgDataModify : public QDialog {
    Q_OBJECT

public:
    // Filled from the data set: every column combo box at the first column, every operation combo box at
    // its row's first operation, row 1 chosen.
    TDlgDataModify();
    ~TDlgDataModify() override;

    QRadioButton* const rbEq1;
    QRadioButton* const rbEq2;
    QRadioButton* const rbEq3;
    QComboBox* const cbxRsltColEq1;
    QComboBox* const cbxEq1Opr;
    QComboBox* const cbxEq1ColB;
    QComboBox* const cbxRsltColEq2;
    QComboBox* const cbxEq2ColA;
    QComboBox* const cbxEq2Opr;
    QComboBox* const cbxEq2ColB;
    QComboBox* const cbxRsltColEq3;
    QComboBox* const cbxEq3ColA;
    QComboBox* const cbxEq3Opr;
    TqvrEditNum* const edtEq3Const;
    QLineEdit* const edtNewRsltColName;
    QLabel* const lblColumnA;
    std::array<QLabel*, 3> lblEqual;
    QPushButton* const btnCalc;
    QPushButton* const btnCancel;

    // The seven result-column and column combo boxes, in row order.
    std::array<QComboBox*, 7> ColumnBoxes() const;

    void EqRBtnClick(QRadioButton* Button);
    void EqRsltColCBChangeOrExit(QComboBox* Box);
    // Copies the controls into the transfer record (the constant given, already converted).
    void StoreModifyChoices(Extended Constant);
    void btnCalcClick();
    // Done and Escape end the run with 2.
    void reject() override;

    // The result column's name that Calculate gives: the whole name of the column proposed in the new-name
    // edit while the edit shows it as proposed (the edit shows a long name cut), else what was typed.
    std::string NewName() const;

private:
    void EnableRows();
    void FillColumnBoxes();
    // The new-name edit takes the name of the column chosen in ResultBox.
    void ProposeName(const QComboBox* ResultBox);

    TShownText FProposedName;

    // The application's focus notice, which runs the result-column handler when a result box loses the focus.
    QMetaObject::Connection FFocusWatch;
};

// Runs the dialog modally (through the modal-dialog responder when one is set).
void ShowDataModifyDlg();

}  // namespace kx
