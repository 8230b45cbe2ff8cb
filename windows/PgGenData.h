#pragma once

// The tabs of the three generate dialogs (windows/DlgGenData.h): Function, Constants, Parameters, Variables,
// Noise, Monte Carlo and Multi-fit. Each edits only the generate-data record (windows/logic/GenData.h).
//
// Handlers with side effects follow the user's actions only (activated, clicked, textEdited,
// editingFinished), and the value-change handlers store nothing while a page is being filled. The record's
// function changes only through an accepted choice. Every handler that reaches a function library runs
// under the shell's handler guard.

#include <cstdint>

#include <QString>

#include "shell/PgCtrlChildForm.h"
#include "windows/logic/GenData.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QToolButton;

namespace kx {

class TKGrid;
class TqvrComboBox;
class TqvrEditNum;

inline constexpr const char* rscaddnoiseas = "Add Randsom Errors (Noise) to Y as:";
inline constexpr const char* rscgeneratefileswithnumbers = "Generate Files with Numbers:";

// The page base: the record and the name of its function.
class TPgGenDataPage : public TPgCtrlChildForm {
    Q_OBJECT

public:
    TPgGenDataPage(TFormSheet* Sheet, void* TransferRec);

protected:
    TGenDataRec* Rec() const { return TransferRecAs<TGenDataRec>(); }
    // The library's name of the record's function (empty after a library error, which is shown).
    QString FtnName() const;
};

// The function lists of the Function and Multi-fit tabs.
class TPgGenDataFtnChoice : public TPgGenDataPage {
    Q_OBJECT

public:
    TPgGenDataFtnChoice(TFormSheet* Sheet, void* TransferRec, TGenFtnTab Tab);

    QComboBox* const cbxCategory;
    TqvrComboBox* const cbxFunction;
    QToolButton* const btnFtnHelp;

    // The number of the function the record holds (the last accepted choice or the fill's).
    int32_t AcceptedFtnNum() const { return FAcceptedFtnNum; }

    // The handlers, public for tests that drive them as the user's actions would.
    void PopulatecbxFunction();
    void cbxFunctionChange(int Index);
    void btnFtnHelpClick();

protected:
    // Fills the category list with Categories, selects Selected (else the first) and lists its functions
    // with the record's function selected.
    void FillFunctionLists(const QStringList& Categories, const QString& Selected);
    // After an accepted choice.
    virtual void FunctionAccepted() {}
    int32_t FAcceptedFtnNum = 0;

private:
    int SelectFunction(int32_t Num);
    const TGenFtnTab FTab;
};

class TPgGenDataFtn : public TPgGenDataFtnChoice {
    Q_OBJECT

public:
    TPgGenDataFtn(TFormSheet* Sheet, void* TransferRec);

    QLineEdit* const edtDataTitle;
    QLineEdit* const edtDataSubTitle;
    QSpinBox* const spedtPtsToGen;
    QCheckBox* const chkSpaceLog;
    QCheckBox* const chkSpaceAllLog;
    QCheckBox* const chkGenDataSigmaY;

protected:
    // The first time the tab is shown the category combo receives the focus.
    void showEvent(QShowEvent* Event) override;

private:
    void FormTransferDataToForm();
    void FormTransferDataFromForm();
    bool FShown = false;
};

// The Constants, Parameters and Variables tabs: virtual grids over the record.
class TPgGenDataGrid : public TPgGenDataPage {
    Q_OBJECT

public:
    TPgGenDataGrid(TFormSheet* Sheet, void* TransferRec, TGenGrid Kind);

    void FormCreate() override;

    QLabel* const FtnNameLbl;
    TKGrid* const Grid;

    void GridEditorDataToGrid(QWidget* Editor, int32_t Col, int32_t Row);

private:
    void FormEnableControls();
    void FitColumns();
    bool Linear() const;

    const TGenGrid FKind;
    QString FEditShown;
};

class TPgGenDataCnst : public TPgGenDataGrid {
    Q_OBJECT

public:
    TPgGenDataCnst(TFormSheet* Sheet, void* TransferRec);
};

class TPgGenDataParms : public TPgGenDataGrid {
    Q_OBJECT

public:
    TPgGenDataParms(TFormSheet* Sheet, void* TransferRec);
};

class TPgGenDataVars : public TPgGenDataGrid {
    Q_OBJECT

public:
    TPgGenDataVars(TFormSheet* Sheet, void* TransferRec);
};

class TPgGenDataNoise : public TPgGenDataPage {
    Q_OBJECT

public:
    TPgGenDataNoise(TFormSheet* Sheet, void* TransferRec);

    QLabel* const lblFtn;
    QCheckBox* const chkAddRndErrors;
    QCheckBox* const chkResetRndNum;
    QRadioButton* const rbNoiseN;
    QRadioButton* const rbNoiseY;
    QRadioButton* const rbNoiseYFS;
    QButtonGroup* const rgAddNoiseAs;
    TqvrEditNum* const edtNSD;
    QCheckBox* const chkSetANV;
    TqvrEditNum* const edtANV;
    QCheckBox* const chkLimitYValues;
    QLabel* const lblMinY;
    TqvrEditNum* const edtMinY;
    QLabel* const lblMaxY;
    TqvrEditNum* const edtMaxY;
    QSplitter* const Splitter;

    // A click on any of the check boxes or noise kinds: the page is stored and its controls re-enabled.
    void ChoiceClick();
    // The check of OK: whether the enabled noise values ("Std. Dev. of Noise (NSD):", "Set Ave. Noise to:")
    // are numbers; the first that is not shows the conversion message and receives the focus.
    bool NumbersValid();

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void FormTransferDataToForm();
    void FormTransferDataFromForm();
    void FormEnableControls();
};

class TPgGenDataMC : public TPgGenDataPage {
    Q_OBJECT

public:
    TPgGenDataMC(TFormSheet* Sheet, void* TransferRec);

    QLabel* const lblFtn;
    QPushButton* const btnDataDirectoryBrowse;
    QLineEdit* const edtDataDir;
    QLineEdit* const edtBaseFileName;
    QSpinBox* const spedtFirstFileNumToGen;
    QSpinBox* const spedtLastFileNumToGen;

    void btnDataDirectoryBrowseClick();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormTransferDataToForm();
    void FormTransferDataFromForm();
};

class TPgGenDataMF : public TPgGenDataFtnChoice {
    Q_OBJECT

public:
    TPgGenDataMF(TFormSheet* Sheet, void* TransferRec);

    QPushButton* const btnMF_ConfigsFileBrowse;
    QLineEdit* const edtMultiFit_ConfigsFileName;
    QSpinBox* const spedtMF_ConfigNumberFirst;
    QSpinBox* const spedtMF_ConfigNumberLast;
    QPushButton* const btnResetConfigNbrs;

    void btnResetConfigNbrsClick();
    // The file check: an existing configuration file proposes its largest number + 1 as the first.
    void edtMultiFit_ConfigsFileNameEditingDone();
    void btnMF_ConfigsFileBrowseClick();

protected:
    void FunctionAccepted() override;

private:
    void FormTransferDataToForm();
    void FormTransferDataFromForm();
    // The function's multi-fit set-up was offered when the tab was first filled.
    bool FSetupOffered = false;
};

}  // namespace kx
