/*
 * Builds the one-page editor for scripted-function definitions and the dialog that holds it. The
 * page edits the shared CurScriptDef: the text boxes, spin boxes, check box and default-X box copy
 * their values into it when the user finishes an edit, and the grid reads and writes parameter
 * names and default values straight from it. FormUpdateFormContents copies the definition back
 * into the controls under signal blockers. ScriptFtnsIni keeps the definitions file in memory;
 * Save and Save As write it to disk, Delete only erases a section, and FormDestroy writes it once
 * more before reloading the scripted-function module. The controls reach their handlers through
 * RunGuarded, so a thrown error ends only that handler.
 */
#include "shell/DlgScriptedFtns.h"

#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

#include <limits>
#include <optional>
#include <string>

#include "core/NumberText.h"
#include "fitting/ModuleHost.h"
#include "shell/HandlerGuard.h"
#include "shell/KxMainFormState.h"
#include "shell/MessageBoxes.h"

namespace kx {

// FormDestroy resets both definitions and frees the file and the evaluator, so a new page starts
// from a reset state.
TKxScriptedFtnDefinition CurScriptDef;
TKxScriptedFtnDefinition SaveAsScriptDef;
// SectionExists and SaveScriptFtnsFile open it through EnsureIniFile before use; btnDeleteFtnClick
// uses it only after SectionExists has done so.
std::unique_ptr<TqvrIniFile> ScriptFtnsIni;
// Passed by reference to TestScriptedFtnDefinition on each Test click, and freed by FormDestroy.
std::unique_ptr<TExprEvaluator> ScriptTestParser;

namespace {

// Converts from UTF-8, which is how the definition's texts are turned back into std::string when
// edits are stored.
QString Q(const std::string& Text)
{
    return QString::fromStdString(Text);
}

// Upper bound of the default values the editors accept.
constexpr Extended ValueLimit = 1e4900L;

// The texts the elements box inserts at the caret: X, the parameters, the operators and the
// evaluator's functions, with a blank or a comma marking each argument to fill in. In this list,
// index 16 is "Abs()", the first function.
const char* const ElementTexts[] = {
    "X",          "P1",       "P2",
    "P3",         "P4",       "P5",
    "P6",         "P7",       "P8",
    "P9",         "P10",      " + ",
    " - ",        " * ",      " / ",
    " () ",       "Abs()",    "ArcCos()",
    "ArcSin()",   "ArcTan()", "BpwrP( , )",
    "Cos()",      "Exp()",    "Exp10()",
    "Frac()",     "Int()",    "IntPower( , )",
    "Ln()",       "Log()",    "Pi",
    "Power( , )", "Round()",  "Sin()",
    "Sqr()",      "Sqrt()",   "Trunc()",
};

// Opens the file if needed, then looks for the section named by the number in decimal, e.g. "150"
// for function 150.
bool SectionExists(int32_t FtnNumber)
{
    EnsureIniFile(ScriptFtnsIni, ScriptFtnsFileName());
    return ScriptFtnsIni->SectionExists(std::to_string(FtnNumber));
}

// Writes the in-memory file to disk, opening it first if nothing has yet done so.
void SaveScriptFtnsFile()
{
    EnsureIniFile(ScriptFtnsIni, ScriptFtnsFileName());
    ScriptFtnsIni->UpdateFile();
}

// The value of a number box as the box's own check reads its text; nothing for a number outside the box's
// range, for which the box has shown its range box. A text the box beeped for (no number, Nan included)
// raises the run-time's conversion error, which the page shows. Either way the value stays as it was.
std::optional<Extended> BoxValue(const TqvrEditNum& Box)
{
    Extended value = 0;
    switch (Box.ReadText(value)) {
        case TqvrEditNum::TextCheck::InRange: return value;
        case TqvrEditNum::TextCheck::OutOfRange: return std::nullopt;
        case TqvrEditNum::TextCheck::Incomplete:
        case TqvrEditNum::TextCheck::NoNumber: break;
    }
    // Reached for Incomplete and NoNumber; the error carries the box's text for the message the
    // guard shows.
    throw ConversionError(Box.text().toStdString());
}

// The value is set before the constructor connects valueChanged, so this first value runs no
// handler.
QSpinBox* NewSpinBox(QWidget* Parent, int Min, int Max, const char* Name)
{
    auto* box = new QSpinBox(Parent);
    box->setObjectName(QString::fromLatin1(Name));
    box->setRange(Min, Max);
    box->setValue(Min);
    return box;
}

QLabel* NewLabel(QWidget* Parent, const char* Text, const char* Name)
{
    auto* label = new QLabel(QString::fromUtf8(Text), Parent);
    label->setObjectName(QString::fromLatin1(Name));
    return label;
}

QPushButton* NewButton(QWidget* Parent, const char* Text, const char* Name)
{
    auto* button = new QPushButton(QString::fromUtf8(Text), Parent);
    button->setObjectName(QString::fromLatin1(Name));
    return button;
}

}  // namespace

// The controls are built in the initialiser list in declaration order, so every const pointer is
// set before the body lays out and connects them; both function-number boxes accept 101 to 200,
// and the parameter count accepts 1 to 5.
TPgScrptFtnDfnForm::TPgScrptFtnDfnForm(TFormSheet* AOwner, void* ATransferRec)
    : TPgCtrlChildForm(AOwner, ATransferRec),
      lblChooseFtn(NewLabel(this, "Function Number:", "lblChooseFtn")),
      spedtFtnNbr(NewSpinBox(this, 101, 200, "spedtFtnNbr")),
      btnDeleteFtn(NewButton(this, "     Delete this Ftn     ", "btnDeleteFtn")),
      lblFtnExpr(NewLabel(this, "Expression: Y=", "lblFtnExpr")),
      edtFtnExpr(new QLineEdit(this)),
      lblExpElements(NewLabel(this, "Expression Elements: (Select to Insert)", "lblExpElements")),
      cbxExpElements(new TqvrComboBox(this)),
      lblFtnDescr(NewLabel(this, "Description:", "lblFtnDescr")),
      edtFtnDescr(new QLineEdit(this)),
      lblFtnCats(NewLabel(this, "Categories:", "lblFtnCats")),
      edtFtnCats(new QLineEdit(this)),
      lblNbrOfParams(NewLabel(this, "Nbr of Parameters: ", "lblNbrOfParams")),
      spedtNbrParams(NewSpinBox(this, 1, 5, "spedtNbrParams")),
      chkLinear(new QCheckBox(QStringLiteral(" Ftn is linear in its parameters."), this)),
      lblDfltX(NewLabel(this, "Default X-Value:", "lblDfltX")),
      edtDfltX(new TqvrEditNum(this)),
      Grid1(new TKGrid(this)),
      btnTest(NewButton(this, "Test using default values", "btnTest")),
      lblTestRslt(NewLabel(this, "", "lblTestRslt")),
      btnSave(NewButton(this, "Save Changes", "btnSave")),
      // "&&" shows one ampersand.
      btnSaveAs(NewButton(this, "Copy && Save As Ftn #", "btnSaveAs")),
      spedtFtnNbrNew(NewSpinBox(this, 101, 200, "spedtFtnNbrNew"))
{
    edtFtnExpr->setObjectName(QStringLiteral("edtFtnExpr"));
    // Neither the evaluator nor the definitions file limits an expression's length: the box must not cut one
    // at the toolkit's default of 32767 characters.
    edtFtnExpr->setMaxLength(std::numeric_limits<int>::max());
    cbxExpElements->setObjectName(QStringLiteral("cbxExpElements"));
    edtFtnDescr->setObjectName(QStringLiteral("edtFtnDescr"));
    edtFtnCats->setObjectName(QStringLiteral("edtFtnCats"));
    chkLinear->setObjectName(QStringLiteral("chkLinear"));
    edtDfltX->setObjectName(QStringLiteral("edtDfltX"));
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // Shown until FormUpdateFormContents puts in the definition's default X.
    edtDfltX->setText(QStringLiteral("1.0"));

    for (const char* text : ElementTexts) cbxExpElements->AddItem(QString::fromLatin1(text), nullptr);
    // A list of 16 rows below the box: the styles that place the popup over the box show every item.
    cbxExpElements->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    cbxExpElements->setMaxVisibleItems(16);
    // Preselects "Abs()"; activated fires only on a choice by the user, so this inserts nothing
    // into the expression.
    cbxExpElements->setCurrentIndex(16);

    // Four columns: the labels in column 0, the long edits spanning columns 1 to 3, column 3 takes
    // the spare width and the grid's row the spare height.
    auto* layout = new QGridLayout(this);
    layout->addWidget(lblChooseFtn, 0, 0);
    layout->addWidget(spedtFtnNbr, 0, 1);
    layout->addWidget(btnDeleteFtn, 0, 2, Qt::AlignLeft);
    layout->addWidget(lblFtnExpr, 1, 0);
    layout->addWidget(edtFtnExpr, 1, 1, 1, 3);
    layout->addWidget(lblExpElements, 2, 0, 1, 2);
    layout->addWidget(cbxExpElements, 2, 2);
    layout->addWidget(lblFtnDescr, 3, 0);
    layout->addWidget(edtFtnDescr, 3, 1, 1, 3);
    layout->addWidget(lblFtnCats, 4, 0);
    layout->addWidget(edtFtnCats, 4, 1, 1, 3);
    layout->addWidget(lblNbrOfParams, 5, 0);
    layout->addWidget(spedtNbrParams, 5, 1);
    layout->addWidget(chkLinear, 5, 2, 1, 2);
    layout->addWidget(lblDfltX, 6, 0);
    layout->addWidget(edtDfltX, 6, 1);
    layout->addWidget(Grid1, 7, 0, 1, 4);
    layout->addWidget(btnTest, 8, 0, 1, 2);
    layout->addWidget(lblTestRslt, 8, 2, 1, 2);
    layout->addWidget(btnSave, 9, 0);
    layout->addWidget(btnSaveAs, 9, 1, 1, 2);
    layout->addWidget(spedtFtnNbrNew, 9, 3);
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(7, 1);

    // Only the user's changes reach the handlers: values shown from code are set under a signal blocker.
    connect(spedtFtnNbr, &QSpinBox::valueChanged, this,
            [this] { Guarded(&TPgScrptFtnDfnForm::spedtFtnNbrChange); });
    // Test, Save and Save As also copy the three boxes through CommitTextBoxes, so their result
    // does not hang on whether editingFinished came first.
    connect(edtFtnExpr, &QLineEdit::editingFinished, this,
            [this] { Guarded(&TPgScrptFtnDfnForm::edtFtnExprEditingDone); });
    connect(edtFtnDescr, &QLineEdit::editingFinished, this,
            [this] { Guarded(&TPgScrptFtnDfnForm::edtFtnDescrEditingDone); });
    connect(edtFtnCats, &QLineEdit::editingFinished, this,
            [this] { Guarded(&TPgScrptFtnDfnForm::edtFtnCatsEditingDone); });
    connect(spedtNbrParams, &QSpinBox::valueChanged, this,
            [this] { Guarded(&TPgScrptFtnDfnForm::spedtNbrParamsChange); });
    // clicked, unlike toggled, does not fire for setChecked, so FormUpdateFormContents cannot run
    // this handler.
    connect(chkLinear, &QCheckBox::clicked, this, [this] { Guarded(&TPgScrptFtnDfnForm::chkLinearClick); });
    // Enter ends the editing of the default X; leaving the box also refreshes the page (event filter).
    connect(edtDfltX, &QLineEdit::returnPressed, this,
            [this] { Guarded(&TPgScrptFtnDfnForm::edtDfltXEditingDone); });
    edtDfltX->installEventFilter(this);
    // activated passes the index, which the no-argument Guarded cannot forward, so the lambda
    // calls RunGuarded itself.
    connect(cbxExpElements, &QComboBox::activated, this,
            [this](int Index) { RunGuarded([this, Index] { cbxExpElementsSelect(Index); }); });
    connect(btnTest, &QPushButton::clicked, this, [this] { Guarded(&TPgScrptFtnDfnForm::btnTestClick); });
    connect(btnSave, &QPushButton::clicked, this, [this] { Guarded(&TPgScrptFtnDfnForm::btnSaveClick); });
    connect(btnSaveAs, &QPushButton::clicked, this, [this] { Guarded(&TPgScrptFtnDfnForm::btnSaveAsClick); });
    connect(btnDeleteFtn, &QPushButton::clicked, this,
            [this] { Guarded(&TPgScrptFtnDfnForm::btnDeleteFtnClick); });

    // The grid: "Parameter" (the fixed column), "Name" and "Default Value"; only the texts of the
    // definition are shown and edited, the grid keeps none.
    Grid1->OnGetTextData = [](int32_t ACol, int32_t ARow, QString& AText, bool) {
        // Row 0 gives the headers, and rows 1 to ScriptedFtnMaxValues give "P" and the row number,
        // the name and the value from CurScriptDef, e.g. row 3, column 0 shows "P3". Other cells
        // leave AText unchanged.
        static const char* const headers[] = {"Parameter", "Name", "Default Value"};
        if (ACol < 0 || ACol > 2) return;
        if (ARow == 0) {
            AText = QString::fromLatin1(headers[ACol]);
            return;
        }
        if (ARow > ScriptedFtnMaxValues) return;
        if (ACol == 0)
            AText = QStringLiteral("P%1").arg(ARow);
        else if (ACol == 1)
            AText = Q(CurScriptDef.PName(ARow));
        else
            AText = Q(Float2Str(CurScriptDef.PValue(ARow)));
    };
    Grid1->OnEditorCreate = [this](int32_t ACol, int32_t ARow, QWidget*& AEditor) {
        // Row 0 is the header row, so only parameter rows of the value column get the number box.
        if (ARow < 1 || ACol != 2) return;  // names take the grid's plain line edit
        // The number box accepts the same bounds as the default-X box.
        auto* edit = new TqvrEditNum(Grid1->viewport());
        edit->Min = -ValueLimit;
        edit->Max = ValueLimit;
        AEditor = edit;
    };
    Grid1->OnEditorDataToGrid = [this](QWidget* AEditor, int32_t ACol, int32_t ARow, bool& AssignText) {
        // Nothing goes into the cell itself; the redraw reads the stored value back through
        // OnGetTextData.
        AssignText = false;
        auto* edit = qobject_cast<QLineEdit*>(AEditor);
        if (edit == nullptr || ARow < 1 || ARow > ScriptedFtnMaxValues) return;
        if (ACol == 1) {
            CurScriptDef.PName(ARow) = edit->text().toStdString();
        } else if (ACol == 2) {
            // A null result here means the value cell's editor is not a number box, and then
            // nothing is stored.
            const auto* number = qobject_cast<const TqvrEditNum*>(AEditor);
            const auto store = [&] {
                if (const std::optional<Extended> value = BoxValue(*number))
                    CurScriptDef.PValue(ARow) = *value;
            };
            // store runs inside the guard: a text that does not read shows the error and leaves
            // PValue unchanged, and ContentsPending is raised only when RunGuarded answers true.
            if (number != nullptr && RunGuarded(store)) ContentsPending = true;
        }
    };

    // The base form calls these hooks; the handlers raise ContentsPending or DisplayPending before
    // calling UpdateForm to ask for them.
    OnUpdateFormContents = [this] { FormUpdateFormContents(); };
    OnUpdateFormDisplay = [this] { FormUpdateFormDisplay(); };
}

void TPgScrptFtnDfnForm::FormCreate()
{
    TPgCtrlChildForm::FormCreate();
    edtDfltX->Min = -ValueLimit;
    edtDfltX->Max = ValueLimit;
    // One header row and the fixed Parameter column; 6 rows are the header plus the spin box's
    // maximum of 5 parameters, until FormUpdateFormDisplay sets NTerms + 1.
    Grid1->SetFixedRows(1);
    Grid1->SetFixedCols(1);
    Grid1->SetColCount(3);
    Grid1->SetRowCount(6);
    Grid1->SetOption(goEditing, true);
    Grid1->SetStretchLastCol(true);
    // A file that cannot be read still opens the page, on the reset definition.
    RunGuarded([this] { SelectFirstScriptedFtn(*this); });
    // Makes the first UpdateForm size the grid to the NTerms just read.
    DisplayPending = true;
}

void TPgScrptFtnDfnForm::FormDestroy()
{
    // Written before the file object is freed; a failed write shows its error and the rest of the
    // teardown still runs.
    RunGuarded(SaveScriptFtnsFile);
    ScriptFtnsIni.reset();
    ScriptTestParser.reset();
    InitScriptedFtnDefinition(CurScriptDef);
    InitScriptedFtnDefinition(SaveAsScriptDef);
    // An empty file name from the unload means nothing is reloaded; otherwise the module is loaded
    // again from that file and so reads the definitions just written.
    RunGuarded([] {
        const std::string fileName = UnloadFtnModuleByNumber(ScriptedFtnModuleNumber);
        if (!fileName.empty()) LoadFtnModuleFile(fileName);
    });
}

void TPgScrptFtnDfnForm::showEvent(QShowEvent* Event)
{
    TPgCtrlChildForm::showEvent(Event);
    // Each time the page is shown, the controls are refreshed from CurScriptDef.
    UpdateForm();
}

bool TPgScrptFtnDfnForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // The event is still passed on, so the box handles its own loss of focus as usual.
    if (Watched == edtDfltX && Event->type() == QEvent::FocusOut) Guarded(&TPgScrptFtnDfnForm::edtDfltXExit);
    return TPgCtrlChildForm::eventFilter(Watched, Event);
}

