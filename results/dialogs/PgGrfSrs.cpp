/*
 * Builds one data-series tab and keeps its controls and the edited series in step. The constructor
 * creates the controls in three framed panels and lays them out with the Row helper. Most controls
 * are wired through OnCheck, OnSpin, OnComboIndex or OnColor lambdas that write straight into the
 * series. The X and Y columns, the curve point count and the band percent each have their own
 * handler; these do their work only when Immediate() holds. The handlers for the Y column, point
 * count and band percent raise FCurveFlag or FBandFlag, while the X handler marks the curve for
 * recalculation on every series in the plot. FormTransferDataToForm fills the controls,
 * FormTransferDataFromForm writes all of them back, and FormEnableControls shows and enables them.
 */
#include "results/dialogs/PgGrfSrs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include <functional>

#include "core/AnalysisState.h"
#include "core/DrawnText.h"
#include "results/plot/DataSeries.h"
#include "results/plot/XYPlot.h"
#include "shell/ColorBox.h"
#include "shell/InterfaceUtils.h"

namespace kx {

namespace {

// Caption is read as UTF-8; Help defaults to 0 when the control has no help context.
QCheckBox* Check(const char* Caption, const char* Name, QWidget* Parent, int Help = 0)
{
    return GrfNamed(new QCheckBox(QString::fromUtf8(Caption), Parent), Name, Help);
}

// setRange pulls the spin's value into [Min, Max], so a fresh spin shows Min until something else
// sets it. For example, the point size spin shows 2 until the constructor sets it to 5.
QSpinBox* Spin(const char* Name, QWidget* Parent, int Min, int Max, int Step = 1)
{
    auto* spin = GrfNamed(new QSpinBox(Parent), Name);
    spin->setRange(Min, Max);
    spin->setSingleStep(Step);
    return spin;
}

// Items are appended in order, so item i has index i; the handlers pass that index on as an
// ordinal.
QComboBox* List(const char* Name, QWidget* Parent, std::initializer_list<const char*> Items = {})
{
    auto* box = GrfNamed(new QComboBox(Parent), Name);
    for (const char* item : Items) box->addItem(QString::fromUtf8(item));
    return box;
}

QFrame* Panel(const char* Name, QWidget* Parent)
{
    auto* panel = GrfNamed(new QFrame(Parent), Name);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

// Runs Exit when the watched control loses the focus.
class ExitWatch : public QObject {
public:
    // The tab is the Qt parent, so the watcher is deleted together with the tab.
    ExitWatch(QObject* Parent, std::function<void()> Exit) : QObject(Parent), FExit(std::move(Exit)) {}

protected:
    // Fires on every FocusOut of any object this filter is installed on. It returns false so that
    // the control still receives and handles the event itself.
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::FocusOut) FExit();
        return false;
    }

private:
    std::function<void()> FExit;
};

// One row of a group: label, control, and the colour panel or nothing.
void Row(QGridLayout* Layout, int& R, QWidget* Label, QWidget* Control, QWidget* Third = nullptr)
{
    if (Label != nullptr) Layout->addWidget(Label, R, 0);
    Layout->addWidget(Control, R, 1, 1, Third != nullptr ? 1 : 2);
    if (Third != nullptr) Layout->addWidget(Third, R, 2);
    ++R;
}

}  // namespace

