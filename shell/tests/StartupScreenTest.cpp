// Starts of the real program on an X server (run under xvfb-run with the xcb platform): the main window
// reaches the screen, and the single-instance rule holds between real copies.

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <sys/stat.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/tests/ProgramCopy.h"
#include "shell/tests/StartupScenarios.h"

namespace kx::testing {
namespace {

QPixmap GrabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0);
}

bool ShowsAWindow(const QPixmap& Grab)
{
    return DistinctColours(Grab.toImage()) >= WindowShownColours;
}

TEST(StartupScreen, TheMainWindowReachesTheScreen)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under xvfb-run";
    ProgramCopy copy(QStringLiteral("xcb"));
    ASSERT_TRUE(copy.Ok());
    ASSERT_TRUE(copy.WriteSettings("[All Instances]\nDisplaySplashScreen=0\n"));
    QProcess* first = copy.Start();
    ASSERT_TRUE(copy.WaitUntilFirstCopyIsUp(first));

    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    QPixmap grab;
    const bool shown = QTest::qWaitFor(
        [&] {
            grab = GrabScreen();
            return ShowsAWindow(grab);
        },
        ProgramCopy::WaitMs);
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KX_TEST_OUTPUT_DIR)));
    const QString png = QStringLiteral(KX_TEST_OUTPUT_DIR "/main-window.png");
    EXPECT_TRUE(grab.save(png, "PNG")) << png.toStdString();
    EXPECT_TRUE(shown) << "the screen stayed blank; last grab in " << png.toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST(StartupScreen, ASecondStartHandsOverAndAfterAKillTheNextStartIsFirstAgain)
{
    ProgramCopy copy(QStringLiteral("xcb"));
    ASSERT_TRUE(copy.Ok());
    ExpectHandOverAndRestartAfterKill(copy);
}

// A connection to the X server of the environment, for what a window manager or a user would do.
class XDisplay {
public:
    XDisplay() : c_(xcb_connect(nullptr, nullptr)) {}
    ~XDisplay() { xcb_disconnect(c_); }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool Ok() const { return xcb_connection_has_error(c_) == 0; }

    // Asks the window to close as a window manager's close box does: the client message WM_DELETE_WINDOW
    // of the protocol WM_PROTOCOLS. False when the atoms are not there.
    bool SendCloseBox(uint32_t Window)
    {
        const xcb_atom_t protocols = Atom("WM_PROTOCOLS");
        const xcb_atom_t deleteWindow = Atom("WM_DELETE_WINDOW");
        if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE) return false;
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = Window;
        ev.type = protocols;
        ev.data.data32[0] = deleteWindow;
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c_, 0, Window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        return xcb_flush(c_) > 0;
    }

    // A top-level window whose title (_NET_WM_NAME) is Title, 0 when there is none. Without a window
    // manager the top-level windows are the root's children.
    uint32_t FindWindow(const std::string& Title)
    {
        const xcb_atom_t name = Atom("_NET_WM_NAME");
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root), nullptr);
        if (tree == nullptr) return 0;
        uint32_t found = 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; found == 0 && i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_property_reply_t* prop = xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, children[i], name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
            if (prop != nullptr &&
                std::string(static_cast<const char*>(xcb_get_property_value(prop)),
                            static_cast<size_t>(xcb_get_property_value_length(prop))) == Title)
                found = children[i];
            std::free(prop);
        }
        std::free(tree);
        return found;
    }

private:
    xcb_atom_t Atom(const char* Name)
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(Name), Name), nullptr);
        const xcb_atom_t a = r != nullptr ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    xcb_connection_t* c_;
};

