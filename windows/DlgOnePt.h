#pragma once

// "Evaluate function at one point": the current model function's constants, parameters and independent
// variables with their values (the X values of the analysis range's first point), any of which the user
// may change, the function's value there, and the whole table as text on the clipboard. The dialog works
// on private copies (windows/logic/OnePoint.h); the program state is never changed.
//
// An edit that ends because "Close" or "&Reset values" took the focus is dropped. An error of the
// function library while evaluating is shown; the dialog stays open and the result keeps its text.

#include <QDialog>
#include <QString>

#include "windows/logic/OnePoint.h"

class QLabel;
class QPushButton;
class QSplitter;

namespace kx {

class TKGrid;

class TDialogOnePt : public QDialog {
    Q_OBJECT

public:
    explicit TDialogOnePt(QWidget* Parent = nullptr);

    QLabel* const lblFtn;
    QLabel* const lblResult;
    QLabel* const lblFtnName;
    QLabel* const lblFtnValue;
    TKGrid* const ValuesGrid;
    QSplitter* const Splitter;
    QPushButton* const btnEval;
    QPushButton* const btnReset;
    QPushButton* const btnPrintToClipboard;
    QPushButton* const btnClose;

    const TOnePointValues& Values() const { return FValues; }

    // The handlers, public for tests that drive them as the user's actions would.
    void btnEvalClick();
    void btnResetClick();
    void btnPrintToClipboardClick();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void EditorDataToGrid(QWidget* Editor, int32_t Row);
    void FitColumns();

    TOnePointValues FValues;
    QString FEditShown;  // the text the open editor started with
};

// Runs the dialog modally over the program state.
void ShowOnePointDlg();

}  // namespace kx
