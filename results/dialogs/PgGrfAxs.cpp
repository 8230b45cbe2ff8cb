/*
 * Builds and runs the axis tab of the graph-properties dialog, one instance per axis, bound to the
 * plot's LeftAxis or BottomAxis through TransferRec. The constructor lays the controls out in two
 * panels and connects handlers that, when Immediate() holds, write each change straight into the
 * axis. Otherwise the controls alone hold the edits until FormTransferDataFromForm writes them
 * all. FormTransferDataToForm fills the controls from the axis and records FSavedMin and
 * FSavedMax, against which FormTransferDataFromForm judges whether the limits moved. On a log axis
 * the limit edits show 10 to the power of the stored limit, and typed limits go back through the
 * decimal logarithm.
 */
#include "results/dialogs/PgGrfAxs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <cmath>

#include "core/ExtMath.h"
#include "core/HostUi.h"
#include "core/NumberText.h"
#include "results/pages/GraphPages.h"
#include "results/plot/DataSeries.h"
#include "results/plot/XYPlot.h"
#include "shell/AppGlobals.h"
#include "shell/ColorBox.h"
#include "shell/NumberChecks.h"
#include "shell/QvrEditNum.h"

namespace kx {

namespace {

// Button ids are given in the order of Items, starting at 0, so checkedId() is the item's index;
// for example "X-Values    " gets 0 and "Y-Values" gets 1, which XYValuesClick,
// btnResetAxisCaptionClick and FormTransferDataFromForm rely on.
QGroupBox* RadioGroup(const char* Caption, const char* Name, QWidget* Parent, QButtonGroup* Buttons,
                      std::initializer_list<const char*> Items)
{
    auto* group = GrfNamed(new QGroupBox(QString::fromUtf8(Caption), Parent), Name);
    auto* layout = new QHBoxLayout(group);
    int id = 0;
    for (const char* item : Items) {
        auto* button = new QRadioButton(QString::fromUtf8(item), group);
        Buttons->addButton(button, id++);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return group;
}

// The edit's own Min and Max are set far outside any double, so the range checks that count are
// the StrToRealChecked calls against plus or minus LimitMax made by this tab.
TqvrEditNum* NumEdit(const char* Name, QWidget* Parent)
{
    auto* edit = GrfNamed(new TqvrEditNum(Parent), Name);
    edit->Min = -1E4900L;
    edit->Max = 1E4900L;
    return edit;
}

QCheckBox* Check(const char* Caption, const char* Name, QWidget* Parent)
{
    return GrfNamed(new QCheckBox(QString::fromUtf8(Caption), Parent), Name);
}

// Selects the whole text whenever the edit gets the focus.
class SelectOnEntry : public QObject {
public:
    using QObject::QObject;

protected:
    // The selectAll is queued so that it runs after the focus event has been handled, once the
    // edit has the focus. Returning false lets the edit process every event as usual, the focus
    // event included.
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(Watched))
                QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }
};

}  // namespace

// Gives the texts of the limit and scale-factor edits; LimitExit and TakeWaitingLimits compare an
// edit's text with this rounded form to tell whether it still shows the axis' own value.
QString GrfFloatToStr(long double Value)
{
    return QString::fromStdString(FormatGeneralFloat(Value, 15, DecimalSeparator()));
}

