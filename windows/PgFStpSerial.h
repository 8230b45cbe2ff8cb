#pragma once

// The "&Monte Carlo" and "Multi-Fi&t" tabs of the analysis set-up dialog: the data sets, configuration
// files and results files of the two serial analysis types (rules in windows/logic/SerialTabRules.h).
//
// The results-file dialogs of both tabs do not ask before replacing a file: the runs decide what happens
// to an existing results file. The configuration file is read when the tab is filled and when the user
// has finished editing its name (Enter or the focus leaving), never on every key, so a partly typed name
// never reads another file.

#include "shell/PgCtrlChildForm.h"
#include "windows/logic/TransferDataRec.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kx {

inline constexpr const char* rscfilterdatasets = "Kurvex (*.dta)|*.dta";
inline constexpr const char* rscfilterconfigs = "MultiFit config. file (*.fmc)|*.fmc";
inline constexpr const char* rscfilterresults = "Tab delimited (*.tdf)|*.tdf";
inline constexpr const char* rscfilterallfiles = "All files(*.*)|*.*";
inline constexpr const char* rscopenfirstmcfile = "Open first MonteCarlo file to analyze:";
inline constexpr const char* rscopenlastmcfile = "Open last MonteCarlo file to analyze:";
inline constexpr const char* rscsaveresultsto = "Save Results To:";
inline constexpr const char* rscreadconfigsfrom = "Read Configurations From:";

class TPgFStpMonteC : public TPgCtrlChildForm {
    Q_OBJECT

public:
    TPgFStpMonteC(TFormSheet* Sheet, void* TransferRec);

    QLabel* const lbl1;
    QLabel* const lblData;
    QLabel* const lblResults;
    QLineEdit* const edtMC_Dir;
    QPushButton* const btnFirstFileBrowse;
    QLineEdit* const edtMC_FirstFile;
    QPushButton* const btnLastFileBrowse;
    QLineEdit* const edtMC_LastFile;
    QCheckBox* const chkUseAllDataInFit;
    QPushButton* const btnMC_ResultsFileBrowse;
    QLineEdit* const MC_ResultsFileNameEdit;
    QLineEdit* const edtMC_ResultsTitle;
    QLineEdit* const edtMC_ResultsSubTitle;

    // The handlers, public for tests that drive them as the user's actions would.
    void btnFileBrowseClick(bool First);
    void btnMC_ResultsFileBrowseClick();

private:
    TTransferDataRec* Rec() const { return TransferRecAs<TTransferDataRec>(); }
    void FormTransferDataToForm();
    void FormTransferDataFromForm();
};

class TPgFStpMultiFit : public TPgCtrlChildForm {
    Q_OBJECT

public:
    TPgFStpMultiFit(TFormSheet* Sheet, void* TransferRec);

    QLabel* const lbl1;
    QPushButton* const btnMF_ConfigsFileBrowse;
    QLineEdit* const edtMF_ConfigsFileName;
    QSpinBox* const spedtMF_EvalConfigFirst;
    QSpinBox* const spedtMF_EvalConfigLast;
    QPushButton* const btnReset;
    QPushButton* const btnMF_ResultsFileBrowse;
    QLineEdit* const edtMF_ResultsFileName;
    QLineEdit* const edtMF_ResultsTitle;
    QLineEdit* const edtMF_ResultsSubTitle;

    // The handlers, public for tests that drive them as the user's actions would.
    void edtMF_ConfigsFileNameEditingDone();
    void btnResetClick();
    void btnMF_ConfigsFileBrowseClick();
    void btnMF_ResultsFileBrowseClick();

private:
    TTransferDataRec* Rec() const { return TransferRecAs<TTransferDataRec>(); }
    void CheckConfigsFile();
    void FormTransferDataToForm();
    void FormTransferDataFromForm();
};

}  // namespace kx
