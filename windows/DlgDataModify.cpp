/*
 * Shows three alternative equations, chosen by radio buttons: the result column from an operation
 * on column B, from column A with an operation on column B, or from column A with an operation on
 * a constant. A field holds the name for the result column. Calculate stores every choice in the
 * global modify transfer record and runs RunModifyChoices, whose callback refills the column boxes
 * and asks the main window to update its active page. The dialog stays open for more calculations
 * until Done, which ends the run with the result 2. The name field follows the chosen result
 * column whenever a radio button is clicked or a result box is activated or left.
 */
#include "windows/DlgDataModify.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "core/AnalysisState.h"
#include "core/DrawnText.h"
#include "core/HostUi.h"
#include "shell/AppGlobals.h"
#include "shell/HandlerGuard.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMessages.h"
#include "shell/NumberChecks.h"
#include "shell/PgCtrlFormext.h"
#include "shell/QvrEditNum.h"
#include "shell/Responders.h"
#include "windows/logic/DataModify.h"

namespace kx {

namespace {

// Sets the object name and returns the widget, so a control can be created and named inside a
// member initialiser.
template <class W>
W* Named(W* Widget, const char* Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

QComboBox* NewCombo(QWidget* Parent, const char* Name)
{
    auto* box = Named(new QComboBox(Parent), Name);
    box->setEditable(false);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

void FillOperations(QComboBox* Box, int32_t Row)
{
    // Each operation's code is stored as item data, so ChosenOperation answers the code, not the
    // list position.
    for (const TModifyOper& op : ModifyOperList(Row)) Box->addItem(QString::fromStdString(op.Text), op.Code);
    Box->setCurrentIndex(0);
}

void MakeBold(QWidget* Widget)
{
    QFont bold = Widget->font();
    bold.setBold(true);
    Widget->setFont(bold);
}

// The 1-based column number an entry of a column combo box carries; 0 when none is selected.
int32_t ChosenColumn(const QComboBox* Box)
{
    // Entries carry 1-based column numbers as data (set in FillColumnBoxes), so this answers the
    // column, not the index.
    return Box->currentIndex() < 0 ? 0 : Box->currentData().toInt();
}

int32_t ChosenOperation(const QComboBox* Box)
{
    return Box->currentIndex() < 0 ? 0 : Box->currentData().toInt();
}

}  // namespace

TDlgDataModify::TDlgDataModify()
    : QDialog(MainFormWidget()),
      rbEq1(Named(new QRadioButton(this), "rbEq1")),
      rbEq2(Named(new QRadioButton(this), "rbEq2")),
      rbEq3(Named(new QRadioButton(this), "rbEq3")),
      cbxRsltColEq1(NewCombo(this, "cbxRsltColEq1")),
      cbxEq1Opr(NewCombo(this, "cbxEq1Opr")),
      cbxEq1ColB(NewCombo(this, "cbxEq1ColB")),
      cbxRsltColEq2(NewCombo(this, "cbxRsltColEq2")),
      cbxEq2ColA(NewCombo(this, "cbxEq2ColA")),
      cbxEq2Opr(NewCombo(this, "cbxEq2Opr")),
      cbxEq2ColB(NewCombo(this, "cbxEq2ColB")),
      cbxRsltColEq3(NewCombo(this, "cbxRsltColEq3")),
      cbxEq3ColA(NewCombo(this, "cbxEq3ColA")),
      cbxEq3Opr(NewCombo(this, "cbxEq3Opr")),
      edtEq3Const(Named(new TqvrEditNum(this), "edtEq3Const")),
      edtNewRsltColName(Named(new QLineEdit(this), "edtNewRsltColName")),
      lblColumnA(new QLabel(QStringLiteral("Column A__________"), this)),
      lblEqual{new QLabel(QStringLiteral("="), this), new QLabel(QStringLiteral("="), this),
               new QLabel(QStringLiteral("="), this)},
      btnCalc(Named(new QPushButton(QStringLiteral("&Calculate"), this), "btnCalc")),
      btnCancel(Named(new QPushButton(QStringLiteral("Done"), this), "btnCancel"))
{
    setWindowTitle(QStringLiteral("Modify data"));
    setProperty("HelpContext", 30100);
    setFont(MainFormWidget() != nullptr ? MainFormWidget()->font() : MainFormFont().ToQFont());
    // The three "=" labels are named lblEqual1 to lblEqual3.
    for (int i = 0; i < 3; ++i) lblEqual[static_cast<size_t>(i)]->setObjectName(QStringLiteral("lblEqual%1").arg(i + 1));

    auto* headResult = new QLabel(QStringLiteral("Result column_____"), this);
    auto* headOperation = new QLabel(QStringLiteral("Operation_________"), this);
    auto* headColumnB = new QLabel(QStringLiteral("Column B__________"), this);
    auto* lblNewName = new QLabel(QStringLiteral("New result column name:"), this);
    lblNewName->setBuddy(edtNewRsltColName);

    // Columns: radio button, result column, "=", column A, operation, column B or constant.
    auto* grid = new QGridLayout;
    grid->addWidget(headResult, 0, 1);
    grid->addWidget(lblColumnA, 0, 3);
    grid->addWidget(headOperation, 0, 4);
    grid->addWidget(headColumnB, 0, 5);
    const std::array<QRadioButton*, 3> radios = {rbEq1, rbEq2, rbEq3};
    const std::array<QComboBox*, 3> results = {cbxRsltColEq1, cbxRsltColEq2, cbxRsltColEq3};
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(radios[static_cast<size_t>(row)], row + 1, 0);
        grid->addWidget(results[static_cast<size_t>(row)], row + 1, 1);
        grid->addWidget(lblEqual[static_cast<size_t>(row)], row + 1, 2, Qt::AlignCenter);
    }
    grid->addWidget(cbxEq1Opr, 1, 4);
    grid->addWidget(cbxEq1ColB, 1, 5);
    grid->addWidget(cbxEq2ColA, 2, 3);
    grid->addWidget(cbxEq2Opr, 2, 4);
    grid->addWidget(cbxEq2ColB, 2, 5);
    grid->addWidget(cbxEq3ColA, 3, 3);
    grid->addWidget(cbxEq3Opr, 3, 4);
    grid->addWidget(edtEq3Const, 3, 5);
    const std::array<std::array<QWidget*, 4>, 3> rowControls = {{
        {cbxRsltColEq1, cbxEq1Opr, cbxEq1ColB, nullptr},
        {cbxRsltColEq2, cbxEq2ColA, cbxEq2Opr, cbxEq2ColB},
        {cbxRsltColEq3, cbxEq3ColA, cbxEq3Opr, edtEq3Const},
    }};
    // The rows get help contexts 30105, 30110 and 30115; row 1 has only three controls, so its
    // fourth slot is null and skipped.
    for (int row = 0; row < 3; ++row)
        for (QWidget* w : rowControls[static_cast<size_t>(row)])
            if (w != nullptr) w->setProperty("HelpContext", 30105 + 5 * row);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(lblNewName);
    nameRow->addWidget(edtNewRsltColName, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCalc);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(nameRow);
    layout->addLayout(buttons);

    // The font goes down the tree first, and the bolding then starts from the inherited fonts.
    SetParentFontTree(this, true);
    for (QWidget* w : std::initializer_list<QWidget*>{headResult, lblColumnA, headOperation, headColumnB, lblNewName,
                                                     btnCalc, btnCancel})
        MakeBold(w);

    // Three column boxes share a row with an operation box: a long name must not carry them off the screen.
    for (QComboBox* box : ColumnBoxes()) LimitNameBoxWidth(box, 6);

    // Creation: the column list everywhere, each row's operations, the first entry of every box.
    FillColumnBoxes();
    // Every box starts on column 1; with no columns the index stays -1 and ChosenColumn answers 0.
    for (QComboBox* box : ColumnBoxes()) box->setCurrentIndex(0);
    FillOperations(cbxEq1Opr, 1);
    FillOperations(cbxEq2Opr, 2);
    FillOperations(cbxEq3Opr, 3);
    edtEq3Const->setText(QStringLiteral("1.0"));
    edtEq3Const->Min = -1E4900L;
    edtEq3Const->Max = 1E4900L;
    // Row 1 starts chosen, the name field proposes its result column's name, and EnableRows then
    // disables rows 2 and 3.
    rbEq1->setChecked(true);
    ProposeName(cbxRsltColEq1);
    EnableRows();

    btnCalc->setDefault(true);
    btnCalc->setAutoDefault(true);
    // Only Calculate responds to Enter.
    btnCancel->setAutoDefault(false);
    connect(btnCalc, &QPushButton::clicked, this, &TDlgDataModify::btnCalcClick);
    connect(btnCancel, &QPushButton::clicked, this, &TDlgDataModify::reject);
    for (QRadioButton* radio : radios)
        connect(radio, &QRadioButton::clicked, this, [this, radio] { EqRBtnClick(radio); });
    for (QComboBox* box : results)
        connect(box, &QComboBox::activated, this, [this, box] { EqRsltColCBChangeOrExit(box); });
    // Leaving a result box proposes the name again, as activating one of its entries does.
    FFocusWatch = connect(qApp, &QApplication::focusChanged, this, [this, results](QWidget* Old, QWidget*) {
        for (QComboBox* box : results)
            if (Old == box) EqRsltColCBChangeOrExit(box);
    });
    AddHelpAction(this, [](int32_t Context) { Ui().ShowHelpContext(Context); });
}

TDlgDataModify::~TDlgDataModify()
{
    // The controls go after this: a focus change their destruction causes must not reach the handler.
    disconnect(FFocusWatch);
}

std::array<QComboBox*, 7> TDlgDataModify::ColumnBoxes() const
{
    // The seven boxes that list columns, in row order; the operation boxes and the constant edit
    // are not among them.
    return {cbxRsltColEq1, cbxEq1ColB, cbxRsltColEq2, cbxEq2ColA, cbxEq2ColB, cbxRsltColEq3, cbxEq3ColA};
}

void TDlgDataModify::FillColumnBoxes()
{
    // Each name as the grid shows it: a combo box lays out every entry whole to size itself.
    QStringList names;
    for (int32_t col = 1; col <= GlobalVars.NC; ++col) names << QString::fromStdString(DrawnText(ColName(col)));
    for (QComboBox* box : ColumnBoxes()) {
        // Signals are blocked while the box is cleared and refilled, so these index changes reach
        // no handler.
        const QSignalBlocker blocker(box);
        const int kept = box->currentIndex();
        box->clear();
        for (int32_t col = 1; col <= names.size(); ++col) box->addItem(names[col - 1], col);
        // The old position is kept when it still exists: with position 4 chosen and a refill to 4
        // columns, the box falls back to 0 (column 1).
        box->setCurrentIndex(kept < box->count() ? kept : 0);
    }
}

void TDlgDataModify::EnableRows()
{
    // Each row's controls follow its radio button, while the radio buttons stay enabled so the
    // user can switch rows. The Column A header is disabled when row 1, which has no column A, is
    // chosen.
    const bool row1 = rbEq1->isChecked(), row2 = rbEq2->isChecked(), row3 = rbEq3->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(cbxRsltColEq1), static_cast<QWidget*>(lblEqual[0]),
                       static_cast<QWidget*>(cbxEq1Opr), static_cast<QWidget*>(cbxEq1ColB)})
        w->setEnabled(row1);
    for (QWidget* w : {static_cast<QWidget*>(cbxRsltColEq2), static_cast<QWidget*>(lblEqual[1]),
                       static_cast<QWidget*>(cbxEq2ColA), static_cast<QWidget*>(cbxEq2Opr),
                       static_cast<QWidget*>(cbxEq2ColB)})
        w->setEnabled(row2);
    for (QWidget* w : {static_cast<QWidget*>(cbxRsltColEq3), static_cast<QWidget*>(lblEqual[2]),
                       static_cast<QWidget*>(cbxEq3ColA), static_cast<QWidget*>(cbxEq3Opr),
                       static_cast<QWidget*>(edtEq3Const)})
        w->setEnabled(row3);
    lblColumnA->setEnabled(!row1);
}

