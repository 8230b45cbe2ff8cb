// The program's side of the LibreOffice Writer plug-in: loads libkurvex_lowriter.so from the program folder
// with QLibrary the first time it is needed, resolves its entry point and offers the writer calls of a
// report with QString texts. Every call answers true, or false with a text in LastError().
#pragma once

#include <QByteArray>
#include <QLibrary>
#include <QString>

#include <functional>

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
    // the plug-in was built for) when none listens; events are processed while it waits (through
    // ProcessEvents; by default without the user's input, which waits until the connection is made). *startedPid
    // receives the process id of an office started here (0 when one was listening). ProcessEvents answers
    // whether to go on waiting: false gives the wait up, and Connect answers false with the plug-in's
    // kConnectionGivenUp. The folder is kept for OpenReportDocument's own connection.
    bool Connect(const QString& officeProgramFolder = {}, long* startedPid = nullptr);
    bool (*ProcessEvents)() = ProcessEventsWithoutInput;
    static bool ProcessEventsWithoutInput();
    // Runs each of the plug-in's calls but Connect (which processes events between its tries while an office
    // starts, and otherwise makes short calls that need nothing of the program) and answers when it has
    // ended; empty: the call runs on the calling thread. The program hands the call to a thread of its own
    // while its windows keep processing events: the office may wait for the program meanwhile (for the
    // clipboard's contents) and may take seconds for one call. One call at a time: a call asked for while
    // one is under way (from the events processed meanwhile) fails with kOfficeBusy, or is left out when it
    // answers nothing.
    std::function<void(const std::function<void()>&)> RunCall;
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
    // disconnects; the office keeps it.
    void CloseReportSession();

    bool AddHeading(const QString& text, int headingLevel);
    bool AddGraph(const QByteArray& png);
    bool AddTableLeft(const QString& text);
    bool AddTableRightBold(const QString& text);
    bool AddTableRight(const QString& text);

    // The office's version text through its configuration (connects and disconnects when not connected).
    bool OfficeVersion(QString& version);

    // The plug-in's table, for tests and tools (null until Load succeeded).
    const LoWriterApi* Api() const { return Table; }

private:
    bool Answer(bool ok, const std::string& error);
    // Runs call (which answers true or false with a text in its error) through RunCall.
    bool Call(const std::function<bool(std::string* error)>& call);
    void CallVoid(const std::function<void()>& call);
    bool AddTable(int kind, const QString& text);

    QString Folder;
    QString OfficeProgramFolder;
    QLibrary Library;
    const LoWriterApi* Table = nullptr;
    QString Error;
};

}  // namespace kx::lowriter
