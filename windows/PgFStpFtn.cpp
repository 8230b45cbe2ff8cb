/*
 * Builds the function tab's widgets and layout, fills its lists from the set-up record, and keeps
 * the record and the controls in step. FormCreate fills the termination, weighting and category
 * lists, then the function list for the current category, and bounds the point edits.
 * FormTransferDataToForm and FormTransferDataFromForm copy the record into and out of the
 * controls. A function choice goes through AcceptFunction and changes FAcceptedFtnNum only when
 * accepted. FormEnableControls caches the library's linearity and multi-fit answers per function
 * number and lets FtnTabEnableState decide which methods, types and nonlinear options are enabled
 * and checked.
 */
#include "windows/PgFStpFtn.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/AnalysisState.h"
#include "core/WindowMessages.h"
#include "shell/HandlerGuard.h"
#include "shell/InterfaceUtils.h"
#include "shell/QvrComboBox.h"
#include "windows/logic/FunctionTabRules.h"

namespace kx {

namespace {

// An entry of the function list: the function's category text and number.
class TFtnEntry final : public TComboItemObject {
public:
    // Category and Number are copied from the names item when the list is filled; SelectFunction
    // and the handlers read Number back to find, accept or explain a function.
    TFtnEntry(std::string ACategory, int32_t ANumber) : Category(std::move(ACategory)), Number(ANumber) {}
    std::string Category;
    int32_t Number;
};

// Converts with fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& Text)
{
    return QString::fromStdString(Text);
}

// The label is parented, so Qt deletes it with its parent; captions made here get no object name.
QLabel* Caption(const char* Text, QWidget* Parent)
{
    return new QLabel(QString::fromUtf8(Text), Parent);
}

}  // namespace

TPgFStpFtn::TPgFStpFtn(TFormSheet* Sheet, void* TransferRec)
    : TPgCtrlChildForm(Sheet, TransferRec),
      cbxCategory(new QComboBox(this)),
      cbxFunction(new TqvrComboBox(this)),
      btnFtnHelp(new QToolButton(this)),
      lblAnalysisRangePts(new QLabel(this)),
      spedtFirstPt(new QSpinBox(this)),
      spedtLastPt(new QSpinBox(this)),
      chkLimitParameters(new QCheckBox(QStringLiteral("Limit parameter values."), this)),
      chkForceEstimates(new QCheckBox(QStringLiteral("Force automatic initial estimates."), this)),
      chkUseAnalyticalDerivatives(new QCheckBox(QStringLiteral("Use analytical partial derivatives."), this)),
      chkGenRptAfterFit(new QCheckBox(QStringLiteral("Generate Report after each fit."), this)),
      cbbWeightingFactor(new QComboBox(this)),
      cbbTerminationCriterion(new QComboBox(this)),
      lblTerminationCriterion(Caption("Termination Criterion: ", this)),
      SpedtMaxIters(new QSpinBox(this)),
      lblMaxIters(Caption("Max Iterations: ", this)),
      grpAnalysisMethod(new QGroupBox(this)),
      rbAnalysisMethodNls(new QRadioButton(QStringLiteral("nls"), grpAnalysisMethod)),
      rbAnalysisMethodNlad(new QRadioButton(QStringLiteral("nlad"), grpAnalysisMethod)),
      rbAnalysisMethodLls(new QRadioButton(QStringLiteral("lls"), grpAnalysisMethod)),
      rbAnalysisMethodLad(new QRadioButton(QStringLiteral("lad"), grpAnalysisMethod)),
      grpAnaysisType(new QGroupBox(this)),
      rbAnalysisTypeNormal(new QRadioButton(QStringLiteral("Normal [One data set; one function]"), grpAnaysisType)),
      rbAnalysisTypeMonteCarlo(
          new QRadioButton(QStringLiteral("Monte Carlo [Multiple data sets; one ftn]"), grpAnaysisType)),
      rbAnalysisTypeMultiFit(
          new QRadioButton(QStringLiteral("Multi-Fit [1 data set; multiple ftn variations]"), grpAnaysisType)),
      Splitter(new QSplitter(Qt::Horizontal, this))
{
    // Object names let tests and style sheets find each control; the captions made by Caption are
    // not named.
    const std::pair<QObject*, const char*> names[] = {
        {cbxCategory, "cbxCategory"}, {cbxFunction, "cbxFunction"}, {btnFtnHelp, "btnFtnHelp"},
        {lblAnalysisRangePts, "lblAnalysisRangePts"}, {spedtFirstPt, "spedtFirstPt"}, {spedtLastPt, "spedtLastPt"},
        {chkLimitParameters, "chkLimitParameters"}, {chkForceEstimates, "chkForceEstimates"},
        {chkUseAnalyticalDerivatives, "chkUseAnalyticalDerivatives"}, {chkGenRptAfterFit, "chkGenRptAfterFit"},
        {cbbWeightingFactor, "cbbWeightingFactor"}, {cbbTerminationCriterion, "cbbTerminationCriterion"},
        {SpedtMaxIters, "SpedtMaxIters"}, {grpAnalysisMethod, "grpAnalysisMethod"},
        {rbAnalysisMethodNls, "rbAnalysisMethodNls"}, {rbAnalysisMethodNlad, "rbAnalysisMethodNlad"},
        {rbAnalysisMethodLls, "rbAnalysisMethodLls"}, {rbAnalysisMethodLad, "rbAnalysisMethodLad"},
        {grpAnaysisType, "grpAnaysisType"}, {rbAnalysisTypeNormal, "rbAnalysisTypeNormal"},
        {rbAnalysisTypeMonteCarlo, "rbAnalysisTypeMonteCarlo"}, {rbAnalysisTypeMultiFit, "rbAnalysisTypeMultiFit"},
    };
    for (const auto& [object, name] : names) object->setObjectName(QString::fromUtf8(name));

    btnFtnHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    btnFtnHelp->setToolTip(QStringLiteral("Help of the chosen function"));
    cbxFunction->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A record value outside 1 to 1000 is clamped by setValue when FormTransferDataToForm shows
    // it.
    SpedtMaxIters->setRange(1, 1000);
    // The lad button stays in the layout, the handler loops and the method arrays, so method index
    // 3 still maps to it; CheckedMethod answers 3 whenever none of the other three is checked.
    rbAnalysisMethodLad->hide();
    rbAnalysisMethodLad->setEnabled(false);

    // Top: category and function.
    auto* top = new QGridLayout;
    top->addWidget(Caption("Function Category:", this), 0, 0);
    top->addWidget(cbxCategory, 0, 1, 1, 2);
    top->addWidget(Caption("Function:", this), 1, 0);
    top->addWidget(cbxFunction, 1, 1);
    top->addWidget(btnFtnHelp, 1, 2);
    top->setColumnStretch(1, 1);

    // Left panel: range and options.
    auto* left = new QWidget(Splitter);
    auto* l = new QGridLayout(left);
    l->addWidget(lblAnalysisRangePts, 0, 0, 1, 2);
    l->addWidget(Caption("First Point:    ", left), 1, 0);
    l->addWidget(spedtFirstPt, 1, 1);
    l->addWidget(Caption("Last Point:", left), 2, 0);
    l->addWidget(spedtLastPt, 2, 1);
    int row = 3;
    for (QCheckBox* box : {chkLimitParameters, chkForceEstimates, chkUseAnalyticalDerivatives, chkGenRptAfterFit})
        l->addWidget(box, row++, 0, 1, 2);
    // The stretch row below the last check box keeps the options packed at the top when the panel
    // grows.
    l->setRowStretch(row, 1);

    // Right panel: weighting, termination, iterations, method and type.
    auto* right = new QWidget(Splitter);
    auto* r = new QGridLayout(right);
    r->addWidget(Caption("Weighting Factor: ", right), 0, 0);
    r->addWidget(cbbWeightingFactor, 0, 1);
    r->addWidget(lblTerminationCriterion, 1, 0);
    r->addWidget(cbbTerminationCriterion, 1, 1);
    r->addWidget(lblMaxIters, 2, 0);
    r->addWidget(SpedtMaxIters, 2, 1);
    auto* method = new QHBoxLayout(grpAnalysisMethod);
    for (QRadioButton* b : {rbAnalysisMethodNls, rbAnalysisMethodNlad, rbAnalysisMethodLls, rbAnalysisMethodLad})
        method->addWidget(b);
    auto* type = new QVBoxLayout(grpAnaysisType);
    for (QRadioButton* b : {rbAnalysisTypeNormal, rbAnalysisTypeMonteCarlo, rbAnalysisTypeMultiFit})
        type->addWidget(b);
    r->addWidget(grpAnalysisMethod, 3, 0, 1, 2);
    r->addWidget(grpAnaysisType, 4, 0, 1, 2);
    r->setRowStretch(5, 1);
    Splitter->addWidget(left);
    Splitter->addWidget(right);

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(Splitter, 1);

    // The user's actions only.
    connect(cbxCategory, &QComboBox::activated, this, [this](int) { cbxCategoryChange(); });
    connect(cbxFunction, &QComboBox::activated, this, [this](int Index) { cbxFunctionChange(Index); });
    connect(btnFtnHelp, &QToolButton::clicked, this, [this] { btnFtnHelpClick(); });
    // editingFinished comes on Return or when the edit loses focus, so the record's point changes
    // then and not on each step of the value.
    connect(spedtFirstPt, &QSpinBox::editingFinished, this, [this] { spndtPtExit(spedtFirstPt); });
    connect(spedtLastPt, &QSpinBox::editingFinished, this, [this] { spndtPtExit(spedtLastPt); });
    for (QRadioButton* b : {rbAnalysisMethodNls, rbAnalysisMethodNlad, rbAnalysisMethodLls, rbAnalysisMethodLad})
        connect(b, &QRadioButton::clicked, this, [this] { AnalysisMethodClick(); });
    for (QRadioButton* b : {rbAnalysisTypeNormal, rbAnalysisTypeMonteCarlo, rbAnalysisTypeMultiFit})
        connect(b, &QRadioButton::clicked, this, [this] { AnalysisTypeClick(); });
    connect(chkLimitParameters, &QCheckBox::clicked, this, [this] { chkLimitParametersClick(); });
    // The filter passes the function list's focus-out to cbxFunctionExit through eventFilter; no
    // other control is watched.
    cbxFunction->installEventFilter(this);

    // Hooks set for TPgCtrlChildForm; OnEnableTab always reports the tab as visible.
    OnEnableControls = [this] { FormEnableControls(); };
    OnEnableTab = [](bool& AIsVisible) { AIsVisible = true; };
    OnTransferDataToForm = [this] { FormTransferDataToForm(); };
    OnTransferDataFromForm = [this] { FormTransferDataFromForm(); };
}

void TPgFStpFtn::FormCreate()
{
    TPgCtrlChildForm::FormCreate();
    // Each list is filled before its current index is set, since an empty combo box cannot select
    // a position; TerminationIndex and WeightingIndex turn the stored values into positions of
    // those entry lists.
    for (const std::string& entry : TerminationEntries()) cbbTerminationCriterion->addItem(Q(entry));
    cbbTerminationCriterion->setCurrentIndex(TerminationIndex(TerminationCriterion));
    for (const std::string& entry : WeightingEntries()) cbbWeightingFactor->addItem(Q(entry));
    cbbWeightingFactor->setCurrentIndex(WeightingIndex(WeightingMode));
    // Without a record or category list the category list stays empty and the function list is
    // filled for an empty category text.
    if (Rec() != nullptr && Rec()->CategoriesList != nullptr) {
        const TqvrCategoriesList& categories = *Rec()->CategoriesList;
        for (int32_t i = 0; i < categories.Count(); ++i) cbxCategory->addItem(Q(categories.Strings(i)));
    }
    if (cbxCategory->count() > 0) cbxCategory->setCurrentIndex(0);
    // PopulatecbxFunction ends by selecting FAcceptedFtnNum's entry, so the function list shows
    // the accepted function only if the first category lists it.
    PopulatecbxFunction();
    ApplyFirstPtRule();
    ApplyLastPtRule();
    cbxCategory->setFocus();
}

void TPgFStpFtn::PopulatecbxFunction()
{
    cbxFunction->clear();
    const TqvrFtnNamesList* names = Rec() != nullptr ? Rec()->FtnNamesList : nullptr;
    // FunctionsOfCategory answers positions in names of the functions whose category matches the
    // current category text; each entry carries that item's category and number.
    for (int32_t i : FunctionsOfCategory(names, cbxCategory->currentText().toStdString())) {
        const TkxlFtnNamesItem* item = names->Objects(i);
        cbxFunction->AddItem(Q(names->Strings(i)), new TFtnEntry(item->FtnCategory, item->FtnNumber));
    }
    // Refilling leaves FAcceptedFtnNum alone: selecting it only changes which entry the list
    // shows.
    SelectFunction(FAcceptedFtnNum);
}

void TPgFStpFtn::cbxCategoryChange()
{
    PopulatecbxFunction();
}

int TPgFStpFtn::SelectFunction(int32_t Num)
{
    int found = -1;
    // Stops at the first match. Example: entries numbered 4, 7, 9 and Num 7 give 1; Num 5 gives
    // -1, and setCurrentIndex(-1) leaves the list with no current entry.
    for (int i = 0; i < cbxFunction->count() && found < 0; ++i)
        if (const auto* entry = cbxFunction->ObjectAs<TFtnEntry>(i); entry != nullptr && entry->Number == Num)
            found = i;
    // A function outside the category shows no entry: the list never names a function the set-up lacks.
    cbxFunction->setCurrentIndex(found);
    return found;
}

void TPgFStpFtn::cbxFunctionChange(int Index)
{
    TTransferDataRec* rec = Rec();
    const auto* entry = cbxFunction->ObjectAs<TFtnEntry>(Index);
    // An index of -1 or an entry without data changes nothing, not even the list's selection.
    if (rec == nullptr || entry == nullptr) return;
    const int32_t number = entry->Number;
    TFtnChoice choice = TFtnChoice::NotRun;
    // choice starts as NotRun, so when the guarded call does not finish the choice counts as not
    // accepted and the list goes back below.
    RunGuarded([&] { choice = AcceptFunction(*rec, number, cbxFunction->itemText(Index).toStdString(), Services()); });
    if (choice != TFtnChoice::Accepted) {
        // The list shows the function the record holds again.
        FPrevFtnIndex = SelectFunction(FAcceptedFtnNum);
        return;
    }
    FPrevFtnIndex = Index;
    FAcceptedFtnNum = number;
    // The point bounds depend on NTerms and NPts, so they are recomputed for the new function
    // before the enable state is rebuilt and the host is told to re-enable its tabs.
    ApplyFirstPtRule();
    ApplyLastPtRule();
    EnableControls();
    SendMsgToHostForm(QVRM_ENABLETABS, 0, 0);
    // Pending events, among them the host's handling of the tab message, are processed before the
    // handler returns.
    shell::AppProcessMessages();
}

// Leaving the function list recomputes both point bounds even when no function was chosen.
void TPgFStpFtn::cbxFunctionExit()
{
    ApplyFirstPtRule();
    ApplyLastPtRule();
}

void TPgFStpFtn::btnFtnHelpClick()
{
    const auto* entry = cbxFunction->ObjectAs<TFtnEntry>(cbxFunction->currentIndex());
    if (entry == nullptr) return;
    const int32_t number = entry->Number;
    // The number is captured by value, so the help call does not read the list again.
    RunGuarded([number] { Services().ShowFtnHelp(number); });
}

// Each edit stores its own value and then re-bounds the other one, so the first and last points
// keep the relation FirstPtBounds and LastPtBounds allow.
void TPgFStpFtn::spndtPtExit(QSpinBox* Edit)
{
    if (Rec() == nullptr) return;
    if (Edit == spedtFirstPt) {
        Rec()->FirstPt = spedtFirstPt->value();
        ApplyLastPtRule();
    } else {
        Rec()->LastPt = spedtLastPt->value();
        ApplyFirstPtRule();
    }
}

// The numbers 0 to 3 follow the order of the methods arrays in FormEnableControls and
// FormTransferDataToForm.
int32_t TPgFStpFtn::CheckedMethod() const
{
    if (rbAnalysisMethodNls->isChecked()) return 0;
    if (rbAnalysisMethodNlad->isChecked()) return 1;
    if (rbAnalysisMethodLls->isChecked()) return 2;
    return 3;
}

// Multi-fit is tested first; with no type checked the answer is 0, the normal type.
int32_t TPgFStpFtn::CheckedType() const
{
    if (rbAnalysisTypeMultiFit->isChecked()) return 2;
    if (rbAnalysisTypeMonteCarlo->isChecked()) return 1;
    return 0;
}

void TPgFStpFtn::AnalysisMethodClick()
{
    if (Rec() == nullptr) return;
    Rec()->AnalysisMethod = CheckedMethod();
    SendMsgToHostForm(QVRM_ENABLETABS, 0, 0);
    EnableControls();
}

void TPgFStpFtn::AnalysisTypeClick()
{
    if (Rec() == nullptr) return;
    // Choosing multi-fit clears forced estimates before the type is stored and the enable state is
    // rebuilt.
    if (rbAnalysisTypeMultiFit->isChecked()) chkForceEstimates->setChecked(false);
    Rec()->AnalysisType = CheckedType();
    EnableControls();
    SendMsgToHostForm(QVRM_ENABLETABS, 0, 0);
    shell::AppProcessMessages();
}

void TPgFStpFtn::chkLimitParametersClick()
{
    if (Rec() == nullptr) return;
    Rec()->ConstrainParameters = chkLimitParameters->isChecked();
    SendMsgToHostForm(QVRM_ENABLETABS, 0, 0);
    shell::AppProcessMessages();
    EnableControls();
}

void TPgFStpFtn::ApplyFirstPtRule()
{
    // With no data the ranges set by FormTransferDataToForm stay as they are.
    if (Rec() == nullptr || Rec()->NPts <= 0) return;
    // The first point's range comes from the last edit's current value, the number of terms and
    // the number of points.
    const TSpinBounds b = FirstPtBounds(spedtLastPt->value(), Rec()->NTerms, Rec()->NPts);
    spedtFirstPt->setRange(b.Min, b.Max);
}

void TPgFStpFtn::ApplyLastPtRule()
{
    if (Rec() == nullptr || Rec()->NPts <= 0) return;
    const TSpinBounds b = LastPtBounds(spedtFirstPt->value(), Rec()->NTerms, Rec()->NPts);
    spedtLastPt->setRange(b.Min, b.Max);
}

// Needs a record; FormEnableControls checks for one before calling. FFlagsFtn starts at -1, so the
// first call always asks. When the guarded call stops early, linear keeps the record's flag and
// permitted stays false, and the function still counts as asked.
void TPgFStpFtn::AskFtnFlags()
{
    // Asked once per function, both in one go, so that a failing library is reported once.
    const int32_t num = Rec()->FtnNum;
    if (num == FFlagsFtn) return;
    bool linear = Rec()->FtnIsLinear;
    bool permitted = false;
    RunGuarded([&] {
        linear = Services().GetFtnIsLinear(num);
        permitted = Services().FtnMultiFitPermitted(num);
    });
    FFlagsFtn = num;
    FLinear = linear;
    FMultiFitPermitted = permitted;
}

void TPgFStpFtn::FormEnableControls()
{
    TTransferDataRec* rec = Rec();
    if (rec == nullptr) return;
    // The library's answers for the function, not a flag stored with an earlier one; the record follows them.
    AskFtnFlags();
    // The record's linear flag is overwritten from the cache before the enable input is built from
    // it.
    rec->FtnIsLinear = FLinear;
    TFtnTabEnableInput in;
    in.Linear = rec->FtnIsLinear;
    in.MultiFitPermitted = FMultiFitPermitted;
    in.Method = CheckedMethod();
    in.Type = CheckedType();
    in.ConstrainParameters = rec->ConstrainParameters;
    const TFtnTabEnableState s = FtnTabEnableState(in);

    rbAnalysisMethodLls->setEnabled(s.LlsEnabled);
    rbAnalysisMethodNls->setEnabled(s.NlsEnabled);
    rbAnalysisMethodNlad->setEnabled(s.NladEnabled);
    QRadioButton* const methods[] = {rbAnalysisMethodNls, rbAnalysisMethodNlad, rbAnalysisMethodLls,
                                     rbAnalysisMethodLad};
    // s.Method and s.Type index the button arrays and must lie in 0 to 3 and 0 to 2; the method is
    // checked before the tab is stored, so TransferDataFromForm stores the method chosen here.
    methods[s.Method]->setChecked(true);
    if (s.StoreTab) TransferDataFromForm();
    rbAnalysisTypeMultiFit->setEnabled(s.MultiFitEnabled);
    QRadioButton* const types[] = {rbAnalysisTypeNormal, rbAnalysisTypeMonteCarlo, rbAnalysisTypeMultiFit};
    types[s.Type]->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{chkLimitParameters, chkForceEstimates,
                                                      chkUseAnalyticalDerivatives, SpedtMaxIters,
                                                      cbbTerminationCriterion, lblMaxIters, lblTerminationCriterion})
        w->setEnabled(s.NonlinearControlsEnabled);
    // With nonlinear controls disabled, the limits box keeps whatever state it had.
    if (s.NonlinearControlsEnabled) chkLimitParameters->setChecked(s.LimitsChecked);
}

