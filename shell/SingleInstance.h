#pragma once

// Single-instance control: a second start of the program hands over to the running copy and ends.
//
// The "mutex" is a QLockFile <runtime>/<InstanceMutexName()>.lock in the per-user runtime folder
// (QStandardPaths::RuntimeLocation, mode 0700). Its stale-lock time is 0, so a lock counts as stale only
// when the process that wrote it is gone, never because of its age. The copy that holds the lock listens
// on the local socket <runtime>/<name>.socket (user-only access). A later copy connects, sends its command
// line as one frame (4-byte big-endian length, then at most MaxInstanceMessage bytes of UTF-8) and ends.
// The running copy reads at most that much, ignores anything malformed, and all a message can do is bring
// its window to the front: nothing of the command line is opened or acted upon.
//
// The copies also keep their bookkeeping in section "All Instances" of the settings file: the first copy's
// window handle, the number of copies running and the highest instance number given out.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/IniFile.h"

class QLockFile;
class QWidget;

namespace kx {

inline constexpr const char* AllInstancesSection = "All Instances";

// The lock this copy holds (created by RegisterInstance when it was the first), or none.
extern std::unique_ptr<QLockFile> InstanceMutex;
extern bool FirstInstance;
// This copy's instance number, also the name of its settings section; 0 until registered.
extern int32_t InstanceNumber;
// Several copies may run side by side. No settings key holds it, so at start-up it is always False and a
// second copy always hands over.
extern bool AllowMultipleInstances;

// The largest command line a later copy sends and the running copy accepts, in bytes.
inline constexpr int64_t MaxInstanceMessage = 64 * 1024;

// "QVRS_" followed by VerProductName and VerProductVersion.
QString InstanceMutexName();

// The base name of the lock file and socket; empty (the default) stands for InstanceMutexName(). Tests set
// a name of their own.
void SetInstanceLockName(const QString& Name);
// Full paths of the lock file and the socket; empty when the runtime folder is unusable.
QString InstanceLockPath();
QString InstanceSocketPath();

// Takes the lock. As the first copy: FirstInstance True, "InstanceCount" and "InstanceNbrMax" restart from 0
// and are raised by one (written to disk), InstanceNumber becomes "InstanceNbrMax", and the copy listens
// for later copies; a settings file that cannot be written is shown (ShowStartupFailure) and the copy is
// counted in all the same, in memory. Otherwise (the lock is held by a live process, or could not be
// created) FirstInstance becomes False; a lock this copy already holds stays held. Needs the QApplication.
void RegisterInstance();
bool IsFirstInstance();

// The window that a later copy's message brings to the front (the main window registers itself); nullptr
// for none. AppFirstInstanceHandle stores its winId().
void SetInstanceWindow(QWidget* Window);

// In a later copy: sends this copy's command line to the running copy through the lock holder's socket
// (whatever "AppFirstInstanceHandle" holds), which brings its window to the front: it restores the window
// when it is minimised and activates it, or raises the modal dialog that is open, visible and enabled.
// True when the message was delivered; False when no copy listens or it does not take the message. Every
// wait is bounded.
bool ActivateFirstInstance();

// What the bytes one connection of a later copy has delivered so far make.
enum class InstanceFrame { Incomplete, WellFormed, Malformed };

// The running copy's reading of one connection. The buffer never grows beyond the largest well-formed
// frame and one byte: a frame announcing more than MaxInstanceMessage, carrying more than it announced, or
// whose message is not UTF-8 is Malformed.
class InstanceFrameReader {
public:
    // The most bytes to take from the connection now: one more than a well-formed frame still has room
    // for, so that an oversized frame shows.
    int64_t Wanted() const;
    // Adds what arrived (the caller takes at most Wanted() bytes; any more are dropped as beyond the frame
    // anyway) and judges everything received so far.
    InstanceFrame Add(const QByteArray& Bytes);
    // The message of a well-formed frame.
    QByteArray Message() const;

private:
    QByteArray buffer_;
};

// Called once for every connection of a later copy when the running copy is done with it: True when the
// message was well-formed and the window was activated, False when it was ignored. Used by tests; none
// by default.
void SetInstanceMessageObserver(std::function<void(bool Activated)> Observer);

// The keys of "All Instances". Each opens the settings object with EnsureIniFile first; the writers write
// the file to disk (also when a write to the object failed). A missing or malformed key reads as 0.
void WriteAppFirstInstanceHandle(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                                 std::string_view Section, int64_t Handle);
int64_t ReadAppFirstInstanceHandle(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                                   std::string_view Section);
// The first copy, with a positive Delta, restarts both counts from 0, so counts left by a copy that did
// not close properly are discarded. A positive Delta raises "InstanceCount" and "InstanceNbrMax", any other
// changes only "InstanceCount".
void ChangeInstanceCount(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                         std::string_view Section, int32_t Delta);
int32_t ReadInstanceCount(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                          std::string_view Section);
int32_t ReadInstanceNbrMax(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                           std::string_view Section);

// The start-up rule, run after the general settings were read. Registers the copy; a first copy runs on.
// A later copy calls ReadGeneralSettings (when given) and then: with AllowMultipleInstances it counts
// itself in (as RegisterInstance does), takes "InstanceNbrMax" as its InstanceNumber and runs on; without,
// it calls CloseSplash (when given) and ActivateFirstInstance, drops its settings object unwritten (its
// copy was read before the first copy wrote its handle and counts, and writing it at the end would
// overwrite them) and answers False: the program then ends without creating a window, with ExitCode (when
// given) 0 when the running copy took the message, and 1, after one line on stderr naming the lock file,
// when no copy answered.
bool RunInstanceStartupRule(const std::function<void()>& ReadGeneralSettings = {},
                            const std::function<void()>& CloseSplash = {}, int* ExitCode = nullptr);

// A failure of a start-up step that does not end the program (a settings file that cannot be written, a
// start-up data file that cannot be read), shown in an "Error" box with the exception's text. Each text is
// shown once until EndStartupFailures: every write of a settings file that cannot be written fails alike.
void ShowStartupFailure(std::exception_ptr Error);
// Whether Text was shown by ShowStartupFailure since the start: the application's exception handler does
// not show it again while the start-up's posted commands run.
bool StartupFailureShown(const QString& Text);
// The start-up is over (the messages posted by the main window's FormCreate have run): later failures are
// shown again.
void EndStartupFailures();

// The close step of the main window: with an InstanceNumber above 0 the copy counts itself out; when it
// holds the lock and no copy is left, it stops listening, and ReleaseInstanceLock releases the lock.
void CloseInstance();
// Releases the lock when CloseInstance found this copy the last one out. main() calls it after the final
// settings write, so that a copy started meanwhile reads the settings this copy wrote last.
void ReleaseInstanceLock();

// Stops listening, releases the lock and returns every instance global to its start value (the window
// and observer included, and the start-up failures shown). For tests.
void ResetInstanceControl();

}  // namespace kx
