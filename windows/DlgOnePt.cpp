/*
 * Builds the one-point evaluation dialog and the function that runs it. The constructor lays out
 * the caption labels, the value grid and a button column inside a splitter, loads private copies
 * of the values into FValues and connects the grid's text and editor callbacks to them. A finished
 * edit goes through EditorDataToGrid into FValues. Evaluate computes the function from FValues
 * under a guard, Reset reloads the copies and evaluates again, and Print builds the table text
 * from the labels and FValues. ShowOnePointDlg creates the dialog, sets its fonts and runs it
 * modally.
 */
#include "windows/DlgOnePt.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <memory>

#include "core/AnalysisState.h"
#include "fitting/ExportWrappers.h"
#include "shell/AppGlobals.h"
#include "shell/HandlerGuard.h"
#include "shell/InterfaceUtils.h"
#include "shell/KGrid.h"
#include "shell/NumberChecks.h"
#include "shell/PgGrid.h"
#include "shell/QvrEditNum.h"
#include "shell/Responders.h"
#include "windows/PgFStpGrids.h"
#include "windows/logic/RecordGrids.h"

namespace kx {

namespace {

// Takes the font by value, so the caller's font stays as it was, and answers a bold copy.
QFont Bold(QFont Font)
{
    Font.setBold(true);
    return Font;
}

}  // namespace

TDialogOnePt::TDialogOnePt(QWidget* Parent)
    : QDialog(Parent),
      lblFtn(new QLabel(QString::fromUtf8(rsclblftn), this)),
      lblResult(new QLabel(QString::fromUtf8(rsclblresult), this)),
      lblFtnName(new QLabel(this)),
      lblFtnValue(new QLabel(this)),
      ValuesGrid(new TKGrid),
      Splitter(new QSplitter(Qt::Horizontal, this)),
      btnEval(new QPushButton(QStringLiteral("&Evaluate"))),
      btnReset(new QPushButton(QStringLiteral("&Reset values"))),
      btnPrintToClipboard(new QPushButton(QStringLiteral("&Print to clipboard"))),
      btnClose(new QPushButton(QStringLiteral("Close")))
{
    setObjectName(QStringLiteral("DialogOnePt"));
    setWindowTitle(QStringLiteral("Evaluate function at one point"));
    // Each child's object name is set to its member's name; the pairs keep the two lists in step.
    const std::pair<QObject*, const char*> names[] = {{lblFtn, "lblFtn"}, {lblResult, "lblResult"},
        {lblFtnName, "lblFtnName"}, {lblFtnValue, "lblFtnValue"}, {ValuesGrid, "ValuesGrid"},
        {btnEval, "btnEval"}, {btnReset, "btnReset"}, {btnPrintToClipboard, "btnPrintToClipboard"},
        {btnClose, "btnClose"}};
    for (const auto& [object, name] : names) object->setObjectName(QString::fromUtf8(name));

    // Captions go in column 0, and the function name and result go in column 1; the stretch gives
    // column 1 all spare width.
    auto* top = new QGridLayout;
    top->addWidget(lblFtn, 0, 0);
    top->addWidget(lblFtnName, 0, 1);
    top->addWidget(lblResult, 1, 0);
    top->addWidget(lblFtnValue, 1, 1);
    top->setColumnStretch(1, 1);
    auto* buttonPanel = new QWidget;
    auto* buttons = new QVBoxLayout(buttonPanel);
    // The buttons are created without a parent; adding them to this layout makes buttonPanel their
    // parent.
    for (QPushButton* b : {btnEval, btnReset, btnPrintToClipboard, btnClose}) buttons->addWidget(b);
    buttons->addStretch(1);
    Splitter->addWidget(ValuesGrid);
    Splitter->addWidget(buttonPanel);
    // Extra width goes to the grid, and the button panel keeps its own width.
    Splitter->setStretchFactor(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Splitter, 1);
    btnEval->setDefault(true);
    resize(520, 360);

    // The function's name; the result stays empty until the first evaluation.
    lblFtnName->setText(QString::fromStdString(Services().GetFtnName(GlobalVars.FtnNum)));
    // The copies are loaded once here; only Reset loads them again.
    FValues = LoadOnePointValues();

    // Item and name are fixed columns: only the value can be edited.
    ValuesGrid->SetColCount(3);
    ValuesGrid->SetFixedCols(2);
    ValuesGrid->SetFixedRows(1);
    ValuesGrid->SetRowCount(OnePointRowCount());
    ValuesGrid->SetOption(goEditing, true);
    ValuesGrid->SetOption(goRangeSelect, false);
    ApplyGridLook(*ValuesGrid);
    // Every cell's text is made from FValues at each paint, so changing FValues and repainting the
    // viewport is enough to show a change. The display flag is ignored.
    ValuesGrid->OnGetTextData = [this](int32_t ACol, int32_t ARow, QString& AText, bool) {
        AText = QString::fromStdString(OnePointCellText(FValues, ACol, ARow));
    };
    ValuesGrid->OnEditorCreate = [this](int32_t, int32_t, QWidget*& AEditor) { AEditor = NewValueEditor(ValuesGrid); };
    // AssignText false keeps the grid from putting the cell text into the editor; StartCellEdit
    // fills the editor and records in FEditShown the text it starts with.
    ValuesGrid->OnEditorDataFromGrid = [this](QWidget* AEditor, int32_t ACol, int32_t ARow, bool& AssignText) {
        AssignText = false;
        StartCellEdit(*ValuesGrid, AEditor, ACol, ARow, FEditShown);
    };
    // The grid writes nothing back itself; the value goes only into FValues.
    ValuesGrid->OnEditorDataToGrid = [this](QWidget* AEditor, int32_t, int32_t ARow, bool& AssignText) {
        AssignText = false;
        EditorDataToGrid(AEditor, ARow);
    };

    connect(btnEval, &QPushButton::clicked, this, [this] { btnEvalClick(); });
    connect(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
    connect(btnPrintToClipboard, &QPushButton::clicked, this, [this] { btnPrintToClipboardClick(); });
    // Close rejects, so the modal run ends with Rejected.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TDialogOnePt::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Columns are fitted after the base show, so the widths are measured with the fonts set on the
    // dialog before its run.
    FitColumns();
}

void TDialogOnePt::EditorDataToGrid(QWidget* Editor, int32_t Row)
{
    auto* edit = qobject_cast<QLineEdit*>(Editor);
    // Only a line edit carries a value; any other editor is ignored.
    if (edit == nullptr) return;
    // An edit left for "Close" or "&Reset values" is dropped.
    const QWidget* focus = QApplication::focusWidget();
    if (focus == btnClose || focus == btnReset) return;
    const QString typed = edit->text();
    if (typed == FEditShown) return;  // only shown: the value keeps its bits
    // The new text becomes the shown text, so the same text committed again stores nothing a
    // second time.
    FEditShown = typed;
    Extended* value = OnePointValue(FValues, Row);
    // A row with no editable value gives null, and nothing is stored.
    if (value == nullptr) return;
    Extended v = *value;
    // The text is read into a copy that starts with the old value; a text that is not a number, or
    // lies beyond ±DefaultMax, leaves the stored value unchanged.
    if (StrToRealChecked(typed, v, true, -TqvrEditNum::DefaultMax, TqvrEditNum::DefaultMax)) *value = v;
    // The repaint shows the stored value, which is also the old value when the text was refused.
    ValuesGrid->viewport()->update();
}

void TDialogOnePt::btnEvalClick()
{
    // When EvalOnePoint throws, setText is skipped, so the result label keeps its previous text.
    RunGuarded([this] {
        const QuietEvalFTN quiet;  // the guard shows the library's error once
        const Extended y = EvalOnePoint(FValues, Services());
        lblFtnValue->setText(QString::fromStdString(GridValueText(y)));
    });
}

void TDialogOnePt::btnResetClick()
{
    // Every edit is discarded.
    FValues = LoadOnePointValues();
    // Evaluation runs before the repaint, so the result shown belongs to the reloaded values.
    btnEvalClick();
    ValuesGrid->viewport()->update();
    FitColumns();
}

void TDialogOnePt::btnPrintToClipboardClick()
{
    // The name and result come from the labels as they now read, so before any evaluation the
    // result part is empty.
    QApplication::clipboard()->setText(QString::fromStdString(
        OnePointClipboardText(lblFtnName->text().toStdString(), lblFtnValue->text().toStdString(), FValues)));
}

void TDialogOnePt::FitColumns()
{
    // Every column is fitted, the fixed ones included.
    for (int32_t c = 0; c < ValuesGrid->ColCount(); ++c) ValuesGrid->AutoSizeCol(c);
}

void ShowOnePointDlg()
{
    RunGuarded([] {
        // The unique_ptr deletes the dialog when the lambda ends, also when an exception passes.
        auto dialog = std::make_unique<TDialogOnePt>(MainFormWidget());
        dialog->hide();
        // The main window's font is used when that window exists; otherwise the stored main-form
        // font is used.
        dialog->setFont(MainFormWidget() != nullptr ? MainFormWidget()->font() : MainFormFont().ToQFont());
        SetParentFontTree(dialog.get(), true);
        // These captions and buttons get bold copies of the dialog's font, so their size and
        // family match the rest.
        for (QWidget* w : std::initializer_list<QWidget*>{dialog->lblFtn, dialog->lblResult, dialog->btnEval,
                                                          dialog->btnReset, dialog->btnPrintToClipboard,
                                                          dialog->btnClose})
            w->setFont(Bold(dialog->font()));
        // When a modal-dialog responder is set, it runs the dialog in place of exec.
        if (Responders().ModalDialog)
            Responders().ModalDialog(*dialog);
        else
            dialog->exec();
    });
}

}  // namespace kx
