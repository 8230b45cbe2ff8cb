#pragma once

// The report contents page: which of the 16 report elements a report contains and in which order, the
// word processor, appending to the open document and the heading level. It serves as the "&Report" tab of
// the preferences and as the only page of the "Generate Report" dialog. It works on a copy
// (windows/logic/ReportModel.h) and writes the report settings only on OK of its dialog.

#include "shell/PgCtrlChildForm.h"
#include "windows/logic/ReportModel.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSplitter;

namespace kx {

// The word processors the start-up probes found.
TWordProcessors InstalledWordProcessors();

class TPgPrfReport : public TPgCtrlChildForm {
    Q_OBJECT

public:
    TPgPrfReport(TFormSheet* Sheet, void* TransferRec);

    void FormCreate() override;
    void TransferDataToForm() override;

    QLabel* const lblRptContents;
    QListWidget* const lbxRptContents;
    QSplitter* const Splitter;
    QLabel* const lblRptType;
    QGroupBox* const gbxRptType;
    QRadioButton* const MSWordRB;
    QRadioButton* const LOWriterRB;
    QPushButton* const btnMoveUp;
    QPushButton* const btnMoveDown;
    QCheckBox* const chkRptAppendToExistingDoc;
    QLabel* const lblHeadingStyle;
    QSpinBox* const spedtHeadingStyle;
    QPushButton* const btnSelectAll;
    QPushButton* const btnUnselectAll;
    QPushButton* const btnRestoreDefaults;

    const TReportModel& Model() const { return FModel; }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void FormEnableControls();
    void FormTransferDataToForm();
    void FormTransferDataFromForm();
    // The controls show the model's state; then the enabling follows.
    void ShowModel();
    template <class F>
    void Change(F Action);

    TReportModel FModel;
    bool FShowing = false;
};

}  // namespace kx
