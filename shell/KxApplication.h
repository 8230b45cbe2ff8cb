#pragma once

// The program's application object. No exception may cross Qt's event loop: notify() delivers every event
// inside a try block and hands anything thrown (a std::exception or any other object) to the exception
// handler, then answers False (the event counts as not handled). Each delivery is marked as under way for
// its receiver, so that no object is freed under its own handling (shell::HandlingEvent). It also sets up the
// icon theme and the program icon for every window of the run, and the context menus of its text boxes
// (TextBoxMenus.h).

#include <QApplication>

#include <exception>
#include <functional>

namespace kx {

// The text of an exception: what() of a std::exception, "Unknown exception" for anything else.
QString ExceptionText(std::exception_ptr Exception);
// Writes "Where: <the exception's text>" to the standard error stream (where no box can be shown).
void ReportToStderr(const char* Where, std::exception_ptr Error);

class KxApplication : public QApplication {
    Q_OBJECT

public:
    // Receives what an event handler threw; Receiver is the object the event was for.
    using ExceptionHandler = std::function<void(QObject* Receiver, std::exception_ptr Error)>;

    KxApplication(int& argc, char** argv);
    ~KxApplication() override;

    bool notify(QObject* Receiver, QEvent* Event) override;

    // The handler of the process (the main window installs its ApplicationExceptionHandler and removes it
    // when it goes). While none is set, the exception's text is shown in an "Error" box. An exception out
    // of the handler itself is written to the standard error stream and dropped.
    static void SetExceptionHandler(ExceptionHandler Handler);
    static bool HasExceptionHandler();

    // Hands Error to the handler (or the box) as notify() does.
    static void HandleException(QObject* Receiver, std::exception_ptr Error);
};

}  // namespace kx