// The members are initialised in header declaration order. pnl1, pnl2 and pnl3 are declared before
// the controls that use them as parents, so the panels already exist when their children are
// created.
TPgGrfSeries::TPgGrfSeries(TFormSheet* Sheet, void* TransferRec, Tsp_XYPlot& APlot)
    : TPgGrfTab(Sheet, TransferRec, APlot),
      chkSeriesActive(Check("Data Series Visible", "chkSeriesActive", this, 31255)),
      pnl1(Panel("pnl1", this)),
      pnl2(Panel("pnl2", this)),
      pnl3(Panel("pnl3", this)),
      lblDataColumns(GrfLabel("Data Columns:", pnl1, "lblDataColumns")),
      cbxDataColX(List("cbxDataColX", pnl1)),
      cbxDataColY(List("cbxDataColY", pnl1)),
      chkPtsVisible(Check("Visible", "chkPtsVisible", pnl1)),
      spedtPointSize(Spin("spedtPointSize", pnl1, 2, 20)),
      cbxPointKind(List("cbxPointKind", pnl1,
                        {"Circle (o)", "Square", "Diamond", "Plus (+)", "X", "Star (*)", "Triangle (^)",
                         "TriangleDown (v)"})),
      clrbxPtsInside(GrfNamed(new TColorBox(pnl1), "clrbxPtsInside")),
      pnlPointColor(GrfNamed(new TColorPanel(pnl1, QStringLiteral("...")), "pnlPointColor")),
      clrbxPtsOutside(GrfNamed(new TColorBox(pnl1), "clrbxPtsOutside")),
      pnlPointBorderColor(GrfNamed(new TColorPanel(pnl1, QStringLiteral("...")), "pnlPointBorderColor")),
      lblPointConnectors(GrfLabel("Point Connectors:", pnl2, "lblPointConnectors")),
      chkPtConnectorsVisible(Check("Visible", "chkPtConnectorsVisible", pnl2)),
      cbxLineKind(List("cbxLineKind", pnl2, {"None", "Bars", "Candles", "Lines", "Spline", "Steps"})),
      spedtLineWidth(Spin("spedtLineWidth", pnl2, 1, 64)),
      clrbxPtConnector(GrfNamed(new TColorBox(pnl2), "clrbxPtConnector")),
      pnlLineColor(GrfNamed(new TColorPanel(pnl2, QStringLiteral("...")), "pnlLineColor")),
      lblErrorBars(GrfLabel("Error Bars:", pnl2, "lblErrorBars")),
      chkErrorBarsVisible(Check("   Visible", "chkErrorBarsVisible", pnl2)),
      spedtErrorBarWidth(Spin("spedtErrorBarWidth", pnl2, 1, 64)),
      clrbxErrorBar(GrfNamed(new TColorBox(pnl2), "clrbxErrorBar")),
      pnlErrorBarColor(GrfNamed(new TColorPanel(pnl2, QStringLiteral("...")), "pnlErrorBarColor")),
      chkCalcdCurveVisible(Check("Visible", "chkCalcdCurveVisible", pnl3)),
      spedtCalcdCurveNumOfPts(Spin("spedtCalcdCurveNumOfPts", pnl3, 10, 1000, 10)),
      spedtCalcdCurveLineWidth(Spin("spedtCalcdCurveLineWidth", pnl3, 1, 64)),
      clrbxCalcdCurve(GrfNamed(new TColorBox(pnl3), "clrbxCalcdCurve")),
      pnlCalcdCurveColor(GrfNamed(new TColorPanel(pnl3, QStringLiteral("...")), "pnlCalcdCurveColor")),
      chkConfidenceBandVisible(Check("Visible", "chkConfidenceBandVisible", pnl3)),
      cbxConfidenceBandPercent(
          List("cbxConfidenceBandPercent", pnl3,
               {"50 : 0.67 Sigma", "67 : 1.00 Sigma", "95 : 1.96 Sigma", "99 : 2.58 Sigma"})),
      spedtConfidenceBandLineWidth(Spin("spedtConfidenceBandLineWidth", pnl3, 1, 64)),
      clrbxConfidenceBand(GrfNamed(new TColorBox(pnl3), "clrbxConfidenceBand")),
      pnlConfidenceBandColor(GrfNamed(new TColorPanel(pnl3, QStringLiteral("...")), "pnlConfidenceBandColor"))
{
    HelpContext = TabHelpContext;
    // This is the starting value before any transfer. Without it the spin would show its minimum
    // of 2.
    spedtPointSize->setValue(5);

    auto* g1 = new QGridLayout(pnl1);
    int r = 0;
    // The heading spans all three columns: label, control and colour panel.
    g1->addWidget(lblDataColumns, r++, 0, 1, 3);
    Row(g1, r, GrfLabel("X: ", pnl1), cbxDataColX);
    Row(g1, r, GrfLabel("Y:", pnl1), cbxDataColY);
    g1->addWidget(GrfLabel("Points: ", pnl1), r, 0);
    g1->addWidget(chkPtsVisible, r++, 1, 1, 2);
    Row(g1, r, GrfLabel("Size: ", pnl1), spedtPointSize);
    Row(g1, r, GrfLabel("Type:  ", pnl1), cbxPointKind);
    Row(g1, r, GrfLabel("Color:", pnl1), clrbxPtsInside, pnlPointColor);
    Row(g1, r, GrfLabel("Border:", pnl1), clrbxPtsOutside, pnlPointBorderColor);
    // The stretch on the empty row below the last one keeps the rows packed at the top. Stretching
    // column 1 widens the controls rather than the labels.
    g1->setRowStretch(r, 1);
    g1->setColumnStretch(1, 1);

    auto* g2 = new QGridLayout(pnl2);
    r = 0;
    g2->addWidget(lblPointConnectors, r++, 0, 1, 3);
    Row(g2, r, nullptr, chkPtConnectorsVisible);
    Row(g2, r, GrfLabel("Type:", pnl2), cbxLineKind);
    Row(g2, r, GrfLabel("Width:  ", pnl2), spedtLineWidth);
    Row(g2, r, GrfLabel("Color:", pnl2), clrbxPtConnector, pnlLineColor);
    g2->addWidget(lblErrorBars, r++, 0, 1, 3);
    Row(g2, r, nullptr, chkErrorBarsVisible);
    Row(g2, r, GrfLabel("Width:  ", pnl2), spedtErrorBarWidth);
    Row(g2, r, GrfLabel("Color:", pnl2), clrbxErrorBar, pnlErrorBarColor);
    g2->setRowStretch(r, 1);
    g2->setColumnStretch(1, 1);

    auto* g3 = new QGridLayout(pnl3);
    r = 0;
    g3->addWidget(GrfLabel("Calculated Curve:", pnl3), r++, 0, 1, 3);
    Row(g3, r, nullptr, chkCalcdCurveVisible);
    Row(g3, r, GrfLabel("# Pts: ", pnl3), spedtCalcdCurveNumOfPts);
    Row(g3, r, GrfLabel("Width:  ", pnl3), spedtCalcdCurveLineWidth);
    Row(g3, r, GrfLabel(" Color:", pnl3), clrbxCalcdCurve, pnlCalcdCurveColor);
    g3->addWidget(GrfLabel("Confidence Band:", pnl3), r++, 0, 1, 3);
    Row(g3, r, nullptr, chkConfidenceBandVisible);
    Row(g3, r, GrfLabel(" %: ", pnl3), cbxConfidenceBandPercent);
    Row(g3, r, GrfLabel("Width:  ", pnl3), spedtConfidenceBandLineWidth);
    Row(g3, r, GrfLabel("Color:", pnl3), clrbxConfidenceBand, pnlConfidenceBandColor);
    g3->setRowStretch(r, 1);
    g3->setColumnStretch(1, 1);

    ThreePanels(chkSeriesActive, pnl1, pnl2, pnl3);

    // Every lambda below writes into this one series, which comes from TransferRec when the tab is
    // built.
    Tsp_DataSeries& s = Series();
    OnCheck(chkSeriesActive, [&s](bool v) { s.SetActive(v); });
    connect(cbxDataColX, &QComboBox::currentIndexChanged, this, [this] { cbxDataColXChange(); });
    connect(cbxDataColY, &QComboBox::currentIndexChanged, this, [this] { cbxDataColYChange(); });
    OnCheck(chkPtsVisible, [&s](bool v) { s.PointAttr().SetVisible(v); });
    // The horizontal size is copied from VSize() after the set, so the marker stays square with
    // whatever vertical size the series kept.
    OnSpin(spedtPointSize, [&s](int v) {
        s.PointAttr().SetVSize(v);
        s.PointAttr().SetHSize(s.PointAttr().VSize());
    });
    OnComboIndex(
        cbxPointKind, [&s](int i) { s.PointAttr().SetKindOrdinal(i); }, true);
    OnColor(clrbxPtsInside, pnlPointColor, [&s](TGraphicsColor v) { s.PointAttr().SetColor(v); });
    OnColor(clrbxPtsOutside, pnlPointBorderColor,
            [&s](TGraphicsColor v) { s.PointAttr().SetBorderColor(v); });
    OnCheck(chkPtConnectorsVisible, [&s](bool v) { s.LineAttr().SetVisible(v); });
    OnComboIndex(
        cbxLineKind, [&s](int i) { s.SetLineKindOrdinal(i); }, true);
    OnSpin(spedtLineWidth, [&s](int v) { s.LineAttr().SetWidth(static_cast<uint16_t>(v)); });
    OnColor(clrbxPtConnector, pnlLineColor, [&s](TGraphicsColor v) { s.LineAttr().SetColor(v); });
    OnCheck(chkErrorBarsVisible, [&s](bool v) { s.ErrorBarsLineAttr().SetVisible(v); });
    OnSpin(spedtErrorBarWidth, [&s](int v) { s.ErrorBarsLineAttr().SetWidth(static_cast<uint16_t>(v)); });
    OnColor(clrbxErrorBar, pnlErrorBarColor, [&s](TGraphicsColor v) { s.ErrorBarsLineAttr().SetColor(v); });
    OnCheck(chkCalcdCurveVisible, [&s](bool v) { s.CalcdCurveLineAttr().SetVisible(v); });
    // This uses editingFinished rather than valueChanged, so the recalculation flags are raised
    // once per finished edit, not on each step.
    connect(spedtCalcdCurveNumOfPts, &QSpinBox::editingFinished, this,
            [this] { spedtCalcdCurveNumOfPtsExit(); });
    OnSpin(spedtCalcdCurveLineWidth,
           [&s](int v) { s.CalcdCurveLineAttr().SetWidth(static_cast<uint16_t>(v)); });
    OnColor(clrbxCalcdCurve, pnlCalcdCurveColor,
            [&s](TGraphicsColor v) { s.CalcdCurveLineAttr().SetColor(v); });
    OnCheck(chkConfidenceBandVisible, [&s](bool v) { s.ConfidenceBandLineAttr().SetVisible(v); });
    // The band percent is applied when the box loses focus, not on each index change; FormDestroy
    // removes this filter again.
    FExitWatch = new ExitWatch(this, [this] { cbxConfidenceBandPercentExit(); });
    cbxConfidenceBandPercent->installEventFilter(FExitWatch);
    OnSpin(spedtConfidenceBandLineWidth,
           [&s](int v) { s.ConfidenceBandLineAttr().SetWidth(static_cast<uint16_t>(v)); });
    OnColor(clrbxConfidenceBand, pnlConfidenceBandColor,
            [&s](TGraphicsColor v) { s.ConfidenceBandLineAttr().SetColor(v); });

    // These are the three callbacks the base tab invokes to load, store and refresh enabled
    // states.
    OnTransferDataToForm = [this] { FormTransferDataToForm(); };
    OnTransferDataFromForm = [this] { FormTransferDataFromForm(); };
    OnEnableControls = [this] { FormEnableControls(); };
}