void TPgFStpFtn::FormTransferDataToForm()
{
    TTransferDataRec* rec = Rec();
    if (rec == nullptr) return;
    // An unknown category keeps the current entry, or takes the first when none is current.
    const int category = cbxCategory->findText(Q(rec->Category), Qt::MatchExactly);
    if (category >= 0) cbxCategory->setCurrentIndex(category);
    else if (cbxCategory->currentIndex() < 0 && cbxCategory->count() > 0) cbxCategory->setCurrentIndex(0);
    // The record's number is set before the list is refilled, so the refill selects the record's
    // function.
    FAcceptedFtnNum = rec->FtnNum;
    PopulatecbxFunction();
    FPrevFtnIndex = cbxFunction->currentIndex();
    // The labels name the set-up's function also when the category does not list it.
    if (const TqvrFtnNamesList* names = rec->FtnNamesList; names != nullptr)
        for (int32_t i = 0; i < names->Count(); ++i)
            if (names->Objects(i)->FtnNumber == rec->FtnNum) rec->FtnText = FtnTextOf(names->Strings(i));

    SpedtMaxIters->setValue(rec->MaxIters);
    QRadioButton* const methods[] = {rbAnalysisMethodNls, rbAnalysisMethodNlad, rbAnalysisMethodLls,
                                     rbAnalysisMethodLad};
    // The clamp picks a button for an out-of-range record value without changing the record:
    // AnalysisMethod 7 checks lad, -1 checks nls.
    methods[std::clamp(rec->AnalysisMethod, 0, 3)]->setChecked(true);
    // Method 2, lls, clears the record's constraint flag before the limits box is set from it.
    if (rec->AnalysisMethod == 2) rec->ConstrainParameters = false;
    QRadioButton* const types[] = {rbAnalysisTypeNormal, rbAnalysisTypeMonteCarlo, rbAnalysisTypeMultiFit};
    types[std::clamp(rec->AnalysisType, 0, 2)]->setChecked(true);

    chkForceEstimates->setChecked(rec->ForceInitialEstimates);
    chkLimitParameters->setChecked(rec->ConstrainParameters);
    chkUseAnalyticalDerivatives->setChecked(rec->AnalyticalPartials);
    chkGenRptAfterFit->setChecked(rec->GenerateReportAfterFit);
    cbbWeightingFactor->setCurrentIndex(WeightingIndex(rec->Wmode));
    cbbTerminationCriterion->setCurrentIndex(TerminationIndex(rec->QLimit));

    // Example: NPts 50, FirstPt 0, LastPt 0 give FirstPt 1 and LastPt 50; FirstPt 10, LastPt 60
    // give LastPt 50. The rules then narrow both ranges around the shown values.
    if (rec->NPts > 0) {
        spedtFirstPt->setRange(1, rec->NPts);
        spedtLastPt->setRange(1, rec->NPts);
        rec->FirstPt = std::max(rec->FirstPt, 1);
        if (rec->LastPt <= rec->FirstPt || rec->LastPt > rec->NPts) rec->LastPt = rec->NPts;
        spedtFirstPt->setValue(rec->FirstPt);
        spedtLastPt->setValue(rec->LastPt);
        ApplyFirstPtRule();
        ApplyLastPtRule();
    } else {
        // No data: the edits show the record's range as it is.
        spedtFirstPt->setRange(std::min(rec->FirstPt, 0), std::max(rec->FirstPt, 0));
        spedtLastPt->setRange(std::min(rec->LastPt, 0), std::max(rec->LastPt, 0));
        spedtFirstPt->setValue(rec->FirstPt);
        spedtLastPt->setValue(rec->LastPt);
    }
    lblAnalysisRangePts->setText(QString::asprintf(rscfmtanalysisrangepts, rec->NPts) + QLatin1Char(':'));
}