void TDlgDataModify::EqRBtnClick(QRadioButton* Button)
{
    // Any button other than rbEq1 and rbEq2 is taken as row 3.
    QComboBox* result = Button == rbEq1 ? cbxRsltColEq1 : Button == rbEq2 ? cbxRsltColEq2 : cbxRsltColEq3;
    ProposeName(result);
    // The checks are set here with signals blocked, so only the clicked button ends checked and no
    // handler runs.
    for (QRadioButton* radio : {rbEq1, rbEq2, rbEq3}) {
        const QSignalBlocker blocker(radio);
        radio->setChecked(radio == Button);
    }
    EnableRows();
}

void TDlgDataModify::EqRsltColCBChangeOrExit(QComboBox* Box)
{
    ProposeName(Box);
}

void TDlgDataModify::ProposeName(const QComboBox* ResultBox)
{
    const int32_t col = ChosenColumn(ResultBox);
    // A column outside 1..NC proposes an empty name.
    FProposedName.Show(*edtNewRsltColName, col >= 1 && col <= GlobalVars.NC ? ColName(col) : std::string());
}

std::string TDlgDataModify::NewName() const
{
    return FProposedName.Text(*edtNewRsltColName);
}

// The choices of all three rows are stored, not just the chosen row; the Eq*Chosen flags say which
// row applies.
void TDlgDataModify::StoreModifyChoices(Extended Constant)
{
    TModifyTransferRec& rec = ModifyTransferRec();
    rec.Eq1Chosen = rbEq1->isChecked();
    rec.Eq2Chosen = rbEq2->isChecked();
    rec.Eq3Chosen = rbEq3->isChecked();
    rec.Eq1RsltCol = ChosenColumn(cbxRsltColEq1);
    rec.Eq1Opr = ChosenOperation(cbxEq1Opr);
    rec.Eq1ColB = ChosenColumn(cbxEq1ColB);
    rec.Eq2RsltCol = ChosenColumn(cbxRsltColEq2);
    rec.Eq2ColA = ChosenColumn(cbxEq2ColA);
    rec.Eq2Opr = ChosenOperation(cbxEq2Opr);
    rec.Eq2ColB = ChosenColumn(cbxEq2ColB);
    rec.Eq3RsltCol = ChosenColumn(cbxRsltColEq3);
    rec.Eq3ColA = ChosenColumn(cbxEq3ColA);
    rec.Eq3Opr = ChosenOperation(cbxEq3Opr);
    rec.Eq3Const = Constant;
    rec.NewRsltColName = NewName();
}

