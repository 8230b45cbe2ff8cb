/*
 * Runs the plot-wide tab of the graph-properties dialog: titles and their visibility, five fonts,
 * outside and inside background colors and border styles, and the legend. Two title rows sit above
 * three panels for fonts, background and legend. In immediate mode each handler writes to the plot
 * at once. Otherwise chosen fonts wait in FWorkFonts and a font reset waits in FResetFonts, and
 * FormTransferDataFromForm writes every control and those fonts to the plot.
 * FormTransferDataToForm reloads FWorkFonts from the plot each time it fills the controls.
 */
#include "results/dialogs/PgGrfPlot.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/DataStore.h"
#include "results/pages/GraphPages.h"
#include "results/plot/XYPlot.h"
#include "shell/AppGlobals.h"
#include "shell/ColorBox.h"
#include "shell/FileDialogs.h"

namespace kx {

namespace {

// A style's index here is the ordinal used by the border-style combo boxes, SetBorderStyleOrdinal
// and SetBorderStyleInnerOrdinal; FormTransferDataToForm selects Ord(BorderStyle()) in the same
// list.
constexpr const char* BorderStyleNames[] = {"None",  "Raised", "Lowered", "Gutter",
                                            "Solid", "Solid2", "Solid3",  "FocusRect"};

// With autoDefault off, a focused button does not become the dialog's default button, so Enter
// pressed in an edit does not click it.
QPushButton* Button(const char* Caption, const char* Name, QWidget* Parent)
{
    auto* button = GrfNamed(new QPushButton(QString::fromUtf8(Caption), Parent), Name);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TPgGrfPlot::TPgGrfPlot(TFormSheet* Sheet, void* TransferRec, Tsp_XYPlot& APlot)
    : TPgGrfTab(Sheet, TransferRec, APlot),
      chkTitleVisible(GrfNamed(new QCheckBox(QStringLiteral("Visible"), this), "chkTitleVisible", 31370)),
      edtTitle(GrfNamed(new QLineEdit(this), "edtTitle", 31370)),
      btnResetTitle(Button("Reset", "btnResetTitle", this)),
      chkSubTitleVisible(
          GrfNamed(new QCheckBox(QStringLiteral("Visible"), this), "chkSubTitleVisible", 31365)),
      edtSubTitle(GrfNamed(new QLineEdit(this), "edtSubTitle", 31365)),
      btnResetSubTitle(Button("Reset", "btnResetSubTitle", this)),
      btnFontTitle(Button("Title...", "btnFontTitle", this)),
      btnFontSubTitle(Button("Sub-Title...", "btnFontSubTitle", this)),
      btnFontAxisLabel(Button("Axis Labels...", "btnFontAxisLabel", this)),
      btnFontAxisNumber(Button("Axis Numbers...", "btnFontAxisNumber", this)),
      btnFontLegend(Button("Legend...", "btnFontLegend", this)),
      btnFontReset(Button("Reset Fonts", "btnFontReset", this)),
      clrbxOutside(GrfNamed(new TColorBox(this), "clrbxOutside")),
      pnlOutsideBkgrdColor(GrfNamed(new TColorPanel(this, QStringLiteral("...")), "pnlOutsideBkgrdColor")),
      clrbxInside(GrfNamed(new TColorBox(this), "clrbxInside")),
      pnlInsideBkgrdColor(GrfNamed(new TColorPanel(this, QStringLiteral("...")), "pnlInsideBkgrdColor")),
      cbOutsideBorderStyle(GrfNamed(new QComboBox(this), "cbOutsideBorderStyle")),
      cbInsideBorderStyle(GrfNamed(new QComboBox(this), "cbInsideBorderStyle")),
      pnl3(GrfNamed(new QGroupBox(QStringLiteral("Legend"), this), "pnl3")),
      chkLegendVisible(GrfNamed(new QCheckBox(QStringLiteral("Visible"), this), "chkLegendVisible")),
      rgLegendLocation(GrfNamed(new QGroupBox(QStringLiteral("Location:"), this), "rgLegendLocation")),
      LegendLocationButtons(new QButtonGroup(this)),
      ddcLegendNumFmt(GrfNamed(new QComboBox(this), "ddcLegendNumFmt")),
      clrbxLegendBkgrd(GrfNamed(new TColorBox(this), "clrbxLegendBkgrd")),
      pnlLegendBkgrdColor(GrfNamed(new TColorPanel(this, QStringLiteral("...")), "pnlLegendBkgrdColor"))
{
    HelpContext = TabHelpContext;
    for (QComboBox* box : {cbOutsideBorderStyle, cbInsideBorderStyle})
        for (const char* name : BorderStyleNames) box->addItem(QString::fromUtf8(name));
    ddcLegendNumFmt->setEditable(true);
    ddcLegendNumFmt->addItems(NumberFormats);
    ddcLegendNumFmt->setCurrentIndex(0);

    // Nine buttons without captions in three columns filled top to bottom: button i is location i.
    auto* locations = new QGridLayout(rgLegendLocation);
    // Row is i % 3 and column is i / 3. Button 4 lands in row 1, column 1, the middle, and button
    // 5 in row 2, column 1.
    for (int i = 0; i < 9; ++i) {
        auto* button = new QRadioButton(rgLegendLocation);
        button->setObjectName(QStringLiteral("rbLegendLocation%1").arg(i));
        LegendLocationButtons->addButton(button, i);
        locations->addWidget(button, i % 3, i / 3, Qt::AlignCenter);
    }
    // A button is checked at once, so the group has a checked id even before the plot's location
    // is transferred.
    LegendLocationButtons->button(Ord(TLegendLocation::ll_tr))->setChecked(true);

    // Two title rows above the three panels.
    auto* titles = new QWidget(this);
    auto* t = new QGridLayout(titles);
    t->setContentsMargins(0, 0, 0, 0);
    t->addWidget(GrfLabel("Title:", titles), 0, 0);
    t->addWidget(edtTitle, 0, 1);
    t->addWidget(chkTitleVisible, 0, 2);
    t->addWidget(btnResetTitle, 0, 3);
    t->addWidget(GrfLabel("Sub-Title:", titles), 1, 0);
    t->addWidget(edtSubTitle, 1, 1);
    t->addWidget(chkSubTitleVisible, 1, 2);
    t->addWidget(btnResetSubTitle, 1, 3);
    t->setColumnStretch(1, 1);

    auto* fonts = new QGroupBox(QStringLiteral("Fonts"), this);
    fonts->setObjectName(QStringLiteral("pnl1"));
    auto* f = new QVBoxLayout(fonts);
    for (QPushButton* b :
         {btnFontTitle, btnFontSubTitle, btnFontAxisLabel, btnFontAxisNumber, btnFontLegend, btnFontReset})
        f->addWidget(b);
    f->addStretch(1);

    auto* colors = new QGroupBox(QStringLiteral("Background"), this);
    colors->setObjectName(QStringLiteral("pnl2"));
    auto* c = new QGridLayout(colors);
    c->addWidget(GrfLabel("Outside:", colors), 0, 0, 1, 2);
    c->addWidget(clrbxOutside, 1, 0);
    c->addWidget(pnlOutsideBkgrdColor, 1, 1);
    c->addWidget(cbOutsideBorderStyle, 2, 0, 1, 2);
    c->addWidget(GrfLabel("Inside:", colors), 3, 0, 1, 2);
    c->addWidget(clrbxInside, 4, 0);
    c->addWidget(pnlInsideBkgrdColor, 4, 1);
    c->addWidget(cbInsideBorderStyle, 5, 0, 1, 2);
    c->setRowStretch(6, 1);
    c->setColumnStretch(0, 1);

    auto* l = new QGridLayout(pnl3);
    l->addWidget(chkLegendVisible, 0, 0, 1, 2);
    l->addWidget(rgLegendLocation, 1, 0, 1, 2);
    l->addWidget(GrfLabel("Nbr Fmt: ", pnl3), 2, 0, 1, 2);
    l->addWidget(ddcLegendNumFmt, 3, 0, 1, 2);
    l->addWidget(GrfLabel("Bckgrd Color:", pnl3), 4, 0, 1, 2);
    l->addWidget(clrbxLegendBkgrd, 5, 0);
    l->addWidget(pnlLegendBkgrdColor, 5, 1);
    l->setRowStretch(6, 1);
    l->setColumnStretch(0, 1);

    ThreePanels(titles, fonts, colors, pnl3);

    // Handlers.
    OnCheck(chkTitleVisible, [this](bool v) { Plot().SetCaptionVisible(v); });
    // The same routine serves both titles, given the edit, its visibility box and the plot setter
    // to call.
    connect(edtTitle, &QLineEdit::editingFinished, this,
            [this] { TitleExit(edtTitle, chkTitleVisible, &Tsp_XYPlot::SetCaption); });
    connect(btnResetTitle, &QPushButton::clicked, this, [this] { btnResetTitleClick(false); });
    // The sub-title's visibility is written only in immediate mode; EnableControls runs in either
    // mode.
    connect(chkSubTitleVisible, &QCheckBox::clicked, this, [this] {
        Handle([this] {
            if (Immediate()) {
                Plot().SetCaption2Visible(chkSubTitleVisible->isChecked());
                Plot().InvalidateStages(false, true, false);
                Plot().Invalidate();
            }
            EnableControls();
        });
    });
    connect(edtSubTitle, &QLineEdit::editingFinished, this,
            [this] { TitleExit(edtSubTitle, chkSubTitleVisible, &Tsp_XYPlot::SetCaption2); });
    connect(btnResetSubTitle, &QPushButton::clicked, this, [this] { btnResetTitleClick(true); });
    // Each font button is paired with the FWorkFonts slot it edits.
    const std::pair<QPushButton*, TWorkFont> fontButtons[] = {{btnFontTitle, wfTitle},
                                                              {btnFontSubTitle, wfSubTitle},
                                                              {btnFontAxisLabel, wfAxisLabel},
                                                              {btnFontAxisNumber, wfAxisNumber},
                                                              {btnFontLegend, wfLegend}};
    for (const auto& [button, which] : fontButtons)
        connect(button, &QPushButton::clicked, this, [this, which] { FontButtonClick(which); });
    connect(btnFontReset, &QPushButton::clicked, this, [this] { btnFontResetClick(); });
    OnColor(
        clrbxOutside, pnlOutsideBkgrdColor, [this](TGraphicsColor v) { Plot().SetColorAround(v); },
        TColorBoxRule::AlwaysApply);
    OnColor(
        clrbxInside, pnlInsideBkgrdColor, [this](TGraphicsColor v) { Plot().SetColorField(v); },
        TColorBoxRule::AlwaysApply);
    OnColor(
        clrbxLegendBkgrd, pnlLegendBkgrdColor, [this](TGraphicsColor v) { Plot().SetColorLegendBkgrd(v); },
        TColorBoxRule::AlwaysApply);
    OnComboIndex(
        cbOutsideBorderStyle, [this](int i) { Plot().SetBorderStyleOrdinal(i); }, false);
    OnComboIndex(
        cbInsideBorderStyle, [this](int i) { Plot().SetBorderStyleInnerOrdinal(i); }, false);
    // EnableControls runs before Apply, so the location, number-format and color controls follow
    // the check box even when nothing is written yet.
    connect(chkLegendVisible, &QCheckBox::clicked, this, [this] {
        Handle([this] {
            EnableControls();
            Apply([this] { Plot().SetLegendVisible(chkLegendVisible->isChecked()); });
        });
    });
    connect(LegendLocationButtons, &QButtonGroup::idClicked, this, [this](int Id) {
        Handle([this, Id] {
            EnableControls();
            Apply([this, Id] { Plot().SetLegendLocationOrdinal(Id); });
        });
    });
    // The legend number format is a plain field of the plot, assigned directly.
    OnComboText(ddcLegendNumFmt, [this](const QString& t) { Plot().LegendNumFmt = t.toStdString(); });

    OnTransferDataToForm = [this] { FormTransferDataToForm(); };
    OnTransferDataFromForm = [this] { FormTransferDataFromForm(); };
    OnEnableControls = [this] { FormEnableControls(); };
}

// A font reset asked for in an earlier run of the dialog does not carry over into this one.
void TPgGrfPlot::FormCreate()
{
    TPgGrfTab::FormCreate();
    FResetFonts = false;
}

// Writes the edit's text in immediate mode. The layout stages are invalidated only when that title
// is visible, while the plot is invalidated in every case.
void TPgGrfPlot::TitleExit(QLineEdit* Edit, QCheckBox* Visible,
                           void (Tsp_XYPlot::*SetText)(const std::string&))
{
    Handle([&] {
        if (Immediate()) {
            (Plot().*SetText)(Edit->text().toStdString());
            if (Visible->isChecked()) Plot().InvalidateStages(true, true, false);
            Plot().Invalidate();
        }
        EnableControls();
    });
}

// The edit first shows DataTitle or DataSubTitle, which is all that happens outside immediate
// mode. In immediate mode the graph page resets the plot's title, and the edit is then refilled
// from the plot's caption. Without a graph page the plot keeps its caption, and the edit ends up
// showing it.
void TPgGrfPlot::btnResetTitleClick(bool SubTitle)
{
    Handle([&] {
        QLineEdit* edit = SubTitle ? edtSubTitle : edtTitle;
        edit->setText(QString::fromStdString(SubTitle ? DataSubTitle : DataTitle));
        if (!Immediate()) return;
        if (TPgCustomGraph* page = GraphPage()) {
            if (SubTitle)
                page->ResetGraphSubTitle();
            else
                page->ResetGraphTitle();
        }
        Plot().Invalidate();
        edit->setText(QString::fromStdString(SubTitle ? Plot().Caption2() : Plot().Caption()));
    });
}

// The dialog edits a copy, so cancelling leaves everything as it was. The chosen font is stored in
// FWorkFonts in either mode, for FormTransferDataFromForm to write later. Only in immediate mode
// does it reach the plot, followed by MeasureFonts.
void TPgGrfPlot::FontButtonClick(TWorkFont Which)
{
    Handle([&] {
        TKxFont font = FWorkFonts[Which];
        if (!FontDlg(QString(), font)) return;
        FWorkFonts[Which] = font;
        if (!Immediate()) return;
        switch (Which) {
            case wfTitle:
                // The title font also becomes the plot widget's own QFont, as in
                // FormTransferDataFromForm.
                Plot().setFont(font.ToQFont());
                Plot().SetFontC1(font);
                break;
            case wfSubTitle: Plot().SetFontC2(font); break;
            case wfAxisLabel: Plot().SetFontAL(font); break;
            case wfAxisNumber: Plot().SetFontAN(font); break;
            case wfLegend: Plot().SetFontLgnd(font); break;
        }
        Plot().MeasureFonts();
        Plot().Invalidate();
    });
}

// Outside immediate mode only the flag is set; FormTransferDataFromForm then resets the fonts
// instead of writing FWorkFonts.
void TPgGrfPlot::btnFontResetClick()
{
    Handle([this] {
        if (Immediate()) {
            Plot().ResetFonts();
            Plot().Invalidate();
        } else {
            FResetFonts = true;
        }
    });
}

void TPgGrfPlot::FormTransferDataToForm()
{
    Tsp_XYPlot& p = Plot();
    // The order FontC1, FontC2, FontAL, FontAN, FontLgnd is the order in which
    // FormTransferDataFromForm reads the slots back through the wf indices.
    FWorkFonts = {p.FontC1(), p.FontC2(), p.FontAL(), p.FontAN(), p.FontLgnd()};
    edtTitle->setText(QString::fromStdString(p.Caption()));
    chkTitleVisible->setChecked(p.CaptionVisible());
    edtTitle->setEnabled(p.CaptionVisible());
    edtSubTitle->setText(QString::fromStdString(p.Caption2()));
    chkSubTitleVisible->setChecked(p.Caption2Visible());
    edtSubTitle->setEnabled(p.Caption2Visible());
    const std::pair<TColorPanel*, TColorBox*> colors[] = {{pnlOutsideBkgrdColor, clrbxOutside},
                                                          {pnlInsideBkgrdColor, clrbxInside},
                                                          {pnlLegendBkgrdColor, clrbxLegendBkgrd}};
    const TGraphicsColor values[] = {p.ColorAround(), p.ColorField(), p.ColorLegendBkgrd()};
    // Each of the three colors is shown both in its panel and as its color box's selection.
    for (size_t i = 0; i < 3; ++i) {
        colors[i].first->SetColor(values[i]);
        colors[i].second->Select(values[i]);
    }
    cbOutsideBorderStyle->setCurrentIndex(Ord(p.BorderStyle()));
    cbInsideBorderStyle->setCurrentIndex(Ord(p.BorderStyleInner()));
    // A plot that does not allow a legend gets no legend panel at all.
    pnl3->setVisible(p.AllowLegend);
    chkLegendVisible->setChecked(p.LegendVisible());
    LegendLocationButtons->button(Ord(p.LegendLocation()))->setChecked(true);
    ddcLegendNumFmt->setCurrentText(QString::fromStdString(p.LegendNumFmt));
    FormEnableControls();
}

void TPgGrfPlot::FormTransferDataFromForm()
{
    Tsp_XYPlot& p = Plot();
    // A pending font reset overrides every font chosen in FWorkFonts during the same run of the
    // dialog.
    if (FResetFonts) {
        p.ResetFonts();
    } else {
        p.setFont(FWorkFonts[wfTitle].ToQFont());
        p.SetFontC1(FWorkFonts[wfTitle]);
        p.SetFontC2(FWorkFonts[wfSubTitle]);
        p.SetFontAL(FWorkFonts[wfAxisLabel]);
        p.SetFontAN(FWorkFonts[wfAxisNumber]);
        p.SetFontLgnd(FWorkFonts[wfLegend]);
    }
    p.SetCaptionVisible(chkTitleVisible->isChecked());
    p.SetCaption(edtTitle->text().toStdString());
    p.SetCaption2Visible(chkSubTitleVisible->isChecked());
    p.SetCaption2(edtSubTitle->text().toStdString());
    p.SetColorAround(pnlOutsideBkgrdColor->Color());
    p.SetColorField(pnlInsideBkgrdColor->Color());
    p.SetColorLegendBkgrd(pnlLegendBkgrdColor->Color());
    p.SetBorderStyleOrdinal(cbOutsideBorderStyle->currentIndex());
    p.SetBorderStyleInnerOrdinal(cbInsideBorderStyle->currentIndex());
    p.SetLegendVisible(chkLegendVisible->isChecked());
    // The checked button's id is the legend location's ordinal, as set up in the constructor's
    // loop.
    p.SetLegendLocationOrdinal(LegendLocationButtons->checkedId());
    p.LegendNumFmt = ddcLegendNumFmt->currentText().toStdString();
    p.Invalidate();
}

void TPgGrfPlot::FormEnableControls()
{
    edtTitle->setEnabled(chkTitleVisible->isChecked());
    btnResetTitle->setEnabled(chkTitleVisible->isChecked());
    edtSubTitle->setEnabled(chkSubTitleVisible->isChecked());
    btnResetSubTitle->setEnabled(chkSubTitleVisible->isChecked());
    // The legend location, number format and background color are enabled only while the legend
    // check box is checked.
    const bool legend = chkLegendVisible->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{rgLegendLocation, ddcLegendNumFmt, pnlLegendBkgrdColor,
                                                      clrbxLegendBkgrd})
        w->setEnabled(legend);
}

}  // namespace kx
