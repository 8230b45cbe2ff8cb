#include "shell/SingleInstance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QWidget>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include "shell/AppGlobals.h"
#include "shell/KxApplication.h"
#include "shell/MessageBoxes.h"

namespace kx {

std::unique_ptr<QLockFile> InstanceMutex;
bool FirstInstance = true;
int32_t InstanceNumber = 0;
bool AllowMultipleInstances = false;

namespace {

// Set by the close step when this copy is the last one out; the lock goes after the final settings write.
bool ReleaseLockPending = false;

constexpr const char* KeyFirstHandle = "AppFirstInstanceHandle";
constexpr const char* KeyCount = "InstanceCount";
constexpr const char* KeyNbrMax = "InstanceNbrMax";

constexpr int HeaderBytes = 4;  // the frame's big-endian payload length
// A later copy waits at most this long for the running copy to take its message.
constexpr int SendTimeoutMs = 3000;
// The running copy drops a connection that has not delivered a whole frame within this time.
constexpr int ReceiveTimeoutMs = 5000;

QString LockName;  // empty: InstanceMutexName()
QPointer<QWidget> Window;
QPointer<QLocalServer> Server;
std::function<void(bool)> MessageObserver;
QStringList StartupFailuresShown;  // the texts of the start-up failures shown so far

// Counts this copy in. A settings file that cannot be written does not stop the start: the count stands in
// memory, the failure is shown, and the exit writes the file again (and reports it again when it fails).
void CountThisCopyIn()
{
    try {
        ChangeInstanceCount(IniFile, IniFileName, AllInstancesSection, +1);
    } catch (...) {
        ShowStartupFailure(std::current_exception());
    }
    InstanceNumber = ReadInstanceNbrMax(IniFile, IniFileName, AllInstancesSection);
}

// The per-user runtime folder, accepted only when it is a folder of this user that nobody else may enter.
QString RuntimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) return {};
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return {};
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) return {};
    return folder;
}

QString InstancePath(const char* suffix)
{
    const QString folder = RuntimeFolder();
    if (folder.isEmpty()) return {};
    return folder + u'/' + (LockName.isEmpty() ? InstanceMutexName() : LockName) + QLatin1String(suffix);
}

int32_t ClampToInt32(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Runs change on the settings object, then writes the file to disk also when change threw.
template <class F>
void ChangeAndUpdate(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, F change)
{
    EnsureIniFile(Ini, FileName);
    try {
        change(*Ini);
    } catch (...) {
        try {
            Ini->UpdateFile();
        } catch (...) {
        }
        throw;
    }
    Ini->UpdateFile();
}

// The message of a later copy: its arguments separated by NUL characters, in UTF-8; an empty message when
// they do not fit into MaxInstanceMessage bytes.
QByteArray InstanceMessage()
{
    QByteArray payload = QCoreApplication::arguments().join(QChar(u'\0')).toUtf8();
    if (payload.size() > MaxInstanceMessage) payload.clear();
    QByteArray frame(HeaderBytes, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), frame.data());
    return frame + payload;
}

bool IsUtf8(const QByteArray& bytes)
{
    // Stateless: a character cut off at the end is an error, not one left for more bytes to complete.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);  // decoding is lazy: the conversion runs here
    return !decoder.hasError();
}

// Brings the window to the front: restored when minimised and activated; when a modal dialog is open,
// visible and enabled, that dialog is raised instead.
void ActivateInstanceWindow(QWidget* W)
{
    if (W == nullptr) return;
    if (W->isMinimized()) W->setWindowState(W->windowState() & ~Qt::WindowMinimized);
    W->activateWindow();
    QWidget* popup = QApplication::activeModalWidget();
    if (popup != nullptr && popup != W && popup->isVisible() && popup->isEnabled()) {
        popup->raise();
        popup->activateWindow();
    } else {
        W->raise();
    }
}

void Notify(bool activated)
{
    if (MessageObserver) MessageObserver(activated);
}

