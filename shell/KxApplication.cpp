#include "shell/KxApplication.h"

#include <cstdio>
#include <utility>

#include "shell/InterfaceUtils.h"
#include "shell/KxMainFormIcons.h"
#include "shell/MessageBoxes.h"
#include "shell/TextBoxMenus.h"

namespace kx {

namespace {

KxApplication::ExceptionHandler& Handler()
{
    static KxApplication::ExceptionHandler handler;
    return handler;
}

}  // namespace

void ReportToStderr(const char* Where, std::exception_ptr Error)
{
    std::fprintf(stderr, "%s: %s\n", Where, ExceptionText(Error).toLocal8Bit().constData());
}

QString ExceptionText(std::exception_ptr Exception)
{
    try {
        if (Exception) std::rethrow_exception(Exception);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown exception");
}

KxApplication::KxApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The icons before any window: the dialogs of the toolkit take theirs from the same theme. The desktop
    // file installed with the program names the same icon.
    SetupIconTheme();
    setWindowIcon(MainIcon());
    setDesktopFileName(QStringLiteral("kurvex"));
    shell::InstallTextBoxMenus();
}

KxApplication::~KxApplication() = default;

bool KxApplication::notify(QObject* Receiver, QEvent* Event)
{
    return shell::DeliverEvent(Receiver, Event, [&] {
        try {
            return QApplication::notify(Receiver, Event);
        } catch (...) {
            HandleException(Receiver, std::current_exception());
            return false;
        }
    });
}

void KxApplication::SetExceptionHandler(ExceptionHandler Handler_)
{
    Handler() = std::move(Handler_);
}

bool KxApplication::HasExceptionHandler()
{
    return static_cast<bool>(Handler());
}

void KxApplication::HandleException(QObject* Receiver, std::exception_ptr Error)
{
    try {
        // A copy: the handler may replace itself while it runs.
        const ExceptionHandler handler = Handler();
        if (handler)
            handler(Receiver, Error);
        else
            qvrErrorMsg(ExceptionText(Error));
    } catch (...) {
        ReportToStderr("Error in the exception handler", std::current_exception());
    }
}

}  // namespace kx
