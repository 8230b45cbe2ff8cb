// The interface between the program and the LibreOffice Writer plug-in (libkurvex_lowriter.so). Plain C++
// with standard types only: strings are UTF-8, pictures are PNG bytes, and no office type and no exception
// crosses it. Every call that can fail answers true on success, or false with a text in *error.
//
// The program loads the plug-in only when a report is written or the office's version is read, resolves
// the one entry point kLoWriterEntryPoint and calls through the table it returns. The plug-in keeps the
// office connection and the report document (component, text, view cursor) on its side.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kx::lowriter {

constexpr int kLoWriterApiVersion = 6;
constexpr const char kLoWriterEntryPoint[] = "kurvex_lowriter_api";

// The text of a failed connection.
constexpr const char kConnectionImpossible[] = "OpenOffice connection is impossible";
// The text of a wait for a starting office that the program gave up.
constexpr const char kConnectionGivenUp[] = "The wait for the office was given up";

// The text of a call asked for while another one is under way (the program's side refuses it).
constexpr const char kOfficeBusy[] = "The office is still busy with the report's previous call";

// The text of a call that ended because the office had stopped answering and was given up.
constexpr const char kOfficeNotAnswering[] =
    "The word processor did not answer and was given up.\r\nThe report was stopped.";

// The text of a call that failed because the connection to the office is gone: the office ended (it was
// closed, it crashed or it was killed) during the report.
constexpr const char kOfficeLost[] =
    "The connection to the word processor was lost.\r\nThe report was stopped.";

// The texts of the report's close (showing the document, releasing it, disconnecting) given up or lost: the
// report's writers had all returned, so what they wrote is in the document, and only the close went wrong.
constexpr const char kOfficeNotAnsweringAtClose[] =
    "The word processor did not answer and was given up.\r\nThe report had been written into the document.";
constexpr const char kOfficeLostAtClose[] =
    "The connection to the word processor was lost.\r\nThe report had been written into the document.";

// Table writers, in the order of TableKind (WriterPlans.h).
enum LoTableKind : int { LoTableLeft = 0, LoTableRightBold = 1, LoTableRight = 2 };

// What ShowReportDocument did, as bits: the window reported itself visible after setVisible, it was asked to
// the front, it was asked for the focus.
enum LoShowStep : int { LoShowVisible = 1, LoShowToFront = 2, LoShowFocus = 4 };

// Where PlaceViewCursor puts the view cursor: the start of the document, the first cell of its first table,
// or onto its last picture (selected).
enum LoCursorPlace : int { LoCursorAtStart = 0, LoCursorInFirstTable = 1, LoCursorOnLastPicture = 2 };

struct LoWriterApi {
    int Version;  // kLoWriterApiVersion

    // --- Connection (per-user pipe "kurvex_<uid>", or KURVEX_LO_PIPE) ---
    // Connects to the office listening on the pipe; when none listens and mayStart is set, starts soffice
    // from programFolder (empty: the office the plug-in was built against) and polls for up to 30 s,
    // calling processEvents (may be null) between tries; when it answers false the wait is given up and
    // Connect answers false with kConnectionGivenUp (the started office goes on starting). *startedPid (may
    // be null) receives the started office's process id, or 0 when an office was already listening.
    // Connected already: true at once.
    bool (*Connect)(const std::string& programFolder, bool mayStart, bool (*processEvents)(), long* startedPid,
                    std::string* error);
    bool (*IsConnected)();
    // Disposes the bridge and drops every reference, the report document's too; the office keeps running.
    // Ends the state of an office given up (GiveUpOffice).
    void (*Disconnect)();

