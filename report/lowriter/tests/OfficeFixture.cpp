#include "report/lowriter/tests/OfficeFixture.h"

#include "report/lowriter/LoWriterApi.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

namespace kx::lowriter {

QString OfficeProgramFolder() { return QStringLiteral(KX_LO_PROGRAM_DIR); }

QString UniquePipeName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("kxtest_%1_%2").arg(getpid()).arg(++counter);
}

QString InstalledProductValue(const QString& name)
{
    QFile xcd(OfficeProgramFolder() + "/../share/registry/main.xcd");
    if (!xcd.open(QIODevice::ReadOnly)) return {};
    const QRegularExpression prop("<prop oor:name=\"" + QRegularExpression::escape(name) +
                                  "\">\\s*<value>([^<]+)</value>");
    return prop.match(QString::fromUtf8(xcd.readAll())).captured(1);
}

bool SeedOfficeProfile(const QString& userFolder)
{
    const QString version = InstalledProductValue(QStringLiteral("ooSetupVersion"));
    if (version.isEmpty() || !QDir().mkpath(userFolder)) return false;
    QFile xcu(userFolder + "/registrymodifications.xcu");
    if (!xcu.open(QIODevice::WriteOnly)) return false;
    xcu.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
              "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
              "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
              "oor:op=\"fuse\"><value>" +
              version.toUtf8() + "</value></prop></item>\n</oor:items>\n");
    return xcu.error() == QFileDevice::NoError;
}

namespace {

// A process that has ended: gone, or a zombie that its parent (here possibly init) has not reaped yet.
bool ProcessEnded(long pid)
{
    if (kill(static_cast<pid_t>(pid), 0) != 0) return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

// The first start on a new profile does the profile's first-start work (it clears and re-registers the
// profile's extensions) and then ends with 81, asking to be started again. Nothing in the office orders that
// end against its accepting connections, so a test could connect to an office that is about to go. A run
// that ends right after its initialisation does that work first, and the office the tests use starts on a
// finished profile: it neither restarts nor ends on its own.
bool InitialiseOfficeProfile(const QStringList& arguments, QString& problem)
{
    constexpr int kRestartRequest = 81;
    for (int run = 0; run < 3; ++run) {
        QProcess init;
        init.setProgram(OfficeProgramFolder() + "/soffice.bin");
        init.setArguments(arguments + QStringList{"--terminate_after_init"});
        init.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        init.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        init.start();
        if (!init.waitForFinished(60000)) {
            init.kill();
            init.waitForFinished(5000);
            problem = "the office's initialising run did not end: " + init.errorString();
            return false;
        }
        if (init.exitStatus() == QProcess::NormalExit && init.exitCode() == 0) return true;
        if (init.exitStatus() != QProcess::NormalExit || init.exitCode() != kRestartRequest) {
            problem = QStringLiteral("the office's initialising run failed (exit status %1, code %2)")
                          .arg(init.exitStatus())
                          .arg(init.exitCode());
            return false;
        }
    }
    problem = "the office's initialising run kept asking for a restart";
    return false;
}

}  // namespace

bool WaitForProcessEnd(long pid, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!ProcessEnded(pid)) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}

TestOffice::TestOffice(LoWriterClient& client, bool withWindow) : Client(client), PipeName(UniquePipeName())
{
    if (!Dir.isValid() || !Client.Load()) {
        Problem = Client.LastError();
        return;
    }
    if (!SeedOfficeProfile(Dir.filePath("profile/user"))) {
        Problem = "cannot write the office profile";
        return;
    }
    const QStringList common = {"--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
                                "--nolockcheck",
                                "-env:UserInstallation=" + QUrl::fromLocalFile(Dir.filePath("profile")).toString()};
    if (!InitialiseOfficeProfile(common, Problem)) return;
    qputenv("KURVEX_LO_PIPE", PipeName.toUtf8());
    Office = std::make_unique<QProcess>();
    Office->setProgram(OfficeProgramFolder() + "/soffice.bin");
    QStringList arguments = common + QStringList{"--accept=pipe,name=" + PipeName + ";urp;"};
    if (withWindow) {
        arguments.removeAll("--headless");
        arguments.removeAll("--invisible");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("SAL_USE_VCLPLUGIN", "gen");  // the plain X11 one, with no desktop to follow
        Office->setProcessEnvironment(environment);
    }
    Office->setArguments(arguments);
    Office->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The office ends with the test program, also when that is killed half-way.
    Office->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // A profile that still wants a restart makes the office end with 81, asking to be started again (the
    // office's own starter does the same); the initialising run above should have left none to do.
    constexpr int kRestartRequest = 81;
    const QDeadlineTimer deadline(60000);
    for (int start = 0; start < 2 && !deadline.hasExpired(); ++start) {
        Office->start();
        if (!Office->waitForStarted(10000)) {
            Problem = "the office did not start: " + Office->errorString();
            return;
        }
        while (!deadline.hasExpired()) {
            if (Client.ConnectRunning()) {
                Ok = true;
                return;
            }
            if (Office->waitForFinished(100)) break;
        }
        if (Office->exitCode() != kRestartRequest) break;
    }
    Problem = "the office did not accept the connection on " + PipeName + ": " + Client.LastError();
}

TestOffice::~TestOffice() { Stop(); }

QString TestOffice::State() const
{
    if (!Office) return QStringLiteral("no office was started");
    if (Office->state() != QProcess::NotRunning && !Office->waitForFinished(0))
        return QStringLiteral("office %1 runs").arg(Office->processId());
    return Office->exitStatus() == QProcess::CrashExit
               ? QStringLiteral("the office has ended by a signal")
               : QStringLiteral("the office has ended with exit code %1").arg(Office->exitCode());
}

void TestOffice::Stop()
{
    if (!Office || Office->state() == QProcess::NotRunning) return;
    std::string error;
    if (Client.Api() != nullptr && (Client.IsConnected() || Client.ConnectRunning()))
        Client.Api()->TerminateOffice(&error);
    if (!Office->waitForFinished(15000)) {
        Office->kill();
        Office->waitForFinished(5000);
    }
}

}  // namespace kx::lowriter
