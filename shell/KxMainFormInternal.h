#pragma once

// Helpers shared by the main window's source files.

#include <QApplication>
#include <QTabWidget>

#include "shell/PgCtrlChildForm.h"

namespace kx::mainform {

inline TFormSheet* SheetAt(const QTabWidget* PageControl, int Index)
{
    return qobject_cast<TFormSheet*>(PageControl->widget(Index));
}

}  // namespace kx::mainform