    // --- The report document ---
    // The current component becomes the report document when it is a text document (false otherwise).
    bool (*UseCurrentTextDocument)(std::string* error);
    // A new Writer document is made and becomes the report document.
    bool (*UseNewTextDocument)(std::string* error);
    // Takes the current component once more (up to 11 attempts); true only when it is a text document,
    // which then becomes the report document. *attempts (may be null) receives the number of attempts.
    bool (*RetryCurrentTextDocument)(int* attempts, std::string* error);
    // Makes the report document's window (its frame's container window) visible, asks it to the front and
    // gives it the focus, so that the user sees the report over the program's window. An office without a
    // real window (headless) takes the calls harmlessly; a document without a frame or window is left as it
    // is. The report's writers have all returned by then: the document's windows take the user's input from
    // here on (enabled before the window comes to the front, so that it takes the focus), while the document
    // refuses to close until ReleaseReportDocument.
    bool (*ShowReportDocument)(std::string* error);
    // Clears the report's text and view cursor and releases the document (the office keeps it open).
    void (*ReleaseReportDocument)();

    // --- The writers, at the end of the report document ---
    bool (*AddHeading)(const std::string& text, int headingLevel, std::string* error);
    bool (*AddGraph)(const std::vector<unsigned char>& png, std::string* error);
    // text: tab-separated rows; CR LF row ends are taken as LF.
    bool (*AddTable)(int tableKind, const std::string& text, std::string* error);

    // --- Office information ---
    // The office's version text from its configuration; connects and disconnects by itself when needed.
    bool (*OfficeVersion)(std::string* version, std::string* error);

    // --- Report document tools (used by tests and diagnostics) ---
    // Stores a copy of the report document under a file URL with an export filter name.
    bool (*StoreReportDocument)(const std::string& url, const std::string& filterName, std::string* error);
    // Width less margins of the page style "Standard", in hundredths of a millimetre.
    bool (*ReportTextWidth)(int* width, std::string* error);
    // Inserts a bookmark of this name at the end of the report document.
    bool (*InsertBookmarkAtEnd)(const std::string& name, std::string* error);
    // Loads a new document of a kind of the kinds table (2 Writer, 3 Calc ...) without making it the report
    // document; the office makes it its current component.
    bool (*NewOfficeDocument)(int kind, std::string* error);
    // Closes every document the office has open (a test office between tests).
    bool (*CloseAllDocuments)(std::string* error);
    // Asks the office to end (Desktop.terminate) and disconnects.
    bool (*TerminateOffice)(std::string* error);
    // The LoShowStep bits of the last ShowReportDocument in this process (0 before the first, and for a call
    // that found no window).
    int (*LastShowSteps)();
    // Moves the report document's view cursor as a click into the document would (LoCursorPlace).
    bool (*PlaceViewCursor)(int place, std::string* error);

    // --- An office that stops answering (both may be called from any thread, also during another call) ---
    // The number of office calls that have returned since the plug-in was loaded. One writer call is made of
    // many office calls: a count that goes on rising tells a slow office from one that has stopped answering
    // (and so does the office's CPU time below, through a single call that lasts).
    unsigned long (*OfficeCallsReturned)();
    // Gives the office up: the connection is disposed, so that the call under way, a connection being made
    // and every later call fail at once instead of waiting for the office. Disconnect, after the call under
    // way has returned, drops what is left; the next Connect reaches the office anew.
    void (*GiveUpOffice)();
    // The office's process, the one that holds the pipe the connection went through (0 while unknown: no
    // connection, or an office whose process cannot be read), and the CPU time that process has used so
    // far in milliseconds (-1 while unknown). Calls that do not return while this time goes on rising are
    // an office at work on them, not one that has stopped. Both may be called from any thread.
    long (*OfficeProcessId)();
    long long (*OfficeCpuMilliseconds)();

    // --- Report document tools, continued ---
    // Loads the document at this URL in a window of its own without making it the report document; the
    // office makes it its current component, as a document the user opened.
    bool (*LoadOfficeDocument)(const std::string& url, std::string* error);
    // Runs hook (empty: none) on the calling thread each time the block on a report document's input and
    // close is lifted (ReleaseReportDocument, and the calls that release the document), once the closes
    // handed over during the report have been taken and before the close veto is removed: where a close the
    // office asks meanwhile must go through.
    void (*WhenLiftingBlock)(const std::function<void()>& hook);
};

}  // namespace kx::lowriter

// The plug-in's one exported symbol.
extern "C" const kx::lowriter::LoWriterApi* kurvex_lowriter_api();
