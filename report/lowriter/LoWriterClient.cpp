#include "report/lowriter/LoWriterClient.h"

#include "report/lowriter/LoWriterApi.h"
#include "report/lowriter/Quietly.h"

#include <QCoreApplication>
#include <QDir>

#include <atomic>
#include <exception>

namespace kx::lowriter {

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace

LoWriterClient::LoWriterClient(const QString& folder) : Folder(folder) {}

QString LoWriterClient::PluginPath() const
{
    const QString folder = Folder.isEmpty() ? QCoreApplication::applicationDirPath() : Folder;
    return QDir(folder).filePath(PluginFileName());
}

bool LoWriterClient::Load()
{
    if (Table != nullptr) return true;
    Library.setFileName(PluginPath());
    if (!Library.load()) {
        Error = Library.errorString();
        return false;
    }
    using Entry = const LoWriterApi* (*)();
    const auto entry = reinterpret_cast<Entry>(Library.resolve(kLoWriterEntryPoint));
    const LoWriterApi* table = entry != nullptr ? entry() : nullptr;
    if (table == nullptr || table->Version != kLoWriterApiVersion) {
        Error = QStringLiteral("%1 is not a plug-in of this program version").arg(PluginPath());
        return false;
    }
    Table = table;
    return true;
}

bool LoWriterClient::Answer(bool ok, const std::string& error)
{
    Error = ok ? QString() : QString::fromStdString(error);
    return ok;
}

namespace {
// A plug-in call under way: the plug-in's session takes one call at a time.
bool callUnderWay = false;
// Whether the program wants the call under way to end, as the watch last saw it: read by the plug-in's wait
// for a starting office on the call's own thread.
std::atomic<bool> stopWanted{false};
bool KeepWaiting() { return !stopWanted.load(); }
// The wait for a starting office on the calling thread itself: its events go on, the user's input waits.
bool ProcessEventsWithoutInput()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}
}  // namespace

unsigned long LoWriterClient::CallsReturned() const
{
    const LoWriterApi* table = Table;
    return table->OfficeCallsReturned != nullptr ? Quietly([table] { return table->OfficeCallsReturned(); }, 0ul)
                                                 : 0ul;
}

long long LoWriterClient::CpuMilliseconds() const
{
    const LoWriterApi* table = Table;
    return table->OfficeCpuMilliseconds != nullptr
               ? Quietly([table] { return table->OfficeCpuMilliseconds(); }, -1ll)
               : -1ll;
}

void LoWriterClient::WatchOffice()
{
    const bool wanted = StopWanted && Quietly([this] { return StopWanted(); }, false);
    stopWanted = wanted;
    // The report's close counts as a stop for the silence: an office that neither returns a call nor works
    // in it is given up as at the user's stop, while one that works is waited for.
    const bool stop = wanted || Closing;
    if (Table->OfficeCallsReturned == nullptr || Table->GiveUpOffice == nullptr) return;
    const auto now = std::chrono::steady_clock::now();
    const unsigned long calls = CallsReturned();
    // A long pass of the program's own events meanwhile says nothing of the office.
    const auto pass = now - LastPoll;
    const bool unwatched = pass > SilenceLimit / 2;
    LastPoll = now;
    // One office call can last long (a paste or the conversion of a big table: a minute and more): an office
    // whose process goes on using CPU time meanwhile works on it. It counts as working when, over a fifth of
    // the limit, it used at least a twentieth of that time; an idle process ticks now and then, a stopped
    // one not at all.
    bool working = false;
    if (now - CpuSampledAt >= SilenceLimit / 5) {
        const long long cpu = CpuMilliseconds();
        const auto sampled =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - CpuSampledAt).count();
        working = cpu >= 0 && CpuSeen >= 0 && cpu > CpuSeen && (cpu - CpuSeen) * 20 >= sampled;
        CpuSeen = cpu;
        CpuSampledAt = now;
    }
    // The silence that counts starts at the later of the last returned call or sign of work and the stop:
    // an office that works on one long call when the user asks to stop is given the whole limit still to
    // answer. Work without a returned call holds it for 24 limits at most (2 minutes), counted from the
    // later of the last returned call and the stop: an office that spins in a call it never ends works too.
    const auto workLimit = SilenceLimit * 24;
    if (!stop || calls != CallsSeen) {
        CallsSeen = calls;
        SilentSince = CallsSince = now;
        return;
    }
    // Nor does it count against the time that work holds the office.
    if (unwatched) CallsSince += pass;
    if ((working || unwatched) && now - CallsSince < workLimit) {
        SilentSince = now;
        return;
    }
    if (now - SilentSince >= SilenceLimit || now - CallsSince >= workLimit) {
        GivenUp = true;
        const LoWriterApi* table = Table;
        QuietlyDo([table] { table->GiveUpOffice(); });
        // Should the call go on waiting (a connection made anew), the office is given up again after the
        // limits.
        SilentSince = CallsSince = now;
    }
}