// XYValuesButtons and ScaleStyleButtons are initialized before the RadioGroup calls that add
// buttons to them, because they are declared first in the class; that declaration order must be
// kept.
TPgGrfAxis::TPgGrfAxis(TFormSheet* Sheet, void* TransferRec, Tsp_XYPlot& APlot)
    : TPgGrfTab(Sheet, TransferRec, APlot),
      XYValuesButtons(new QButtonGroup(this)),
      ScaleStyleButtons(new QButtonGroup(this)),
      rgAxisXYValuesToPlot(RadioGroup("Values to Plot on this Axis", "rgAxisXYValuesToPlot", this,
                                      XYValuesButtons, {"X-Values    ", "Y-Values"})),
      chkAxisCaptionVisible(Check("Visible:", "chkAxisCaptionVisible", this)),
      edtAxisCaption(GrfNamed(new QLineEdit(this), "edtAxisCaption")),
      btnResetAxisCaption(GrfNamed(new QPushButton(QStringLiteral("Reset"), this), "btnResetAxisCaption")),
      rgAxisScaleStyle(
          RadioGroup("Scale Style:", "rgAxisScaleStyle", this, ScaleStyleButtons, {"Linear    ", "Log"})),
      chkAxisScaleRevesed(Check("Reversed", "chkAxisScaleRevesed", this)),
      chkAxisAutoScale(Check("Auto Scale", "chkAxisAutoScale", this)),
      edtAxisMin(NumEdit("edtAxisMin", this)),
      edtAxisMax(NumEdit("edtAxisMax", this)),
      edtAxisScaleFactor(NumEdit("edtAxisScaleFactor", this)),
      ddbAxisScaleFactorFmt(GrfNamed(new QComboBox(this), "ddbAxisScaleFactorFmt")),
      chkAxisTicksVisible(Check("Visible", "chkAxisTicksVisible", this)),
      spedtAxisNumOfTicks(GrfNamed(new QSpinBox(this), "spedtAxisNumOfTicks", 31245)),
      chkAxisTickLabelsVisible(Check("Tick Labels visible", "chkAxisTickLabelsVisible", this)),
      ddbAxisNumFmt(GrfNamed(new QComboBox(this), "ddbAxisNumFmt")),
      chkAxisGridVisible(Check("Visible", "chkAxisGridVisible", this)),
      spedtAxisGridAttrWidth(GrfNamed(new QSpinBox(this), "spedtAxisGridAttrWidth")),
      clrbxGridLines(GrfNamed(new TColorBox(this), "clrbxGridLines")),
      pnlAxisGridColor(GrfNamed(new TColorPanel(this, QStringLiteral("...")), "pnlAxisGridColor"))
{
    HelpContext = TabHelpContext;
    btnResetAxisCaption->setAutoDefault(false);
    // At most 12 and at least 2 ticks, and grid widths of 1 to 21; FormTransferDataToForm and
    // FormEnableControls set the axis' own values into these spin boxes, and a value outside the
    // range is clamped to it.
    spedtAxisNumOfTicks->setRange(2, 12);
    spedtAxisGridAttrWidth->setRange(1, 21);
    for (QComboBox* box : {ddbAxisNumFmt, ddbAxisScaleFactorFmt}) {
        box->setEditable(true);
        box->addItems(NumberFormats);
        box->setCurrentIndex(0);
    }
    // A single filter object, owned by the tab, serves all three number edits.
    auto* select = new SelectOnEntry(this);
    for (TqvrEditNum* edit : {edtAxisScaleFactor, edtAxisMin, edtAxisMax}) edit->installEventFilter(select);

    auto* left = new QWidget(this);
    auto* l = new QGridLayout(left);
    int row = 0;
    l->addWidget(rgAxisXYValuesToPlot, row++, 0, 1, 3);
    l->addWidget(GrfLabel("Caption:", left), row, 0);
    l->addWidget(chkAxisCaptionVisible, row++, 1);
    l->addWidget(edtAxisCaption, row, 0, 1, 2);
    l->addWidget(btnResetAxisCaption, row++, 2);
    l->addWidget(rgAxisScaleStyle, row++, 0, 1, 3);
    l->addWidget(chkAxisScaleRevesed, row, 0);
    l->addWidget(chkAxisAutoScale, row++, 1, 1, 2);
    l->addWidget(GrfLabel("Min:", left), row, 0);
    l->addWidget(edtAxisMin, row++, 1, 1, 2);
    l->addWidget(GrfLabel("Max: ", left), row, 0);
    l->addWidget(edtAxisMax, row++, 1, 1, 2);
    l->setRowStretch(row, 1);
    l->setColumnStretch(1, 1);

    auto* right = new QWidget(this);
    auto* r = new QGridLayout(right);
    row = 0;
    r->addWidget(GrfLabel("Scaling Factor:", right), row++, 0, 1, 3);
    r->addWidget(GrfLabel("Value:", right), row, 0);
    r->addWidget(edtAxisScaleFactor, row++, 1, 1, 2);
    r->addWidget(GrfLabel("Format: ", right), row, 0);
    r->addWidget(ddbAxisScaleFactorFmt, row++, 1, 1, 2);
    r->addWidget(GrfLabel("Tick Marks:", right), row, 0);
    r->addWidget(chkAxisTicksVisible, row++, 1, 1, 2);
    r->addWidget(GrfLabel("# of ticks: ", right), row, 0);
    r->addWidget(spedtAxisNumOfTicks, row++, 1);
    r->addWidget(chkAxisTickLabelsVisible, row++, 0, 1, 3);
    r->addWidget(GrfLabel("Label Fmt: ", right), row, 0);
    r->addWidget(ddbAxisNumFmt, row++, 1, 1, 2);
    r->addWidget(GrfLabel("Grid Lines:", right), row, 0);
    r->addWidget(chkAxisGridVisible, row++, 1, 1, 2);
    r->addWidget(GrfLabel("Width:  ", right), row, 0);
    r->addWidget(spedtAxisGridAttrWidth, row++, 1);
    r->addWidget(GrfLabel("Color:", right), row, 0);
    r->addWidget(clrbxGridLines, row, 1);
    r->addWidget(pnlAxisGridColor, row++, 2);
    r->setRowStretch(row, 1);
    r->setColumnStretch(1, 1);

    TwoPanels(left, right);

    connect(XYValuesButtons, &QButtonGroup::idClicked, this, [this](int Id) { XYValuesClick(Id); });
    OnCheck(chkAxisCaptionVisible, [this](bool v) { Axis().SetCaptionVisible(v); });
    // The caption is written only in immediate mode; EnableControls runs in either mode.
    connect(edtAxisCaption, &QLineEdit::editingFinished, this, [this] {
        Handle([this] {
            if (Immediate()) {
                Axis().SetCaption(CaptionOfEdit());
                Plot().InvalidateStages(true, true, false);
                Plot().Invalidate();
            }
            EnableControls();
        });
    });
    connect(btnResetAxisCaption, &QPushButton::clicked, this, [this] { btnResetAxisCaptionClick(); });
    // Id 1 is the "Log" button, so any other id makes the axis linear.
    connect(ScaleStyleButtons, &QButtonGroup::idClicked, this,
            [this](int Id) { Handle([this, Id] { Apply([this, Id] { Axis().SetScaleLog(Id == 1); }); }); });
    connect(chkAxisScaleRevesed, &QCheckBox::clicked, this, [this](bool Checked) {
        Handle([this, Checked] { Apply([this, Checked] { Axis().SetScaleReversed(Checked); }); });
    });
    connect(chkAxisAutoScale, &QCheckBox::clicked, this, [this] { chkAxisAutoScaleClick(); });
    connect(edtAxisMin, &QLineEdit::editingFinished, this, [this] { LimitExit(edtAxisMin, true); });
    connect(edtAxisMax, &QLineEdit::editingFinished, this, [this] { LimitExit(edtAxisMax, false); });
    connect(edtAxisScaleFactor, &QLineEdit::editingFinished, this, [this] { edtAxisScaleFactorExit(); });
    OnComboText(ddbAxisScaleFactorFmt,
                [this](const QString& t) { Axis().SetScaleFactorFormat(t.toStdString()); });
    OnCheck(chkAxisTicksVisible, [this](bool v) { Axis().SetTicksVisible(v); });
    OnSpin(spedtAxisNumOfTicks, [this](int v) { Axis().SetTicksCount(v); });
    OnCheck(chkAxisTickLabelsVisible, [this](bool v) { Axis().SetTickLabels(v); });
    OnComboText(ddbAxisNumFmt, [this](const QString& t) { Axis().SetLabelFormat(t.toStdString()); });
    OnCheck(chkAxisGridVisible, [this](bool v) { Axis().GridAttr().SetVisible(v); });
    connect(spedtAxisGridAttrWidth, &QSpinBox::valueChanged, this, [this](int Value) {
        Handle([this, Value] {
            Apply([this, Value] { Axis().GridAttr().SetWidth(static_cast<uint16_t>(Value)); });
        });
    });
    OnColor(clrbxGridLines, pnlAxisGridColor, [this](TGraphicsColor v) { Axis().GridAttr().SetColor(v); });

    // The base tab calls these hooks to fill the controls, write them back, enable controls and
    // validate.
    OnTransferDataToForm = [this] { FormTransferDataToForm(); };
    OnTransferDataFromForm = [this] { FormTransferDataFromForm(); };
    OnEnableControls = [this] { FormEnableControls(); };
    OnFormDataValidate = [this](bool& AIsValid) { AxisDataValidate(AIsValid); };
}

