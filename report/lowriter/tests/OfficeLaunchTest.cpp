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

// Connects with nothing listening on a fresh pipe and a temporary HOME for the profile of the office that
// this starts.
class OfficeLaunch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Home.isValid());
        ASSERT_TRUE(SeedOfficeProfile(User));
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", Home.path().toUtf8());
        qputenv("KURVEX_LO_PIPE", UniquePipeName().toUtf8());
        Connected = Client.Connect(OfficeProgramFolder(), &Pid);
        qputenv("HOME", oldHome);
        ASSERT_GT(Pid, 0) << "no office was started";
    }
    void TearDown() override
    {
        if (Pid > 0 && !WaitForProcessEnd(Pid, 0)) kill(-static_cast<pid_t>(Pid), SIGKILL);
    }

    QTemporaryDir Home;
    const QString User = Home.filePath(".config/libreoffice/4/user");
    LoWriterClient Client{QStringLiteral(KX_PLUGIN_DIR)};
    long Pid = 0;
    bool Connected = false;
};

TEST_F(OfficeLaunch, ConnectStartsTheOfficeAndItEndsByItsProcessId)
{
    EXPECT_TRUE(Connected) << Client.LastError().toStdString();
    if (Connected) {
        QString version;
        EXPECT_TRUE(Client.OfficeVersion(version));
        EXPECT_FALSE(version.isEmpty());
        EXPECT_TRUE(QDir(User).exists("config")) << "the office's profile is not in the temporary HOME";
        std::string error;
        EXPECT_TRUE(Client.Api()->TerminateOffice(&error)) << error;
    }
    // The launcher's process leads the office's process group: what has not ended in time is killed.
    if (!WaitForProcessEnd(Pid, 20000)) {
        ADD_FAILURE() << "the office did not end after terminate";
        kill(-static_cast<pid_t>(Pid), SIGKILL);
        EXPECT_TRUE(WaitForProcessEnd(Pid, 5000));
    }
    EXPECT_FALSE(Client.IsConnected());
}

// The user may close or lose the office at any time: the next call answers false with a reason, and a
// write into the dead pipe must not end this program by SIGPIPE.
TEST_F(OfficeLaunch, AnOfficeThatDiesUnderTheConnectionFailsTheNextCallsOnly)
{
    ASSERT_TRUE(Connected) << Client.LastError().toStdString();
    struct sigaction pipeAction {};
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &pipeAction), 0);
    EXPECT_EQ(pipeAction.sa_handler, SIG_IGN);
    kill(-static_cast<pid_t>(Pid), SIGKILL);
    ASSERT_TRUE(WaitForProcessEnd(Pid, 10000));

    QString version;
    EXPECT_FALSE(Client.OfficeVersion(version));
    EXPECT_FALSE(Client.LastError().isEmpty());
    EXPECT_FALSE(Client.ConnectRunning());
}

}  // namespace
}  // namespace kx::lowriter

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
