/*
 * Builds the tab pages of the data-generation dialog: function choice, grids of constants,
 * parameters and variables, noise settings, Monte Carlo file naming and multi-fit configuration
 * numbers. Every page reads and writes one shared TGenDataRec through Rec(). Transfer-to-form
 * fills the controls from the record, transfer-from-form writes them back, and user edits also
 * write straight into the record; handlers that would echo a programmatic change check
 * TransferringToForm first. A function pick is tried on a copy of the record and kept only when
 * the library's set-up accepts it, after which the host is asked to re-evaluate which tabs show.
 */
#include "windows/PgGenData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "core/AnalysisState.h"
#include "core/WideText.h"
#include "core/WindowMessages.h"
#include "fitting/ExportWrappers.h"
#include "fitting/MultiFitFiles.h"
#include "shell/FileDialogs.h"
#include "shell/HandlerGuard.h"
#include "shell/InterfaceUtils.h"
#include "shell/KGrid.h"
#include "shell/NumberChecks.h"
#include "shell/PgGrid.h"
#include "shell/QvrComboBox.h"
#include "shell/QvrEditNum.h"
#include "shell/Responders.h"
#include "windows/DlgGenData.h"
#include "windows/PgFStpGrids.h"
#include "windows/PgFStpSerial.h"
#include "windows/logic/FunctionTabRules.h"

namespace kx {

namespace {

// An entry of a function list: the function's number.
class TGenFtnEntry final : public TComboItemObject {
public:
    explicit TGenFtnEntry(int32_t ANumber) : Number(ANumber) {}
    // Matched against the record's FtnNum by SelectFunction and handed to the library's set-up and
    // help calls.
    int32_t Number;
};

QString Q(const std::string& Text)
{
    // The std::string's bytes are read as UTF-8.
    return QString::fromStdString(Text);
}

QLabel* Caption(const char* Text, QWidget* Parent)
{
    // The label is owned by Parent; Text is read as UTF-8.
    return new QLabel(QString::fromUtf8(Text), Parent);
}

void Name(QObject* Object, const char* Text)
{
    Object->setObjectName(QString::fromUtf8(Text));
}

// The help context F1 shows while the control has the focus.
void HelpContexts(std::initializer_list<std::pair<QWidget*, int>> Controls)
{
    // Stored as the dynamic property "HelpContext" on each control.
    for (const auto& [control, context] : Controls) control->setProperty("HelpContext", context);
}

// The value editors of the Noise tab.
TqvrEditNum* NumberEdit(const char* Text, QWidget* Parent)
{
    auto* edit = new TqvrEditNum(Parent);
    // The same ±RecordGridValueMax bounds the grid cells check typed values against.
    edit->Min = -RecordGridValueMax;
    edit->Max = RecordGridValueMax;
    edit->setText(QString::fromUtf8(Text));
    return edit;
}

// A number typed into an edit, stored into Value only when it is one (the user's decimal separator or the
// point).
void StoreNumber(const QLineEdit* Edit, Extended& Value)
{
    // Parsing into a copy means a text that fails the check leaves Value as it was, e.g. "abc"
    // keeps the stored number.
    Extended v = Value;
    if (StrToRealChecked(Edit->text(), v, false, -TqvrEditNum::DefaultMax, TqvrEditNum::DefaultMax)) Value = v;
}

// The count of points to generate. A spin box puts its last valid value back in place of a text outside its
// range, or of an empty one, as soon as it loses the keyboard or takes Return, so that OK would go through
// with the old count: this one keeps any count as typed, and an empty text as the value NoCount that it
// shows empty (OK refuses both outside 2..the maximum and the dialog stays open), while its arrows, Page keys
// and wheel step only within 2..the maximum.
class TPtsToGenSpin final : public QSpinBox {
public:
    // Lies below the step minimum of 2 and is shown as an empty text, so it stands for "nothing
    // typed".
    static constexpr int NoCount = -1;

    explicit TPtsToGenSpin(QWidget* Parent) : QSpinBox(Parent)
    {
        // The range takes in NoCount so that an empty text maps to a legal value, and reaches
        // int's maximum so that no typed count is clamped.
        setRange(NoCount, std::numeric_limits<int>::max());
    }

    // FStepMax is never below Min: SetStepRange(2, 1) gives a step range of 2..2.
    void SetStepRange(int Min, int Max)
    {
        FStepMin = Min;
        FStepMax = std::max(Min, Max);
    }

