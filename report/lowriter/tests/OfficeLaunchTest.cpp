// The launch path: with nothing listening on a fresh pipe, connecting starts soffice from the office's
// program folder (its profile lands in a temporary HOME), connects within the 30 s, and the test ends that
// office by the process id the launcher reports.
#include "report/lowriter/LoWriterApi.h"
#include "report/lowriter/LoWriterClient.h"
#include "report/lowriter/tests/OfficeFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace kx::lowriter {
namespace {

TEST(OfficeLaunch, ConnectStartsTheOfficeAndItEndsByItsProcessId)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString user = home.filePath(".config/libreoffice/4/user");
    ASSERT_TRUE(SeedOfficeProfile(user));
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("KURVEX_LO_PIPE", UniquePipeName().toUtf8());

    LoWriterClient client(QStringLiteral(KX_PLUGIN_DIR));
    long pid = 0;
    const bool connected = client.Connect(OfficeProgramFolder(), &pid);
    qputenv("HOME", oldHome);
    EXPECT_TRUE(connected) << client.LastError().toStdString();
    ASSERT_GT(pid, 0) << "no office was started";

    if (connected) {
        QString version;
        EXPECT_TRUE(client.OfficeVersion(version));
        EXPECT_FALSE(version.isEmpty());
        EXPECT_TRUE(QDir(user).exists("config")) << "the office's profile is not in the temporary HOME";
        std::string error;
        EXPECT_TRUE(client.Api()->TerminateOffice(&error)) << error;
    }
    // The launcher's process leads the office's process group: what has not ended in time is killed.
    if (!WaitForProcessEnd(pid, 20000)) {
        ADD_FAILURE() << "the office did not end after terminate";
        kill(-static_cast<pid_t>(pid), SIGKILL);
        EXPECT_TRUE(WaitForProcessEnd(pid, 5000));
    }
    EXPECT_FALSE(client.IsConnected());
}

// The user may close or lose the office at any time: the next call answers false with a reason, and a
// write into the dead pipe must not end this program by SIGPIPE.
TEST(OfficeLaunch, AnOfficeThatDiesUnderTheConnectionFailsTheNextCallsOnly)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(SeedOfficeProfile(home.filePath(".config/libreoffice/4/user")));
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("KURVEX_LO_PIPE", UniquePipeName().toUtf8());

    LoWriterClient client(QStringLiteral(KX_PLUGIN_DIR));
    long pid = 0;
    const bool connected = client.Connect(OfficeProgramFolder(), &pid);
    qputenv("HOME", oldHome);
    ASSERT_GT(pid, 0) << "no office was started";
    if (connected) {
        struct sigaction pipeAction {};
        ASSERT_EQ(sigaction(SIGPIPE, nullptr, &pipeAction), 0);
        EXPECT_EQ(pipeAction.sa_handler, SIG_IGN);
    }
    kill(-static_cast<pid_t>(pid), SIGKILL);
    ASSERT_TRUE(WaitForProcessEnd(pid, 10000));
    ASSERT_TRUE(connected) << client.LastError().toStdString();

    QString version;
    EXPECT_FALSE(client.OfficeVersion(version));
    EXPECT_FALSE(client.LastError().isEmpty());
    EXPECT_FALSE(client.ConnectRunning());
}

}  // namespace
}  // namespace kx::lowriter

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
