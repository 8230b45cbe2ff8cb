// The program-side loader without an office: the report flow against a scripted stand-in plug-in, the
// answers without a plug-in, and the clipboard helpers.
#include "report/lowriter/LoWriterApi.h"
#include "report/lowriter/LoWriterClient.h"
#include "report/lowriter/ReportClipboard.h"
#include "report/lowriter/tests/FakePlugin.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLibrary>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace kx::lowriter {
namespace {

using Calls = std::vector<std::string>;

// Each case resets the script, then checks the answer, how often the ask callback ran, the exact
// call order, and that LastError is empty exactly on success. The last case leaves the connection
// error that is checked after the loop.
TEST(LoWriterClient, OpenReportDocumentTriesInTheOrderOfTheReport)
{
    const struct {
        const char* Name;
        bool Append, ConnectOk, CurrentIsText, NewDocumentOk, RetryOk;
        bool Opened;
        int Asked;
        Calls Want;
    } cases[] = {
        {"append into the current text document", true, true, true, true, false, true, 0,
         {"Connect", "UseCurrent"}},
        {"append without one makes a new document", true, true, false, true, false, true, 0,
         {"Connect", "UseCurrent", "UseNew"}},
        {"a new document", false, true, true, true, false, true, 0, {"Connect", "UseNew"}},
        {"no new document: ask, then the current one", false, true, false, false, true, true, 1,
         {"Connect", "UseNew", "Retry"}},
        {"still no text document: disconnect", true, true, false, false, false, false, 1,
         {"Connect", "UseCurrent", "UseNew", "Retry", "Disconnect"}},
        {"no connection", false, false, true, true, true, false, 0, {"Connect"}},
    };
    LoWriterClient client(QStringLiteral(KX_FAKE_PLUGIN_DIR));
    ASSERT_TRUE(client.Load()) << client.LastError().toStdString();
    QLibrary fake(client.PluginPath());
    // Loading the same path through QLibrary reaches the library the client already loaded, so
    // writes to this script steer the client's calls.
    const auto script = reinterpret_cast<FakePluginScript* (*)()>(fake.resolve("kurvex_lowriter_fake_script"))();
    for (const auto& c : cases) {
        *script = FakePluginScript{c.ConnectOk, c.CurrentIsText, c.NewDocumentOk, c.RetryOk, {}, true, {}, {}};
        int asked = 0;
        EXPECT_EQ(client.OpenReportDocument(c.Append, [&] { ++asked; }), c.Opened) << c.Name;
        EXPECT_EQ(asked, c.Asked) << c.Name;
        EXPECT_EQ(script->Calls, c.Want) << c.Name;
        EXPECT_EQ(client.LastError().isEmpty(), c.Opened) << c.Name;
    }
    EXPECT_EQ(client.LastError(), QStringLiteral("OpenOffice connection is impossible"));

    // Calls is cleared so that only the close's own calls are compared.
    script->Calls.clear();
    client.CloseReportSession();
    EXPECT_EQ(script->Calls, (Calls{"Show", "Release", "Disconnect"}));
}

// Without RunCall the calls run on the calling thread: the office's exception that the plug-in lets out at
// any step is a failed call there too, the connection counts as lost, the opening asks nothing more of the
// office and drops the connection, and the close still releases and disconnects. A connection lost in the
// close says that the report had been written.
TEST(LoWriterClient, AnExceptionOutOfThePluginIsAFailedCallOfALostOffice)
{
    LoWriterClient client(QStringLiteral(KX_FAKE_PLUGIN_DIR));
    ASSERT_TRUE(client.Load()) << client.LastError().toStdString();
    QLibrary fake(client.PluginPath());
    FakePluginScript& script =
        *reinterpret_cast<FakePluginScript* (*)()>(fake.resolve("kurvex_lowriter_fake_script"))();
    const auto report = [&] {
        return client.OpenReportDocument(true, [] {}) && client.AddHeading("Fit", 1) &&
               client.AddTableLeft("a\tb\n") && client.CloseReportSession();
    };
    // Resets every field and sets CurrentIsText so that appending opens the current document;
    // ThrowAt picks which recorded call throws.
    const auto fresh = [&script](int throwAt) {
        script = {};
        script.CurrentIsText = true;
        script.ThrowAt = throwAt;
    };
    fresh(0);
    ASSERT_TRUE(report());
    // The seven calls of a clean report; each later run throws at one of them, from 1 to 7.
    const Calls steps = script.Calls;
    ASSERT_EQ(steps, (Calls{"Connect", "UseCurrent", "Heading", "Table", "Show", "Release", "Disconnect"}));
    for (size_t step = 1; step <= steps.size(); ++step) {
        SCOPED_TRACE(steps[step - 1]);
        fresh(int(step));
        EXPECT_FALSE(report());
        EXPECT_TRUE(client.OfficeLost());
        // With seven steps, steps 5 to 7 (Show, Release, Disconnect) are in the close.
        const bool inClose = step > steps.size() - 3;
        EXPECT_EQ(client.LastError(), QString::fromLatin1(inClose ? kOfficeLostAtClose : kOfficeLost));
        // When Connect itself throws, there is nothing to close.
        if (step == 1) continue;  // no connection was made
        // When UseCurrent throws, the opening disconnects by itself. That Disconnect is the third
        // call, past ThrowAt 2, so it does not throw.
        if (step < 3) {
            EXPECT_EQ(script.Calls, (Calls{"Connect", "UseCurrent", "Disconnect"}));
        } else {
            // The explicit close must still reach Disconnect; calls past ThrowAt no longer throw.
            client.CloseReportSession();
            EXPECT_EQ(script.Calls.back(), "Disconnect");
        }
    }
    // The test expects a clean run afterwards to clear the lost state.
    fresh(0);
    EXPECT_TRUE(report());
    EXPECT_FALSE(client.OfficeLost());
}

// A call asked for from the events processed while another runs (through RunCall) reaches nothing of the
// office and answers false with kOfficeBusy, the close as the writers: it has closed nothing. The call under
// way keeps its own answer, and a close afterwards closes.
TEST(LoWriterClient, ACallAskedForWhileAnotherIsUnderWayIsRefused)
{
    LoWriterClient client(QStringLiteral(KX_FAKE_PLUGIN_DIR));
    ASSERT_TRUE(client.Load()) << client.LastError().toStdString();
    QLibrary fake(client.PluginPath());
    FakePluginScript& script =
        *reinterpret_cast<FakePluginScript* (*)()>(fake.resolve("kurvex_lowriter_fake_script"))();
    script = {};
    script.CurrentIsText = true;
    std::function<void()> meanwhile;
    // Runs the pending meanwhile at most once, since exchange empties it, and then the work on the
    // same thread, so the nested call happens while the outer one is under way.
    client.RunCall = [&meanwhile](const std::function<void()>& work, const std::function<void()>&) {
        if (const std::function<void()> events = std::exchange(meanwhile, nullptr)) events();
        work();
    };
    ASSERT_TRUE(client.OpenReportDocument(true, [] {})) << client.LastError().toStdString();

    const struct {
        const char* Name;
        std::function<bool()> Call;
    } cases[] = {
        {"close", [&] { return client.CloseReportSession(); }},
        {"heading", [&] { return client.AddHeading("Nested", 2); }},
        {"table", [&] { return client.AddTableRight("a\tb\n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        script.Calls.clear();
        bool answered = true;
        QString error;
        meanwhile = [&] {
            answered = c.Call();
            error = client.LastError();
        };
        // The nested call must fail with kOfficeBusy and record nothing, so Calls holds only the
        // outer Heading with "2:Fit", and the outer call's LastError stays empty.
        EXPECT_TRUE(client.AddHeading("Fit", 2)) << client.LastError().toStdString();
        EXPECT_TRUE(client.LastError().isEmpty());
        EXPECT_FALSE(answered);
        EXPECT_EQ(error, QString::fromLatin1(kOfficeBusy));
        EXPECT_EQ(script.Calls, Calls{"Heading"});
        EXPECT_EQ(script.LastArgument, "2:Fit");
    }
    script.Calls.clear();
    EXPECT_TRUE(client.CloseReportSession()) << client.LastError().toStdString();
    EXPECT_EQ(script.Calls, (Calls{"Show", "Release", "Disconnect"}));
}

TEST(LoWriterClient, WithoutPluginEveryCallAnswersFalseWithTheLoadersText)
{
    // An empty temporary folder holds no plug-in, so Load fails and its error names the plug-in
    // file.
    QTemporaryDir empty;
    LoWriterClient client(empty.path());
    EXPECT_FALSE(client.Load());
    EXPECT_TRUE(client.LastError().contains(LoWriterClient::PluginFileName())) << client.LastError().toStdString();
    QString version = "stale";
    // A failed version query still clears the caller's string.
    EXPECT_FALSE(client.OfficeVersion(version));
    EXPECT_TRUE(version.isEmpty());
    EXPECT_FALSE(client.OpenReportDocument(false, [] { ADD_FAILURE() << "asked without a plug-in"; }));
    EXPECT_FALSE(client.AddHeading("Fit", 2));
    EXPECT_FALSE(client.AddTableRight("a\tb\r\n"));
    EXPECT_FALSE(client.IsConnected());
    client.CloseReportSession();
}

TEST(ReportClipboard, ImageBecomesPngAndGridTextLosesItsCarriageReturns)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The last pixel at (32, 20) is set red, so the PNG round trip is checked for size and both
    // colours.
    QImage image(33, 21, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    image.setPixelColor(32, 20, Qt::red);
    clipboard->setImage(image);
    const QImage back = QImage::fromData(ClipboardPng(*clipboard), "PNG");
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixelColor(0, 0), QColor(10, 200, 30));
    EXPECT_EQ(back.pixelColor(32, 20), QColor(Qt::red));

    clipboard->setText(QStringLiteral("Kendall's \u03c4\t1\r\n(\u2202Y/\u2202P1)*P1\t2\r\n"));
    // With text on the clipboard there is no image, so the PNG bytes are empty; the table text
    // turns each "\r\n" into "\n" and keeps the tabs and non-ASCII characters.
    EXPECT_TRUE(ClipboardPng(*clipboard).isEmpty());
    EXPECT_EQ(ClipboardTableText(*clipboard), QStringLiteral("Kendall's \u03c4\t1\n(\u2202Y/\u2202P1)*P1\t2\n"));
}

}  // namespace
}  // namespace kx::lowriter

int main(int argc, char* argv[])
{
    // Chooses the offscreen platform unless one is already set, so the clipboard works without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application must exist before any test, because QGuiApplication::clipboard needs it.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