void TPgScrptFtnDfnForm::Guarded(void (TPgScrptFtnDfnForm::*Handler)())
{
    RunGuarded([this, Handler] { (this->*Handler)(); });
}

void TPgScrptFtnDfnForm::FormUpdateFormContents()
{
    // Without b4, setValue would run spedtNbrParamsChange, which changes NTerms and calls
    // UpdateForm again from inside an update.
    const QSignalBlocker b1(edtFtnExpr), b2(edtFtnDescr), b3(edtFtnCats), b4(spedtNbrParams), b5(chkLinear),
        b6(edtDfltX);
    edtFtnExpr->setText(Q(CurScriptDef.Expression));
    edtFtnDescr->setText(Q(CurScriptDef.Descr));
    edtFtnCats->setText(Q(CurScriptDef.Categories));
    // A count outside the box's range is shown clamped; the definition keeps it until the user changes it.
    spedtNbrParams->setValue(CurScriptDef.NTerms);
    chkLinear->setChecked(CurScriptDef.Linear);
    edtDfltX->setText(Q(Float2Str(CurScriptDef.XValueDflt)));
}

void TPgScrptFtnDfnForm::FormUpdateFormDisplay()
{
    // A header row plus one row per parameter: NTerms 3 gives 4 rows.
    Grid1->SetRowCount(CurScriptDef.NTerms + 1);
    Grid1->SetLineColor(GridLinesClr);
    Grid1->SetOption(goHorzLine, GridLinesHorizontalShow);
    Grid1->SetOption(goVertLine, GridLinesVerticalShow);
    // The colours are copied only when alternating rows are on; the option itself is set either
    // way.
    if (AlternateRowClrs) {
        Grid1->AlternateColor1 = AlternateRowClr1;
        Grid1->AlternateColor2 = AlternateRowClr2;
    }
    Grid1->SetOption2(go2ColorAlternateRows, AlternateRowClrs);
    // The grid keeps no texts, so a repaint is what shows the definition's current values.
    Grid1->viewport()->update();
}

