// A headless office owned by the test program: a private profile in a temporary folder, a pipe name of its
// own ("kxtest_<pid>_<n>", handed to the plug-in through KURVEX_LO_PIPE), ended by Desktop.terminate and,
// when it has not gone in time, killed by the process id started here.
#pragma once

#include "report/lowriter/LoWriterClient.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace kx::lowriter {

QString OfficeProgramFolder();

// A product value of the installation's configuration data (share/registry/main.xcd), e.g.
// "ooSetupVersion" 7.4 or "ooSetupVersionAboutBox" 7.4.7.2; empty when not found.
QString InstalledProductValue(const QString& name);

// A pipe name no other office uses: the test program's pid and a running number.
QString UniquePipeName();

// Writes a profile's user folder so that the office skips its first-start work: without the last version
// the office runs its graphics self-test at every start of a new profile (half a minute of CPU).
bool SeedOfficeProfile(const QString& userFolder);

// Waits until the process with this id has gone (polling), up to timeoutMs; true when it has.
bool WaitForProcessEnd(long pid, int timeoutMs);

class TestOffice {
public:
    // Starts the office and connects the client to it; Started() tells whether that worked. With a window:
    // the office shows its documents on the display (X11), as the user's does; else it runs headless.
    explicit TestOffice(LoWriterClient& client, bool withWindow = false);
    ~TestOffice();

    bool Started() const { return Ok; }
    const QString& Error() const { return Problem; }
    long Pid() const { return Office ? static_cast<long>(Office->processId()) : 0; }
    const QString& Pipe() const { return PipeName; }
    QString TempPath(const QString& name) const { return Dir.filePath(name); }

    // What became of the office, for a failure text: "office 123 runs", or how and when it ended.
    QString State() const;

    // Terminates the office and waits for its end; kills it by its pid when it does not end in time.
    void Stop();

private:
    LoWriterClient& Client;
    QTemporaryDir Dir;
    QString PipeName;
    std::unique_ptr<QProcess> Office;
    bool Ok = false;
    QString Problem;
};

}  // namespace kx::lowriter
