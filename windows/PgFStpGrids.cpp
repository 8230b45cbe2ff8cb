/*
 * Shows the constants or parameters of the set-up record in a grid that holds no cell data of its
 * own: the record-grid rules give the column count, row count and text of each cell. The grid
 * reads those texts from the record every time it draws. An edit runs in three steps. An editor is
 * made only for the value columns, StartCellEdit keeps the text the editor started with in
 * FEditShown, and Store passes both that text and the typed one to the record. The parameters kind
 * also stores when its editor is destroyed, and FormDestroy does the same for an editor still
 * open.
 */
#include "windows/PgFStpGrids.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "shell/KGrid.h"
#include "shell/PgGrid.h"
#include "shell/QvrEditNum.h"
#include "shell/Responders.h"

namespace kx {

QWidget* NewValueEditor(TKGrid* Grid)
{
    auto* edit = new TqvrEditNum(Grid);
    edit->Min = -RecordGridValueMax;
    edit->Max = RecordGridValueMax;
    return edit;
}

void StartCellEdit(const TKGrid& Grid, QWidget* Editor, int32_t Col, int32_t Row, QString& Shown)
{
    // The third argument false asks for the cell's plain text. Shown is set even when Editor is
    // not a line edit, so Store always has a starting text to compare against.
    Shown = Grid.GetCellText(Col, Row, false);
    if (auto* edit = qobject_cast<QLineEdit*>(Editor)) edit->setText(Shown);
}

TPgFStpRecordGrid::TPgFStpRecordGrid(TFormSheet* Sheet, void* TransferRec, TRecordGrid Kind)
    : TPgCtrlChildForm(Sheet, TransferRec), lbl1(new QLabel(this)), Grid(new TKGrid(this)), FKind(Kind)
{
    lbl1->setObjectName(QStringLiteral("lbl1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl1);
    layout->addWidget(Grid, 1);

    Grid->SetOption(goEditing, true);
    Grid->SetOption(goRangeSelect, false);
    // With no record, AText keeps whatever the grid passed in.
    Grid->OnGetTextData = [this](int32_t ACol, int32_t ARow, QString& AText, bool) {
        if (Rec() != nullptr) AText = QString::fromStdString(RecordGridCellText(*Rec(), FKind, ACol, ARow));
    };
    Grid->OnEditorCreate = [this](int32_t ACol, int32_t, QWidget*& AEditor) {
        if (ACol >= 2) AEditor = NewValueEditor(Grid);  // the name column edits plain text
    };
    Grid->OnEditorDataFromGrid = [this](QWidget* AEditor, int32_t ACol, int32_t ARow, bool& AssignText) {
        // AssignText false stops the grid from putting its own text into the editor; StartCellEdit
        // fills it instead.
        AssignText = false;
        StartCellEdit(*Grid, AEditor, ACol, ARow, FEditShown);
    };
    Grid->OnEditorDataToGrid = [this](QWidget* AEditor, int32_t ACol, int32_t ARow, bool& AssignText) {
        // The grid does not write the editor's text into a cell: the value reaches the record
        // through Store, and the cell is then drawn from the record.
        AssignText = false;
        GridEditorDataToGrid(AEditor, ACol, ARow);
    };
    // The constants grid gets no destroy handler, so closing its editor without a commit drops
    // what was typed.
    if (Kind == TRecordGrid::Parameters)
        Grid->OnEditorDestroy = [this](QWidget* AEditor, int32_t ACol, int32_t ARow) {
            GridEditorDestroy(AEditor, ACol, ARow);
        };
    Grid->OnEnter = [this] { EnableControls(); };
    // Leaving the grid turns editor mode off, so no editor stays open while the focus is
    // elsewhere.
    Grid->OnExit = [this] { Grid->SetEditorMode(false); };

    OnEnableControls = [this] { FormEnableControls(); };
    OnUpdateFormDisplay = [this] {
        // The look is applied before the columns are fitted, so the widths are measured with it.
        ApplyGridLook(*Grid);
        FitColumns();
    };
}

void TPgFStpRecordGrid::FormCreate()
{
    TPgCtrlChildForm::FormCreate();
    if (Rec() != nullptr) {
        // Without a record the grid keeps its existing counts, but it still gets one fixed row and
        // one fixed column.
        Grid->SetColCount(RecordGridColCount(*Rec(), FKind));
        Grid->SetRowCount(RecordGridRowCount(*Rec(), FKind));
    }
    Grid->SetFixedRows(1);
    Grid->SetFixedCols(1);
    ApplyGridLook(*Grid);
}

void TPgFStpRecordGrid::FormDestroy()
{
    // An editor still open when the tab goes: the parameters grid keeps its changed text.
    if (FKind == TRecordGrid::Parameters && Grid->Editor() != nullptr)
        GridEditorDestroy(Grid->Editor(), Grid->Col(), Grid->Row());
    TPgCtrlChildForm::FormDestroy();
}

void TPgFStpRecordGrid::Store(QWidget* Editor, int32_t Col, int32_t Row)
{
    auto* edit = qobject_cast<QLineEdit*>(Editor);
    // A non-line editor or a missing record stores nothing and leaves FEditShown unchanged.
    if (edit == nullptr || Rec() == nullptr) return;
    const QString typed = edit->text();
    const TCellStore result =
        StoreRecordGridCell(*Rec(), FKind, Col, Row, FEditShown.toStdString(), typed.toStdString());
    // The text is dealt with: a later close of the same editor does not store or beep again.
    FEditShown = typed;
    // Only a Refused result beeps. The repaint runs whatever the result, so the cell shows what
    // the record now holds.
    if (result == TCellStore::Refused) Beep();
    Grid->viewport()->update();
}

void TPgFStpRecordGrid::GridEditorDataToGrid(QWidget* Editor, int32_t Col, int32_t Row)
{
    Store(Editor, Col, Row);
}

void TPgFStpRecordGrid::GridEditorDestroy(QWidget* Editor, int32_t Col, int32_t Row)
{
    Store(Editor, Col, Row);
}

void TPgFStpRecordGrid::FormEnableControls()
{
    TTransferDataRec* rec = Rec();
    if (rec == nullptr) return;
    // The row count is set on every call; the column count is set only when it differs.
    Grid->SetRowCount(RecordGridRowCount(*rec, FKind));
    const int32_t cols = RecordGridColCount(*rec, FKind);
    if (cols != Grid->ColCount()) Grid->SetColCount(cols);
    // Estimates, a recall or a new function change the texts: the columns follow them.
    FitColumns();
    Grid->viewport()->update();
    lbl1->setText(QString::fromStdString(rec->FtnText));
}

void TPgFStpRecordGrid::FitColumns()
{
    // Every column is sized to its content, the fixed one included.
    for (int32_t c = 0; c < Grid->ColCount(); ++c) Grid->AutoSizeCol(c);
}

TPgFStpCnst::TPgFStpCnst(TFormSheet* Sheet, void* TransferRec)
    : TPgFStpRecordGrid(Sheet, TransferRec, TRecordGrid::Constants)
{
    setObjectName(QStringLiteral("PgFStpCnst"));
    Grid->setObjectName(QStringLiteral("ConstantsGrid"));
    // The tab shows only when there is a record and NKonsts is above 0.
    OnEnableTab = [this](bool& AIsVisible) { AIsVisible = Rec() != nullptr && Rec()->NKonsts > 0; };
}

TPgFStpParams::TPgFStpParams(TFormSheet* Sheet, void* TransferRec)
    : TPgFStpRecordGrid(Sheet, TransferRec, TRecordGrid::Parameters)
{
    setObjectName(QStringLiteral("PgFStpParams"));
    Grid->setObjectName(QStringLiteral("ParametersGrid"));
    // The tab shows only when there is a record and NTerms is above 0.
    OnEnableTab = [this](bool& AIsVisible) { AIsVisible = Rec() != nullptr && Rec()->NTerms > 0; };
}

}  // namespace kx