void TPgScrptFtnDfnForm::CommitTextBoxes()
{
    edtFtnExprEditingDone();
    edtFtnDescrEditingDone();
    edtFtnCatsEditingDone();
}

void TPgScrptFtnDfnForm::spedtFtnNbrChange()
{
    // Unsaved edits of the previous number are dropped.
    InitScriptedFtnDefinition(CurScriptDef);
    ContentsPending = true;
    // UpdateForm runs also when the read throws, so the page shows the reset definition before the
    // guard reports the error.
    try {
        ReadScriptedFtnDefinition(ScriptFtnsIni, ScriptFtnsFileName(), spedtFtnNbr->value(), CurScriptDef);
    } catch (...) {
        UpdateForm();
        throw;
    }
    UpdateForm();
}

void TPgScrptFtnDfnForm::edtFtnExprEditingDone()
{
    CurScriptDef.Expression = edtFtnExpr->text().toStdString();
}

void TPgScrptFtnDfnForm::edtFtnDescrEditingDone()
{
    CurScriptDef.Descr = edtFtnDescr->text().toStdString();
}

void TPgScrptFtnDfnForm::edtFtnCatsEditingDone()
{
    CurScriptDef.Categories = edtFtnCats->text().toStdString();
}

void TPgScrptFtnDfnForm::spedtNbrParamsChange()
{
    CurScriptDef.NTerms = spedtNbrParams->value();
    // The grid's row count follows the new count, e.g. 2 parameters give 3 rows.
    DisplayPending = true;
    UpdateForm();
}