// One connection of a later copy; a frame that is malformed, or not complete when the peer leaves or the
// time runs out, is ignored.
void ServeConnection(QLocalSocket* socket)
{
    struct State {
        InstanceFrameReader frame;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    const auto finish = [socket, state](bool wellFormed) {
        if (state->done) return;
        state->done = true;
        socket->abort();
        socket->deleteLater();
        // Last: an observer may stop the server, which deletes the socket with it.
        if (wellFormed) ActivateInstanceWindow(Window);
        Notify(wellFormed);
    };
    const auto read = [socket, state, finish] {
        if (state->done) return;
        const InstanceFrame judged = state->frame.Add(socket->read(state->frame.Wanted()));
        if (judged != InstanceFrame::Incomplete) finish(judged == InstanceFrame::WellFormed);
    };
    QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
    QObject::connect(socket, &QLocalSocket::disconnected, socket, [read, finish] {
        read();  // what arrived together with the end of the connection
        finish(false);
    });
    QTimer::singleShot(ReceiveTimeoutMs, socket, [finish] { finish(false); });
    if (socket->bytesAvailable() > 0) read();
}

void StartListening()
{
    if (QCoreApplication::instance() == nullptr) return;
    const QString path = InstanceSocketPath();
    if (path.isEmpty()) return;
    // Only the lock holder gets here, so a socket left at this path belongs to a copy that is gone.
    QLocalServer::removeServer(path);
    auto* server = new QLocalServer(QCoreApplication::instance());
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        delete server;
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) ServeConnection(socket);
    });
    Server = server;
}

void StopListening()
{
    delete Server.data();  // closing removes the socket file
    Server = nullptr;
}

}  // namespace

int64_t InstanceFrameReader::Wanted() const { return HeaderBytes + MaxInstanceMessage + 1 - buffer_.size(); }

InstanceFrame InstanceFrameReader::Add(const QByteArray& Bytes)
{
    buffer_.append(Bytes.first(std::min<qsizetype>(Bytes.size(), std::max<int64_t>(Wanted(), 0))));
    if (buffer_.size() < HeaderBytes) return InstanceFrame::Incomplete;
    const quint32 length = qFromBigEndian<quint32>(buffer_.constData());
    if (length > MaxInstanceMessage) return InstanceFrame::Malformed;
    const qint64 whole = HeaderBytes + static_cast<qint64>(length);
    if (buffer_.size() > whole) return InstanceFrame::Malformed;
    if (buffer_.size() < whole) return InstanceFrame::Incomplete;
    return IsUtf8(Message()) ? InstanceFrame::WellFormed : InstanceFrame::Malformed;
}

QByteArray InstanceFrameReader::Message() const
{
    return buffer_.sliced(std::min<qsizetype>(HeaderBytes, buffer_.size()));
}

QString InstanceMutexName() { return QStringLiteral("QVRS_") + VerProductName + VerProductVersion; }

void SetInstanceLockName(const QString& Name) { LockName = Name; }

QString InstanceLockPath() { return InstancePath(".lock"); }

QString InstanceSocketPath() { return InstancePath(".socket"); }

void RegisterInstance()
{
    const QString path = InstanceLockPath();
    auto lock = path.isEmpty() ? nullptr : std::make_unique<QLockFile>(path);
    if (lock) lock->setStaleLockTime(0);  // never stale by age: only a lock whose process is gone
    if (!lock || !lock->tryLock(0)) {
        if (lock && lock->error() == QLockFile::LockFailedError) {
            FirstInstance = false;  // another copy holds the lock
            return;
        }
        // No lock can be made here (no private runtime folder, a full or read-only file system): ending
        // silently as a "later copy" would leave the user without a window and without a word, so this copy
        // runs on without single-instance control.
        std::fprintf(stderr, "Kurvex: the instance lock %s cannot be made; running without single-instance "
                             "control.\n", qUtf8Printable(path));
        lock.reset();
    }
    InstanceMutex = std::move(lock);
    FirstInstance = true;
    InstanceNumber = 0;
    if (InstanceMutex) StartListening();
    CountThisCopyIn();
}

bool IsFirstInstance() { return FirstInstance; }

void SetInstanceWindow(QWidget* W) { Window = W; }

bool ActivateFirstInstance()
{
    // The stored handle is bookkeeping only: the lock holder's socket is what reaches the running copy.
    const QString path = InstanceSocketPath();
    if (path.isEmpty()) return false;
    const QDeadlineTimer deadline(SendTimeoutMs);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) return false;
    socket.write(InstanceMessage());
    bool sent = true;
    while (socket.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            sent = false;
            break;
        }
    sent = sent && socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState && !deadline.hasExpired())
        socket.waitForDisconnected(static_cast<int>(deadline.remainingTime()));
    return sent;
}