void TPgGrfSeries::FormDestroy()
{
    // The tab is about to go: its controls' last focus changes no longer reach it.
    cbxConfidenceBandPercent->removeEventFilter(FExitWatch);
    TPgGrfTab::FormDestroy();
}

// The X column is shared by the whole plot. Every series gets the chosen column and is marked for
// curve recalculation; for example, with three series, picking index 2 sets all three to column 2.
// The other series tabs are then updated to show the same index before the plot is invalidated.
// When Immediate() is false, only the enabled states are refreshed.
void TPgGrfSeries::cbxDataColXChange()
{
    Handle([this] {
        if (Immediate()) {
            const int c = cbxDataColX->currentIndex();
            Tsp_XYPlot& p = Plot();
            for (int i = 0; i < p.GetSeriesCount(); ++i) {
                p.GetSeries(i)->SetXValueDataCol(c);
                p.GetSeries(i)->SetCalcdCurveRecalc(true);
            }
            for (TPgGrfSeries* tab : OtherTabs<TPgGrfSeries>()) {
                // The other tab only shows the column: its own handler does not run for it.
                const QSignalBlocker quiet(tab->cbxDataColX);
                tab->cbxDataColX->setCurrentIndex(c);
            }
            p.InvalidateStages(true, true, true);
            p.Invalidate();
        }
        EnableControls();
    });
}