bool LoWriterClient::CallVoid(const std::function<void()>& call, bool closing)
{
    // Asked for from the events processed while a call runs: the session is not to be touched meanwhile, and
    // nothing ran. What the call under way met stays its own.
    if (callUnderWay) return false;
    GivenUp = false;
    Lost = false;
    // What the plug-in lets out ends the call here, on whichever thread it runs: past a thread's end it
    // would end the program. The plug-in itself lets nothing out; what comes anyway counts as the connection
    // gone, as the office's own exceptions are the only ones it meets.
    bool escaped = false;
    const auto work = [&call, &escaped, this] {
        try {
            call();
        } catch (const std::exception& e) {
            escaped = true;
            Escaped = e.what();
        } catch (...) {
            escaped = true;
            Escaped = kOfficeLost;
        }
    };
    const LoWriterApi* table = Table;
    // The call has returned: what is left of a given-up connection goes, with nothing else under way.
    const auto dropGivenUp = [this, table] {
        if (GivenUp) QuietlyDo([table] { table->Disconnect(); });
    };
    if (!RunCall) {
        work();
    } else {
        callUnderWay = true;
        Closing = closing;
        stopWanted = StopWanted && Quietly([this] { return StopWanted(); }, false);
        CallsSeen = CallsReturned();
        CpuSeen = CpuMilliseconds();
        SilentSince = CallsSince = LastPoll = CpuSampledAt = std::chrono::steady_clock::now();
        try {
            RunCall(work, [this] { WatchOffice(); });
        } catch (...) {
            // A failure of the program's own events meanwhile; the call itself has ended.
            callUnderWay = Closing = false;
            dropGivenUp();
            throw;
        }
        callUnderWay = Closing = false;
    }
    dropGivenUp();
    if (escaped) Lost = true;
    return !escaped;
}

bool LoWriterClient::Call(const std::function<bool(std::string* error)>& call)
{
    if (callUnderWay) return Answer(false, kOfficeBusy);
    bool ok = false;
    std::string error;
    const bool returned = CallVoid([&] { ok = call(&error); });
    if (GivenUp) return Answer(false, kOfficeNotAnswering);
    if (!returned) return Answer(false, Escaped);
    if (!ok && error == kOfficeLost) Lost = true;
    return Answer(ok, error);
}

bool LoWriterClient::Connect(const QString& officeProgramFolder, long* startedPid)
{
    if (!Load()) return false;
    OfficeProgramFolder = officeProgramFolder;
    const LoWriterApi* table = Table;
    const std::string folder = Utf8(officeProgramFolder);
    // Without RunCall the wait for a starting office runs here; through it, on the call's thread, where it
    // goes on until a stop is wanted.
    bool (*const processEvents)() = RunCall ? KeepWaiting : ProcessEventsWithoutInput;
    return Call(
        [&](std::string* error) { return table->Connect(folder, true, processEvents, startedPid, error); });
}

bool LoWriterClient::ConnectRunning()
{
    if (!Load()) return false;
    const LoWriterApi* table = Table;
    return Call([table](std::string* error) { return table->Connect({}, false, nullptr, nullptr, error); });
}

bool LoWriterClient::IsConnected()
{
    const LoWriterApi* table = Table;
    return table != nullptr && Quietly([table] { return table->IsConnected(); }, false);
}

