// The program: start-up, the event loop and shut-down.
//
// Start-up runs in this order: the numeric facade (ExtNaN, the random generator seeded), the application
// globals, the user-interface seam, the analysis state with the module host's lists; then the general
// settings, the start-up screen and the single-instance rule; then the main window in its two phases,
// shown, and the event loop. A copy that hands over to a running copy ends with 0 and writes no settings.
// After the loop the main window goes (its FormDestroy unloads the modules), the analysis state shuts
// down, and the application globals are finalised, which writes the settings file.
//
// An exception out of start-up is shown in an "Error" box and ends the program with exit code 1 (a copy
// already counted in is counted out again). A start-up file that cannot be read or a settings file that
// cannot be read or written is not such an exception: it is shown and the program runs on. Inside
// the event loop KxApplication hands every exception to its handler, which the main window installs.

#include <QDir>
#include <QPointer>

#include <clocale>
#include <cstdio>
#include <exception>

#include "core/AnalysisState.h"
#include "core/ExtMath.h"
#include "core/HostUi.h"
#include "core/IniFile.h"
#include "fitting/ModuleHost.h"
#include "shell/AppGlobals.h"
#include "shell/GeneralSettings.h"
#include "shell/KxApplication.h"
#include "shell/KxMainForm.h"
#include "shell/KxSplashFrm.h"
#include "shell/MessageBoxes.h"
#include "shell/QtHostUi.h"
#include "shell/QvrStatusLine.h"
#include "shell/SingleInstance.h"
#include "shell/StartupCommandLine.h"

namespace kx {
// The result and statistics pages into the view table (results library).
void RegisterResultPages();
// The graph and text properties dialogs into the pages' Properties hooks (results library).
void RegisterResultDialogs();
// The data, set-up and preference windows into the command hooks and the number prompts (windows library).
void RegisterWindows();
// The report generator and the word-processor probes (report library).
void RegisterReport();
}  // namespace kx

namespace {

constexpr int ExitFailure = 1;

// The user-interface seam for the whole run; the silent one again when the run ends.
class HostUiScope {
public:
    HostUiScope() { kx::SetHostUi(&ui_); }
    ~HostUiScope() { kx::SetHostUi(nullptr); }
    HostUiScope(const HostUiScope&) = delete;
    HostUiScope& operator=(const HostUiScope&) = delete;

private:
    kx::QtHostUi ui_;
};

// The analysis state and the module host's lists live from before the main window until after it.
class AnalysisStateScope {
public:
    AnalysisStateScope()
    {
        kx::StartupAnalysisState();
        kx::StartupModuleHost();
    }
    ~AnalysisStateScope()
    {
        try {
            kx::ShutdownModuleHost();  // modules first: their finalisation still calls the host
        } catch (...) {
            kx::ReportToStderr("Shutting down the module host", std::current_exception());
        }
        try {
            kx::ShutdownAnalysisState();
        } catch (...) {
            kx::ReportToStderr("Shutting down the analysis state", std::current_exception());
        }
    }
    AnalysisStateScope(const AnalysisStateScope&) = delete;
    AnalysisStateScope& operator=(const AnalysisStateScope&) = delete;
};

// The start-up screen, when it still exists at the end (FormCreate normally frees it).
class SplashScope {
public:
    SplashScope() = default;
    ~SplashScope() { delete kx::KxSplashFrm(); }
    SplashScope(const SplashScope&) = delete;
    SplashScope& operator=(const SplashScope&) = delete;
};

// The main window from its construction until after the event loop. FormDestroy (which unloads the
// modules) runs before the deletion, where a failure can still be reported.
class MainFormScope {
public:
    MainFormScope() = default;
    ~MainFormScope()
    {
        if (form_.isNull()) return;
        try {
            form_->FormDestroy();
        } catch (...) {
            kx::ReportToStderr("Closing the main window", std::current_exception());
        }
        delete form_.data();
    }
    MainFormScope(const MainFormScope&) = delete;
    MainFormScope& operator=(const MainFormScope&) = delete;

    kx::TKxMainForm& Create()
    {
        form_ = new kx::TKxMainForm();
        return *form_;
    }

private:
    QPointer<kx::TKxMainForm> form_;
};

void ShowSplash()
{
    auto* splash = new kx::TKxSplashFrm();
    kx::SetKxSplashFrm(splash);
    splash->qvrSL1->SetCaption(QStringLiteral("Initializing") + QStringLiteral("..."));
    splash->ShowSplash();
}

void CloseSplash()
{
    delete kx::KxSplashFrm();
}

void ReadAllInstancesSettings()
{
    kx::ReadGeneralSettings(kx::IniFile, kx::IniFileName, kx::AllInstancesSection);
}

// The first settings operation opens the settings file. One that cannot be read is shown once (its later
// writes fail with the same text, which the start-up does not show again); the program starts on its
// built-in settings and leaves the file as it is.
void OpenSettingsFile()
{
    if (const std::exception_ptr error = kx::EnsureIniFileKeepingUnreadable(kx::IniFile, kx::IniFileName))
        kx::ShowStartupFailure(error);
}

// The program body; answers the exit code. The application globals are initialised here and finalised by
// the caller.
int StartProgram()
{
    kx::InitExtMath();
    kx::InitAppGlobals();  // also the application's title (AppTitle)
    HostUiScope hostUi;
    AnalysisStateScope analysisState;

    OpenSettingsFile();
    ReadAllInstancesSettings();
    SplashScope splash;
    if (kx::DisplaySplashScreen) ShowSplash();
    if (int exitCode = 0; !kx::RunInstanceStartupRule(ReadAllInstancesSettings, CloseSplash, &exitCode))
        return exitCode;

    kx::RegisterResultPages();
    kx::RegisterResultDialogs();
    kx::RegisterWindows();
    kx::RegisterReport();
    // Declared after the splash: the window goes first, then a splash that FormCreate did not free.
    MainFormScope mainForm;
    try {
        kx::TKxMainForm& form = mainForm.Create();
        form.FormCreate();
        form.show();
    } catch (...) {
        // The copy was counted in; a start that ends here counts it out again, as closing the window would.
        try {
            kx::CloseInstance();
        } catch (...) {
            kx::ReportToStderr("Closing the instance", std::current_exception());
        }
        throw;
    }
    return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[])
{
    kx::KxApplication app(argc, argv);
    // Before the preferences make the data folder the current one.
    kx::RememberStartFolder(QDir::currentPath());
    // Number text never follows the user's locale.
    std::setlocale(LC_NUMERIC, "C");

    int exitCode = ExitFailure;
    try {
        exitCode = StartProgram();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        try {
            kx::qvrErrorMsg(kx::ExceptionText(error));
        } catch (...) {
            kx::ReportToStderr("Start-up failed", error);
        }
        exitCode = ExitFailure;
    }
    try {
        kx::FinalizeAppGlobals();
    } catch (...) {
        kx::ReportToStderr("Writing the settings file", std::current_exception());
        if (exitCode == 0) exitCode = ExitFailure;
    }
    kx::ReleaseInstanceLock();
    return exitCode;
}