// FtnNum comes from FAcceptedFtnNum, not from the list's current entry, which may show none.
void TPgFStpFtn::FormTransferDataFromForm()
{
    TTransferDataRec* rec = Rec();
    if (rec == nullptr) return;
    rec->Category = cbxCategory->currentText().toStdString();
    rec->FtnNum = FAcceptedFtnNum;
    rec->FirstPt = spedtFirstPt->value();
    rec->LastPt = spedtLastPt->value();
    rec->MaxIters = SpedtMaxIters->value();
    rec->ConstrainParameters = chkLimitParameters->isChecked();
    rec->ForceInitialEstimates = chkForceEstimates->isChecked();
    rec->AnalyticalPartials = chkUseAnalyticalDerivatives->isChecked();
    rec->GenerateReportAfterFit = chkGenRptAfterFit->isChecked();
    rec->Wmode = WeightingValue(cbbWeightingFactor->currentIndex());
    rec->QLimit = TerminationValue(cbbTerminationCriterion->currentIndex());
    rec->AnalysisMethod = CheckedMethod();
    rec->AnalysisType = CheckedType();
}

bool TPgFStpFtn::eventFilter(QObject* Watched, QEvent* Event)
{
    // The event always goes on to the base filter, so the focus-out still reaches the list.
    if (Watched == cbxFunction && Event->type() == QEvent::FocusOut) cbxFunctionExit();
    return TPgCtrlChildForm::eventFilter(Watched, Event);
}

void TPgFStpFtn::resizeEvent(QResizeEvent* Event)
{
    TPgCtrlChildForm::resizeEvent(Event);
    // Each resize splits the width evenly, replacing any split dragged by hand: a width of 601
    // gives 300 and 301.
    const int half = Splitter->width() / 2;
    Splitter->setSizes({half, Splitter->width() - half});
}

}  // namespace kx