// A settings file that the user may write but not read: its failure is shown in one "Error" box, the main
// window comes up on the built-in settings, and the file is left as it was, also by the exit, which shows
// that its settings cannot be saved. As root the copy runs as an unprivileged user.
TEST(StartupScreen, ASettingsFileThatCannotBeReadIsShownOnceAndKept)
{
    ProgramCopy copy(QStringLiteral("xcb"));
    ASSERT_TRUE(copy.Ok());
    ASSERT_TRUE(copy.WriteSettings("[All Instances]\nInstanceCount=5\n"));
    const std::string before = copy.SettingsSnapshot();
    const QByteArray settings = QFile::encodeName(copy.SettingsPath());
    ASSERT_EQ(::chmod(settings.constData(), 0200), 0);
    ASSERT_TRUE(copy.RunUnprivileged());
    XDisplay x;
    ASSERT_TRUE(x.Ok());
    QProcess* p = copy.Start();
    ASSERT_NE(p, nullptr);
    uint32_t box = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = x.FindWindow("Error")) != 0; }, ProgramCopy::WaitMs));
    ASSERT_TRUE(x.SendCloseBox(box));
    // The start-up runs to its end, the update check included (a settings write that fails alike).
    uint32_t window = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            window = x.FindWindow("Kurvex [0]");  // the first copy's window without data
            return p->state() != QProcess::Running || (window != 0 && QFile::exists(copy.CheckerMark()));
        },
        ProgramCopy::WaitMs));
    ASSERT_EQ(p->state(), QProcess::Running);
    // The close box: the exit's write fails and is shown; once that box is closed the program ends. A second
    // box of the start-up would still block the window, and the program would not end.
    ASSERT_TRUE(x.SendCloseBox(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = x.FindWindow("Error")) != 0; }, ProgramCopy::WaitMs));
    ASSERT_TRUE(x.SendCloseBox(box));
    ASSERT_TRUE(p->waitForFinished(ProgramCopy::WaitMs));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 1);  // the settings were not saved

    ASSERT_EQ(::chmod(settings.constData(), 0600), 0);
    EXPECT_EQ(copy.SettingsSnapshot(), before);
}

// The whole way out: the close box runs Exit, the window closes, the event loop ends, the main window, the
// analysis state and the application globals go, and the settings file is written with the copy counted out
// and the instance lock released.
TEST(StartupScreen, TheCloseBoxEndsTheProgramAndWritesTheSettings)
{
    ProgramCopy copy(QStringLiteral("xcb"));
    ASSERT_TRUE(copy.Ok());
    ASSERT_TRUE(
        copy.WriteSettings("[All Instances]\nDisplaySplashScreen=0\nAppWebLinkForums=https://f.example/\n"));
    QProcess* first = copy.Start();
    ASSERT_TRUE(copy.WaitUntilFirstCopyIsUp(first));
    EXPECT_EQ(copy.SettingsInteger("InstanceCount"), 1);
    // The window is shown after its creation: the close box is pressed once it is on the screen.
    ASSERT_TRUE(QTest::qWaitFor([] { return ShowsAWindow(GrabScreen()); }, ProgramCopy::WaitMs));

    XDisplay x;
    ASSERT_TRUE(x.Ok());
    ASSERT_TRUE(x.SendCloseBox(static_cast<uint32_t>(copy.SettingsInteger("AppFirstInstanceHandle"))));
    ASSERT_TRUE(first->waitForFinished(ProgramCopy::WaitMs));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);

    EXPECT_EQ(copy.SettingsInteger("InstanceCount"), 0);
    const TqvrIniFile ini(copy.SettingsPath().toStdString());
    EXPECT_EQ(ini.ReadString(ProgramCopy::AllInstances, "DisplaySplashScreen", ""), "0");
    EXPECT_EQ(ini.ReadString(ProgramCopy::AllInstances, "UpdateCheckFrequency", ""), "30");
    EXPECT_EQ(ini.ReadString(ProgramCopy::AllInstances, "AppWebLinkForums", ""), "https://f.example/");
    EXPECT_EQ(copy.LockHolder(), 0);  // the lock file is gone
}

}  // namespace
}  // namespace kx::testing
