#include "shell/HandlerGuard.h"

#include <QApplication>
#include <QCursor>

#include <exception>

#include "core/AnalysisState.h"
#include "shell/KxApplication.h"
#include "shell/MessageBoxes.h"

namespace kx {

bool RunGuarded(const std::function<void()>& Handler)
{
    try {
        Handler();
        return true;
    } catch (...) {
        const QString text = ExceptionText(std::current_exception());
        GlobalVars.LibError = 0;
        // Busy cursors of the handler went with its scopes; the box shows the pointer whatever an outer
        // scope set.
        const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
        if (gui) QApplication::setOverrideCursor(Qt::ArrowCursor);
        try {
            qvrErrorMsg(text);
        } catch (...) {
        }
        if (gui) QApplication::restoreOverrideCursor();
        return false;
    }
}

}  // namespace kx
