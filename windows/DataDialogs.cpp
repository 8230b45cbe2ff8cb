/*
 * Builds the data page's small modal dialogs (sort, fill column and move columns) and the
 * data-titles page with its tabbed dialog. Each is opened by a Show function that returns true on
 * OK and passes the choices back through its reference arguments. The small dialogs share one
 * setup: PrepareSmallDialog wires OK and Cancel, passes the main window's font down the widget
 * tree and then bolds the labels that BoldLabel marked, so those labels must exist before it runs.
 * Every modal run goes through RunModal, which lets a set ModalDialog responder take the place of
 * exec. Column lists show names cut by DrawnText, while the move dialog keeps each whole name and
 * its tag in item data roles; the titles page edits the global titles record through the grid's
 * callbacks.
 */
#include "windows/DataDialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <memory>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/DrawnText.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/InterfaceUtils.h"
#include "shell/KGrid.h"
#include "shell/PgGrid.h"
#include "shell/NumberChecks.h"
#include "shell/QvrEditNum.h"
#include "shell/Responders.h"
#include "windows/logic/DataPageRules.h"

namespace kx {

namespace {

// Bound for the fill dialog's start value and step size, used both as the edits' Min/Max and in
// every StrToRealChecked call of the fill code, so a text accepted on leaving an edit passes again
// on OK.
constexpr Extended FillLimit = 1.1E4932L;

// Short converter used wherever a std::string from the core goes into a widget.
QString Q(const std::string& Text)
{
    return QString::fromStdString(Text);
}

// A label drawn bold in whatever font its window takes (EmboldenLabels).
QLabel* BoldLabel(const QString& Text, QWidget* Parent)
{
    // Only a mark is set here; EmboldenLabels reads it once the window's font is in place and
    // derives the bold font from the label's parent.
    auto* label = new QLabel(Text, Parent);
    label->setProperty("KxBold", true);
    return label;
}

// After the window's font has been passed down, the bold labels become bold in it.
void EmboldenLabels(QWidget& Root)
{
    // Walks every label under Root at any depth; unmarked labels keep the font they inherited. The
    // bold font starts from the parent's font, so the family and size follow the window and only
    // the weight changes.
    for (QLabel* label : Root.findChildren<QLabel*>()) {
        if (!label->property("KxBold").toBool()) continue;
        QFont bold = label->parentWidget()->font();
        bold.setBold(true);
        label->setFont(bold);
    }
}

// The pattern every small dialog follows: caption, help context, OK (default) and Cancel wired, the main
// form's font on every control, the two buttons bold.
void PrepareSmallDialog(QDialog& Dialog, const QString& Caption, int HelpContext, QPushButton& OK,
                        QPushButton& Cancel)
{
    Dialog.setWindowTitle(Caption);
    // Stored as a dynamic property, for whatever help handler reads it off the dialog.
    Dialog.setProperty("HelpContext", HelpContext);
    OK.setObjectName(QStringLiteral("btnOK"));
    Cancel.setObjectName(QStringLiteral("btnCancel"));
    OK.setDefault(true);
    // The connection calls the virtual accept, so a dialog that overrides it (the fill dialog
    // does) gets its checks when OK is pressed.
    QObject::connect(&OK, &QPushButton::clicked, &Dialog, &QDialog::accept);
    QObject::connect(&Cancel, &QPushButton::clicked, &Dialog, &QDialog::reject);
    QWidget* mainForm = MainFormWidget();
    // Falls back to the stored main-form font when there is no main window widget, so the dialog
    // still takes the program's font.
    Dialog.setFont(mainForm != nullptr ? mainForm->font() : MainFormFont().ToQFont());
    // The bolding below must come after this pass, because it starts from the fonts the tree pass
    // hands down.
    SetParentFontTree(&Dialog, true);
    EmboldenLabels(Dialog);
    // The two buttons are bolded from their own inherited font, the same way the marked labels
    // are.
    for (QPushButton* button : {&OK, &Cancel}) {
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
    }
}

// A stretch pushes OK and Cancel to the right; the caller's layout takes ownership when it adds
// the row.
QHBoxLayout* ButtonRow(QPushButton* OK, QPushButton* Cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(OK);
    row->addWidget(Cancel);
    return row;
}

// The lists show each name cut as the grid cuts it: a list lays out every entry whole, so one name of
// megabytes would hold the dialog for minutes before it opens.
void FillColumnNames(QListWidget& List)
{
    // Columns run 1 to NC, so row r of the list holds column r+1. With NC = 0 the list stays
    // empty, nothing is selected and currentRow() answers -1.
    for (int32_t c = 1; c <= GlobalVars.NC; ++c) List.addItem(Q(DrawnText(ColName(c))));
    if (List.count() > 0) List.setCurrentRow(0);
}

// The move list's entry: the name as shown, the whole name and the caller's tag beside it.
constexpr int WholeNameRole = Qt::UserRole + 1;

// Only the shown text is cut. WholeNameRole keeps the full name so Items can return it unchanged,
// and Qt::UserRole keeps the caller's tag.
void SetTaggedName(QListWidgetItem& Item, const QString& Name, int32_t Tag)
{
    Item.setText(TKGrid::DrawnText(Name));
    Item.setData(WholeNameRole, Name);
    Item.setData(Qt::UserRole, Tag);
}

// Each dialog in this file runs through this function: when a ModalDialog responder is set, it
// runs the dialog and its answer is returned instead of exec's.
int RunModal(QDialog& Dialog)
{
    return Responders().ModalDialog ? Responders().ModalDialog(Dialog) : Dialog.exec();
}

QString GeneralText(Extended Value)
{
    // General format with 15 passed as the precision and the current decimal separator; the fill
    // code later reads this text back with StrToRealChecked.
    return Q(FormatGeneralFloat(Value, 15, DecimalSeparator()));
}

}  // namespace

// ---- sort ----

TDlgSortData::TDlgSortData(const QString& Caption)
    : QDialog(MainFormWidget()),
      lbxColNames(new QListWidget(this)),
      lblTotPtsVal(new QLabel(this)),
      sedtFirstPt(new QSpinBox(this)),
      sedtLastPt(new QSpinBox(this)),
      btnOK(new QPushButton(QStringLiteral("OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("DlgSortData"));
    lbxColNames->setObjectName(QStringLiteral("lbxColNames"));
    sedtFirstPt->setObjectName(QStringLiteral("sedtFirstPt"));
    sedtLastPt->setObjectName(QStringLiteral("sedtLastPt"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbxColNames);
    layout->addWidget(new QLabel(QStringLiteral("Range of Data Points To Be Sorted."), this));
    auto* grid = new QGridLayout;
    grid->addWidget(BoldLabel(QStringLiteral("Total Pts:"), this), 0, 0);
    grid->addWidget(lblTotPtsVal, 0, 1);
    grid->addWidget(BoldLabel(QStringLiteral("First Pt:"), this), 1, 0);
    grid->addWidget(sedtFirstPt, 1, 1);
    grid->addWidget(BoldLabel(QStringLiteral("Last Pt:"), this), 2, 0);
    grid->addWidget(sedtLastPt, 2, 1);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow(btnOK, btnCancel));
    // Called after the layout is built, so that it finds and bolds the three BoldLabel labels.
    PrepareSmallDialog(*this, Caption, 30125, *btnOK, *btnCancel);

    // The ranges keep at least two points in any choice: first in 1..n-1 and last in 2..n. For n =
    // 10 the defaults 1 and 10 sort the whole column.
    const int32_t n = GlobalVars.NPts;
    FillColumnNames(*lbxColNames);
    lblTotPtsVal->setText(QString::number(n));
    sedtFirstPt->setRange(1, n - 1);
    sedtFirstPt->setValue(1);
    sedtLastPt->setRange(2, n);
    sedtLastPt->setValue(n);
}

bool ShowSortDataDlg(int32_t& Column, int32_t& FirstPt, int32_t& LastPt, const QString& Caption)
{
    // Fewer than two points leave no range to choose (the spins' maximum would lie below their minimum).
    if (GlobalVars.NPts < 2) {
        Column = 0;
        return false;
    }
    TDlgSortData dlg(Caption);
    // A cancelled run, or one a responder ends without acceptance, reports Column 0 and leaves
    // FirstPt and LastPt as they were.
    if (RunModal(dlg) != QDialog::Accepted) {
        Column = 0;
        return false;
    }
    // Row r holds column r+1, so Column comes out as the column number; with no row selected it is
    // 0.
    Column = dlg.lbxColNames->currentRow() + 1;
    FirstPt = dlg.sedtFirstPt->value();
    LastPt = dlg.sedtLastPt->value();
    return true;
}

// ---- fill ----

TDialogDataColFill::TDialogDataColFill(const QString& Caption, Extended StartValue, Extended StepSize)
    : QDialog(MainFormWidget()),
      ColNamesLB(new QListWidget(this)),
      spedtFirstPt(new QSpinBox(this)),
      spedtLastPt(new QSpinBox(this)),
      edtStartVal(new TqvrEditNum(this)),
      edtStepSize(new TqvrEditNum(this)),
      btnOK(new QPushButton(QStringLiteral("OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("DialogDataColFill"));
    ColNamesLB->setObjectName(QStringLiteral("ColNamesLB"));
    spedtFirstPt->setObjectName(QStringLiteral("spedtFirstPt"));
    spedtLastPt->setObjectName(QStringLiteral("spedtLastPt"));
    edtStartVal->setObjectName(QStringLiteral("edtStartVal"));
    edtStepSize->setObjectName(QStringLiteral("edtStepSize"));
    // Both edits get the same bounds that the exit check, accept and Values use.
    for (TqvrEditNum* edit : {edtStartVal, edtStepSize}) {
        edit->Min = -FillLimit;
        edit->Max = FillLimit;
    }
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("First Pt.:"), this), 0, 0);
    grid->addWidget(spedtFirstPt, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Last Pt.:"), this), 1, 0);
    grid->addWidget(spedtLastPt, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Start value:"), this), 2, 0);
    grid->addWidget(edtStartVal, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Step size:"), this), 3, 0);
    grid->addWidget(edtStepSize, 3, 1);
    grid->setRowStretch(4, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(ColNamesLB);
    top->addLayout(grid);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(ButtonRow(btnOK, btnCancel));
    PrepareSmallDialog(*this, Caption, 30135, *btnOK, *btnCancel);

    FillColumnNames(*ColNamesLB);
    // The maximum is at least 1, so the range stays valid with no points; with NPts = 0 the last
    // spin then shows 1.
    for (QSpinBox* spin : {spedtFirstPt, spedtLastPt}) spin->setRange(1, std::max(GlobalVars.NPts, 1));
    spedtFirstPt->setValue(1);
    spedtLastPt->setValue(GlobalVars.NPts);
    // The caller's current values are shown in the form that StrToRealChecked reads back.
    edtStartVal->setText(GeneralText(StartValue));
    edtStepSize->setText(GeneralText(StepSize));
    // A click puts the focus on the list, so leaving an edit by clicking a name goes through the
    // focus watch below.
    connect(ColNamesLB, &QListWidget::itemClicked, this, [this] { ColNamesLB->setFocus(); });
    // Watches focus changes in the whole application; EditExit drops any move that ends outside
    // this window. The start value is checked with a message, the step size silently.
    FFocusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* Now) {
        if (Old == edtStartVal) EditExit(edtStartVal, Now, true);
        if (Old == edtStepSize) EditExit(edtStepSize, Now, false);
    });
}

TDialogDataColFill::~TDialogDataColFill()
{
    // Without this the lambda could still run while the dialog is being destroyed and reach its
    // controls.
    disconnect(FFocusWatch);
}

void TDialogDataColFill::EditExit(TqvrEditNum* Edit, QWidget* Now, bool ShowMsg)
{
    // Only a move to another control of this dialog counts; Cancel may always be reached.
    if (Now == nullptr || Now == btnCancel || Now->window() != this) return;
    // A move to OK skips the check here, because accept checks both texts with messages; only the
    // cursor is reset.
    if (Now != btnOK) {
        Extended v = 0;
        // A valid number is rewritten in the general format, so the edit shows the value as it
        // will be used.
        if (StrToRealChecked(Edit->text(), v, ShowMsg, -FillLimit, FillLimit)) {
            Edit->setText(GeneralText(v));
        } else {
            if (!ShowMsg) return;  // the step size stays as typed, silently
            // The check was asked to show its message; the beep follows it and the bad text stays
            // for correction.
            Beep();
        }
    }
    // Scrolls a long text back to its start, except after a silent step-size failure, which has
    // already returned.
    Edit->setCursorPosition(0);
}

void TDialogDataColFill::accept()
{
    // The start value is checked first: if both texts are bad, only its message shows and it gets
    // the focus.
    for (TqvrEditNum* edit : {edtStartVal, edtStepSize}) {
        Extended v = 0;
        if (!StrToRealChecked(edit->text(), v, true, -FillLimit, FillLimit)) {
            // Returning without QDialog::accept keeps the modal run going, with the focus on the
            // text to correct.
            edit->setFocus();
            return;
        }
    }
    QDialog::accept();
}

bool TDialogDataColFill::Values(Extended& StartValue, Extended& StepSize) const
{
    // Reads both texts again without messages. The outputs are written only when both texts parse,
    // so a failure leaves the caller's values untouched.
    Extended start = 0;
    Extended step = 0;
    if (!StrToRealChecked(edtStartVal->text(), start, false, -FillLimit, FillLimit) ||
        !StrToRealChecked(edtStepSize->text(), step, false, -FillLimit, FillLimit))
        return false;
    StartValue = start;
    StepSize = step;
    return true;
}

bool ShowColFillDlg(const QString& Caption, int32_t& Column, int32_t& FirstPt, int32_t& LastPt,
                    Extended& StartValue, Extended& StepSize)
{
    // StartValue and StepSize are both the values shown on entry and the answer.
    TDialogDataColFill dlg(Caption, StartValue, StepSize);
    // A responder ends the run without the button: OK still needs both numbers.
    if (RunModal(dlg) != QDialog::Accepted || !dlg.Values(StartValue, StepSize)) return false;
    // 0-based here, unlike the sort dialog: row 0 is column 1, and with no selection the value is
    // -1.
    Column = dlg.ColNamesLB->currentRow();
    FirstPt = dlg.spedtFirstPt->value();
    LastPt = dlg.spedtLastPt->value();
    return true;
}

// ---- move ----

TDialogDataColMove::TDialogDataColMove(const QString& Caption, const TTaggedNames& List)
    : QDialog(MainFormWidget()),
      lbxColNames(new QListWidget(this)),
      btnUp(new QPushButton(QStringLiteral("&Up   "), this)),
      btnDown(new QPushButton(QStringLiteral("&Down"), this)),
      btnOK(new QPushButton(QStringLiteral("OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("DialogDataColMove"));
    lbxColNames->setObjectName(QStringLiteral("lbxColNames"));
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnDown->setObjectName(QStringLiteral("btnDown"));
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnUp);
    buttons->addWidget(new QLabel(QStringLiteral("Move"), this), 0, Qt::AlignHCenter);
    buttons->addWidget(btnDown);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(lbxColNames);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(ButtonRow(btnOK, btnCancel));
    PrepareSmallDialog(*this, Caption, 30145, *btnOK, *btnCancel);

    // Each item is created with the list as its parent, which appends it, so the list keeps the
    // caller's order.
    for (const auto& [name, tag] : List) SetTaggedName(*new QListWidgetItem(lbxColNames), name, tag);
    if (lbxColNames->count() > 0) lbxColNames->setCurrentRow(0);
    connect(btnUp, &QPushButton::clicked, this, [this] { btnUpClick(); });
    connect(btnDown, &QPushButton::clicked, this, [this] { btnDownClick(); });
    // Both signals refresh the buttons: currentRowChanged covers keyboard moves, itemClicked a
    // click on the row that is already current.
    connect(lbxColNames, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(lbxColNames, &QListWidget::itemClicked, this, [this] {
        UpdateButtons();
        lbxColNames->setFocus();
    });
    // Sets the starting state; with one entry, or none (currentRow -1), both buttons are disabled.
    UpdateButtons();
}

void TDialogDataColMove::UpdateButtons()
{
    // Up needs a row above and Down a row below: with 3 entries, row 0 enables only Down and row 2
    // only Up.
    const int i = lbxColNames->currentRow();
    btnUp->setEnabled(i > 0);
    btnDown->setEnabled(i >= 0 && i < lbxColNames->count() - 1);
}

void TDialogDataColMove::Move(bool Up)
{
    // Works on a copy of the list: MoveListEntry reorders the copy and returns the entry's new
    // index.
    TTaggedNames items = Items();
    const int32_t i = lbxColNames->currentRow();
    const int32_t to = MoveListEntry(items, i, Up);
    if (to != i) {
        // Every item is rewritten from the copy, which keeps each item's shown text, whole name
        // and tag together; when the index did not change, nothing is rewritten.
        for (int r = 0; r < lbxColNames->count(); ++r)
            SetTaggedName(*lbxColNames->item(r), items[static_cast<size_t>(r)].first,
                          items[static_cast<size_t>(r)].second);
        // The selection follows the moved entry.
        lbxColNames->setCurrentRow(to);
    }
    UpdateButtons();
    // The focus goes back to the list, so arrow keys act on it after a button click.
    lbxColNames->setFocus();
}

void TDialogDataColMove::btnUpClick()
{
    Move(true);
}

void TDialogDataColMove::btnDownClick()
{
    Move(false);
}

TTaggedNames TDialogDataColMove::Items() const
{
    TTaggedNames items;
    // Reads WholeNameRole rather than the item text, so cut names come back whole.
    for (int r = 0; r < lbxColNames->count(); ++r)
        items.emplace_back(lbxColNames->item(r)->data(WholeNameRole).toString(),
                           lbxColNames->item(r)->data(Qt::UserRole).toInt());
    return items;
}

bool ShowColMoveDlg(const QString& Caption, TTaggedNames& List)
{
    TDialogDataColMove dlg(Caption, List);
    if (RunModal(dlg) != QDialog::Accepted) return false;
    // The caller's list is replaced only on OK; on Cancel it stays as it was given.
    List = dlg.Items();
    return true;
}

// ---- titles ----

TPgTitles::TPgTitles(TFormSheet* Sheet, void* TransferRec)
    : TPgCtrlChildForm(Sheet, TransferRec),
      edtTitle(new QLineEdit(this)),
      edtSubTitle(new QLineEdit(this)),
      lblNumOfCols(BoldLabel(QStringLiteral("# of Cols:"), this)),
      spedtNumOfCols(new QSpinBox(this)),
      ColNamesGrid(new TKGrid(this))
{
    setObjectName(QStringLiteral("PgTitles"));
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    edtSubTitle->setObjectName(QStringLiteral("edtSubTitle"));
    spedtNumOfCols->setObjectName(QStringLiteral("spedtNumOfCols"));
    ColNamesGrid->setObjectName(QStringLiteral("ColNamesGrid"));
    edtTitle->setProperty("HelpContext", 31375);
    edtSubTitle->setProperty("HelpContext", 31380);
    auto* grid = new QGridLayout(this);
    grid->addWidget(BoldLabel(QStringLiteral("Title:"), this), 0, 0);
    grid->addWidget(edtTitle, 0, 1, 1, 3);
    grid->addWidget(BoldLabel(QStringLiteral("Sub-Title:   "), this), 1, 0);
    grid->addWidget(edtSubTitle, 1, 1, 1, 3);
    grid->addWidget(BoldLabel(QStringLiteral("Data Column Names:"), this), 2, 0, 1, 2);
    grid->addWidget(lblNumOfCols, 2, 2, Qt::AlignRight);
    grid->addWidget(spedtNumOfCols, 2, 3);
    grid->addWidget(ColNamesGrid, 3, 0, 1, 4);
    grid->setRowStretch(3, 1);

    // At least 3 columns; when MaxNC is below 3 the range becomes 3..3 instead of turning
    // inverted.
    spedtNumOfCols->setRange(3, std::max(GlobalVars.MaxNC, 3));
    // Column 0 and row 0 are fixed: the row hints and the header. Column 1 holds the editable
    // names and stretches to fill the grid.
    ColNamesGrid->SetFixedCols(1);
    ColNamesGrid->SetFixedRows(1);
    ColNamesGrid->SetColCount(2);
    ColNamesGrid->SetStretchLastCol(true);
    ColNamesGrid->SetOptions(goHorzLine | goVertLine | goEditing);
    auto* rec = TransferRecAs<TDataTitlesRec>();
    // Cells are not stored in the grid but drawn from the record on demand. Row 0 is the header,
    // column 0 the hint for each row and column 1 the name; the hint and the name use the spin's
    // current count, so changing the count changes what the rows show.
    ColNamesGrid->OnGetTextData = [this, rec](int32_t ACol, int32_t ARow, QString& AText, bool) {
        if (ARow == 0)
            AText = ACol == 0 ? QStringLiteral("Column") : QStringLiteral("Name");
        else if (ACol == 0)
            AText = Q(DataTitleHint(ARow, spedtNumOfCols->value()));
        else
            AText = Q(DataTitleName(*rec, ARow, spedtNumOfCols->value()));
    };
    ColNamesGrid->OnEditorCreate = [this](int32_t, int32_t, QWidget*& AEditor) {
        // A plain line edit on the viewport; the callback below cuts the shown name to one less
        // than its maxLength.
        AEditor = new QLineEdit(ColNamesGrid->viewport());
    };
    // The editor shows the whole name while its line edit holds it; a longer name is shown cut (with the
    // ellipsis, at the edit's length) and kept whole unless it is changed.
    ColNamesGrid->OnEditorDataFromGrid = [this, rec](QWidget* AEditor, int32_t, int32_t ARow,
                                                     bool& AssignText) {
        // Setting AssignText to false keeps the grid from filling the editor itself, because
        // FEditedName does it.
        AssignText = false;
        if (auto* edit = qobject_cast<QLineEdit*>(AEditor))
            FEditedName.Show(*edit, DataTitleName(*rec, ARow, spedtNumOfCols->value()),
                             edit->maxLength() - 1);
    };
    ColNamesGrid->OnEditorDataToGrid = [this, rec](QWidget* AEditor, int32_t, int32_t ARow,
                                                   bool& AssignText) {
        AssignText = false;
        auto* edit = qobject_cast<QLineEdit*>(AEditor);
        // Row 0 is the header, and a row with no entry in ColNames is not written.
        if (edit == nullptr || ARow < 1 || ARow >= static_cast<int32_t>(rec->ColNames.size())) return;
        // An untouched editor gives back the stored whole name, so visiting a long name does not
        // shorten it; otherwise the typed text is stored trimmed.
        rec->ColNames[static_cast<size_t>(ARow)] =
            FEditedName.Unchanged(*edit) ? FEditedName.Text(*edit) : edit->text().trimmed().toStdString();
    };
    // valueChanged resizes the grid on each step; editingFinished applies the same update once
    // more when editing ends.
    connect(spedtNumOfCols, &QSpinBox::valueChanged, this, [this] { spedtNumOfColsChange(); });
    connect(spedtNumOfCols, &QSpinBox::editingFinished, this, [this] { spedtNumOfColsExit(); });
    // Hooks the page framework calls to load the record, store it back and redraw.
    OnTransferDataToForm = [this] { FormTransferDataToForm(); };
    OnTransferDataFromForm = [this] { FormTransferDataFromForm(); };
    OnUpdateFormDisplay = [this] { FormUpdateFormDisplay(); };
}

void TPgTitles::FormTransferDataToForm()
{
    const auto* rec = TransferRecAs<TDataTitlesRec>();
    edtTitle->setText(Q(rec->Title));
    edtSubTitle->setText(Q(rec->SubTitle));
    spedtNumOfCols->setValue(rec->NC);
    // The count can be changed only for new data; for existing data the spin is hidden but still
    // sets the number of rows.
    lblNumOfCols->setVisible(rec->IsNewData);
    spedtNumOfCols->setVisible(rec->IsNewData);
    // A row for each column of the count shown: the spin shows at least its minimum when NC is smaller.
    ColNamesGrid->SetRowCount(spedtNumOfCols->value() + 1);
    // Set before each UpdateFormDisplay call in this page, as in the other places that ask for a
    // redraw.
    DisplayPending = true;
    UpdateFormDisplay();
}

void TPgTitles::FormTransferDataFromForm()
{
    auto* rec = TransferRecAs<TDataTitlesRec>();
    rec->Title = edtTitle->text().toStdString();
    rec->SubTitle = edtSubTitle->text().toStdString();
    // NC comes from the spin even when the spin was hidden: the count shown at load, which is at
    // least 3.
    rec->NC = spedtNumOfCols->value();
}

void TPgTitles::FormUpdateFormDisplay()
{
    // The labels are bolded again on every display update, from whatever font the page has by
    // then.
    EmboldenLabels(*this);
    TKGrid& grid = *ColNamesGrid;
    ApplyGridLook(grid);
    // Each column is sized to its content; the stretched last column takes the rest.
    for (int32_t c = 0; c < grid.ColCount(); ++c) grid.AutoSizeCol(c);
    grid.viewport()->update();
    // The header's viewport is repainted separately from the cells.
    grid.verticalHeader()->viewport()->update();
}

void TPgTitles::spedtNumOfColsChange()
{
    // One header row plus one per column: 5 columns give 6 rows.
    const int32_t rows = spedtNumOfCols->value() + 1;
    // The grid is resized only when the count differs, so repeated calls leave it as it is.
    if (ColNamesGrid->RowCount() != rows) ColNamesGrid->SetRowCount(rows);
    DisplayPending = true;
    UpdateFormDisplay();
}

void TPgTitles::spedtNumOfColsExit()
{
    const int value = spedtNumOfCols->value();
    if (value < spedtNumOfCols->minimum() || value > spedtNumOfCols->maximum()) return;
    spedtNumOfColsChange();
}

TDlgDtaTitles::TDlgDtaTitles(const QString& Caption, bool IsNewData)
{
    setObjectName(QStringLiteral("DlgDtaTitles"));
    setWindowTitle(Caption);
    btnReset->setText(QStringLiteral("&Def. Names"));
    // The dialog has a single page, so its tab bar is hidden; SetKeyboardOrder keeps the focus off
    // the notebook because of this.
    PageControl1->tabBar()->hide();
    connect(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
    // FillDataTitlesRec fills the global titles record from the data set, and ApplyDataTitlesRec
    // applies it back; AddPage gives the page a pointer to this same record.
    OnTransferDataToTransferRec = [IsNewData] { FillDataTitlesRec(DataTitlesRec(), IsNewData); };
    OnCreateChildForms = [this] {
        // The keyboard order is set right after the page is created, because it needs the page's
        // controls.
        AddPage(PageFactory<TPgTitles>(), PageControl1, QString(), 0, &DataTitlesRec());
        PageControl1->setCurrentIndex(0);
        SetKeyboardOrder();
    };
    OnTransferDataFromTransferRec = [] { ApplyDataTitlesRec(DataTitlesRec()); };
}

void TDlgDtaTitles::SetKeyboardOrder()
{
    // With its tab bar hidden the notebook must not take the keyboard: it hands it on to the hidden bar,
    // where typing and Tab reach nothing and Enter confirms a set without its title.
    PageControl1->setFocusPolicy(Qt::NoFocus);
    TPgTitles* page = Page();
    if (page == nullptr) return;
    const std::array<QWidget*, 7> order = {page->edtTitle, page->edtSubTitle, page->spedtNumOfCols,
                                           page->ColNamesGrid, btnReset, btnOK, btnCancel};
    // Each widget is chained to the next: Tab goes title, subtitle, count, grid, and then the
    // three buttons.
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // As Tab does, the title shown is selected, so that typing replaces it.
    page->edtTitle->setFocus();
    page->edtTitle->selectAll();
}

TPgTitles* TDlgDtaTitles::Page() const
{
    // Null when no child form is active or the active form is another type; callers return early
    // then.
    return qobject_cast<TPgTitles*>(GetActiveChildForm());
}

void TDlgDtaTitles::btnResetClick()
{
    TPgTitles* page = Page();
    if (page == nullptr) return;
    // Overwrites the names in the global record for the count shown; the grid is repainted because
    // its cells are read from that record.
    DefaultDataTitleNames(DataTitlesRec(), page->spedtNumOfCols->value());
    page->ColNamesGrid->viewport()->update();
    page->DisplayPending = true;
    page->UpdateFormDisplay();
}

bool ShowDataTitlesDlg(const QString& Caption, bool IsNewData)
{
    // The dialog is handed over as a unique_ptr, so ShowTabbedDialog owns it.
    return ShowTabbedDialog(std::make_unique<TDlgDtaTitles>(Caption, IsNewData), false);
}

}  // namespace kx