// Unlike the X column, this affects only the edited series. FCurveFlag is written back through
// SetCalcdCurveRecalc by FormTransferDataFromForm.
void TPgGrfSeries::cbxDataColYChange()
{
    Handle([this] {
        if (Immediate()) {
            Series().SetYValueDataCol(cbxDataColY->currentIndex());
            FCurveFlag = true;
            Plot().Invalidate();
        }
        EnableControls();
    });
}

// The typed text is read through SpinTextValue. If it yields no value, or Immediate() is false,
// the handler returns without raising either flag. This path does not call EnableControls.
void TPgGrfSeries::spedtCalcdCurveNumOfPtsExit()
{
    Handle([this] {
        int value = 0;
        if (!Immediate() || !SpinTextValue(spedtCalcdCurveNumOfPts, value)) return;
        Apply([&] { Series().SetCalcdCurvePointCount(value); });
        FCurveFlag = true;
        FBandFlag = true;
    });
}

// FBandFlag is raised before the new percent ordinal is applied to the series.
void TPgGrfSeries::cbxConfidenceBandPercentExit()
{
    Handle([this] {
        if (Immediate()) {
            FBandFlag = true;
            Apply([this] {
                Series().SetConfidenceBandPercentOrdinal(cbxConfidenceBandPercent->currentIndex());
            });
        }
        EnableControls();
    });
}

