#include <QApplication>
#include <QDialog>

#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

#include "core/HostUi.h"
#include "shell/InterfaceUtils.h"
#include "shell/Responders.h"
#include "shell/TextBoxMenus.h"

namespace {

std::string Text(const QString& s) { return s.toStdString(); }

// Responders that fail the running test on any modal window or outside effect it did not set up, and give
// the answer of a cancelled window so that the code under test ends its path quietly.
void InstallUnexpectedResponders()
{
    kx::ShellResponders& r = kx::Responders();
    r.MsgBox = [](const kx::MsgBoxRequest& request) {
        ADD_FAILURE() << "unexpected message box \"" << Text(request.Caption) << "\": " << Text(request.Text);
        return kx::mrCancel;
    };
    r.NumberPrompt = [](kx::NumberPromptRequest& request) {
        ADD_FAILURE() << "unexpected number prompt \"" << Text(request.Caption) << "\"";
        return false;
    };
    r.FileDialog = [](kx::FileDialogCall& call) {
        static const char* const kinds[] = {"open", "save", "folder"};
        ADD_FAILURE() << "unexpected " << kinds[static_cast<int>(call.DialogKind)] << " dialog \""
                      << Text(call.Title) << "\"";
        return false;
    };
    r.FontDialog = [](const QString& title, kx::TKxFont&) {
        ADD_FAILURE() << "unexpected font dialog \"" << Text(title) << "\"";
        return false;
    };
    r.ColorDialog = [](QColor&) {
        ADD_FAILURE() << "unexpected colour dialog";
        return false;
    };
    r.UrlLauncher = [](const QUrl& url) {
        ADD_FAILURE() << "unexpected launch of " << Text(url.toString());
        return false;
    };
    r.ProgramStarter = [](const QString& program, const QStringList&, const QString&) {
        ADD_FAILURE() << "unexpected start of " << Text(program);
        return false;
    };
    // A beep shows nothing; tests that care set their own responder.
    r.Beep = [] {};
    r.ModalDialog = [](QDialog& dialog) {
        ADD_FAILURE() << "unexpected dialog \"" << Text(dialog.windowTitle()) << "\"";
        return kx::mrCancel;
    };
}

// Delivers events through the program's own delivery: no object is freed under its own handling, and the
// commands follow a run lock that ended. Exceptions pass, so that a test sees what a handler threw.
class TestApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* Receiver, QEvent* Event) override
    {
        return kx::shell::DeliverEvent(Receiver, Event,
                                       [&] { return QApplication::notify(Receiver, Event); });
    }
};

// Every test starts with the failing responders, whatever the test before it left set.
class UnexpectedWindowGuard : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { InstallUnexpectedResponders(); }
};

}  // namespace

int main(int argc, char* argv[])
{
    // Widget tests run without a display unless the caller asked for a platform (the xvfb runs do).
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TestApplication app(argc, argv);
    // The text boxes' context menus, as the program's application object sets them up.
    kx::shell::InstallTextBoxMenus();
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    InstallUnexpectedResponders();
    ::testing::UnitTest::GetInstance()->listeners().Append(new UnexpectedWindowGuard);
    return RUN_ALL_TESTS();
}
