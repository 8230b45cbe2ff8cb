/*
 * Shows one row per column of a result grid, row 0 holding the headings and row r describing the
 * grid's column r-1. The texts are read from the edited grid whenever a cell is asked for, so the
 * page keeps no copy of them. A combo box in the format column writes straight into that column's
 * FmtStr4FmtFlt; OK is disabled while the combo exists. The dialog hides its tab bar over its
 * single page and updates the active page on a tab change.
 */
#include "results/dialogs/DlgTextProperties.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "shell/AppGlobals.h"
#include "results/dialogs/ResultDialogs.h"
#include "shell/HandlerGuard.h"
#include "shell/KGrid.h"
#include "shell/KxMessages.h"
#include "shell/PgGrid.h"

namespace kx {

// The grid and the buttons are made here, parented to the page; FEdited stays null until
// FormCreate.
TPgTextProperties::TPgTextProperties(TFormSheet* Sheet, void* TransferRec)
    : TPgCtrlChildForm(Sheet, TransferRec),
      Grid1(new TKGrid(this)),
      btnResetNumFmts(new QPushButton(QStringLiteral("Reset All to Default  Nbr Fmt"), this)),
      btnSetNumFmts(new QPushButton(QStringLiteral("Set All to Selected Nbr Fmt"), this))
{
    Grid1->setObjectName(QStringLiteral("Grid1"));
    btnResetNumFmts->setObjectName(QStringLiteral("btnResetNumFmts"));
    btnResetNumFmts->setProperty("HelpContext", 31205);
    btnSetNumFmts->setObjectName(QStringLiteral("btnSetNumFmts"));
    btnSetNumFmts->setProperty("HelpContext", 32060);
    // Without auto-default neither button can become the default button that Enter presses while a
    // format is typed.
    for (QPushButton* b : {btnResetNumFmts, btnSetNumFmts}) b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnResetNumFmts);
    buttons->addWidget(btnSetNumFmts);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid1, 1);
    layout->addLayout(buttons);

    Grid1->SetOption(goEditing, true);
    // With no edited grid, or a row past its columns, AText is left as the grid passed it.
    Grid1->OnGetTextData = [this](int32_t ACol, int32_t ARow, QString& AText, bool) {
        if (ARow == 0) {
            AText = ACol == 0 ? QStringLiteral("Col. Heading") : QStringLiteral("Number Format");
            return;
        }
        if (FEdited == nullptr || ARow - 1 >= FEdited->ColCount()) return;
        AText = ACol == 0 ? FEdited->GetCellText(ARow - 1, 0, true) : FEdited->Cols(ARow - 1).FmtStr4FmtFlt;
    };
    // The grid's default alignment is swapped for this cell only and restored, so other drawing
    // keeps the grid's own setting.
    Grid1->OnDrawCell = [this](QPainter& Painter, int32_t ACol, int32_t ARow, const QRect& R,
                               TKGridDrawState State) {
        // Column 1 is right-aligned.
        const TKHAlign align = Grid1->DfltHAlign;
        Grid1->DfltHAlign = ACol == 1 ? TKHAlign::halRight : TKHAlign::halLeft;
        Grid1->DefaultDrawCell(Painter, ACol, ARow, R, State, Grid1->GetCellText(ACol, ARow, true));
        Grid1->DfltHAlign = align;
    };
    // OK is disabled (last argument 0) before the combo is handed over; OnEditorDestroy re-enables
    // it with 1 for the same column only.
    Grid1->OnEditorCreate = [this](int32_t ACol, int32_t, QWidget*& AEditor) {
        if (ACol != 1) {
            // The headings are shown, not edited.
            auto* edit = new QLineEdit;
            edit->setReadOnly(true);
            AEditor = edit;
            return;
        }
        SendMsgToHostForm(QVRM_ENABLEOK, 0, 0);
        auto* combo = new QComboBox;
        combo->setObjectName(QStringLiteral("FormatEditor"));
        combo->setEditable(true);
        // NoInsert keeps typed text out of the list, yet any typed text remains the combo's
        // current text.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(NumberFormats);
        AEditor = combo;
    };
    // AssignText false stops the grid from putting its own text in the combo; the combo shows the
    // column's stored format instead.
    Grid1->OnEditorDataFromGrid = [this](QWidget* AEditor, int32_t ACol, int32_t ARow, bool& AssignText) {
        auto* combo = qobject_cast<QComboBox*>(AEditor);
        if (ACol != 1 || combo == nullptr || FEdited == nullptr) return;
        AssignText = false;
        combo->setCurrentText(FEdited->Cols(ARow - 1).FmtStr4FmtFlt);
    };
    Grid1->OnEditorDataToGrid = [this](QWidget* AEditor, int32_t ACol, int32_t ARow, bool& AssignText) {
        // AssignText is cleared before the early return, so the grid itself never writes editor
        // text back, in any column.
        AssignText = false;
        auto* combo = qobject_cast<QComboBox*>(AEditor);
        if (ACol != 1 || combo == nullptr || FEdited == nullptr) return;
        FEdited->Cols(ARow - 1).FmtStr4FmtFlt = combo->currentText();
        // The edited grid repaints at once; nothing is kept to undo the change.
        FEdited->viewport()->update();
    };
    Grid1->OnEditorDestroy = [this](QWidget*, int32_t ACol, int32_t) {
        if (ACol != 1) return;
        SendMsgToHostForm(QVRM_ENABLEOK, 0, 1);
        EnableControls();
    };
    // Both selection and current-cell changes decide whether Set can be pressed.
    connect(Grid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { EnableControls(); });
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { EnableControls(); });
    // Both button handlers run under RunGuarded.
    connect(btnResetNumFmts, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnResetNumFmtsClick(); }); });
    connect(btnSetNumFmts, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnSetNumFmtsClick(); }); });

    OnUpdateFormDisplay = [this] { FormUpdateFormDisplay(); };
    OnEnableControls = [this] { FormEnableControls(); };
}

