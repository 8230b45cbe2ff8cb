#pragma once

// The dialog "Edit Scripted Functions": browse, edit, test, save, copy and delete the scripted-function
// definitions of the definitions file, one at a time, on one page. Edits change only the definition in
// memory; Save and Save As write the file. Closing the page saves the file once more and reloads the
// scripted-function module (library number 18), so that a loaded module sees the new definitions.
//
// Every handler runs inside the handler guard: an expression that does not parse, a number that does not
// read or a failed save shows an "Error" box, and the dialog stays open with the definition unchanged.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cstdint>
#include <memory>

#include "core/IniFile.h"
#include "fitting/ExprEvaluator.h"
#include "fitting/ScriptedFtns.h"
#include "shell/KGrid.h"
#include "shell/PgCtrlChildForm.h"
#include "shell/PgCtrlFormext.h"
#include "shell/QvrComboBox.h"
#include "shell/QvrEditNum.h"

namespace kx {

inline constexpr int32_t ScriptedFtnModuleNumber = 18;

// The page's state: the definition shown and edited, the copy written by Save As, the definitions file
// while the page exists, and the evaluator of the Test button from its first use.
extern TKxScriptedFtnDefinition CurScriptDef;
extern TKxScriptedFtnDefinition SaveAsScriptDef;
extern std::unique_ptr<TqvrIniFile> ScriptFtnsIni;
extern std::unique_ptr<TExprEvaluator> ScriptTestParser;

class TPgScrptFtnDfnForm : public TPgCtrlChildForm {
    Q_OBJECT

public:
    TPgScrptFtnDfnForm(TFormSheet* AOwner, void* ATransferRec);
    // Ranges, grid columns, then the first defined function is read.
    void FormCreate() override;
    // Saves the file, drops the state, then unloads and reloads module 18. Nothing leaves it.
    void FormDestroy() override;

    QLabel* const lblChooseFtn;
    QSpinBox* const spedtFtnNbr;
    QPushButton* const btnDeleteFtn;
    QLabel* const lblFtnExpr;
    QLineEdit* const edtFtnExpr;
    QLabel* const lblExpElements;
    TqvrComboBox* const cbxExpElements;
    QLabel* const lblFtnDescr;
    QLineEdit* const edtFtnDescr;
    QLabel* const lblFtnCats;
    QLineEdit* const edtFtnCats;
    QLabel* const lblNbrOfParams;
    QSpinBox* const spedtNbrParams;
    QCheckBox* const chkLinear;
    QLabel* const lblDfltX;
    TqvrEditNum* const edtDfltX;
    TKGrid* const Grid1;
    QPushButton* const btnTest;
    QLabel* const lblTestRslt;
    QPushButton* const btnSave;
    QPushButton* const btnSaveAs;
    QSpinBox* const spedtFtnNbrNew;

    // The handlers (each may throw; the controls call them through the handler guard).
    void spedtFtnNbrChange();
    void edtFtnExprEditingDone();
    void edtFtnDescrEditingDone();
    void edtFtnCatsEditingDone();
    void spedtNbrParamsChange();
    void chkLinearClick();
    void edtDfltXEditingDone();
    void edtDfltXExit();
    void cbxExpElementsSelect(int Index);
    void btnTestClick();
    void btnSaveClick();
    void btnSaveAsClick();
    void btnDeleteFtnClick();

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormUpdateFormContents();
    void FormUpdateFormDisplay();
    // What the three text boxes show becomes the definition's, as leaving them does.
    void CommitTextBoxes();
    // Runs Handler inside the handler guard.
    void Guarded(void (TPgScrptFtnDfnForm::*Handler)());
};

// Moves spedtFtnNbr to the first defined function (101 when none is) and reads it into CurScriptDef.
void SelectFirstScriptedFtn(TPgScrptFtnDfnForm& Page);

class TDlgScriptedFtns : public TPgCtrlDialogext {
    Q_OBJECT

public:
    // Caption, help context 30815, only OK shown; its page is made by CreateChildForms.
    TDlgScriptedFtns();
    // The page change of the framework, then the shown page is refreshed.
    void PageControl1Change() override;

    TPgScrptFtnDfnForm* Page() const { return FPage; }

private:
    TPgScrptFtnDfnForm* FPage = nullptr;
};

// Runs the dialog. True when it closed with OK.
bool ShowScriptedFtnsDialog();

}  // namespace kx
