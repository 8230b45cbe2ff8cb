/*
 * Builds the "General 2" preferences page, which binds check boxes, three colour box/panel pairs
 * and two spin boxes to program settings. The constructor creates the controls, records which
 * check box edits which switch, lays out two panels in a splitter and connects the handlers. It
 * then hands its own load, store and enabling routines to the base page as callbacks. Loading
 * copies the settings into the controls and enabling follows the check marks; storing copies the
 * controls back. Each colour box and its panel mirror each other: a choice made in either one
 * updates the other.
 */
#include "windows/PgPrfGen2.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/AnalysisState.h"
#include "core/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/ColorBox.h"
#include "shell/FileDialogs.h"
#include "shell/GeneralSettings.h"
#include "shell/KxMainFormState.h"
#include "windows/PrefPageParts.h"

namespace kx {

namespace {

using prefparts::Check;
using prefparts::Named;

}  // namespace

// Each control is created in the initializer list with this page as parent, named and, for most
// check boxes, given a help context; the members are const pointers, so they are set only here.
TPgPrfGnrl2::TPgPrfGnrl2(TFormSheet* Sheet, void* TransferRec)
    : TPgCtrlChildForm(Sheet, TransferRec),
      chkAlternateRowClrs(Check("Use Alternate Row Colors in Grids", "chkAlternateRowClrs", this)),
      clrbxAltColor1(Named(new TColorBox(this), "clrbxAltColor1")),
      PnlAltColor1(Named(new TColorPanel(this), "PnlAltColor1")),
      clrbxAltColor2(Named(new TColorBox(this), "clrbxAltColor2")),
      PnlAltColor2(Named(new TColorPanel(this), "PnlAltColor2")),
      chkShowGridLinesHorizontal(Check("Horizontal", "chkShowGridLinesHorizontal", this)),
      chkShowGridLinesVertical(Check("Vertical", "chkShowGridLinesVertical", this)),
      clrbxGridLines(Named(new TColorBox(this), "clrbxGridLines")),
      pnlGridLinesClr(Named(new TColorPanel(this, QStringLiteral("...")), "pnlGridLinesClr")),
      spedtAutoAdjRowCount(Named(new QSpinBox(this), "spedtAutoAdjRowCount")),
      chkDeleteSelectedRowsOnPaste(
          Check("Delete Selected Rows On Paste", "chkDeleteSelectedRowsOnPaste", this, 32170)),
      chkAllowRowDeleteUnselected(Check("Allow Unselected Row Delete", "chkAllowRowDeleteUnselected", this, 32090)),
      chkReturnAppendsRow(Check("Return/Enter Appends Data Row", "chkReturnAppendsRow", this, 32225)),
      chkApplyGraphPropsImmediately(
          Check("Apply Graph Properties Immediately", "chkApplyGraphPropsImmediately", this, 32090)),
      chkAlwaysRedrawGraphs(Check("Always Redraw Graphs", "chkAlwaysRedrawGraphs", this, 32145)),
      rgrpGraphType(Named(new QGroupBox(QStringLiteral("Copy Graphs As:"), this), "rgrpGraphType")),
      chkDisplaySplashScreen(Check("Display Startup Screen", "chkDisplaySplashScreen", this, 32090)),
      chkStatusLine(Check("Display Status Line", "chkStatusLine", this, 32210)),
      chkMultiLineTabs(Check("Display Tabs on Multiple lines", "chkMultiLineTabs", this, 32205)),
      chkTabsAtTop(Check("Display Tabs at Top", "chkTabsAtTop", this, 32215)),
      chkIncludeImageOnTabs(Check("Display Image on Tabs", "chkIncludeImageOnTabs", this, 32220)),
      chkCheckForUpdates(Check("Check for Updates at Startup", "chkCheckForUpdates", this, 32140)),
      spedtAutoUpdateFrequency(Named(new QSpinBox(this), "spedtAutoUpdateFrequency")),
      Splitter(new QSplitter(Qt::Horizontal, this))
{
    // The page's own help context; the spin boxes carry theirs as a dynamic property, the way the
    // Named helper sets it for the check boxes.
    HelpContext = 32080;
    spedtAutoAdjRowCount->setProperty("HelpContext", 32085);
    // A provisional bound: FormCreate later replaces the maximum with MaxPtsLimit.
    spedtAutoAdjRowCount->setRange(0, 100000);
    spedtAutoUpdateFrequency->setProperty("HelpContext", 32140);
    // 0 to 360 in steps of 30, so the arrows move through 0, 30, 60 and so on up to 360.
    spedtAutoUpdateFrequency->setRange(0, 360);
    spedtAutoUpdateFrequency->setSingleStep(30);
    clrbxGridLines->Select(clSilver);
    auto* graphTypes = new QHBoxLayout(rgrpGraphType);
    for (const char* type : {"Bmp", "Jpg", "Png"}) graphTypes->addWidget(new QRadioButton(QString::fromUtf8(type)));
    rgrpGraphType->hide();

    // The grid-line check boxes have no handler: their colour controls follow at the next enabling.
    FSwitches = {
        {chkAlternateRowClrs, &AlternateRowClrs},
        {chkShowGridLinesHorizontal, &GridLinesHorizontalShow},
        {chkShowGridLinesVertical, &GridLinesVerticalShow},
        {chkDeleteSelectedRowsOnPaste, &DeleteSelectedRowsOnPaste},
        {chkAllowRowDeleteUnselected, &AllowOnePtDelete},
        {chkReturnAppendsRow, &ReturnAppendsRow},
        {chkApplyGraphPropsImmediately, &ApplyGraphPropsImmediately},
        {chkAlwaysRedrawGraphs, &AlwaysRedrawGraphs},
        {chkDisplaySplashScreen, &DisplaySplashScreen},
        {chkStatusLine, &DisplayStatusLine},
        {chkMultiLineTabs, &TabsMultiLine},
        {chkTabsAtTop, &TabsAtTop},
        {chkIncludeImageOnTabs, &TabImagesShow},
        {chkCheckForUpdates, &UpdateCheckAuto},
    };

    // Left panel: a three-column grid of label, colour box and colour panel; rows holding a single
    // control span all three columns.
    auto* left = new QWidget(Splitter);
    auto* l = new QGridLayout(left);
    int row = 0;
    l->addWidget(chkAlternateRowClrs, row++, 0, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Color 1: "), left), row, 0);
    l->addWidget(clrbxAltColor1, row, 1);
    l->addWidget(PnlAltColor1, row++, 2);
    l->addWidget(new QLabel(QStringLiteral("Color 2:"), left), row, 0);
    l->addWidget(clrbxAltColor2, row, 1);
    l->addWidget(PnlAltColor2, row++, 2);
    l->addWidget(new QLabel(QStringLiteral("Show Grid Lines:"), left), row, 0);
    auto* lines = new QHBoxLayout;
    lines->addWidget(chkShowGridLinesHorizontal);
    lines->addWidget(chkShowGridLinesVertical);
    l->addLayout(lines, row++, 1, 1, 2);
    l->addWidget(new QLabel(QStringLiteral("Color:  "), left), row, 0);
    l->addWidget(clrbxGridLines, row, 1);
    l->addWidget(pnlGridLinesClr, row++, 2);
    auto* autoAdjust = new QLabel(QStringLiteral("Auto Adjust Grid Col. Widths when Num.  of  Rows <= "), left);
    autoAdjust->setWordWrap(true);
    l->addWidget(autoAdjust, row, 0, 1, 2);
    l->addWidget(spedtAutoAdjRowCount, row++, 2);
    for (QCheckBox* box : {chkDeleteSelectedRowsOnPaste, chkAllowRowDeleteUnselected, chkReturnAppendsRow,
                           chkApplyGraphPropsImmediately, chkAlwaysRedrawGraphs})
        l->addWidget(box, row++, 0, 1, 3);
    l->addWidget(rgrpGraphType, row++, 0, 1, 3);
    // The stretch row below the last control keeps the rows packed at the top, and column 1, which
    // holds the colour boxes, takes any spare width.
    l->setRowStretch(row, 1);
    l->setColumnStretch(1, 1);

    // Right panel, framed: the start-up and display switches, then the update interval laid out as
    // "once every N days".
    auto* right = new QFrame(Splitter);
    right->setFrameShape(QFrame::Box);
    auto* r = new QGridLayout(right);
    row = 0;
    for (QCheckBox* box : {chkDisplaySplashScreen, chkStatusLine, chkMultiLineTabs, chkTabsAtTop,
                           chkIncludeImageOnTabs, chkCheckForUpdates})
        r->addWidget(box, row++, 0, 1, 3);
    r->addWidget(new QLabel(QStringLiteral("once every"), right), row, 0);
    r->addWidget(spedtAutoUpdateFrequency, row, 1);
    r->addWidget(new QLabel(QStringLiteral("days"), right), row++, 2);
    r->setRowStretch(row, 1);

    prefparts::PlacePanels(this, Splitter, left, right);

    // clicked fires only on user clicks and not on setChecked during loading, so the enabling
    // after a load comes from TransferDataToForm.
    connect(chkAlternateRowClrs, &QCheckBox::clicked, this, [this] { chkAlternateRowClrsClick(); });
    connect(chkCheckForUpdates, &QCheckBox::clicked, this, [this] { chkCheckForUpdatesClick(); });
    // Each box is wired to its panel in both directions; the lambdas capture the pair, so one
    // handler of each kind serves all three pairs.
    const std::pair<TColorBox*, TColorPanel*> pairs[] = {
        {clrbxAltColor1, PnlAltColor1}, {clrbxAltColor2, PnlAltColor2}, {clrbxGridLines, pnlGridLinesClr}};
    for (const auto& [box, panel] : pairs) {
        connect(box, &TColorBox::ColorChosen, this, [this, box, panel] { ColorBoxChange(box, panel); });
        connect(panel, &TColorPanel::clicked, this, [this, box, panel] { PanelClick(panel, box); });
    }

    // The base page reaches this page's enabling and transfers only through these callbacks.
    OnEnableControls = [this] { FormEnableControls(); };
    OnTransferDataToForm = [this] { FormTransferDataToForm(); };
    OnTransferDataFromForm = [this] { FormTransferDataFromForm(); };
}

// After the base creation, the threshold's upper bound becomes MaxPtsLimit, replacing the 100000
// set in the constructor.
void TPgPrfGnrl2::FormCreate()
{
    TPgCtrlChildForm::FormCreate();
    spedtAutoAdjRowCount->setMaximum(MaxPtsLimit);
}

// Loading ends with EnableControls so the colour controls and the interval match the loaded check
// marks, since setChecked triggers no click handler.
void TPgPrfGnrl2::TransferDataToForm()
{
    TPgCtrlChildForm::TransferDataToForm();
    EnableControls();
}

// Enabling comes entirely from the check marks. Both alternate-colour pairs follow
// chkAlternateRowClrs and the interval follows chkCheckForUpdates. The grid-line pair is enabled
// when either direction is shown, e.g. horizontal off and vertical on enables it.
void TPgPrfGnrl2::FormEnableControls()
{
    const bool alternate = chkAlternateRowClrs->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{PnlAltColor1, clrbxAltColor1, PnlAltColor2, clrbxAltColor2})
        w->setEnabled(alternate);
    spedtAutoUpdateFrequency->setEnabled(chkCheckForUpdates->isChecked());
    clrbxGridLines->setEnabled(chkShowGridLinesHorizontal->isChecked() || chkShowGridLinesVertical->isChecked());
    // The panel copies the box's state rather than recomputing it, so the two always agree.
    pnlGridLinesClr->setEnabled(clrbxGridLines->isEnabled());
}

void TPgPrfGnrl2::chkAlternateRowClrsClick()
{
    EnableControls();
}

void TPgPrfGnrl2::chkCheckForUpdatesClick()
{
    EnableControls();
}

void TPgPrfGnrl2::ColorBoxChange(TColorBox* Box, TColorPanel* Panel)
{
    // The panel is set only when the colours differ, so it stays untouched when the box reports
    // the colour the panel already shows.
    if (Box->Selected() != Panel->Color()) Panel->SetColor(Box->Selected());
}

// Opens the colour dialog on the panel's current colour; ColorDlg edits the local copy and returns
// whether it was accepted. Only an accepted, different colour is applied, and the box then selects
// the panel's colour so both show the same value.
void TPgPrfGnrl2::PanelClick(TColorPanel* Panel, TColorBox* Box)
{
    // Clicks that arrive while the page is being filled are ignored, so no dialog opens during
    // loading.
    if (TransferringToForm) return;
    TColor color = Panel->Color();
    if (ColorDlg(color) && color != Panel->Color()) {
        Panel->SetColor(color);
        Box->Select(Panel->Color());
    }
    EnableControls();
}

// Each alternate-colour panel is set first and its box then selects the panel's colour, so box and
// panel start identical; the grid-line pair takes GridLinesClr directly.
void TPgPrfGnrl2::FormTransferDataToForm()
{
    prefparts::ShowSwitches(FSwitches);
    PnlAltColor1->SetColor(AlternateRowClr1);
    clrbxAltColor1->Select(PnlAltColor1->Color());
    PnlAltColor2->SetColor(AlternateRowClr2);
    clrbxAltColor2->Select(PnlAltColor2->Color());
    spedtAutoAdjRowCount->setValue(AutoAdjRowCount);
    spedtAutoUpdateFrequency->setValue(UpdateCheckFrequency);
    clrbxGridLines->Select(GridLinesClr);
    pnlGridLinesClr->SetColor(GridLinesClr);
}

void TPgPrfGnrl2::FormTransferDataFromForm()
{
    AutoAdjRowCount = spedtAutoAdjRowCount->value();
    UpdateCheckFrequency = spedtAutoUpdateFrequency->value();
    prefparts::StoreSwitches(FSwitches);
    // The row colours are the panels'; the grid-line colour is the box's.
    AlternateRowClr1 = PnlAltColor1->Color();
    AlternateRowClr2 = PnlAltColor2->Color();
    GridLinesClr = clrbxGridLines->Selected();
}

// Keeps the two panels equal on every resize: a 501-pixel splitter gives 250 to the left and 251
// to the right, so the odd pixel goes right.
void TPgPrfGnrl2::resizeEvent(QResizeEvent* Event)
{
    TPgCtrlChildForm::resizeEvent(Event);
    const int half = Splitter->width() / 2;
    Splitter->setSizes({half, Splitter->width() - half});
}

}  // namespace kx
