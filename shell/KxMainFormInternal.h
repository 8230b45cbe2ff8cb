#pragma once

// Helpers shared by the main window's source files.

#include <QApplication>
#include <QTabWidget>

#include "shell/PgCtrlChildForm.h"

namespace kx::mainform {

// Runs the hourglass for a scope and restores the previous cursor, also on an exception.
class HourGlass {
public:
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
};

inline TFormSheet* SheetAt(const QTabWidget* PageControl, int Index)
{
    return qobject_cast<TFormSheet*>(PageControl->widget(Index));
}

}  // namespace kx::mainform
