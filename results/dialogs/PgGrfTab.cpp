/*
 * Shared behaviour of the graph-property tabs. Each On* method connects one control's signal to a
 * lambda that passes through Handle, which skips while the tab is being filled and otherwise runs
 * the body guarded, and then through Apply, which writes to the plot and invalidates it only in
 * immediate mode. ThreePanels and TwoPanels build the tab's single splitter, shrink its combo
 * boxes and place the handles, and resizeEvent places the handles again for every new width.
 * OtherTabs reaches sibling tabs through TabPages, and GraphPageOf climbs the plot's parents to
 * its graph page.
 */
#include "results/dialogs/PgGrfTab.h"

#include <QCheckBox>

#include <algorithm>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Preferences.h"
#include "fitting/ShellText.h"
#include "results/pages/GraphPages.h"
#include "results/plot/XYPlot.h"
#include "shell/ColorBox.h"
#include "shell/FileDialogs.h"
#include "shell/HandlerGuard.h"
#include "shell/PgCtrlFormext.h"

namespace kx {

TPgGrfTab::TPgGrfTab(TFormSheet* Sheet, void* TransferRec, Tsp_XYPlot& APlot)
    : TPgCtrlChildForm(Sheet, TransferRec), FPlot(APlot)
{
}

bool TPgGrfTab::Immediate()
{
    // The preference is read at every call, so a change takes effect at the next handler without
    // rebuilding the tab.
    return ApplyGraphPropsImmediately;
}

TPgCustomGraph* GraphPageOf(const Tsp_XYPlot& Plot)
{
    // The search starts at the plot's parent and returns the nearest TPgCustomGraph ancestor; a
    // plot not yet placed in a page yields nullptr.
    for (QWidget* w = Plot.parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* page = qobject_cast<TPgCustomGraph*>(w)) return page;
    return nullptr;
}

void TPgGrfTab::Handle(const std::function<void()>& Body)
{
    // Signals raised while the tab's controls are being filled from the plot must not write back
    // into it.
    if (TransferringToForm) return;
    RunGuarded(Body);
}

void TPgGrfTab::Apply(const std::function<void()>& Write)
{
    // In deferred mode nothing is written and nothing is invalidated; the value stays in the
    // control until the tab's transfer writes it.
    if (!Immediate()) return;
    Write();
    FPlot.Invalidate();
}

void TPgGrfTab::OnCheck(QCheckBox* Box, std::function<void(bool)> Write)
{
    // clicked is emitted only for user clicks and not for setChecked, so check boxes filled by
    // code reach this lambda only through real clicks.
    connect(Box, &QCheckBox::clicked, this, [this, Box, Write = std::move(Write)] {
        Handle([&] {
            Apply([&] { Write(Box->isChecked()); });
            EnableControls();
        });
    });
}

void TPgGrfTab::OnColor(TColorBox* Box, TColorPanel* Panel, std::function<void(TGraphicsColor)> Write,
                        TColorBoxRule Rule)
{
    connect(Box, &TColorBox::ColorChosen, this, [this, Box, Panel, Write, Rule] {
        Handle([&] {
            const bool changed = Box->Selected() != Panel->Color();
            if (changed) Panel->SetColor(Box->Selected());
            // With AlwaysApply the panel's colour is written even when the selection equals it;
            // with SkipUnchanged an unchanged pick writes nothing.
            if (changed || Rule == TColorBoxRule::AlwaysApply) Apply([&] { Write(Panel->Color()); });
        });
    });
    connect(Panel, &TColorPanel::clicked, this, [this, Box, Panel, Write] {
        Handle([&] {
            TColor color = Panel->Color();
            // A cancelled dialog or the same colour leaves everything as it is; otherwise panel
            // and box are both updated before the write, so they agree with the plot.
            if (!ColorDlg(color) || color == Panel->Color()) return;
            Panel->SetColor(color);
            Box->Select(color);
            Apply([&] { Write(color); });
        });
    });
}

bool TPgGrfTab::SpinTextValue(const QSpinBox* Spin, int& Value)
{
    int32_t v = 0;
    // The text is parsed rather than value(), because textChanged fires while the user types: a
    // partial entry such as "-" fails the check and is skipped instead of applied.
    if (!StrToIntChecked(Spin->cleanText().trimmed().toStdString(), v, Spin->minimum(), Spin->maximum(),
                         false))
        return false;
    Value = v;
    return true;
}

void TPgGrfTab::OnSpin(QSpinBox* Spin, std::function<void(int)> Write)
{
    connect(Spin, &QSpinBox::textChanged, this, [this, Spin, Write = std::move(Write)] {
        Handle([&] {
            int value = 0;
            if (Immediate() && SpinTextValue(Spin, value)) Apply([&] { Write(value); });
        });
    });
}

void TPgGrfTab::OnComboIndex(QComboBox* Box, std::function<void(int)> Write, bool Enable)
{
    connect(Box, &QComboBox::currentIndexChanged, this, [this, Box, Write = std::move(Write), Enable] {
        Handle([&] {
            Apply([&] { Write(Box->currentIndex()); });
            if (Enable) EnableControls();
        });
    });
}

void TPgGrfTab::OnComboText(QComboBox* Box, std::function<void(const QString&)> Write)
{
    connect(Box, &QComboBox::currentTextChanged, this, [this, Box, Write = std::move(Write)] {
        Handle([&] { Apply([&] { Write(Box->currentText()); }); });
    });
}

std::vector<QWidget*> TPgGrfTab::TabPages() const
{
    std::vector<QWidget*> pages;
    TPgCtrlFormext* host = HostForm();
    if (host == nullptr) return pages;
    for (int i = 0; i < host->PageControl1->count(); ++i)
        if (auto* sheet = qobject_cast<TFormSheet*>(host->PageControl1->widget(i)); sheet && sheet->Form())
            pages.push_back(sheet->Form());
    return pages;
}

QSplitter* TPgGrfTab::ThreePanels(QWidget* Top, QWidget* Left, QWidget* Middle, QWidget* Right)
{
    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->setObjectName(QStringLiteral("Splitters"));
    for (QWidget* panel : {Left, Middle, Right}) FSplitter->addWidget(panel);
    FSplitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    if (Top != nullptr) layout->addWidget(Top);
    layout->addWidget(FSplitter, 1);
    // Runs after the panels are added, because findChildren only finds widgets already below this
    // tab.
    FitCombosToTheDesign();
    PlaceSplitters();
    return FSplitter;
}

QSplitter* TPgGrfTab::TwoPanels(QWidget* Left, QWidget* Right)
{
    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->setObjectName(QStringLiteral("Splitter1"));
    FSplitter->addWidget(Left);
    FSplitter->addWidget(Right);
    FSplitter->setChildrenCollapsible(false);
    FHalfSplit = true;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(FSplitter);
    FitCombosToTheDesign();
    PlaceSplitters();
    return FSplitter;
}

void TPgGrfTab::FitCombosToTheDesign()
{
    // Sized by their longest item the lists would widen the dialog beyond its design.
    for (QComboBox* box : findChildren<QComboBox*>()) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(4);
        box->setMinimumWidth(70);
    }
}