void TPgScrptFtnDfnForm::chkLinearClick()
{
    CurScriptDef.Linear = chkLinear->isChecked();
}

void TPgScrptFtnDfnForm::edtDfltXEditingDone()
{
    // An out-of-range number leaves XValueDflt as it was.
    if (const std::optional<Extended> value = BoxValue(*edtDfltX)) CurScriptDef.XValueDflt = *value;
}

void TPgScrptFtnDfnForm::edtDfltXExit()
{
    // Reached only when BoxValue did not throw; the refresh then puts the stored value back into
    // the box, e.g. the previous default after a number out of range.
    edtDfltXEditingDone();
    ContentsPending = true;
    UpdateForm();
}

void TPgScrptFtnDfnForm::cbxExpElementsSelect(int Index)
{
    // An index of -1 would have no item text to insert.
    if (Index < 0) return;
    // At the caret, replacing a selection; the caret ends after the text. The box keeps the focus, so the
    // expression takes the text shown when the editing of the box is done.
    edtFtnExpr->insert(cbxExpElements->itemText(Index));
    edtFtnExpr->setFocus(Qt::OtherFocusReason);
}

void TPgScrptFtnDfnForm::btnTestClick()
{
    CommitTextBoxes();
    // Cleared first, so a test that throws leaves the label empty rather than showing the previous
    // result.
    lblTestRslt->clear();
    const Extended result = TestScriptedFtnDefinition(ScriptTestParser, CurScriptDef);
    lblTestRslt->setText(Q(Float2Str(result)));
}

