#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int WaitMs = 30000;  // bound of every wait; the sanitizer build starts slowly

// Starts of the instance test program, all with the offscreen platform, a private runtime folder (0700)
// and a private settings folder, so that no developer's running copy or real settings are touched.
class InstanceProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkdir("run"));
        ASSERT_TRUE(QFile::setPermissions(dir_.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                     QFileDevice::ExeOwner));
        ASSERT_TRUE(QDir(dir_.path()).mkdir("cfg"));
    }

    void TearDown() override
    {
        for (auto& p : copies_) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(WaitMs);
            }
        }
    }

    QProcess* Start()
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", dir_.filePath("run"));
        env.insert("KURVEX_CONFIG_DIR", dir_.filePath("cfg"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(KX_INSTANCE_CHILD), {});
        copies_.push_back(std::move(p));
        return copies_.back().get();
    }

    // Polls the copy's output until it holds line; everything read so far is kept in output.
    static bool WaitForLine(QProcess* p, QByteArray& output, const QByteArray& line)
    {
        return QTest::qWaitFor(
            [&] {
                output += p->readAllStandardOutput();
                return output.contains(line + '\n');
            },
            WaitMs);
    }

    // The settings file's content and identity: an unchanged content written anew (to a new file renamed
    // over the old one) still shows as a change.
    std::string Settings() const
    {
        const QString path = dir_.filePath("cfg/kx_instance_child.ini");
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return (QByteArray::number(qulonglong(st.st_ino)) + ' ' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) +
               '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + '\n' + f.readAll()).toStdString();
    }

    QTemporaryDir dir_;
    std::vector<std::unique_ptr<QProcess>> copies_;
};

// A later start: ends with exit code 0 without creating a window.
void ExpectHandsOver(QProcess* p)
{
    ASSERT_TRUE(p->waitForFinished(WaitMs));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_EQ(p->readAllStandardOutput(), QByteArray("handed over, windows 0\n"));
}

TEST_F(InstanceProcessTest, SecondStartHandsOverAndAKilledFirstCopyLeavesNoLock)
{
    QProcess* first = Start();
    QByteArray firstOut;
    ASSERT_TRUE(WaitForLine(first, firstOut, "first 1")) << firstOut.constData();
    const std::string settings = Settings();
    ASSERT_NE(settings.find("AppFirstInstanceHandle="), std::string::npos) << settings;

    ExpectHandsOver(Start());
    EXPECT_EQ(Settings(), settings);  // the copy that handed over wrote nothing
    ASSERT_TRUE(WaitForLine(first, firstOut, "activated restored")) << firstOut.constData();
    EXPECT_EQ(firstOut.count("activated"), 1);
    EXPECT_EQ(firstOut.count("ignored"), 0);
    EXPECT_EQ(first->state(), QProcess::Running);

    first->kill();  // SIGKILL: the lock file and the socket stay behind
    ASSERT_TRUE(first->waitForFinished(WaitMs));
    const QDir run(dir_.filePath("run"));
    EXPECT_EQ(run.entryList({"*.lock", "*.socket"}, QDir::Files | QDir::System).size(), 2);

    // The next start takes the lock over and listens in place of the dead copy.
    QProcess* third = Start();
    QByteArray thirdOut;
    ASSERT_TRUE(WaitForLine(third, thirdOut, "first 1")) << thirdOut.constData();
    ExpectHandsOver(Start());
    EXPECT_TRUE(WaitForLine(third, thirdOut, "activated restored")) << thirdOut.constData();
}

}  // namespace
