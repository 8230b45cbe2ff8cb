#pragma once

// The data page's small dialogs: Sort, Fill Column and Move Columns, and the data-titles dialog of Edit >
// Data Titles and File > New. Each show function runs its dialog modally (through the modal-dialog
// responder when one is set) and answers True for OK; the data page or the main window does the work.

#include <QDialog>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

#include "core/Extended.h"
#include "shell/InterfaceUtils.h"
#include "shell/PgCtrlChildForm.h"
#include "shell/PgCtrlFormext.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace kx {

class TKGrid;
class TqvrEditNum;

// Column names with their tags (the data page tags each with its column number).
using TTaggedNames = std::vector<std::pair<QString, int32_t>>;

// The sort dialog. On OK Column is the 1-based list position, FirstPt and LastPt the spin values; on
// Cancel Column := 0. With fewer than two points there is no range to choose: False at once.
bool ShowSortDataDlg(int32_t& Column, int32_t& FirstPt, int32_t& LastPt, const QString& Caption);
// The fill dialog. StartValue and StepSize are shown on entry; on OK Column is the 0-based list position,
// FirstPt and LastPt the spin values and the two numbers the texts read.
bool ShowColFillDlg(const QString& Caption, int32_t& Column, int32_t& FirstPt, int32_t& LastPt,
                    Extended& StartValue, Extended& StepSize);
// The move dialog: on OK List takes the user's order, tags included.
bool ShowColMoveDlg(const QString& Caption, TTaggedNames& List);
// The data-titles dialog over the global titles record; on OK the data set takes titles, names and NC.
bool ShowDataTitlesDlg(const QString& Caption, bool IsNewData);

inline constexpr const char* rscdlgcaptiondatatitleandcolumnheadings = "Data Tiles and Column Headings";
inline constexpr const char* rscdlgcaptionnewdata = "New Data";

class TDlgSortData : public QDialog {
    Q_OBJECT

public:
    explicit TDlgSortData(const QString& Caption);
    QListWidget* const lbxColNames;
    QLabel* const lblTotPtsVal;
    QSpinBox* const sedtFirstPt;
    QSpinBox* const sedtLastPt;
    QPushButton* const btnOK;
    QPushButton* const btnCancel;
};

class TDialogDataColFill : public QDialog {
    Q_OBJECT

public:
    TDialogDataColFill(const QString& Caption, Extended StartValue, Extended StepSize);
    ~TDialogDataColFill() override;
    QListWidget* const ColNamesLB;
    QSpinBox* const spedtFirstPt;
    QSpinBox* const spedtLastPt;
    TqvrEditNum* const edtStartVal;
    TqvrEditNum* const edtStepSize;
    QPushButton* const btnOK;
    QPushButton* const btnCancel;
    // Both texts checked with their messages, wherever the focus is; the first failure keeps it open.
    void accept() override;
    // The two numbers; False when a text is no number in range.
    bool Values(Extended& StartValue, Extended& StepSize) const;

private:
    void EditExit(TqvrEditNum* Edit, QWidget* Now, bool ShowMsg);
    // The application's focus notice; gone before the controls, whose destruction moves the focus.
    QMetaObject::Connection FFocusWatch;
};

class TDialogDataColMove : public QDialog {
    Q_OBJECT

public:
    TDialogDataColMove(const QString& Caption, const TTaggedNames& List);
    QListWidget* const lbxColNames;
    QPushButton* const btnUp;
    QPushButton* const btnDown;
    QPushButton* const btnOK;
    QPushButton* const btnCancel;
    void btnUpClick();
    void btnDownClick();
    // The list in its present order, with the names whole as they came (the entries show them cut).
    TTaggedNames Items() const;

private:
    void Move(bool Up);
    void UpdateButtons();
};

// The titles page: title, subtitle, the column count (new data only) and the names grid.
class TPgTitles : public TPgCtrlChildForm {
    Q_OBJECT

public:
    TPgTitles(TFormSheet* Sheet, void* TransferRec);
    QLineEdit* const edtTitle;
    QLineEdit* const edtSubTitle;
    QLabel* const lblNumOfCols;
    QSpinBox* const spedtNumOfCols;
    TKGrid* const ColNamesGrid;
    void FormTransferDataToForm();
    void FormTransferDataFromForm();
    void FormUpdateFormDisplay();
    void spedtNumOfColsChange();
    void spedtNumOfColsExit();

private:
    // The name in the cell editor: given back whole while the editor is left unchanged.
    TShownText FEditedName;
};

class TDlgDtaTitles : public TPgCtrlDialogext {
    Q_OBJECT

public:
    TDlgDtaTitles(const QString& Caption, bool IsNewData);
    TPgTitles* Page() const;
    void btnResetClick();

private:
    // The keyboard starts in "Title:"; Tab walks the page's controls in their order, then the buttons.
    void SetKeyboardOrder();
};

}  // namespace kx