void TPgGrfAxis::FormCreate()
{
    TPgGrfTab::FormCreate();
    FormEnableControls();
}

// Compares addresses: the tab whose axis is the plot's left axis object is dsLeft, and every other
// tab counts as dsBottom.
Tsp_WhichAxis TPgGrfAxis::Side() const
{
    return &Axis() == &Plot().LeftAxis() ? Tsp_WhichAxis::dsLeft : Tsp_WhichAxis::dsBottom;
}

// Only the first series is consulted; with no series the answer is an empty string.
std::string TPgGrfAxis::FirstSeriesColName(int Item) const
{
    if (Plot().GetSeriesCount() == 0) return {};
    Tsp_DataSeries* first = Plot().GetSeries(0);
    std::string name;
    first->GetDataColName(Item == 0 ? first->XValueDataCol() : first->YValueDataCol(), name);
    return name;
}

void TPgGrfAxis::ShowCaption(const std::string& Caption)
{
    FCaption.Show(*edtAxisCaption, Caption);
}

std::string TPgGrfAxis::CaptionOfEdit() const
{
    return FCaption.Text(*edtAxisCaption);
}

// Does nothing unless Immediate(). Item 0 binds every series' X values to this tab's side and its
// Y values to the other side, and Item 1 does the reverse. The captions of the two axes are
// exchanged, this axis taking the other's caption and the other taking the text of this tab's
// edit. The other axis tabs get the opposite button checked: choosing X-Values (0) on the left tab
// checks Y-Values (1) on the bottom tab. The tab is then refilled from the plot.
void TPgGrfAxis::XYValuesClick(int Item)
{
    Handle([this, Item] {
        if (!Immediate()) return;
        Tsp_XYPlot& p = Plot();
        const std::string remembered = CaptionOfEdit();
        // Only the axes and the other tabs' buttons are changed directly; this tab's controls
        // follow from the TransferDataToForm call at the end.
        ShowCaption(FirstSeriesColName(Item));
        const bool bottom = Side() == Tsp_WhichAxis::dsBottom;
        Tsp_Axis& mine = bottom ? p.BottomAxis() : p.LeftAxis();
        Tsp_Axis& other = bottom ? p.LeftAxis() : p.BottomAxis();
        const std::string toMine = other.Caption();
        mine.SetCaption(toMine);
        other.SetCaption(remembered);
        // Side() does not depend on the series bindings, so it holds the same value before and
        // after the loop.
        const Tsp_WhichAxis side = Side();
        const Tsp_WhichAxis opposite = bottom ? Tsp_WhichAxis::dsLeft : Tsp_WhichAxis::dsBottom;
        for (int i = 0; i < p.GetSeriesCount(); ++i) {
            Tsp_DataSeries* s = p.GetSeries(i);
            if (Item == 0) {
                s->SetXAxis(side);
                s->SetYAxis(opposite);
            } else {
                s->SetYAxis(side);
                s->SetXAxis(opposite);
            }
            s->Changed(Tsp_DataSeries::ChangeKind::Rescale);
        }
        // Rebinding the first series exchanges the two captions once more, which would put them back:
        // they stay exchanged once.
        mine.SetCaption(toMine);
        // These two assignments make the captions end exchanged exactly once, whatever the
        // rebinding did to them in between.
        other.SetCaption(remembered);
        for (TPgGrfAxis* tab : OtherTabs<TPgGrfAxis>())
            if (QAbstractButton* button = tab->XYValuesButtons->button(1 - Item)) button->setChecked(true);
        p.Invalidate();
        TransferDataToForm();
    });
}