void TDlgDataModify::btnCalcClick()
{
    HourglassCursor hourglass;
    // Lets the hourglass appear before the work starts.
    shell::AppProcessMessages();
    // The constant is read once, by the same check that accepts it.
    Extended constant = 0;
    const bool isNumber = StrToRealChecked(edtEq3Const->text(), constant, false, -1.1E4932L, 1.1E4932L);
    // A text that is not a number stops the calculation only when row 3 is chosen, and it does so
    // without a message.
    if (rbEq3->isChecked() && !isNumber) return;
    StoreModifyChoices(constant);
    RunGuarded([this] {
        RunModifyChoices(ModifyTransferRec(), [this] {
            // The columns may have changed, so the boxes are refilled (keeping their positions)
            // and the main window is told to update its active page.
            FillColumnBoxes();
            PostKxMsgAndProcess(MainFormWidget(), QVRM_UPDATEACTIVEPAGE, 0, 0);
        });
    });
}

void TDlgDataModify::reject()
{
    // Done and Escape both come here, so the run ends with the result 2 rather than Rejected.
    done(2);
}

void ShowDataModifyDlg()
{
    TDlgDataModify dlg;
    // The same as RunModal in the data dialogs: a set responder runs the dialog instead of exec.
    if (Responders().ModalDialog)
        Responders().ModalDialog(dlg);
    else
        dlg.exec();
}

}  // namespace kx