void TPgScrptFtnDfnForm::btnSaveClick()
{
    CommitTextBoxes();
    // Writes the section in memory, then the file to disk; the edits are then saved, so
    // ContentsPending is cleared.
    WriteScriptedFtnDefinition(ScriptFtnsIni, ScriptFtnsFileName(), CurScriptDef, true);
    SaveScriptFtnsFile();
    ContentsPending = false;
}

void TPgScrptFtnDfnForm::btnSaveAsClick()
{
    CommitTextBoxes();
    const int32_t n = spedtFtnNbrNew->value();
    // An existing number asks first, and any answer but Yes leaves the file unchanged; a new
    // number is written without asking.
    if (SectionExists(n) &&
        qvrConfirmMsg(QStringLiteral("Function number %1 already exists.\r\nReplace it?").arg(n)) != mrYes)
        return;
    // A copy, so CurScriptDef keeps its own number and the page keeps showing the function it was
    // on.
    CopyScriptedFtnDefinition(CurScriptDef, SaveAsScriptDef);
    SaveAsScriptDef.FtnNumber = n;
    WriteScriptedFtnDefinition(ScriptFtnsIni, ScriptFtnsFileName(), SaveAsScriptDef, true);
    SaveScriptFtnsFile();
}

void TPgScrptFtnDfnForm::btnDeleteFtnClick()
{
    const int32_t n = spedtFtnNbr->value();
    // An undefined number has nothing to delete and asks nothing.
    if (!SectionExists(n)) return;
    const QString question =
        QStringLiteral(
            "Function number %1 can be removed from the list \r\nof available functions by "
            "removing its Description.\r\n\r\nDelete it anyway?")
            .arg(n);
    if (qvrConfirmMsg(question) != mrYes) return;
    // The file on disk changes at the next save.
    ScriptFtnsIni->EraseSection(std::to_string(n));
    // The page then moves to the first remaining function, or to 101 on a reset definition when
    // none is left.
    SelectFirstScriptedFtn(*this);
    ContentsPending = true;
    UpdateForm();
}