// The edit shows the first series' column for the checked role; an id other than 1 (none checked
// gives -1) counts as X. Without immediate mode only the edit changes, and
// FormTransferDataFromForm writes it later through CaptionOfEdit.
void TPgGrfAxis::btnResetAxisCaptionClick()
{
    Handle([this] {
        ShowCaption(FirstSeriesColName(XYValuesButtons->checkedId() == 1 ? 1 : 0));
        if (!Immediate()) return;
        Axis().SetCaption(CaptionOfEdit());
        Plot().InvalidateStages(false, true, false);
        Plot().Invalidate();
    });
}

// Switching auto scale on raises Max by the factor 1.00001 before the flag is set, as
// FormTransferDataFromForm does too. The graph page is then marked for recalculation and display,
// and the limit edits show the axis' new limits. EnableControls runs in either mode, so the limit
// edits are enabled or disabled as the check box now stands.
void TPgGrfAxis::chkAxisAutoScaleClick()
{
    Handle([this] {
        if (Immediate()) {
            Tsp_Axis& a = Axis();
            if (chkAxisAutoScale->isChecked()) a.SetMax(a.Max() * 1.00001);
            a.SetAutoScale(chkAxisAutoScale->isChecked());
            if (a.AutoScale()) {
                if (TPgCustomGraph* page = GraphPage()) {
                    page->RecalcPending = true;
                    page->DisplayPending = true;
                }
                ShowLimits();
            }
            TransferDataToForm();
            Plot().Invalidate();
        }
        EnableControls();
    });
}