    void stepBy(int Steps) override
    {
        // Computed in 64 bits so a large Steps times singleStep cannot overflow int. Example:
        // value 5, Steps -10, singleStep 1 gives -5, clamped to 2, so the base steps by -3. From
        // NoCount (-1) an up arrow gives 0, clamped to 2, landing on 2.
        const int64_t wanted = std::clamp(int64_t{value()} + int64_t{Steps} * singleStep(), int64_t{FStepMin},
                                          int64_t{FStepMax});
        QSpinBox::stepBy(static_cast<int>(wanted - value()));
    }

protected:
    QValidator::State validate(QString& Text, int& Pos) const override
    {
        // An empty text is accepted so the user can clear the count and still leave the field.
        if (Text.isEmpty()) return QValidator::Acceptable;
        // NoCount is no count to type.
        if (Text.startsWith(QLatin1Char('-'))) return QValidator::Invalid;
        // Digits are left to the base check against the full range set in the constructor.
        return QSpinBox::validate(Text, Pos);
    }
    int valueFromText(const QString& Text) const override
    {
        // Paired with textFromValue: empty text and NoCount map to each other both ways.
        return Text.isEmpty() ? NoCount : QSpinBox::valueFromText(Text);
    }
    QString textFromValue(int Value) const override
    {
        return Value == NoCount ? QString() : QSpinBox::textFromValue(Value);
    }
    StepEnabled stepEnabled() const override
    {
        // Each arrow is enabled only while the value can still move within the step range: at 2
        // with a minimum of 2 only the up arrow works.
        StepEnabled enabled = StepNone;
        if (value() < FStepMax) enabled |= StepUpEnabled;
        if (value() > FStepMin) enabled |= StepDownEnabled;
        return enabled;
    }

private:
    // Used until SetStepRange is called from the transfer to the form.
    int FStepMin = 2;
    int FStepMax = 2;
};

}  // namespace

// ---- Base ----

TPgGenDataPage::TPgGenDataPage(TFormSheet* Sheet, void* TransferRec) : TPgCtrlChildForm(Sheet, TransferRec) {}

QString TPgGenDataPage::FtnName() const
{
    // The name stays empty when there is no record; the lookup runs through RunGuarded, as the
    // other library calls on these pages do.
    std::string name;
    if (Rec() != nullptr) {
        const int32_t num = Rec()->FtnNum;
        RunGuarded([&] { name = Services().GetFtnName(num); });
    }
    return Q(name);
}

// ---- Function lists ----

TPgGenDataFtnChoice::TPgGenDataFtnChoice(TFormSheet* Sheet, void* TransferRec, TGenFtnTab Tab)
    : TPgGenDataPage(Sheet, TransferRec),
      cbxCategory(new QComboBox(this)),
      cbxFunction(new TqvrComboBox(this)),
      btnFtnHelp(new QToolButton(this)),
      FTab(Tab)
{
    Name(cbxCategory, "cbxCategory");
    Name(cbxFunction, "cbxFunction");
    Name(btnFtnHelp, "btnFtnHelp");
    cbxCategory->setMaxVisibleItems(20);
    cbxFunction->setMaxVisibleItems(20);
    cbxFunction->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    btnFtnHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    btnFtnHelp->setToolTip(QStringLiteral("Function Help"));
    // activated fires only on a user's pick, so the programmatic index changes in
    // FillFunctionLists and SelectFunction never reach these handlers.
    connect(cbxCategory, &QComboBox::activated, this, [this](int) { PopulatecbxFunction(); });
    connect(cbxFunction, &QComboBox::activated, this, [this](int Index) { cbxFunctionChange(Index); });
    connect(btnFtnHelp, &QToolButton::clicked, this, [this] { btnFtnHelpClick(); });
}

// Rebuilds the function list for the current category and keeps the same function selected by its
// text when it is still listed.
void TPgGenDataFtnChoice::PopulatecbxFunction()
{
    // An empty text means "nothing to restore", so no current item and an item with an empty text
    // are treated alike.
    const QString remembered = cbxFunction->currentIndex() >= 0 ? cbxFunction->currentText() : QString();
    cbxFunction->clear();
    const TqvrFtnNamesList* names = Rec() != nullptr ? Rec()->FtnNamesList : nullptr;
    for (int32_t i : FunctionsOfCategory(names, cbxCategory->currentText().toStdString()))
        cbxFunction->AddItem(Q(names->Strings(i)), new TGenFtnEntry(names->Objects(i)->FtnNumber));
    // Example: "Linear" was selected and the new category lacks it, so findText gives -1 and the
    // first function of the list is selected, or none when the list is empty.
    const int again = remembered.isEmpty() ? -1 : cbxFunction->findText(remembered, Qt::MatchExactly);
    cbxFunction->setCurrentIndex(again >= 0 ? again : (cbxFunction->count() > 0 ? 0 : -1));
}

// Refills both lists, then selects the record's function; the categories must be filled before the
// functions, which are taken from the current category.
void TPgGenDataFtnChoice::FillFunctionLists(const QStringList& Categories, const QString& Selected)
{
    cbxCategory->clear();
    cbxCategory->addItems(Categories);
    const int at = cbxCategory->findText(Selected, Qt::MatchExactly);
    cbxCategory->setCurrentIndex(at >= 0 ? at : (cbxCategory->count() > 0 ? 0 : -1));
    // Clearing the selection first makes PopulatecbxFunction remember nothing, so the old list's
    // choice cannot survive into the new lists.
    cbxFunction->setCurrentIndex(-1);
    PopulatecbxFunction();
    if (Rec() == nullptr) return;
    // The record's function becomes the one a refused pick later falls back to.
    FAcceptedFtnNum = Rec()->FtnNum;
    SelectFunction(FAcceptedFtnNum);
}

// Returns the index of the first entry whose number is Num, or 0 when Num is not listed, or -1
// when the list is empty.
int TPgGenDataFtnChoice::SelectFunction(int32_t Num)
{
    int found = -1;
    for (int i = 0; i < cbxFunction->count() && found < 0; ++i)
        if (const auto* entry = cbxFunction->ObjectAs<TGenFtnEntry>(i); entry != nullptr && entry->Number == Num)
            found = i;
    if (found < 0 && cbxFunction->count() > 0) found = 0;
    cbxFunction->setCurrentIndex(found);
    return found;
}

// Applies a user's function pick to the record, or puts the list back on the accepted function
// when the set-up refuses or fails.
void TPgGenDataFtnChoice::cbxFunctionChange(int Index)
{
    TGenDataRec* rec = Rec();
    const auto* entry = cbxFunction->ObjectAs<TGenFtnEntry>(Index);
    // Ignored while the form is being filled; the multi-fit page clears TransferringToForm before
    // calling this directly.
    if (rec == nullptr || entry == nullptr || TransferringToForm) return;
    const int32_t number = entry->Number;
    bool accepted = false;
    RunGuarded([&] {
        // The library's set-up export records its errors without raising them: one recorded leaves the
        // record as it was and is shown once, as the other library errors are.
        TGenDataRec trial = *rec;
        // The set-up works on a copy, so a refusal or an error leaves the real record untouched.
        const bool ok = AcceptGenFunction(trial, number, FTab, Services());
        if (GlobalVars.LibError != 0) {
            GlobalVars.LibError = 0;
            // The throw skips both the commit and the assignment to accepted, so accepted stays
            // false.
            throw LibraryError(WstrToUtf8(GlobalVars.LibErrorMsg));
        }
        if (ok) *rec = std::move(trial);
        accepted = ok;
    });
    if (!accepted) {
        // The list shows the function the record holds again.
        SelectFunction(FAcceptedFtnNum);
        return;
    }
    // The new function is committed: the subclass hook runs, controls are re-enabled and the host
    // re-evaluates which tabs show, since the constants tab depends on the new function's constant
    // count.
    FAcceptedFtnNum = number;
    FunctionAccepted();
    EnableControls();
    SendMsgToHostForm(QVRM_ENABLETABS, 0, 0);
    shell::AppProcessMessages();
}

void TPgGenDataFtnChoice::btnFtnHelpClick()
{
    // Help is for the function listed now, which may differ from the accepted one after a refused
    // pick has not yet been put back.
    const auto* entry = cbxFunction->ObjectAs<TGenFtnEntry>(cbxFunction->currentIndex());
    if (entry == nullptr) return;
    const int32_t number = entry->Number;
    RunGuarded([number] { Services().ShowFtnHelp(number); });
}

// ---- Function ----

TPgGenDataFtn::TPgGenDataFtn(TFormSheet* Sheet, void* TransferRec)
    : TPgGenDataFtnChoice(Sheet, TransferRec, TGenFtnTab::Function),
      edtDataTitle(new QLineEdit(this)),
      edtDataSubTitle(new QLineEdit(this)),
      spedtPtsToGen(new TPtsToGenSpin(this)),
      chkSpaceLog(new QCheckBox(QStringLiteral("Space Logarithmically"), this)),
      chkSpaceAllLog(new QCheckBox(QStringLiteral("Space All Logarithmically"), this)),
      chkGenDataSigmaY(new QCheckBox(QStringLiteral("Generate Data SigmaY based on Fitted Parameter Std. Dev.s"), this))
{
    setObjectName(QStringLiteral("PgGenDataFtn"));
    HelpContext = 30755;
    Name(btnFtnHelp, "FtnHelpBitBtn");
    Name(edtDataTitle, "edtDataTitle");
    Name(edtDataSubTitle, "edtDataSubTitle");
    Name(spedtPtsToGen, "spedtPtsToGen");
    Name(chkSpaceLog, "chkSpaceLog");
    Name(chkSpaceAllLog, "chkSpaceAllLog");
    Name(chkGenDataSigmaY, "chkGenDataSigmaY");
    HelpContexts({{cbxCategory, 30945}, {cbxFunction, 30950}, {edtDataTitle, 30955}, {edtDataSubTitle, 30960},
                  {spedtPtsToGen, 30965}, {chkSpaceLog, 32150}, {chkSpaceAllLog, 32155}, {chkGenDataSigmaY, 32155}});

    // Row 8 takes the spare height so the controls stay packed at the top.
    auto* grid = new QGridLayout(this);
    grid->addWidget(Caption("Function Category:", this), 0, 0);
    grid->addWidget(cbxCategory, 0, 1, 1, 2);
    grid->addWidget(Caption("Function:", this), 1, 0);
    grid->addWidget(cbxFunction, 1, 1);
    grid->addWidget(btnFtnHelp, 1, 2);
    grid->addWidget(Caption("Data Title:", this), 2, 0);
    grid->addWidget(edtDataTitle, 2, 1, 1, 2);
    grid->addWidget(Caption("Data Sub-title:", this), 3, 0);
    grid->addWidget(edtDataSubTitle, 3, 1, 1, 2);
    grid->addWidget(Caption("Number of points to generate:", this), 4, 0);
    grid->addWidget(spedtPtsToGen, 4, 1, Qt::AlignLeft);
    grid->addWidget(chkSpaceLog, 5, 0, 1, 3);
    grid->addWidget(chkSpaceAllLog, 6, 0, 1, 3);
    grid->addWidget(chkGenDataSigmaY, 7, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(8, 1);

    // textEdited fires only on typing, not on setText, so the transfer to the form does not write
    // back.
    connect(edtDataTitle, &QLineEdit::textEdited, this, [this](const QString& Text) {
        if (Rec() != nullptr) Rec()->DataTitle = Text.toStdString();
    });
    connect(edtDataSubTitle, &QLineEdit::textEdited, this, [this](const QString& Text) {
        if (Rec() != nullptr) Rec()->DataSubTitle = Text.toStdString();
    });
    connect(spedtPtsToGen, &QSpinBox::valueChanged, this, [this](int Value) {
        // valueChanged also fires on setValue, hence the TransferringToForm check; NoCount (-1) is
        // stored as 0.
        if (Rec() != nullptr && !TransferringToForm) Rec()->NPtsToGen = std::max(Value, 0);
    });
    // The Function tab is always shown.
    OnEnableTab = [](bool& AIsVisible) { AIsVisible = true; };
    OnTransferDataToForm = [this] { FormTransferDataToForm(); };
    OnTransferDataFromForm = [this] { FormTransferDataFromForm(); };
}

void TPgGenDataFtn::showEvent(QShowEvent* Event)
{
    TPgGenDataFtnChoice::showEvent(Event);
    // Only the first showing moves the focus to the category list; later showings keep the user's
    // focus.
    if (FShown) return;
    FShown = true;
    cbxCategory->setFocus();
}

void TPgGenDataFtn::FormTransferDataToForm()
{
    TGenDataRec* rec = Rec();
    if (rec == nullptr) return;
    QStringList categories;
    if (rec->FtnCategoriesList != nullptr)
        for (int32_t i = 0; i < rec->FtnCategoriesList->Count(); ++i)
            categories << Q(rec->FtnCategoriesList->Strings(i));
    // "*ALL" is selected when it is among the categories, otherwise the first category is.
    FillFunctionLists(categories, QStringLiteral("*ALL"));
    edtDataTitle->setText(Q(rec->DataTitle));
    edtDataSubTitle->setText(Q(rec->DataSubTitle));
    // The step maximum depends on the dialog's kind; a host that is not a TDlgGenDataBase is
    // treated as a data set.
    const auto* dlg = dynamic_cast<const TDlgGenDataBase*>(HostForm());
    // spedtPtsToGen was created as a TPtsToGenSpin in the constructor.
    static_cast<TPtsToGenSpin*>(spedtPtsToGen)
        ->SetStepRange(2, GenPointsMax(dlg != nullptr ? dlg->Kind() : TGenDataDlg::DataSet));
    // Any stored count is shown as it is, since the spin's range runs from NoCount to int's
    // maximum; only the arrows are bounded.
    spedtPtsToGen->setValue(rec->NPtsToGen);
    chkSpaceLog->setChecked(rec->SpaceLog);
    chkSpaceAllLog->setChecked(rec->SpaceAllLog);
    chkGenDataSigmaY->setChecked(rec->GenerateDataSigmaY);
}

void TPgGenDataFtn::FormTransferDataFromForm()
{
    TGenDataRec* rec = Rec();
    if (rec == nullptr) return;
    // The accepted function, not the listed one, so a pick the set-up refused never reaches the
    // record.
    rec->FtnNum = FAcceptedFtnNum;
    rec->DataTitle = edtDataTitle->text().toStdString();
    rec->DataSubTitle = edtDataSubTitle->text().toStdString();
    // The count as typed, also one outside 2..the maximum, which OK refuses; none when the text is empty.
    bool number = false;
    const int typed = spedtPtsToGen->cleanText().toInt(&number);
    // Example: text "1" stores 1 and text "" fails toInt and stores 0.
    rec->NPtsToGen = number ? typed : 0;
    rec->SpaceLog = chkSpaceLog->isChecked();
    rec->SpaceAllLog = chkSpaceAllLog->isChecked();
    rec->GenerateDataSigmaY = chkGenDataSigmaY->isChecked();
}

// ---- Grids ----

TPgGenDataGrid::TPgGenDataGrid(TFormSheet* Sheet, void* TransferRec, TGenGrid Kind)
    : TPgGenDataPage(Sheet, TransferRec), FtnNameLbl(new QLabel(this)), Grid(new TKGrid(this)), FKind(Kind)
{
    Name(FtnNameLbl, "FtnNameLbl");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FtnNameLbl);
    layout->addWidget(Grid, 1);

    // Cells are edited in place, one cell at a time.
    Grid->SetOption(goEditing, true);
    Grid->SetOption(goRangeSelect, false);
    Grid->OnGetTextData = [this](int32_t ACol, int32_t ARow, QString& AText, bool) {
        // Every cell's text is read from the record on demand, so changing the record and
        // repainting is enough to update the grid.
        if (Rec() != nullptr) AText = Q(GenGridCellText(*Rec(), FKind, ACol, ARow));
    };
    Grid->OnEditorCreate = [this](int32_t ACol, int32_t ARow, QWidget*& AEditor) {
        // A null editor keeps the cell read-only.
        if (!GenGridCellEditable(FKind, ACol, ARow)) {
            AEditor = nullptr;
            return;
        }
        // Other editable columns keep the editor the grid offers.
        if (ACol >= 2) AEditor = NewValueEditor(Grid);  // the name column edits plain text
    };
    Grid->OnEditorDataFromGrid = [this](QWidget* AEditor, int32_t ACol, int32_t ARow, bool& AssignText) {
        // AssignText false stops the grid copying text itself; StartCellEdit fills the editor and
        // records in FEditShown the text shown at the start.
        AssignText = false;
        StartCellEdit(*Grid, AEditor, ACol, ARow, FEditShown);
    };
    Grid->OnEditorDataToGrid = [this](QWidget* AEditor, int32_t ACol, int32_t ARow, bool& AssignText) {
        AssignText = false;
        GridEditorDataToGrid(AEditor, ACol, ARow);
    };
    Grid->OnEditorDestroy = [this](QWidget* AEditor, int32_t ACol, int32_t ARow) {
        // Closing an editor stores as well, so a value typed without pressing Enter is not lost;
        // FEditShown keeps the second store from repeating the first.
        GridEditorDataToGrid(AEditor, ACol, ARow);
    };
    Grid->OnEnter = [this] { EnableControls(); };
    // Leaving the grid ends edit mode.
    Grid->OnExit = [this] { Grid->SetEditorMode(false); };

    OnEnableControls = [this] { FormEnableControls(); };
    OnUpdateFormDisplay = [this] {
        ApplyGridLook(*Grid);
        FitColumns();
    };
    ContentsPending = true;
}

void TPgGenDataGrid::FormCreate()
{
    TPgGenDataPage::FormCreate();
    // Columns are first counted as for a non-linear function; FormEnableControls recounts them
    // with Linear().
    Grid->SetColCount(GenGridColCount(FKind, false));
    if (Rec() != nullptr) Grid->SetRowCount(GenGridRowCount(*Rec(), FKind));
    Grid->SetFixedRows(1);
    Grid->SetFixedCols(1);  // only the item column: names and values are edited
    ApplyGridLook(*Grid);
}

// Only the parameters grid asks the library; any other grid, no record or a failed call gives
// false.
bool TPgGenDataGrid::Linear() const
{
    if (FKind != TGenGrid::Parameters || Rec() == nullptr) return false;
    bool linear = false;
    const int32_t num = Rec()->FtnNum;
    RunGuarded([&] { linear = Services().GetFtnIsLinear(num); });
    return linear;
}

void TPgGenDataGrid::GridEditorDataToGrid(QWidget* Editor, int32_t Col, int32_t Row)
{
    // Editors other than line edits have nothing to store.
    auto* edit = qobject_cast<QLineEdit*>(Editor);
    if (edit == nullptr || Rec() == nullptr) return;
    // A number out of range that the user typed: the edit's own range box has said why, and the cell keeps
    // its value.
    if (auto* number = qobject_cast<TqvrEditNum*>(Editor); number != nullptr && number->isModified() &&
                                                          number->OutOfRange())
        return;
    const QString typed = edit->text();
    // Both the text shown when the edit began and the typed text go to the store, which decides
    // whether the cell takes the value.
    const TCellStore result = StoreGenGridCell(*Rec(), FKind, Col, Row, FEditShown.toStdString(), typed.toStdString());
    // The text is dealt with: a later close of the same editor does not store or beep again.
    FEditShown = typed;
    if (result == TCellStore::Refused) {
        // The reason, as the number check words it ("Invalid Number" or the range); a bell alone is often
        // silent.
        Extended value = 0;
        // When the text passes the number check the refusal has another cause and only the bell
        // sounds; when it fails the check, the check's own wording is what the user gets.
        if (StrToRealChecked(typed, value, true, -RecordGridValueMax, RecordGridValueMax)) Beep();
        // The message box took the keyboard, and the editor closes after this: the refused cell gets it back
        // once the editor is gone, so that the next Enter stays in the grid instead of pressing OK.
        QTimer::singleShot(0, Grid, [grid = Grid, Col, Row] {
            if (!grid->isVisible()) return;
            grid->FocusCell(Col, Row);
            grid->setFocus();
        });
    }
    // Repaints so cells read from the record again, showing the stored value or the value the cell
    // kept.
    Grid->viewport()->update();
}

void TPgGenDataGrid::FormEnableControls()
{
    TGenDataRec* rec = Rec();
    if (rec == nullptr) return;
    // Row and column counts are recomputed because the accepted function may have changed the
    // record's counts.
    Grid->SetRowCount(GenGridRowCount(*rec, FKind));
    Grid->SetColCount(GenGridColCount(FKind, Linear()));
    FitColumns();
    Grid->viewport()->update();
    FtnNameLbl->setText(FtnName());
}

void TPgGenDataGrid::FitColumns()
{
    // Each column is fitted to its widest text.
    for (int32_t c = 0; c < Grid->ColCount(); ++c) Grid->AutoSizeCol(c);
}

TPgGenDataCnst::TPgGenDataCnst(TFormSheet* Sheet, void* TransferRec)
    : TPgGenDataGrid(Sheet, TransferRec, TGenGrid::Constants)
{
    setObjectName(QStringLiteral("PgGenDataCnst"));
    Name(Grid, "ConstantsGrid");
    HelpContext = 30760;
    // Until a function is chosen in this run of the dialog every tab shows.
    OnEnableTab = [this](bool& AIsVisible) {
        // Once the set-up has accepted a function the tab shows only when that function has
        // constants.
        AIsVisible = Rec() == nullptr || !Rec()->FtnSetupAccepted || Rec()->NKonsts > 0;
    };
}

TPgGenDataParms::TPgGenDataParms(TFormSheet* Sheet, void* TransferRec)
    : TPgGenDataGrid(Sheet, TransferRec, TGenGrid::Parameters)
{
    setObjectName(QStringLiteral("PgGenDataParms"));
    Name(Grid, "ParametersGrid");
    HelpContext = 30765;
}

TPgGenDataVars::TPgGenDataVars(TFormSheet* Sheet, void* TransferRec)
    : TPgGenDataGrid(Sheet, TransferRec, TGenGrid::Variables)
{
    setObjectName(QStringLiteral("PgGenDataVars"));
    Name(Grid, "VariablesGrid");
    HelpContext = 30770;
}

// ---- Noise ----

TPgGenDataNoise::TPgGenDataNoise(TFormSheet* Sheet, void* TransferRec)
    : TPgGenDataPage(Sheet, TransferRec),
      lblFtn(new QLabel(this)),
      chkAddRndErrors(new QCheckBox(QStringLiteral("Add random errors (noise) to Y"), this)),
      chkResetRndNum(new QCheckBox(QStringLiteral("Reset random number generator"), this)),
      rbNoiseN(new QRadioButton(QStringLiteral("N"), this)),
      rbNoiseY(new QRadioButton(QStringLiteral("N * 0.01 * Y"), this)),
      rbNoiseYFS(new QRadioButton(QStringLiteral("N * 0.01 * YFS Setting"), this)),
      rgAddNoiseAs(new QButtonGroup(this)),
      edtNSD(NumberEdit("1.0", this)),
      chkSetANV(new QCheckBox(QStringLiteral("Set Ave. Noise to:"), this)),
      edtANV(NumberEdit("0.0", this)),
      chkLimitYValues(new QCheckBox(QStringLiteral("Limit Y-values?"), this)),
      lblMinY(Caption("Min:", this)),
      edtMinY(NumberEdit("0.0", this)),
      lblMaxY(Caption("Max:", this)),
      edtMaxY(NumberEdit("1000", this)),
      Splitter(new QSplitter(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("PgGenDataNoise"));
    HelpContext = 30800;
    const std::pair<QObject*, const char*> names[] = {
        {chkAddRndErrors, "chkAddRndErrors"}, {chkResetRndNum, "chkResetRndNum"}, {edtNSD, "edtNSD"},
        {chkSetANV, "chkSetANV"}, {edtANV, "edtANV"}, {chkLimitYValues, "chkLimitYValues"}, {edtMinY, "edtMinY"},
        {edtMaxY, "edtMaxY"}, {rgAddNoiseAs, "rgAddNoiseAs"},
    };
    for (const auto& [object, name] : names) Name(object, name);
    HelpContexts({{chkAddRndErrors, 31005}, {chkResetRndNum, 31010}});
    // The button ids 0, 1 and 2 are the values stored in AddNoiseKind, read back in both
    // transfers.
    rgAddNoiseAs->addButton(rbNoiseN, 0);
    rgAddNoiseAs->addButton(rbNoiseY, 1);
    rgAddNoiseAs->addButton(rbNoiseYFS, 2);

    auto* left = new QWidget(Splitter);
    auto* l = new QVBoxLayout(left);
    l->addWidget(chkAddRndErrors);
    l->addWidget(chkResetRndNum);
    auto* kinds = new QGroupBox(QString::fromUtf8(rscaddnoiseas), left);
    auto* k = new QVBoxLayout(kinds);
    for (QRadioButton* b : {rbNoiseN, rbNoiseY, rbNoiseYFS}) {
        // Reparenting moves the buttons into the group box; their membership of rgAddNoiseAs,
        // which is not a widget, is unchanged.
        b->setParent(kinds);
        k->addWidget(b);
    }
    l->addWidget(kinds);
    l->addStretch(1);
    auto* right = new QWidget(Splitter);
    auto* r = new QGridLayout(right);
    r->addWidget(Caption("Std. Dev. of Noise (NSD):", right), 0, 0);
    r->addWidget(edtNSD, 0, 1);
    r->addWidget(chkSetANV, 1, 0);
    r->addWidget(edtANV, 1, 1);
    r->addWidget(chkLimitYValues, 2, 0, 1, 2);
    r->addWidget(lblMinY, 3, 0);
    r->addWidget(edtMinY, 3, 1);
    r->addWidget(lblMaxY, 4, 0);
    r->addWidget(edtMaxY, 4, 1);
    r->setRowStretch(5, 1);
    Splitter->addWidget(left);
    Splitter->addWidget(right);
    auto* page = new QVBoxLayout(this);
    page->addWidget(lblFtn);
    page->addWidget(Splitter, 1);

    for (QCheckBox* box : {chkAddRndErrors, chkSetANV, chkLimitYValues})
        connect(box, &QCheckBox::clicked, this, [this] { ChoiceClick(); });
    connect(rgAddNoiseAs, &QButtonGroup::idClicked, this, [this](int) { ChoiceClick(); });

    OnEnableControls = [this] { FormEnableControls(); };
    OnTransferDataToForm = [this] { FormTransferDataToForm(); };
    OnTransferDataFromForm = [this] { FormTransferDataFromForm(); };
}

void TPgGenDataNoise::ChoiceClick()
{
    // The record takes the new choice before the controls are re-enabled from it.
    TransferDataFromForm();
    EnableControls();
}

// Checks edtNSD, then edtANV, skipping disabled ones; the first invalid one gets the focus and the
// result is false.
bool TPgGenDataNoise::NumbersValid()
{
    for (TqvrEditNum* edit : {edtNSD, edtANV}) {
        if (!edit->isEnabled()) continue;
        Extended value = 0;
        // A valid text passes; the check is told to report, so an invalid one is worded to the
        // user before the focus moves.
        if (StrToRealChecked(edit->text(), value, true, -TqvrEditNum::DefaultMax, TqvrEditNum::DefaultMax))
            continue;
        edit->setFocus();
        return false;
    }
    return true;
}

void TPgGenDataNoise::FormTransferDataToForm()
{
    TGenDataRec* rec = Rec();
    if (rec == nullptr) return;
    chkAddRndErrors->setChecked(rec->GenerateErrors);
    edtNSD->setText(Q(GridValueText(rec->NoiseSD)));
    chkResetRndNum->setChecked(rec->ResetRndNum);
    chkSetANV->setChecked(rec->SetANV);
    edtANV->setText(Q(GridValueText(rec->ANV)));
    chkLimitYValues->setChecked(rec->LimitYValues);
    // An AddNoiseKind outside 0..2 finds no button and leaves the earlier choice checked.
    if (QAbstractButton* kind = rgAddNoiseAs->button(rec->AddNoiseKind)) kind->setChecked(true);
    // Enabling depends on the check boxes just set, so it runs after them.
    FormEnableControls();
}

void TPgGenDataNoise::FormTransferDataFromForm()
{
    TGenDataRec* rec = Rec();
    if (rec == nullptr) return;
    rec->GenerateErrors = chkAddRndErrors->isChecked();
    rec->ResetRndNum = chkResetRndNum->isChecked();
    // checkedId is -1 when no button is checked, and the record then keeps its kind.
    if (rgAddNoiseAs->checkedId() >= 0) rec->AddNoiseKind = rgAddNoiseAs->checkedId();
    rec->SetANV = chkSetANV->isChecked();
    rec->LimitYValues = chkLimitYValues->isChecked();
    // A text that is not a number leaves the stored value as it was.
    StoreNumber(edtNSD, rec->NoiseSD);
    StoreNumber(edtANV, rec->ANV);
}

void TPgGenDataNoise::FormEnableControls()
{
    lblFtn->setText(FtnName());
    const bool errors = chkAddRndErrors->isChecked();
    // Every noise setting depends on adding errors at all.
    for (QWidget* w : std::initializer_list<QWidget*>{chkResetRndNum, rbNoiseN, rbNoiseY, rbNoiseYFS, edtNSD,
                                                      chkSetANV, chkLimitYValues})
        w->setEnabled(errors);
    edtANV->setEnabled(errors && chkSetANV->isChecked());
    const bool limits = errors && chkLimitYValues->isChecked();
    lblMinY->setEnabled(limits);
    lblMaxY->setEnabled(limits);
    // chkLimitYValues was just enabled exactly when errors is true, so this equals limits: Min and
    // Max are editable only when errors and limits are both on.
    edtMinY->setEnabled(chkLimitYValues->isChecked() && chkLimitYValues->isEnabled());
    edtMaxY->setEnabled(chkLimitYValues->isChecked() && chkLimitYValues->isEnabled());
}

void TPgGenDataNoise::resizeEvent(QResizeEvent* Event)
{
    TPgGenDataPage::resizeEvent(Event);
    // Splits the splitter in half: width 401 with a handle of 5 gives 203 and 198.
    const int half = (Splitter->width() + Splitter->handleWidth()) / 2;
    Splitter->setSizes({half, Splitter->width() - half});
}

// ---- Monte Carlo ----

TPgGenDataMC::TPgGenDataMC(TFormSheet* Sheet, void* TransferRec)
    : TPgGenDataPage(Sheet, TransferRec),
      lblFtn(new QLabel(this)),
      btnDataDirectoryBrowse(new QPushButton(QStringLiteral("Data Directory..."), this)),
      edtDataDir(new QLineEdit(this)),
      edtBaseFileName(new QLineEdit(QStringLiteral("abcd"), this)),
      spedtFirstFileNumToGen(new QSpinBox(this)),
      spedtLastFileNumToGen(new QSpinBox(this))
{
    setObjectName(QStringLiteral("PgGenDataMC"));
    HelpContext = 30805;
    Name(btnDataDirectoryBrowse, "btnDataDirectoryBrowse");
    Name(edtDataDir, "edtDataDir");
    Name(edtBaseFileName, "edtBaseFileName");
    Name(spedtFirstFileNumToGen, "spedtFirstFileNumToGen");
    Name(spedtLastFileNumToGen, "spedtLastFileNumToGen");
    HelpContexts({{btnDataDirectoryBrowse, 31105}, {edtDataDir, 31105}, {edtBaseFileName, 31110},
                  {spedtFirstFileNumToGen, 31115}, {spedtLastFileNumToGen, 31120}});
    // File numbers run 1..MaxPtsLimit; the default 1..1000 is clamped if MaxPtsLimit is lower.
    spedtFirstFileNumToGen->setRange(1, MaxPtsLimit);
    spedtLastFileNumToGen->setRange(1, MaxPtsLimit);
    spedtFirstFileNumToGen->setValue(1);
    spedtLastFileNumToGen->setValue(1000);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblFtn, 0, 0, 1, 4);
    grid->addWidget(btnDataDirectoryBrowse, 1, 0);
    grid->addWidget(edtDataDir, 1, 1, 1, 3);
    grid->addWidget(Caption("Base file name:", this), 2, 0);
    grid->addWidget(edtBaseFileName, 2, 1, 1, 3);
    grid->addWidget(Caption(rscgeneratefileswithnumbers, this), 3, 0, 1, 4);
    grid->addWidget(Caption("From:", this), 4, 0, Qt::AlignRight);
    grid->addWidget(spedtFirstFileNumToGen, 4, 1);
    grid->addWidget(Caption("To", this), 4, 2, Qt::AlignRight);
    grid->addWidget(spedtLastFileNumToGen, 4, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(5, 1);

    connect(btnDataDirectoryBrowse, &QPushButton::clicked, this, [this] { btnDataDirectoryBrowseClick(); });
    connect(edtDataDir, &QLineEdit::textEdited, this, [this](const QString& Text) {
        if (Rec() != nullptr) Rec()->MCDataPath = Text.toStdString();
    });
    connect(edtBaseFileName, &QLineEdit::textEdited, this, [this](const QString& Text) {
        if (Rec() != nullptr) Rec()->MCBaseFileName = Text.toStdString();
    });
    connect(spedtFirstFileNumToGen, &QSpinBox::valueChanged, this, [this](int Value) {
        // setValue in the transfer also fires valueChanged, hence the TransferringToForm check.
        if (Rec() != nullptr && !TransferringToForm) Rec()->MCFirstNum = Value;
    });
    connect(spedtLastFileNumToGen, &QSpinBox::valueChanged, this, [this](int Value) {
        if (Rec() != nullptr && !TransferringToForm) Rec()->MCLastNum = Value;
    });
    // Both spins pass their events through eventFilter to keep First ≤ Last.
    spedtFirstFileNumToGen->installEventFilter(this);
    spedtLastFileNumToGen->installEventFilter(this);

    // The page only needs to refresh the function's name.
    OnEnableControls = [this] { lblFtn->setText(FtnName()); };
    OnTransferDataToForm = [this] { FormTransferDataToForm(); };
    OnTransferDataFromForm = [this] { FormTransferDataFromForm(); };
}

bool TPgGenDataMC::eventFilter(QObject* Watched, QEvent* Event)
{
    // Entering either number keeps the range in order: the entered one follows the other.
    if (Event->type() == QEvent::FocusIn && spedtLastFileNumToGen->value() < spedtFirstFileNumToGen->value()) {
        // Example: First 50 and Last 10; entering First makes it 10, entering Last makes it 50.
        if (Watched == spedtFirstFileNumToGen) spedtFirstFileNumToGen->setValue(spedtLastFileNumToGen->value());
        if (Watched == spedtLastFileNumToGen) spedtLastFileNumToGen->setValue(spedtFirstFileNumToGen->value());
    }
    // The event is not consumed; the spin still takes the focus.
    return TPgGenDataPage::eventFilter(Watched, Event);
}

void TPgGenDataMC::btnDataDirectoryBrowseClick()
{
    QString folder;
    if (!SelectFolder(edtDataDir->text(), folder)) return;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    edtDataDir->setText(folder);
    if (Rec() != nullptr) Rec()->MCDataPath = folder.toStdString();
}

void TPgGenDataMC::FormTransferDataToForm()
{
    TGenDataRec* rec = Rec();
    if (rec == nullptr) return;
    edtDataDir->setText(Q(rec->MCDataPath));
    // No base name stored yet (a first start): the edit keeps its own, "abcd".
    if (!rec->MCBaseFileName.empty()) edtBaseFileName->setText(Q(rec->MCBaseFileName));
    // Values outside the spin's range are clamped on display.
    spedtFirstFileNumToGen->setValue(rec->MCFirstNum);
    spedtLastFileNumToGen->setValue(rec->MCLastNum);
}

void TPgGenDataMC::FormTransferDataFromForm()
{
    TGenDataRec* rec = Rec();
    if (rec == nullptr) return;
    rec->MCDataPath = edtDataDir->text().toStdString();
    rec->MCBaseFileName = edtBaseFileName->text().toStdString();
    rec->MCFirstNum = spedtFirstFileNumToGen->value();
    rec->MCLastNum = spedtLastFileNumToGen->value();
}

// ---- Multi-fit ----

TPgGenDataMF::TPgGenDataMF(TFormSheet* Sheet, void* TransferRec)
    : TPgGenDataFtnChoice(Sheet, TransferRec, TGenFtnTab::MultiFit),
      btnMF_ConfigsFileBrowse(new QPushButton(QStringLiteral("&Config. file name..."), this)),
      edtMultiFit_ConfigsFileName(new QLineEdit(this)),
      spedtMF_ConfigNumberFirst(new QSpinBox(this)),
      spedtMF_ConfigNumberLast(new QSpinBox(this)),
      btnResetConfigNbrs(new QPushButton(QStringLiteral("Reset"), this))
{
    setObjectName(QStringLiteral("PgGenDataMF"));
    HelpContext = 30805;
    Name(btnMF_ConfigsFileBrowse, "btnMF_ConfigsFileBrowse");
    Name(edtMultiFit_ConfigsFileName, "edtMultiFit_ConfigsFileName");
    Name(spedtMF_ConfigNumberFirst, "spedtMF_ConfigNumberFirst");
    Name(spedtMF_ConfigNumberLast, "spedtMF_ConfigNumberLast");
    Name(btnResetConfigNbrs, "btnResetConfigNbrs");
    HelpContexts({{cbxCategory, 31470}, {cbxFunction, 31475}, {btnMF_ConfigsFileBrowse, 31480},
                  {edtMultiFit_ConfigsFileName, 31480},
                  {spedtMF_ConfigNumberFirst, 31485}, {spedtMF_ConfigNumberLast, 31490}});
    // Config numbers run 1..MaxMFConfigNumber and the arrows step by 100.
    for (QSpinBox* spin : {spedtMF_ConfigNumberFirst, spedtMF_ConfigNumberLast}) {
        spin->setRange(1, MaxMFConfigNumber);
        spin->setSingleStep(100);
    }
    spedtMF_ConfigNumberFirst->setValue(1);
    spedtMF_ConfigNumberLast->setValue(1000);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Caption("Function Category:", this), 0, 0);
    grid->addWidget(cbxCategory, 0, 1, 1, 4);
    grid->addWidget(Caption("Function:", this), 1, 0);
    grid->addWidget(cbxFunction, 1, 1, 1, 3);
    grid->addWidget(btnFtnHelp, 1, 4);
    grid->addWidget(btnMF_ConfigsFileBrowse, 2, 0);
    grid->addWidget(edtMultiFit_ConfigsFileName, 2, 1, 1, 4);
    grid->addWidget(Caption("Generate Configuration Numbers:", this), 3, 0, 1, 5);
    grid->addWidget(Caption("From", this), 4, 0, Qt::AlignRight);
    grid->addWidget(spedtMF_ConfigNumberFirst, 4, 1);
    grid->addWidget(Caption("To", this), 4, 2, Qt::AlignRight);
    grid->addWidget(spedtMF_ConfigNumberLast, 4, 3);
    grid->addWidget(btnResetConfigNbrs, 4, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(5, 1);

    connect(btnResetConfigNbrs, &QPushButton::clicked, this, [this] { btnResetConfigNbrsClick(); });
    connect(btnMF_ConfigsFileBrowse, &QPushButton::clicked, this, [this] { btnMF_ConfigsFileBrowseClick(); });
    connect(edtMultiFit_ConfigsFileName, &QLineEdit::textEdited, this, [this](const QString& Text) {
        if (Rec() != nullptr) Rec()->MFConfigsFileName = Text.toStdString();
    });
    // editingFinished (Return or losing the focus) reads the chosen file's last config number.
    connect(edtMultiFit_ConfigsFileName, &QLineEdit::editingFinished, this,
            [this] { edtMultiFit_ConfigsFileNameEditingDone(); });
    connect(spedtMF_ConfigNumberFirst, &QSpinBox::valueChanged, this, [this](int Value) {
        if (Rec() != nullptr && !TransferringToForm) Rec()->MFConfigNumFirst = Value;
    });
    connect(spedtMF_ConfigNumberLast, &QSpinBox::valueChanged, this, [this](int Value) {
        if (Rec() != nullptr && !TransferringToForm) Rec()->MFConfigNumLast = Value;
    });
    OnEnableTab = [](bool& AIsVisible) { AIsVisible = true; };
    OnTransferDataToForm = [this] { FormTransferDataToForm(); };
    OnTransferDataFromForm = [this] { FormTransferDataFromForm(); };
}

void TPgGenDataMF::FormTransferDataToForm()
{
    TGenDataRec* rec = Rec();
    if (rec == nullptr) return;
    const QString category = QString::fromUtf8(rscmultifitcategory);
    // The list holds a single category, the multi-fit one, which is also selected.
    FillFunctionLists({category}, category);
    edtMultiFit_ConfigsFileName->setText(Q(rec->MFConfigsFileName));
    spedtMF_ConfigNumberLast->setValue(rec->MFConfigNumLast);
    // The two calls below return at once while TransferringToForm is set, so it is cleared before
    // them.
    TransferringToForm = false;
    // An existing configs file raises First to follow its last number.
    edtMultiFit_ConfigsFileNameEditingDone();
    // The configurations are enumerated from the multi-fit counts, which only the function's set-up gives:
    // without them (none chosen yet, or another function listed) the set-up runs once for the listed function.
    const auto* listed = cbxFunction->ObjectAs<TGenFtnEntry>(cbxFunction->currentIndex());
    const bool noCounts = rec->MF_NKonsts == 0 && rec->MF_NTerms == 0 && rec->MF_NIV == 0;
    // FSetupOffered keeps this automatic set-up to once per page.
    if (!FSetupOffered && listed != nullptr && (noCounts || listed->Number != rec->FtnNum)) {
        FSetupOffered = true;
        cbxFunctionChange(cbxFunction->currentIndex());
    }
    EnableControls();
    // Ends with First at 1 and Last at the count for the record's NTerms, stored in the record
    // too.
    btnResetConfigNbrsClick();
}

void TPgGenDataMF::FormTransferDataFromForm()
{
    TGenDataRec* rec = Rec();
    if (rec == nullptr) return;
    rec->FtnNum = FAcceptedFtnNum;
    rec->MFConfigsFileName = edtMultiFit_ConfigsFileName->text().toStdString();
    rec->MFConfigNumFirst = spedtMF_ConfigNumberFirst->value();
    rec->MFConfigNumLast = spedtMF_ConfigNumberLast->value();
}

// Sets the full range: First 1, Last the configuration count for the record's NTerms.
void TPgGenDataMF::btnResetConfigNbrsClick()
{
    if (Rec() == nullptr) return;
    spedtMF_ConfigNumberFirst->setValue(1);
    spedtMF_ConfigNumberLast->setValue(MFConfigCount(Rec()->NTerms));
    // Reading back from the spins stores the clamped values: a count above MaxMFConfigNumber is
    // stored as MaxMFConfigNumber.
    Rec()->MFConfigNumFirst = spedtMF_ConfigNumberFirst->value();
    Rec()->MFConfigNumLast = spedtMF_ConfigNumberLast->value();
}

// A newly accepted function can change NTerms, so the range is reset from it.
void TPgGenDataMF::FunctionAccepted()
{
    btnResetConfigNbrsClick();
}

void TPgGenDataMF::edtMultiFit_ConfigsFileNameEditingDone()
{
    if (TransferringToForm) return;
    const std::string name = edtMultiFit_ConfigsFileName->text().toStdString();
    std::error_code ec;
    // The error_code overload reports a missing or unreadable path through ec instead of throwing;
    // anything but an existing regular file is skipped.
    if (name.empty() || !std::filesystem::is_regular_file(name, ec)) return;
    RunGuarded([&] {
        int32_t last = 0;
        // Generation continues after the file's last number: a last number of 250 gives First 251.
        if (MFConfigLastNumber(name, last)) spedtMF_ConfigNumberFirst->setValue(last + 1);
    });
}

void TPgGenDataMF::btnMF_ConfigsFileBrowseClick()
{
    QString folder;
    QString name;
    // The dialog starts from MultiFit_Configs_FileName, not from the edit's text, and its folder.
    if (!MultiFit_Configs_FileName.empty()) {
        name = Q(MultiFit_Configs_FileName);
        folder = QFileInfo(name).absolutePath();
    }
    const QString title = QString::fromUtf8(rscsaveresultsto) + QLatin1Char(':');
    // Description and pattern pairs are joined by '|'; "fmc" is the default extension.
    const QString filter = QString::fromUtf8(rscfilterconfigs) + QLatin1Char('|') + QString::fromUtf8(rscfilterallfiles);
    if (!SaveFileDlg(title, filter, folder, QStringLiteral("fmc"), name)) return;
    edtMultiFit_ConfigsFileName->setText(name);
    if (Rec() != nullptr) Rec()->MFConfigsFileName = name.toStdString();
    // A chosen file is handled as if the name had been typed and editing finished.
    edtMultiFit_ConfigsFileNameEditingDone();
}

}  // namespace kx
