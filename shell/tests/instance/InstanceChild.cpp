// One start of the program as far as the single-instance rule goes: the application globals (the
// settings file "kx_instance_child.ini" in KURVEX_CONFIG_DIR, the lock named after the product and its
// version), the settings read, the start-up rule, and the finalisation at the end. A first copy shows a
// minimised window, stores its handle, prints "first <instance number>" and runs until it is killed,
// printing "activated <window state>" or "ignored" for every later copy's message. A later copy hands
// over, prints "handed over, windows <count>" and ends with exit code 0; one that reaches no running copy
// ends with exit code 1.

#include <QApplication>
#include <QTextStream>
#include <QWidget>

#include <clocale>

#include "core/IniFile.h"
#include "shell/AppGlobals.h"
#include "shell/SingleInstance.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTextStream out(stdout);

    kx::InitAppGlobals();
    kx::EnsureIniFile(kx::IniFile, kx::IniFileName);  // the general settings are read before the rule

    if (int exitCode = 0; !kx::RunInstanceStartupRule({}, {}, &exitCode)) {
        if (exitCode == 0) out << "handed over, windows " << QApplication::topLevelWidgets().size() << Qt::endl;
        kx::FinalizeAppGlobals();
        return exitCode;
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Kurvex instance test"));
    window.showMinimized();
    kx::SetInstanceWindow(&window);
    kx::WriteAppFirstInstanceHandle(kx::IniFile, kx::IniFileName, kx::AllInstancesSection,
                                    static_cast<int64_t>(window.winId()));
    kx::SetInstanceMessageObserver([&](bool activated) {
        if (activated)
            out << "activated " << (window.isMinimized() ? "minimised" : "restored") << Qt::endl;
        else
            out << "ignored" << Qt::endl;
    });
    out << "first " << kx::InstanceNumber << Qt::endl;

    const int rc = QApplication::exec();
    kx::CloseInstance();
    kx::FinalizeAppGlobals();
    kx::ReleaseInstanceLock();
    return rc;
}