// The loop runs from 0 to available inclusive, so both boxes get available + 1 entries; for
// example, available 3 gives indexes 0 to 3. The series chooses its columns by these positions.
void TPgGrfSeries::FormTransferDataToForm()
{
    Tsp_DataSeries& s = Series();
    cbxDataColX->clear();
    cbxDataColY->clear();
    const int32_t available = s.GetAvailableDataCols();
    for (int32_t i = 0; i <= available; ++i) {
        std::string name;
        s.GetDataColName(i, name);
        // The boxes show the names cut as every shown name is; they choose by position.
        const QString shown = QString::fromStdString(DrawnText(name));
        cbxDataColX->addItem(shown);
        cbxDataColY->addItem(shown);
    }
    for (QComboBox* box : {cbxDataColX, cbxDataColY}) LimitNameBoxWidth(box, 6);
    cbxDataColX->setCurrentIndex(s.XValueDataCol());
    // A negative Y column in the series is shown as index GlobalVars.NC - 1.
    cbxDataColY->setCurrentIndex(s.YValueDataCol() < 0 ? GlobalVars.NC - 1 : s.YValueDataCol());
    chkSeriesActive->setChecked(s.Active());
    cbxLineKind->setCurrentIndex(Ord(s.LineKind()));
    // The flags start from the series' own recalculation state; after that, the handlers only ever
    // set them to true.
    FCurveFlag = s.CalcdCurveRecalc();
    FBandFlag = s.ConfidenceBandRecalc();
    chkPtsVisible->setChecked(s.PointAttr().Visible());
    pnlPointColor->SetColor(s.PointAttr().Color());
    clrbxPtsInside->Select(s.PointAttr().Color());
    pnlPointBorderColor->SetColor(s.PointAttr().BorderColor());
    clrbxPtsOutside->Select(s.PointAttr().BorderColor());
    spedtPointSize->setValue(s.PointAttr().VSize());
    cbxPointKind->setCurrentIndex(Ord(s.PointAttr().Kind()));
    // The four line attributes share the same control shape, so one loop fills their checkbox,
    // colour panel, colour box and width. Points are handled above because they also carry a
    // border colour, size and kind.
    struct LineControls {
        const Tsp_LineAttr& Attr;
        QCheckBox* Visible;
        TColorPanel* Panel;
        TColorBox* Box;
        QSpinBox* Width;
    };
    const LineControls lines[] = {
        {s.LineAttr(), chkPtConnectorsVisible, pnlLineColor, clrbxPtConnector, spedtLineWidth},
        {s.ErrorBarsLineAttr(), chkErrorBarsVisible, pnlErrorBarColor, clrbxErrorBar, spedtErrorBarWidth},
        {s.CalcdCurveLineAttr(), chkCalcdCurveVisible, pnlCalcdCurveColor, clrbxCalcdCurve,
         spedtCalcdCurveLineWidth},
        {s.ConfidenceBandLineAttr(), chkConfidenceBandVisible, pnlConfidenceBandColor, clrbxConfidenceBand,
         spedtConfidenceBandLineWidth}};
    for (const LineControls& l : lines) {
        l.Visible->setChecked(l.Attr.Visible());
        l.Panel->SetColor(l.Attr.Color());
        l.Box->Select(l.Attr.Color());
        l.Width->setValue(l.Attr.Width());
    }
    // The calculated-curve and band panel is hidden when the plot does not allow a calculated
    // curve.
    pnl3->setVisible(Plot().AllowCalcdCurve);
    spedtCalcdCurveNumOfPts->setValue(s.CalcdCurvePointCount());
    cbxConfidenceBandPercent->setCurrentIndex(Ord(s.ConfidenceBandPercent()));
    // Called last so that enabled states match the checkboxes just loaded.
    FormEnableControls();
}