// A log axis stores decades: a stored limit of 2 shows as "100", and -1 shows as "0.1".
QString TPgGrfAxis::LimitText(double Limit) const
{
    return GrfFloatToStr(Axis().ScaleLog() ? std::pow(10.0L, Limit) : Limit);
}

void TPgGrfAxis::ShowLimits()
{
    edtAxisMin->setText(LimitText(Axis().Min()));
    edtAxisMax->setText(LimitText(Axis().Max()));
}

// On failure Limit is left untouched, so callers can preset it with a fallback. On a log axis a
// typed "1000" gives 3.
bool TPgGrfAxis::TypedLimit(const TqvrEditNum* Edit, double& Limit) const
{
    Extended value = 0;
    if (!StrToRealChecked(Edit->text(), value, false, -LimitMax, LimitMax)) return false;
    // A log axis has no place for 0: the text is ignored like any other it cannot take.
    if (Axis().ScaleLog() && value == 0) return false;
    Limit = Axis().ScaleLog() ? static_cast<double>(Log10Abs(value)) : static_cast<double>(value);
    return true;
}

// Runs only in immediate mode and ignores a text the axis cannot take. Example: with the axis at 0
// to 10 and the max edit still showing "10", typing 5 as min applies 5 to 10. Typing 20 as min
// applies nothing, because 20 is not below 10. If 30 is then typed as max, the min edit's text
// "20" no longer matches LimitText(10), so it is read, and 20 to 30 is applied.
void TPgGrfAxis::LimitExit(TqvrEditNum* Edit, bool IsMin)
{
    Handle([&] {
        if (!Immediate()) return;
        double limit = 0;
        if (!TypedLimit(Edit, limit)) return;
        // The typed limit goes in together with the other edit's number (the axis' own limit when that text
        // is not one), so that a range beyond the present one is taken as typed. A pair that is not a range
        // yet waits for the other limit to be typed, or for the user to leave the tab (TakeWaitingLimits).
        const Tsp_Axis& a = Axis();
        double other = IsMin ? a.Max() : a.Min();
        // An edit still showing the axis' limit keeps it exact (its text is rounded).
        const TqvrEditNum* otherEdit = IsMin ? edtAxisMax : edtAxisMin;
        // When the other edit's text does not convert, TypedLimit leaves other at the axis' own
        // limit.
        if (otherEdit->text() != LimitText(other)) TypedLimit(otherEdit, other);
        const double lo = IsMin ? limit : other;
        const double hi = IsMin ? other : limit;
        if (!(lo < hi)) return;
        Apply([&] { Axis().SetLimits(lo, hi); });
        ShowLimits();
    });
}

// Returns nullptr without doing anything when the tab is not immediate or auto scale is checked.
TqvrEditNum* TPgGrfAxis::TakeWaitingLimits(bool Refuse)
{
    if (!Immediate() || chkAxisAutoScale->isChecked()) return nullptr;
    const Tsp_Axis& a = Axis();
    if (Refuse && a.ScaleLog())
        for (TqvrEditNum* edit : {edtAxisMin, edtAxisMax}) {
            Extended value = 1;
            // The comparison with 0 is only reached for a text that converted.
            if (StrToRealChecked(edit->text(), value, false, -LimitMax, LimitMax) && value == 0) {
                qvrErrorMsg(std::string("A logarithmic axis cannot begin or end at 0."));
                return edit;
            }
        }
    // An edit still showing the axis' limit keeps it exact; a text that is no number leaves its limit alone.
    double lo = a.Min(), hi = a.Max();
    if (edtAxisMin->text() != LimitText(lo)) TypedLimit(edtAxisMin, lo);
    if (edtAxisMax->text() != LimitText(hi)) TypedLimit(edtAxisMax, hi);
    // When neither edit gives a value different from the axis' limits, nothing is applied.
    if (lo == a.Min() && hi == a.Max()) return nullptr;
    Handle([&] {
        Apply([&] { Axis().SetLimits(lo, hi); });
        ShowLimits();
    });
    // Once the limits are applied the answer is nullptr, as it is in every case except the refusal
    // above.
    return nullptr;
}