void TPgGrfTab::PlaceSplitters()
{
    if (FSplitter == nullptr) return;
    // Clamped to 3 so that each of up to three panels gets at least one pixel before the widget
    // has a real width.
    const int width = std::max(FSplitter->width(), 3);
    if (FHalfSplit) {
        // The odd pixel goes to the right panel, e.g. width 601 gives 300 and 301.
        FSplitter->setSizes({width / 2, width - width / 2});
        return;
    }
    // Both handle widths are taken off before dividing, and the last panel gets the rest, e.g.
    // width 600 with 5-pixel handles gives third 196 and sizes 196, 196, 208.
    const int third = (width - 2 * FSplitter->handleWidth()) / 3;
    FSplitter->setSizes({third, third, width - 2 * third});
}

void TPgGrfTab::resizeEvent(QResizeEvent* Event)
{
    TPgCtrlChildForm::resizeEvent(Event);
    // Runs on every resize, so a position the user dragged a handle to is replaced by the computed
    // split.
    PlaceSplitters();
}

QLabel* GrfLabel(const char* Caption, QWidget* Parent, const char* Name)
{
    auto* label = new QLabel(QString::fromUtf8(Caption), Parent);
    if (Name != nullptr) label->setObjectName(QString::fromUtf8(Name));
    return label;
}

}  // namespace kx