void TPgTextProperties::FormCreate()
{
    TPgCtrlChildForm::FormCreate();
    FEdited = TransferRecAs<TKGrid>();
    Grid1->SetColCount(2);
    Grid1->SetFixedRows(1);
    // One row per edited column plus the heading row; without a grid only the heading row remains.
    Grid1->SetRowCount((FEdited != nullptr ? FEdited->ColCount() : 0) + 1);
    Grid1->SetDefaultRowHeight(28);
    Grid1->SetColWidths(0, 100);
    Grid1->SetColWidths(1, 176);
    // FormUpdateFormDisplay clears this flag.
    DisplayPending = true;
}

void TPgTextProperties::FormDestroy()
{
    // Every callback checks FEdited, so clearing it first keeps them off the edited grid while the
    // base class tears down.
    FEdited = nullptr;
    TPgCtrlChildForm::FormDestroy();
}

void TPgTextProperties::showEvent(QShowEvent* Event)
{
    TPgCtrlChildForm::showEvent(Event);
    // Every show marks the display pending and updates the page again.
    DisplayPending = true;
    UpdateForm();
}

void TPgTextProperties::FormUpdateFormDisplay()
{
    ApplyGridLook(*Grid1);
    Grid1->viewport()->update();
    DisplayPending = false;
    EnableControls();
}

// Row1/Row2 and Col1/Col2 may come in either order, hence the min and max; the selection must
// include column 1. The top is clamped to 1 to skip the heading row: rows 0..3 give 1, row 0 alone
// gives top 1 > 0 and so 0; a top at or past RowCount also gives 0.
int32_t TPgTextProperties::FirstSelectedFormatRow() const
{
    const TGridSelection s = Grid1->Selection();
    if (std::min(s.Col1, s.Col2) > 1 || std::max(s.Col1, s.Col2) < 1) return 0;
    const int32_t top = std::max(std::min(s.Row1, s.Row2), 1);
    return top <= std::max(s.Row1, s.Row2) && top < Grid1->RowCount() ? top : 0;
}

void TPgTextProperties::FormEnableControls()
{
    // Set needs a valid current cell as well as a selected format row.
    btnSetNumFmts->setEnabled(Grid1->currentIndex().isValid() && FirstSelectedFormatRow() > 0);
}

void TPgTextProperties::RepaintBoth()
{
    if (FEdited != nullptr) FEdited->viewport()->update();
    Grid1->viewport()->update();
}

void TPgTextProperties::btnResetNumFmtsClick()
{
    if (FEdited == nullptr) return;
    // Every column gets the grid's own default format.
    for (int32_t c = 0; c < FEdited->ColCount(); ++c)
        FEdited->Cols(c).FmtStr4FmtFlt = FEdited->DfltFmtStr4FmtFlt;
    RepaintBoth();
}

void TPgTextProperties::btnSetNumFmtsClick()
{
    if (FEdited == nullptr) return;
    const int32_t row = FirstSelectedFormatRow();
    // With no selected row, or one past the grid's columns, the empty string is what every column
    // receives.
    const QString format =
        row > 0 && row - 1 < FEdited->ColCount() ? FEdited->Cols(row - 1).FmtStr4FmtFlt : QString();
    for (int32_t c = 0; c < FEdited->ColCount(); ++c) FEdited->Cols(c).FmtStr4FmtFlt = format;
    RepaintBoth();
}

TDlgTextProperties::TDlgTextProperties(TKGrid& Grid) : FGrid(Grid)
{
    setObjectName(QStringLiteral("DlgTextProperties"));
    setWindowTitle(QStringLiteral("Properties"));
    setProperty("HelpContext", DialogHelpContext);
    // With a single page the tab row is hidden, and the caption " " is never shown.
    PageControl1->tabBar()->hide();
    OnCreateChildForms = [this] {
        // The new page is updated right after it is added, before the dialog is first shown.
        if (TPgCtrlBaseChildForm* page =
                AddPage(PageFactory<TPgTextProperties>(), PageControl1, QStringLiteral(" "), 0, &FGrid))
            page->UpdateForm();
    };
}

void TDlgTextProperties::PageControl1Change()
{
    TPgCtrlDialogext::PageControl1Change();
    if (TPgCtrlBaseChildForm* page = GetActiveChildForm()) page->UpdateForm();
}

bool ShowTextPropertiesDlg(TKGrid& Grid)
{
    return ShowTabbedDialog(std::make_unique<TDlgTextProperties>(Grid), true, ResultDialogOrder);
}

}  // namespace kx