void SelectFirstScriptedFtn(TPgScrptFtnDfnForm& Page)
{
    const std::string fileName = ScriptFtnsFileName();
    EnsureIniFile(ScriptFtnsIni, fileName);
    QSpinBox* box = Page.spedtFtnNbr;
    int32_t first = box->minimum();
    // Scans the box's range upward; e.g. sections 120 and 150 give 120.
    for (int32_t n = box->minimum(); n <= box->maximum(); ++n) {
        if (ScriptFtnsIni->SectionExists(std::to_string(n))) {
            first = n;
            break;
        }
    }
    {
        // The blocker keeps setValue from running spedtFtnNbrChange, which would read the
        // definition a second time and refresh the page from inside this call.
        const QSignalBlocker blocker(box);
        box->setValue(first);
    }
    InitScriptedFtnDefinition(CurScriptDef);
    ReadScriptedFtnDefinition(ScriptFtnsIni, fileName, box->value(), CurScriptDef);
    // Set from the box, so the definition carries the number it was read for.
    CurScriptDef.FtnNumber = box->value();
}

TDlgScriptedFtns::TDlgScriptedFtns()
{
    setWindowTitle(QStringLiteral("Edit Scripted Functions"));
    setProperty("HelpContext", 30815);
    // The dialog has only OK, which closes it; edits reach the file through Save and through
    // FormDestroy.
    btnCancel->hide();
    OnCreateChildForms = [this] {
        // The framework returns the page through its base type; the factory made a
        // TPgScrptFtnDfnForm.
        FPage = static_cast<TPgScrptFtnDfnForm*>(
            AddPage(PageFactory<TPgScrptFtnDfnForm>(), PageControl1, QStringLiteral(" "), 0, nullptr));
        // There is one page, so its tab is not shown.
        PageControl1->tabBar()->hide();
        if (FPage == nullptr) return;
        FPage->UpdateForm();
        // Without a tab to show, the keyboard starts on the page's first control (not on the hidden tab bar).
        FPage->spedtFtnNbr->setFocus();
    };
}

void TDlgScriptedFtns::PageControl1Change()
{
    TPgCtrlDialogext::PageControl1Change();
    // Refreshes the page that is shown now, if any.
    if (TPgCtrlBaseChildForm* page = GetActiveChildForm()) page->UpdateForm();
}

bool ShowScriptedFtnsDialog()
{
    // The dialog is handed over to ShowTabbedDialog, which runs it.
    return ShowTabbedDialog(std::make_unique<TDlgScriptedFtns>(), true);
}

}  // namespace kx
