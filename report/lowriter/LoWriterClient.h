// The program's side of the LibreOffice Writer plug-in: loads libkurvex_lowriter.so from the program folder
// with QLibrary the first time it is needed, resolves its entry point and offers the writer calls of a
// report with QString texts. Every call answers true, or false with a text in LastError(); nothing the
// plug-in throws passes on.
#pragma once

#include <QByteArray>
#include <QLibrary>
#include <QString>

#include <chrono>
#include <functional>
#include <string>

namespace kx::lowriter {

struct LoWriterApi;

class LoWriterClient {
public:
    // folder: where the plug-in is looked for; empty means the program's folder.
    explicit LoWriterClient(const QString& folder = {});

    static QString PluginFileName() { return QStringLiteral("libkurvex_lowriter.so"); }
    QString PluginPath() const;

    // Loads the plug-in (once); false with the loader's text when it is missing or does not fit.
    bool Load();
    const QString& LastError() const { return Error; }

    // Connects to the office on the per-user pipe, starting one from officeProgramFolder (empty: the office
    // the plug-in was built for) when none listens. *startedPid receives the process id of an office started
    // here (0 when one was listening). The folder is kept for OpenReportDocument's own connection.
    // Through RunCall (below), the connection is a call like the others: the wait for a starting office is
    // given up once StopWanted answers true, and an office that does not answer is given up as during any
    // call. Without RunCall it runs here and processes events between its tries while an office starts
    // (without the user's input, which waits until the connection is made). A wait given up answers false
    // with the plug-in's kConnectionGivenUp.
    bool Connect(const QString& officeProgramFolder = {}, long* startedPid = nullptr);
    // Runs each of the plug-in's calls (work) and answers when it has ended, calling poll on the calling
    // thread every few milliseconds meanwhile; empty: the call runs on the calling thread. The program hands
    // the call to a thread of its own while its windows keep processing events: the office may wait for the
    // program meanwhile (for the clipboard's contents) and may take seconds for one call. One call at a time:
    // a call asked for while one is under way (from the events processed meanwhile) fails with kOfficeBusy,
    // or is left out when it answers nothing.
    std::function<void(const std::function<void()>& work, const std::function<void()>& poll)> RunCall;
    // Asked while a call runs through RunCall: whether the program wants the call to end (the user asked the
    // report to stop). A slow office is not given up: the call then ends as it ends. But once a stop is
    // wanted and for SilenceLimit since (or since the stop) no office call has returned and the office's
    // process has not worked (its CPU time stood still), the office has stopped answering: it is given up
    // (GiveUpOffice), the call fails with kOfficeNotAnswering and the connection is closed; the next Connect
    // reaches the office anew. An office that works without returning a call is given up after 24 times
    // SilenceLimit: it may spin in a call it never ends.
    std::function<bool()> StopWanted;
    std::chrono::milliseconds SilenceLimit{5000};
    // Connects only to an office that listens already.
    bool ConnectRunning();
    bool IsConnected();
    void Disconnect();

    // Opens the report document: with append the current text document, else (or when there is none) a
    // new Writer document; when that gives no text document, askUser is called (the box asking to click
    // into a text document) and the current component taken once more. When that fails too, the
    // connection is closed and the answer is false.
    bool OpenReportDocument(bool append, const std::function<void()>& askUser);
    // Shows the report document in front, clears the report's text and cursor, releases the document and
    // disconnects; the office keeps it. The close is watched as a call after the user's stop is: an office
    // that neither returns a call nor works in it for SilenceLimit is given up (false with
    // kOfficeNotAnsweringAtClose), one that works is waited for. False with kOfficeLostAtClose when the office
    // has gone; a window that cannot be shown is no failure. Asked for while another call is under way, it
    // closes nothing and answers false with kOfficeBusy.
    bool CloseReportSession();

    bool AddHeading(const QString& text, int headingLevel);
    bool AddGraph(const QByteArray& png);
    bool AddTableLeft(const QString& text);
    bool AddTableRightBold(const QString& text);
    bool AddTableRight(const QString& text);

    // The office's version text through its configuration (connects and disconnects when not connected).
    bool OfficeVersion(QString& version);

    // The last call failed because the connection to the office is gone (the office ended, or the plug-in let
    // an exception out): nothing more is to be asked of the session but its close.
    bool OfficeLost() const { return Lost; }

    // The plug-in's table, for tests and tools (null until Load succeeded).
    const LoWriterApi* Api() const { return Table; }

private:
    bool Answer(bool ok, const std::string& error);
    // Gives the office up when a stop is wanted and it has neither returned a call nor worked for
    // SilenceLimit, or worked without returning a call for 24 times that; RunCall's poll.
    void WatchOffice();
    // Runs call (which answers true or false with a text in its error) through RunCall.
    bool Call(const std::function<bool(std::string* error)>& call);
    // Runs call through RunCall, the report's close when closing is set; false when it let an exception out,
    // whose text is then in Escaped, and false without running it while another call is under way.
    bool CallVoid(const std::function<void()>& call, bool closing = false);
    // The office's returned calls and CPU time (0 and -1 when unknown).
    unsigned long CallsReturned() const;
    long long CpuMilliseconds() const;
    bool AddTable(int kind, const QString& text);
    // Disconnects after a failed opening, keeping what the failure was.
    void DisconnectAfterFailure();

    QString Folder;
    QString OfficeProgramFolder;
    QLibrary Library;
    const LoWriterApi* Table = nullptr;
    QString Error;
    // The last call ended because the office was given up; because the connection to it is gone; the text of
    // an exception the plug-in let out.
    bool GivenUp = false;
    bool Lost = false;
    std::string Escaped;
    // The call under way is the report's close.
    bool Closing = false;
    // The office's count of returned calls as the watch last saw it; since when the office has been silent
    // while a stop was wanted; the watch's last look; the office's CPU time at the watch's last sample of it
    // (-1: unknown) and when that was.
    unsigned long CallsSeen = 0;
    long long CpuSeen = -1;
    std::chrono::steady_clock::time_point CpuSampledAt;
    std::chrono::steady_clock::time_point SilentSince;
    // Since when no office call has returned while a stop was wanted.
    std::chrono::steady_clock::time_point CallsSince;
    std::chrono::steady_clock::time_point LastPoll;
};

}  // namespace kx::lowriter