void LoWriterClient::Disconnect()
{
    const LoWriterApi* table = Table;
    if (table != nullptr) CallVoid([table] { table->Disconnect(); });
}

bool LoWriterClient::OpenReportDocument(bool append, const std::function<void()>& askUser)
{
    // The office of the last Connect, should it have to be started again.
    if (!Connect(OfficeProgramFolder)) {
        // A connection that went during the call is dropped; none made leaves nothing to drop.
        if (Lost) DisconnectAfterFailure();
        return false;
    }
    const LoWriterApi* table = Table;
    // After an office given up or gone, nothing more is asked of it.
    const auto goOn = [this] { return !GivenUp && !Lost; };
    bool ok = append && Call([table](std::string* error) { return table->UseCurrentTextDocument(error); });
    if (!ok && goOn()) ok = Call([table](std::string* error) { return table->UseNewTextDocument(error); });
    if (!ok && goOn()) {
        if (askUser) askUser();
        ok = Call([table](std::string* error) { return table->RetryCurrentTextDocument(nullptr, error); });
    }
    // Writing into whatever else the office shows would fail outside the session's clean-up. An office given
    // up is disconnected already.
    if (!ok && !GivenUp) {
        if (Error.isEmpty()) Error = QStringLiteral("no text document to write the report into");
        DisconnectAfterFailure();
    }
    return ok;
}

void LoWriterClient::DisconnectAfterFailure()
{
    const bool lost = Lost;
    const QString error = Error;
    Disconnect();
    Lost = lost;
    Error = error;
}

bool LoWriterClient::CloseReportSession()
{
    if (Table == nullptr) return true;
    // Asked for from the events processed while a call runs: the session stays open, which is no success.
    if (callUnderWay) return Answer(false, kOfficeBusy);
    // The report is left in front of the program's window; a window that cannot be shown spoils nothing,
    // an office that has gone meanwhile is reported. Each step runs whatever the one before met.
    const LoWriterApi* table = Table;
    bool lost = false;
    const bool returned = CallVoid(
        [table, &lost] {
            const auto step = [&lost](const std::function<void()>& entry) {
                try {
                    entry();
                } catch (...) {
                    lost = true;
                }
            };
            step([table, &lost] {
                std::string error;
                if (!table->ShowReportDocument(&error) && error == kOfficeLost) lost = true;
            });
            step([table] { table->ReleaseReportDocument(); });
            step([table] { table->Disconnect(); });
        },
        true);
    // The writers have all returned by now: the texts say that the report is written and the close failed.
    if (GivenUp) return Answer(false, kOfficeNotAnsweringAtClose);
    Lost = lost || !returned;
    return Answer(!Lost, kOfficeLostAtClose);
}

bool LoWriterClient::AddHeading(const QString& text, int headingLevel)
{
    if (!Load()) return false;
    const LoWriterApi* table = Table;
    const std::string utf8 = Utf8(text);
    return Call([&](std::string* error) { return table->AddHeading(utf8, headingLevel, error); });
}

bool LoWriterClient::AddGraph(const QByteArray& png)
{
    if (!Load()) return false;
    const LoWriterApi* table = Table;
    const std::vector<unsigned char> bytes(png.begin(), png.end());
    return Call([&](std::string* error) { return table->AddGraph(bytes, error); });
}

bool LoWriterClient::AddTable(int kind, const QString& text)
{
    if (!Load()) return false;
    const LoWriterApi* table = Table;
    const std::string utf8 = Utf8(text);
    return Call([&](std::string* error) { return table->AddTable(kind, utf8, error); });
}

bool LoWriterClient::AddTableLeft(const QString& text) { return AddTable(LoTableLeft, text); }
bool LoWriterClient::AddTableRightBold(const QString& text) { return AddTable(LoTableRightBold, text); }
bool LoWriterClient::AddTableRight(const QString& text) { return AddTable(LoTableRight, text); }

bool LoWriterClient::OfficeVersion(QString& version)
{
    version.clear();
    if (!Load()) return false;
    const LoWriterApi* table = Table;
    std::string text;
    const bool ok = Call([&](std::string* error) { return table->OfficeVersion(&text, error); });
    version = QString::fromStdString(text);
    return ok;
}

}  // namespace kx::lowriter