// A converted factor no larger than TinyScaleFactor in size first replaces the edit's text with
// "1", and Apply then reads the edit again. So "1E-200" makes the factor 1, while "2.5" is applied
// as typed. A text that does not convert changes nothing, though EnableControls still runs.
void TPgGrfAxis::edtAxisScaleFactorExit()
{
    Handle([this] {
        Extended value = 0;
        if (StrToRealChecked(edtAxisScaleFactor->text(), value, false, -LimitMax, LimitMax)) {
            if (std::fabs(value) <= TinyScaleFactor) edtAxisScaleFactor->setText(QStringLiteral("1"));
            Apply([this] {
                Axis().SetScaleFactor(
                    static_cast<double>(Str2Float(edtAxisScaleFactor->text().toStdString())));
            });
        }
        EnableControls();
        AppProcessMessages();
    });
}

// Unlike TypedLimit this has no failure path of its own, so callers should pass texts that
// AxisDataValidate has accepted.
double TPgGrfAxis::LimitOfText(const QString& Text) const
{
    const Extended value = Str2Float(Text.toStdString());
    return static_cast<double>(Axis().ScaleLog() ? Log10Abs(value) : value);
}

void TPgGrfAxis::FormTransferDataToForm()
{
    const Tsp_Axis& a = Axis();
    ScaleStyleButtons->button(a.ScaleLog() ? 1 : 0)->setChecked(true);
    const QString labelFormat = QString::fromStdString(a.LabelFormat());
    // findText gives -1 for a format that is not in NumberFormats; setCurrentText then still shows
    // it in the editable box.
    ddbAxisNumFmt->setCurrentIndex(ddbAxisNumFmt->findText(labelFormat));
    ddbAxisNumFmt->setCurrentText(labelFormat);
    edtAxisScaleFactor->setText(GrfFloatToStr(a.ScaleFactor()));
    ddbAxisScaleFactorFmt->setCurrentText(QString::fromStdString(a.ScaleFactorFormat()));
    chkAxisScaleRevesed->setChecked(a.ScaleReversed());
    spedtAxisNumOfTicks->setValue(a.TicksCount());
    chkAxisTicksVisible->setChecked(a.TicksVisible());
    chkAxisTickLabelsVisible->setChecked(a.TickLabels());
    ddbAxisNumFmt->setEnabled(a.TickLabels());
    ShowCaption(a.Caption());
    chkAxisCaptionVisible->setChecked(a.CaptionVisible());
    chkAxisGridVisible->setChecked(a.GridAttr().Visible());
    pnlAxisGridColor->SetColor(a.GridAttr().Color());
    clrbxGridLines->Select(a.GridAttr().Color());
    spedtAxisGridAttrWidth->setValue(a.GridAttr().Width());
    // Recorded before the limit edits are refilled; FormTransferDataFromForm compares the axis'
    // new limits with these.
    FSavedMin = a.Min();
    FSavedMax = a.Max();
    ShowLimits();
    chkAxisAutoScale->setChecked(a.AutoScale());
    // The role button is checked from the first series only: Y-Values when its Y axis is on this
    // side, else X-Values when its X axis is, else the check is left as it was.
    if (Plot().GetSeriesCount() > 0) {
        const Tsp_DataSeries* first = Plot().GetSeries(0);
        if (first->YAxis() == Side())
            XYValuesButtons->button(1)->setChecked(true);
        else if (first->XAxis() == Side())
            XYValuesButtons->button(0)->setChecked(true);
    }
    FormEnableControls();
}

