#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QtEndian>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/IniFile.h"
#include "shell/AppGlobals.h"
#include "shell/SingleInstance.h"
#include "shell/tests/ResponderGuard.h"

namespace kx {
namespace {

constexpr int WaitMs = 10000;  // bound of every poll

// Each test gets its own runtime folder (0700, so that no real copy of the program is reached), its own
// settings folder and file, a test lock name and fresh instance globals.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkdir("cfg"));
        SaveEnv("XDG_RUNTIME_DIR", dir_.path());
        SaveEnv("KURVEX_CONFIG_DIR", dir_.filePath("cfg"));
        ResetInstanceControl();
        SetInstanceLockName(QStringLiteral("kx-instance-test"));
        IniFile.reset();
        IniFileName = dir_.filePath("cfg/test.ini").toStdString();
        SetInstanceMessageObserver([this](bool activated) { messages_.push_back(activated); });
    }

    void TearDown() override
    {
        ResetInstanceControl();
        SetInstanceLockName(QString());
        IniFile.reset();
        IniFileName.clear();
        for (const auto& [name, value] : savedEnv_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    void SaveEnv(const char* name, const QString& value)
    {
        const char* old = std::getenv(name);
        savedEnv_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.toLocal8Bit().constData(), 1);
    }

    void WriteIni(const char* text)
    {
        QFile f(QString::fromStdString(IniFileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    static int32_t DiskInteger(const char* key)
    {
        return TqvrIniFile(IniFileName).ReadInteger(AllInstancesSection, key, -99);
    }

    // Sends raw bytes to the running copy's socket as a later copy would, then waits until the running copy
    // is done with the connection; answers whether it activated its window.
    std::optional<bool> Send(const QByteArray& bytes)
    {
        const size_t before = messages_.size();
        QLocalSocket s;
        s.connectToServer(InstanceSocketPath());
        if (!s.waitForConnected(WaitMs)) return std::nullopt;
        s.write(bytes);
        while (s.bytesToWrite() > 0)
            if (!s.waitForBytesWritten(WaitMs)) return std::nullopt;
        s.disconnectFromServer();
        if (!QTest::qWaitFor([&] { return messages_.size() > before; }, WaitMs)) return std::nullopt;
        return messages_.back();
    }

    // The first copy with its window minimised and its handle stored.
    void StartFirstCopy(QWidget& window)
    {
        RegisterInstance();
        ASSERT_TRUE(IsFirstInstance());
        // Shown, and minimised only once the X server has answered: a window created minimised has its
        // state property written while unmapped, and on a server without a window manager that notice,
        // when it is handled late, minimises the window again after a restore.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, WaitMs));
        window.showMinimized();
        SetInstanceWindow(&window);
        WriteAppFirstInstanceHandle(IniFile, IniFileName, AllInstancesSection, int64_t(window.winId()));
        ASSERT_TRUE(window.isMinimized());
    }

    QTemporaryDir dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
    std::vector<bool> messages_;  // what the observer saw: True activated, False ignored
};

QByteArray Frame(quint32 length, const QByteArray& payload)
{
    QByteArray header(4, '\0');
    qToBigEndian(length, header.data());
    return header + payload;
}

TEST_F(SingleInstanceTest, MutexNameIsPrefixProductAndVersion)
{
    const QString name = VerProductName, version = VerProductVersion;
    VerProductName = QStringLiteral("Kurvex");
    VerProductVersion = QStringLiteral("10");
    SetInstanceLockName(QString());
    EXPECT_EQ(InstanceMutexName(), QStringLiteral("QVRS_Kurvex10"));
    EXPECT_EQ(InstanceLockPath(), dir_.filePath("QVRS_Kurvex10.lock"));
    EXPECT_EQ(InstanceSocketPath(), dir_.filePath("QVRS_Kurvex10.socket"));
    VerProductName = name;
    VerProductVersion = version;
}

TEST_F(SingleInstanceTest, SecondRegisterIsNotFirstAndKeepsTheLock)
{
    RegisterInstance();
    EXPECT_TRUE(IsFirstInstance());
    EXPECT_EQ(InstanceNumber, 1);
    EXPECT_TRUE(QFile::exists(InstanceLockPath()));
    EXPECT_TRUE(QFile::exists(InstanceSocketPath()));

    RegisterInstance();
    EXPECT_FALSE(IsFirstInstance());
    EXPECT_TRUE(InstanceMutex != nullptr);
    EXPECT_TRUE(QFile::exists(InstanceLockPath()));
}

TEST_F(SingleInstanceTest, ALockThatCannotBeMadeRunsThisCopyWithoutInstanceControl)
{
    // The lock file cannot be made at all (its folder does not exist), which is not "held by another copy".
    SetInstanceLockName(QStringLiteral("missing/QVRS_Test"));
    RegisterInstance();
    EXPECT_TRUE(IsFirstInstance());
    EXPECT_EQ(InstanceMutex, nullptr);
    EXPECT_EQ(InstanceNumber, 1);
    EXPECT_FALSE(QFile::exists(InstanceSocketPath()));
    EXPECT_TRUE(RunInstanceStartupRule());
}

TEST_F(SingleInstanceTest, FirstCopyRestartsCountsLeftByACrash)
{
    WriteIni("[All Instances]\nInstanceCount=3\nInstanceNbrMax=5\n");
    RegisterInstance();
    ASSERT_TRUE(IsFirstInstance());
    EXPECT_EQ(InstanceNumber, 1);
    EXPECT_EQ(DiskInteger("InstanceCount"), 1);
    EXPECT_EQ(DiskInteger("InstanceNbrMax"), 1);

    // Closing with another copy still counted in keeps the lock; the last copy out releases it.
    IniFile->WriteInteger(AllInstancesSection, "InstanceCount", 2);
    CloseInstance();
    EXPECT_EQ(DiskInteger("InstanceCount"), 1);
    EXPECT_TRUE(QFile::exists(InstanceLockPath()));
    CloseInstance();
    EXPECT_EQ(DiskInteger("InstanceCount"), 0);
    EXPECT_TRUE(QFile::exists(InstanceLockPath()));  // held until the final settings write
    ReleaseInstanceLock();
    EXPECT_EQ(InstanceMutex, nullptr);
    EXPECT_FALSE(QFile::exists(InstanceLockPath()));
    EXPECT_FALSE(QFile::exists(InstanceSocketPath()));

    ResetInstanceControl();
    RegisterInstance();
    EXPECT_TRUE(IsFirstInstance());
}

// A lock file as QLockFile writes it, but held by no open file, owned by process pid and dated a minute
// back: only the owner's death may make it stale, never its age.
TEST_F(SingleInstanceTest, LockIsTakenOverOnlyFromADeadProcess)
{
    QProcess done;
    done.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(done.waitForStarted(WaitMs));
    const qint64 deadPid = done.processId();
    ASSERT_TRUE(done.waitForFinished(WaitMs));
    ASSERT_NE(::kill(pid_t(deadPid), 0), 0);

    const struct {
        const char* what;
        qint64 pid;
        bool takenOver;
    } cases[] = {
        {"dead owner", deadPid, true},
        {"live owner", QCoreApplication::applicationPid(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetInstanceControl();
        const QString path = InstanceLockPath();
        QByteArray content;
        {
            QLockFile real(path);
            ASSERT_TRUE(real.tryLock(0));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            content = f.readAll();
        }
        content = QByteArray::number(c.pid) + content.mid(content.indexOf('\n'));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        ASSERT_TRUE(f.flush());  // a write at close would date the file anew
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        f.close();
        ASSERT_GE(QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()), 59);

        RegisterInstance();
        EXPECT_EQ(IsFirstInstance(), c.takenOver);
        QFile::remove(path);
    }
}

TEST_F(SingleInstanceTest, LaterCopyHandsOverAndLeavesTheSettingsFileAlone)
{
    // The later copy's settings were read before the first copy started: a crash's count and an old handle.
    WriteIni("[All Instances]\nAppFirstInstanceHandle=77\nInstanceCount=3\n");
    auto laterCopySettings = std::make_unique<TqvrIniFile>(IniFileName);
    QWidget window;
    StartFirstCopy(window);
    QFile disk(QString::fromStdString(IniFileName));
    ASSERT_TRUE(disk.open(QIODevice::ReadOnly));
    const QByteArray firstCopysFile = disk.readAll();
    disk.close();

    IniFile = std::move(laterCopySettings);
    std::vector<std::string> steps;
    const bool runsOn = RunInstanceStartupRule([&] { steps.push_back("read settings"); },
                                               [&] { steps.push_back("close splash"); });
    EXPECT_FALSE(runsOn);
    EXPECT_EQ(steps, (std::vector<std::string>{"read settings", "close splash"}));
    EXPECT_EQ(IniFile, nullptr);  // nothing left for the program's end to write
    ASSERT_TRUE(disk.open(QIODevice::ReadOnly));
    EXPECT_EQ(disk.readAll(), firstCopysFile);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.empty(); }, WaitMs));
    EXPECT_EQ(messages_, std::vector<bool>{true});
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(SingleInstanceTest, AllowedLaterCopyCountsItselfIn)
{
    RegisterInstance();
    ASSERT_TRUE(IsFirstInstance());
    AllowMultipleInstances = true;
    EXPECT_TRUE(RunInstanceStartupRule());
    EXPECT_EQ(InstanceNumber, 2);
    EXPECT_EQ(DiskInteger("InstanceCount"), 2);
    EXPECT_EQ(DiskInteger("InstanceNbrMax"), 2);
}

// A settings file that cannot be written (its folder is a plain file, which stops root as well): the first
// copy and an allowed later copy are counted in, in memory, and the failure is shown once.
TEST_F(SingleInstanceTest, ASettingsFileThatCannotBeWrittenIsShownOnceAndTheCopiesAreCountedIn)
{
    QFile plain(dir_.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    IniFileName = dir_.filePath("plain/test.ini").toStdString();
    testing::ScriptedMsgBoxes boxes;
    RegisterInstance();
    EXPECT_TRUE(IsFirstInstance());
    EXPECT_EQ(InstanceNumber, 1);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
    EXPECT_TRUE(boxes.Requests()[0].Text.contains(QString::fromStdString(IniFileName)))
        << boxes.Requests()[0].Text.toStdString();
    AllowMultipleInstances = true;
    EXPECT_TRUE(RunInstanceStartupRule());
    EXPECT_EQ(InstanceNumber, 2);
    EXPECT_EQ(boxes.Requests().size(), 1u);
}

// The stored handle is bookkeeping: a later copy reaches the lock holder through its socket without one.
// When the lock holder does not answer, the later copy says so and ends with a failure.
TEST_F(SingleInstanceTest, ALaterCopyReachesTheListenerWithoutAHandleOrFailsAloud)
{
    RegisterInstance();
    ASSERT_TRUE(IsFirstInstance());
    ASSERT_EQ(ReadAppFirstInstanceHandle(IniFile, IniFileName, AllInstancesSection), 0);
    int exitCode = -1;
    EXPECT_FALSE(RunInstanceStartupRule({}, {}, &exitCode));
    EXPECT_EQ(exitCode, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.empty(); }, WaitMs));
    EXPECT_EQ(messages_, std::vector<bool>{true});

    // The lock is still held, but nobody listens any more.
    CloseInstance();
    ASSERT_FALSE(QFile::exists(InstanceSocketPath()));
    WriteAppFirstInstanceHandle(IniFile, IniFileName, AllInstancesSection, 12345);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(RunInstanceStartupRule({}, {}, &exitCode));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(exitCode, 0);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(InstanceLockPath().toStdString()), std::string::npos) << err;
    EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(SingleInstanceTest, ActivationRestoresTheWindowOrRaisesItsModalDialog)
{
    QWidget window;
    StartFirstCopy(window);
    EXPECT_EQ(Send(Frame(5, QByteArray("a\0b\0c", 5))), true);
    // On a real X server the state change of the earlier minimise can still be on its way: poll.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isMinimized(); }, WaitMs));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window, WaitMs));

    QDialog dialog(&window);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    window.showMinimized();
    EXPECT_EQ(Send(Frame(0, {})), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isMinimized(); }, WaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, WaitMs));
}