// Writes every control back whether or not Immediate() holds. Colours come from the colour panels,
// not the colour boxes.
void TPgGrfSeries::FormTransferDataFromForm()
{
    Tsp_DataSeries& s = Series();
    s.SetXValueDataCol(cbxDataColX->currentIndex());
    // An empty Y box gives currentIndex -1, which is stored as GlobalVars.NC - 1, matching the
    // mapping used when loading.
    s.SetYValueDataCol(cbxDataColY->currentIndex() < 0 ? GlobalVars.NC - 1 : cbxDataColY->currentIndex());
    s.SetActive(chkSeriesActive->isChecked());
    s.SetLineKindOrdinal(cbxLineKind->currentIndex());
    s.SetCalcdCurveRecalc(FCurveFlag);
    s.SetConfidenceBandRecalc(FBandFlag);
    Tsp_PointAttr& point = s.PointAttr();
    point.SetVisible(chkPtsVisible->isChecked());
    point.SetColor(pnlPointColor->Color());
    point.SetBorderColor(pnlPointBorderColor->Color());
    point.SetVSize(spedtPointSize->value());
    point.SetHSize(point.VSize());
    point.SetKindOrdinal(cbxPointKind->currentIndex());
    s.LineAttr().SetVisible(chkPtConnectorsVisible->isChecked());
    s.LineAttr().SetColor(pnlLineColor->Color());
    s.LineAttr().SetWidth(static_cast<uint16_t>(spedtLineWidth->value()));
    s.ErrorBarsLineAttr().SetVisible(chkErrorBarsVisible->isChecked());
    s.ErrorBarsLineAttr().SetWidth(static_cast<uint16_t>(spedtErrorBarWidth->value()));
    s.ErrorBarsLineAttr().SetColor(pnlErrorBarColor->Color());
    s.CalcdCurveLineAttr().SetVisible(chkCalcdCurveVisible->isChecked());
    s.CalcdCurveLineAttr().SetColor(pnlCalcdCurveColor->Color());
    s.CalcdCurveLineAttr().SetWidth(static_cast<uint16_t>(spedtCalcdCurveLineWidth->value()));
    s.SetCalcdCurvePointCount(spedtCalcdCurveNumOfPts->value());
    s.ConfidenceBandLineAttr().SetVisible(chkConfidenceBandVisible->isChecked());
    s.ConfidenceBandLineAttr().SetColor(pnlConfidenceBandColor->Color());
    s.ConfidenceBandLineAttr().SetWidth(static_cast<uint16_t>(spedtConfidenceBandLineWidth->value()));
    s.SetConfidenceBandPercentOrdinal(cbxConfidenceBandPercent->currentIndex());
}

// Visibility follows the plot's Allow flags, and enabling follows the tab's checkboxes. When the
// series is inactive, all three panels are disabled and the per-group settings below are skipped.
// When it is active, each group is enabled only while its own Visible box is checked; for example,
// an unchecked point box disables point size, kind and colours.
void TPgGrfSeries::FormEnableControls()
{
    const Tsp_XYPlot& p = Plot();
    lblDataColumns->setVisible(p.AllowDataXColSelect || p.AllowDataYColSelect);
    cbxDataColX->setVisible(p.AllowDataXColSelect);
    cbxDataColY->setVisible(p.AllowDataYColSelect);
    for (QWidget* w : std::initializer_list<QWidget*>{lblPointConnectors, chkPtConnectorsVisible, cbxLineKind,
                                                      spedtLineWidth, clrbxPtConnector, pnlLineColor})
        w->setVisible(p.AllowConnectPts);
    for (QWidget* w : std::initializer_list<QWidget*>{lblErrorBars, chkErrorBarsVisible, spedtErrorBarWidth,
                                                      clrbxErrorBar, pnlErrorBarColor})
        w->setVisible(p.AllowErrorBars);

    const bool active = chkSeriesActive->isChecked();
    for (QWidget* panel : {pnl1, pnl2, pnl3}) panel->setEnabled(active);
    if (!active) return;
    const auto enable = [](std::initializer_list<QWidget*> Controls, bool On) {
        for (QWidget* w : Controls) w->setEnabled(On);
    };
    enable(
        {pnlPointColor, clrbxPtsInside, pnlPointBorderColor, clrbxPtsOutside, spedtPointSize, cbxPointKind},
        chkPtsVisible->isChecked());
    enable({cbxLineKind, spedtLineWidth, pnlLineColor, clrbxPtConnector},
           chkPtConnectorsVisible->isChecked());
    enable({spedtErrorBarWidth, pnlErrorBarColor, clrbxErrorBar}, chkErrorBarsVisible->isChecked());
    enable({spedtCalcdCurveNumOfPts, spedtCalcdCurveLineWidth, pnlCalcdCurveColor, clrbxCalcdCurve},
           chkCalcdCurveVisible->isChecked());
    enable(
        {cbxConfidenceBandPercent, spedtConfidenceBandLineWidth, clrbxConfidenceBand, pnlConfidenceBandColor},
        chkConfidenceBandVisible->isChecked());
}

}  // namespace kx