void TPgGrfAxis::FormTransferDataFromForm()
{
    Tsp_XYPlot& p = Plot();
    Tsp_Axis& a = Axis();
    a.SetScaleFactor(static_cast<double>(Str2Float(edtAxisScaleFactor->text().toStdString())));
    a.SetScaleFactorFormat(ddbAxisScaleFactorFmt->currentText().toStdString());
    a.SetTicksCount(spedtAxisNumOfTicks->value());
    a.SetTicksVisible(chkAxisTicksVisible->isChecked());
    a.SetTickLabels(chkAxisTickLabelsVisible->isChecked());
    a.SetLabelFormat(ddbAxisNumFmt->currentText().toStdString());
    a.GridAttr().SetVisible(chkAxisGridVisible->isChecked());
    a.GridAttr().SetColor(clrbxGridLines->Selected());
    a.GridAttr().SetWidth(static_cast<uint16_t>(spedtAxisGridAttrWidth->value()));
    // The log flag is written before the limits on purpose, because LimitOfText reads
    // Axis().ScaleLog() to decide whether to take the logarithm of the typed text.
    a.SetScaleLog(ScaleStyleButtons->checkedId() == 1);
    a.SetScaleReversed(chkAxisScaleRevesed->isChecked());
    // Only the checked role is bound to this side; binding the other role is left to the other
    // axis tab, and with no button checked (-1) no series is rebound.
    const int item = XYValuesButtons->checkedId();
    for (int i = 0; i < p.GetSeriesCount(); ++i) {
        if (item == 0) p.GetSeries(i)->SetXAxis(Side());
        if (item == 1) p.GetSeries(i)->SetYAxis(Side());
    }
    a.SetCaption(CaptionOfEdit());
    a.SetCaptionVisible(chkAxisCaptionVisible->isChecked());
    if (!chkAxisAutoScale->isChecked()) {
        a.SetLimits(LimitOfText(edtAxisMin->text()), LimitOfText(edtAxisMax->text()));
        // The series' fitted curves and confidence bands are marked for recalculation when Min
        // moved by at least 1E-304 or Max by at least 10000 from the values saved at the last
        // TransferDataToForm. For example, Max going from 10 to 20 with Min unchanged marks
        // nothing.
        if (std::fabs(FSavedMin - a.Min()) >= 1E-304 || std::fabs(FSavedMax - a.Max()) >= 10000) {
            for (int i = 0; i < p.GetSeriesCount(); ++i) {
                p.GetSeries(i)->SetCalcdCurveRecalc(true);
                p.GetSeries(i)->SetConfidenceBandRecalc(true);
            }
            if (TPgCustomGraph* page = GraphPage()) page->RecalcPending = true;
        }
    } else {
        // With auto scale on, the typed limits are not read; Max is only raised by the factor
        // 1.00001, as in chkAxisAutoScaleClick.
        a.SetMax(a.Max() * 1.00001);
    }
    a.SetAutoScale(chkAxisAutoScale->isChecked());
}

// Enabling follows the check boxes, not the axis, so it reflects edits not yet written in deferred
// mode.
void TPgGrfAxis::FormEnableControls()
{
    edtAxisCaption->setEnabled(chkAxisCaptionVisible->isChecked());
    btnResetAxisCaption->setEnabled(chkAxisCaptionVisible->isChecked());
    const bool fixed = !chkAxisAutoScale->isChecked();
    edtAxisMin->setEnabled(fixed);
    edtAxisMax->setEnabled(fixed);
    {
        // Showing the ticks in use is no change of the user's.
        const QSignalBlocker quiet(spedtAxisNumOfTicks);
        spedtAxisNumOfTicks->setValue(Axis().TicksCount());
    }
    // The tick count can be edited only while ticks are visible and auto scale is off.
    spedtAxisNumOfTicks->setEnabled(chkAxisTicksVisible->isChecked() && fixed);
    ddbAxisNumFmt->setEnabled(chkAxisTickLabelsVisible->isChecked());
    const bool grid = chkAxisGridVisible->isChecked();
    spedtAxisGridAttrWidth->setEnabled(grid);
    clrbxGridLines->setEnabled(grid);
    pnlAxisGridColor->setEnabled(grid);
}

// The limit texts are checked only when auto scale is off, since FormTransferDataFromForm reads
// them only then; the scale-factor text is always checked. The first failing text makes AIsValid
// false.
void TPgGrfAxis::AxisDataValidate(bool& AIsValid)
{
    Extended value = 0;
    if (!chkAxisAutoScale->isChecked())
        for (TqvrEditNum* edit : {edtAxisMin, edtAxisMax})
            if (!StrToRealChecked(edit->text(), value, true, -LimitMax, LimitMax)) {
                AIsValid = false;
                return;
            }
    AIsValid = StrToRealChecked(edtAxisScaleFactor->text(), value, true, -LimitMax, LimitMax);
}

}  // namespace kx
