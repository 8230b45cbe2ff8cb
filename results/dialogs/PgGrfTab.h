#pragma once

// The common ground of the graph-properties tabs: the mode, the handler patterns and the look.
//
// The dialog works in one of two modes, read from ApplyGraphPropsImmediately at every handler call. In
// immediate mode a handler writes its value into the plot at once and invalidates it; in deferred mode the
// controls only collect the choices and the tab's TransferDataFromForm writes them on OK. Every handler does
// nothing while the tab is being filled (TransferringToForm), and runs under the shell's handler guard: what
// it throws is shown in an "Error" box and the dialog stays open.

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "results/plot/PlotTypes.h"
#include "shell/PgCtrlChildForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QSplitter;

namespace kx {

class TColorBox;
class TColorPanel;
class TPgCustomGraph;
class Tsp_XYPlot;

// The graph page holding Plot: the first TPgCustomGraph among its parents; nullptr without one.
TPgCustomGraph* GraphPageOf(const Tsp_XYPlot& Plot);

class TPgGrfTab : public TPgCtrlChildForm {
    Q_OBJECT

public:
    TPgGrfTab(TFormSheet* Sheet, void* TransferRec, Tsp_XYPlot& APlot);

    Tsp_XYPlot& Plot() const { return FPlot; }
    // Immediate mode: the preference as it stands now.
    static bool Immediate();
    TPgCustomGraph* GraphPage() const { return GraphPageOf(FPlot); }

    // The colour-box patterns. On the axis and series tabs a selection equal to the panel's colour does
    // nothing; on the general tab the panel's colour is applied whether or not it changed.
    enum class TColorBoxRule { SkipUnchanged, AlwaysApply };

protected:
    // Runs Body unless the tab is being filled; guarded.
    void Handle(const std::function<void()>& Body);
    // In immediate mode: Write, then the plot's Invalidate. Nothing in deferred mode.
    void Apply(const std::function<void()>& Write);

    // The handler patterns, each wired to its control.
    // Check box click: apply the state, then EnableControls.
    void OnCheck(QCheckBox* Box, std::function<void(bool)> Write);
    // A colour box with its panel ("..."): the box's change and the panel's click (the colour dialog).
    void OnColor(TColorBox* Box, TColorPanel* Panel, std::function<void(TGraphicsColor)> Write,
                 TColorBoxRule Rule = TColorBoxRule::SkipUnchanged);
    // Spin edit change: in immediate mode, the spin's text when it is an integer within the spin's range
    // (checked without a message) is applied; otherwise nothing.
    void OnSpin(QSpinBox* Spin, std::function<void(int)> Write);
    // Combo box change: apply the item index; then EnableControls when Enable.
    void OnComboIndex(QComboBox* Box, std::function<void(int)> Write, bool Enable);
    // Editable combo box change: apply the text; no EnableControls.
    void OnComboText(QComboBox* Box, std::function<void(const QString&)> Write);

    // The spin's text as an integer within its range, or False (no message).
    static bool SpinTextValue(const QSpinBox* Spin, int& Value);
    // The sibling tabs of class T in the dialog's notebook, in tab order, this one excluded.
    template <class T>
    std::vector<T*> OtherTabs() const;

    // Three panels side by side under Top (may be nullptr), separated by two splitters whose handles go to
    // a third and two thirds of the width at creation and on every resize.
    QSplitter* ThreePanels(QWidget* Top, QWidget* Left, QWidget* Middle, QWidget* Right);
    void resizeEvent(QResizeEvent* Event) override;

private:
    std::vector<QWidget*> TabPages() const;
    void FitCombosToTheDesign();
    Tsp_XYPlot& FPlot;
    QSplitter* FSplitter = nullptr;
    bool FHalfSplit = false;

protected:
    // The axis tab: two panels with the splitter handle at half the width.
    QSplitter* TwoPanels(QWidget* Left, QWidget* Right);
    // Puts the splitter handles where they belong for the present width.
    void PlaceSplitters();
};

template <class T>
std::vector<T*> TPgGrfTab::OtherTabs() const
{
    std::vector<T*> tabs;
    for (QWidget* page : TabPages())
        if (auto* tab = qobject_cast<T*>(page); tab != nullptr && tab != this) tabs.push_back(tab);
    return tabs;
}

// A label with its caption, named when Name is given.
QLabel* GrfLabel(const char* Caption, QWidget* Parent, const char* Name = nullptr);
// Names a control and gives it a help context (0: none).
template <class T>
T* GrfNamed(T* Control, const char* Name, int Help = 0)
{
    Control->setObjectName(QString::fromUtf8(Name));
    if (Help != 0) Control->setProperty("HelpContext", Help);
    return Control;
}

}  // namespace kx
