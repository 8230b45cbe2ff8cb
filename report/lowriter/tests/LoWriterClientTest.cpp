// The program-side loader without an office: the report flow against a scripted stand-in plug-in, the
// answers without a plug-in, and the clipboard helpers.
#include "report/lowriter/LoWriterClient.h"
#include "report/lowriter/ReportClipboard.h"
#include "report/lowriter/tests/FakePlugin.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLibrary>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kx::lowriter {
namespace {

using Calls = std::vector<std::string>;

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

    script->Calls.clear();
    client.CloseReportSession();
    EXPECT_EQ(script->Calls, (Calls{"Show", "Release", "Disconnect"}));
}

TEST(LoWriterClient, WithoutPluginEveryCallAnswersFalseWithTheLoadersText)
{
    QTemporaryDir empty;
    LoWriterClient client(empty.path());
    EXPECT_FALSE(client.Load());
    EXPECT_TRUE(client.LastError().contains(LoWriterClient::PluginFileName())) << client.LastError().toStdString();
    QString version = "stale";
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
    QImage image(33, 21, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    image.setPixelColor(32, 20, Qt::red);
    clipboard->setImage(image);
    const QImage back = QImage::fromData(ClipboardPng(*clipboard), "PNG");
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixelColor(0, 0), QColor(10, 200, 30));
    EXPECT_EQ(back.pixelColor(32, 20), QColor(Qt::red));

    clipboard->setText(QStringLiteral("Kendall's \u03c4\t1\r\n(\u2202Y/\u2202P1)*P1\t2\r\n"));
    EXPECT_TRUE(ClipboardPng(*clipboard).isEmpty());
    EXPECT_EQ(ClipboardTableText(*clipboard), QStringLiteral("Kendall's \u03c4\t1\n(\u2202Y/\u2202P1)*P1\t2\n"));
}

}  // namespace
}  // namespace kx::lowriter

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
