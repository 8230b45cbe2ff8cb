#pragma once

// Pieces shared by the preference pages: controls named as the program names them with their help
// contexts, check boxes bound to the program switches they edit, and the two panels beside a splitter.

#include <QCheckBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace kx::prefparts {

template <class T>
T* Named(T* Object, const char* Name, int Help = 0)
{
    Object->setObjectName(QString::fromUtf8(Name));
    if (Help != 0) Object->setProperty("HelpContext", Help);
    return Object;
}

inline QCheckBox* Check(const char* Caption, const char* Name, QWidget* Parent, int Help = 0)
{
    return Named(new QCheckBox(QString::fromUtf8(Caption), Parent), Name, Help);
}

// Check boxes with the program variables they show and set.
using TSwitches = std::vector<std::pair<QCheckBox*, bool*>>;
inline void ShowSwitches(const TSwitches& Switches)
{
    for (const auto& [box, variable] : Switches) box->setChecked(*variable);
}
inline void StoreSwitches(const TSwitches& Switches)
{
    for (const auto& [box, variable] : Switches) *variable = box->isChecked();
}

// Left and Right side by side in Splitter, which fills Page; neither panel collapses.
inline void PlacePanels(QWidget* Page, QSplitter* Splitter, QWidget* Left, QWidget* Right)
{
    Splitter->addWidget(Left);
    Splitter->addWidget(Right);
    Splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(Page);
    layout->addWidget(Splitter);
}

}  // namespace kx::prefparts