void SetInstanceMessageObserver(std::function<void(bool Activated)> Observer)
{
    MessageObserver = std::move(Observer);
}

void WriteAppFirstInstanceHandle(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                                 std::string_view Section, int64_t Handle)
{
    ChangeAndUpdate(Ini, FileName,
                    [&](TqvrIniFile& ini) { ini.WriteString(Section, KeyFirstHandle, std::to_string(Handle)); });
}

int64_t ReadAppFirstInstanceHandle(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                                   std::string_view Section)
{
    EnsureIniFile(Ini, FileName);
    // A window id may need more than 32 bits, so the key is read as a 64-bit decimal integer.
    const std::string text = Ini->ReadString(Section, KeyFirstHandle, std::string());
    int64_t handle = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), handle, 10);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return handle;
}

void ChangeInstanceCount(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                         std::string_view Section, int32_t Delta)
{
    ChangeAndUpdate(Ini, FileName, [&](TqvrIniFile& ini) {
        int64_t count = 0;
        if (FirstInstance && Delta > 0) {
            ini.WriteInteger(Section, KeyCount, 0);
            ini.WriteInteger(Section, KeyNbrMax, 0);
        } else {
            count = ini.ReadInteger(Section, KeyCount, 0);
        }
        const int64_t nbrMax = ini.ReadInteger(Section, KeyNbrMax, 0);
        ini.WriteInteger(Section, KeyCount, ClampToInt32(count + Delta));
        if (Delta > 0) ini.WriteInteger(Section, KeyNbrMax, ClampToInt32(nbrMax + Delta));
    });
}

int32_t ReadInstanceCount(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                          std::string_view Section)
{
    EnsureIniFile(Ini, FileName);
    return Ini->ReadInteger(Section, KeyCount, 0);
}

int32_t ReadInstanceNbrMax(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                           std::string_view Section)
{
    EnsureIniFile(Ini, FileName);
    return Ini->ReadInteger(Section, KeyNbrMax, 0);
}

bool RunInstanceStartupRule(const std::function<void()>& ReadGeneralSettings,
                            const std::function<void()>& CloseSplash, int* ExitCode)
{
    if (ExitCode != nullptr) *ExitCode = 0;
    RegisterInstance();
    if (IsFirstInstance()) return true;
    if (ReadGeneralSettings) ReadGeneralSettings();
    if (AllowMultipleInstances) {
        CountThisCopyIn();
        return true;
    }
    if (CloseSplash) CloseSplash();
    bool handedOver = false;
    try {
        handedOver = ActivateFirstInstance();
    } catch (...) {
        IniFile.reset();
        throw;
    }
    IniFile.reset();
    if (!handedOver) {
        // Neither a window of its own nor one brought to the front: the user must hear why.
        std::fprintf(stderr, "Kurvex: another copy holds the instance lock %s but does not answer; this copy "
                             "ends.\n", qUtf8Printable(InstanceLockPath()));
        if (ExitCode != nullptr) *ExitCode = 1;
    }
    return false;
}

void CloseInstance()
{
    if (InstanceNumber > 0) ChangeInstanceCount(IniFile, IniFileName, AllInstancesSection, -1);
    if (InstanceMutex && ReadInstanceCount(IniFile, IniFileName, AllInstancesSection) <= 0) {
        StopListening();
        ReleaseLockPending = true;
    }
}

void ReleaseInstanceLock()
{
    if (!ReleaseLockPending) return;
    ReleaseLockPending = false;
    if (InstanceMutex) InstanceMutex->unlock();
    InstanceMutex.reset();
}

void ShowStartupFailure(std::exception_ptr Error)
{
    const QString text = ExceptionText(Error);
    if (StartupFailuresShown.contains(text)) return;
    StartupFailuresShown.append(text);
    qvrErrorMsg(text);
}

bool StartupFailureShown(const QString& Text) { return StartupFailuresShown.contains(Text); }

void EndStartupFailures() { StartupFailuresShown.clear(); }

void ResetInstanceControl()
{
    StopListening();
    InstanceMutex.reset();  // unlocks
    ReleaseLockPending = false;
    FirstInstance = true;
    InstanceNumber = 0;
    AllowMultipleInstances = false;
    Window = nullptr;
    MessageObserver = nullptr;
    StartupFailuresShown.clear();
}

}  // namespace kx