TEST_F(SingleInstanceTest, MalformedOrOversizedMessagesChangeNothing)
{
    QWidget window;
    StartFirstCopy(window);
    const QByteArray limit(int(MaxInstanceMessage), 'a');
    const struct {
        const char* what;
        QByteArray bytes;
        bool activates;
    } cases[] = {
        {"announces more than the limit", Frame(quint32(MaxInstanceMessage) + 1, limit + 'a'), false},
        {"announces 4 GiB", Frame(0xFFFFFFFFu, "abc"), false},
        {"carries more than announced", Frame(3, "abcd"), false},
        {"invalid UTF-8", Frame(2, "\xC3\x28"), false},
        {"ends inside a character", Frame(2, "a\xC3"), false},
        {"cut short", Frame(10, "abc"), false},
        {"half a header", QByteArray("\0\0", 2), false},
        {"nothing", QByteArray(), false},
        {"exactly the limit", Frame(quint32(MaxInstanceMessage), limit), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.showMinimized();
        ASSERT_TRUE(window.isMinimized());
        EXPECT_EQ(Send(c.bytes), c.activates);
        EXPECT_EQ(window.isMinimized(), !c.activates);
    }
}

TEST_F(SingleInstanceTest, HandleKeyHoldsSixtyFourBitsAndReadsMalformedAsZero)
{
    const int64_t big = (int64_t(1) << 40) + 7;
    WriteAppFirstInstanceHandle(IniFile, IniFileName, AllInstancesSection, big);
    IniFile.reset();
    EXPECT_EQ(ReadAppFirstInstanceHandle(IniFile, IniFileName, AllInstancesSection), big);
    for (const char* text : {"", "12x", "0x1F", "99999999999999999999"}) {
        IniFile->WriteString(AllInstancesSection, "AppFirstInstanceHandle", text);
        EXPECT_EQ(ReadAppFirstInstanceHandle(IniFile, IniFileName, AllInstancesSection), 0) << text;
    }
}

}  // namespace
}  // namespace kx
