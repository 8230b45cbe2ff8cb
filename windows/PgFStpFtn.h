#pragma once

// The "&Function" tab of the analysis set-up dialog: function category and model function, analysis range,
// fit options, weighting, termination criterion, iteration limit, method and type. It edits only the set-up
// record handed to it.
//
// Handlers with side effects follow the user's actions only (activated, clicked, editingFinished, focus
// leaving), never the change signals that Qt also emits for changes made by code: refilling the function
// list never runs a function's set-up. The record's function changes only through an accepted choice; the
// tab keeps that function's number and stores it, whatever entry the list shows.

#include <cstdint>

#include "shell/PgCtrlChildForm.h"
#include "windows/logic/TransferDataRec.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QToolButton;

namespace kx {

class TqvrComboBox;

class TPgFStpFtn : public TPgCtrlChildForm {
    Q_OBJECT

public:
    TPgFStpFtn(TFormSheet* Sheet, void* TransferRec);

    void FormCreate() override;

    QComboBox* const cbxCategory;
    TqvrComboBox* const cbxFunction;
    QToolButton* const btnFtnHelp;
    QLabel* const lblAnalysisRangePts;
    QSpinBox* const spedtFirstPt;
    QSpinBox* const spedtLastPt;
    QCheckBox* const chkLimitParameters;
    QCheckBox* const chkForceEstimates;
    QCheckBox* const chkUseAnalyticalDerivatives;
    QCheckBox* const chkGenRptAfterFit;
    QComboBox* const cbbWeightingFactor;
    QComboBox* const cbbTerminationCriterion;
    QLabel* const lblTerminationCriterion;
    QSpinBox* const SpedtMaxIters;
    QLabel* const lblMaxIters;
    QGroupBox* const grpAnalysisMethod;
    QRadioButton* const rbAnalysisMethodNls;
    QRadioButton* const rbAnalysisMethodNlad;
    QRadioButton* const rbAnalysisMethodLls;
    QRadioButton* const rbAnalysisMethodLad;
    QGroupBox* const grpAnaysisType;
    QRadioButton* const rbAnalysisTypeNormal;
    QRadioButton* const rbAnalysisTypeMonteCarlo;
    QRadioButton* const rbAnalysisTypeMultiFit;
    QSplitter* const Splitter;

    // The number of the function the record holds (the last accepted choice or the fill's).
    int32_t AcceptedFtnNum() const { return FAcceptedFtnNum; }

    // The handlers, public for tests that drive them as the user's actions would.
    void PopulatecbxFunction();
    void cbxCategoryChange();
    void cbxFunctionChange(int Index);
    void cbxFunctionExit();
    void btnFtnHelpClick();
    void spndtPtExit(QSpinBox* Edit);
    void AnalysisMethodClick();
    void AnalysisTypeClick();
    void chkLimitParametersClick();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    TTransferDataRec* Rec() const { return TransferRecAs<TTransferDataRec>(); }
    void FormEnableControls();
    void FormTransferDataToForm();
    void FormTransferDataFromForm();
    // Selects the entry of function Num; no entry (-1) when it is not listed. Answers the position.
    int SelectFunction(int32_t Num);
    int32_t CheckedMethod() const;
    int32_t CheckedType() const;
    void ApplyFirstPtRule();
    void ApplyLastPtRule();
    void AskFtnFlags();

    int FPrevFtnIndex = -1;
    int32_t FAcceptedFtnNum = 0;
    // The library's linearity and multi-fit answers for function FFlagsFtn.
    int32_t FFlagsFtn = -1;
    bool FLinear = false;
    bool FMultiFitPermitted = false;
};

}  // namespace kx
