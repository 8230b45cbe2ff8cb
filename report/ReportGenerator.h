#pragma once

// The report of the current analysis: for every element the user checked (RptElements), in the user's
// order, the element's page of the main window is made current through its view command, the page puts its
// graph (a picture) or its grids (tab-separated text) on the clipboard, and the report writer adds a heading
// and pastes the clipboard. The clipboard is the only transport between the pages and the writer.
//
// One report at a time, on the GUI thread; pending events run after every step. The report is a run from
// its start, the wait for the word processor included (ReportRunning is set throughout): the user's input
// reaches the program meanwhile, and Cancel in the status dialog, Exit or the close box (both clear
// ReportRunning) stop the report after the current element. During the wait for the word processor they
// give the report up before anything is written. An exception of a page or the writer ends the report: the
// session is closed and the exception passes to the caller.

#include <QPointer>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

#include "shell/QvrDlgStatus.h"

namespace kx {

class TPgCtrlBaseChildForm;
class TReportWriter;

// How an element's page is brought up to date and what goes on the clipboard.
enum class TRptPageUpdate {
    Graph,     // display stage pending, UpdateForm, the plot's picture, the pause
    Data,      // contents stage, the page's copy of its grid
    TwoGrids,  // UpdateForm; Grid1's text, later Grid2's
    OneGrid,   // UpdateForm; the page's grid text
};
// What the writer adds after the heading.
enum class TRptWrite { Picture, TableRightBold, LeftThenRightBold, LeftThenRight, TableLeft };

struct TRptElementDef {
    int32_t ViewId;
    TRptPageUpdate Update;
    TRptWrite Write;
};
// Element kind j (the index of its name in DefaultRptElements().Names) -> its page and how it is written.
const std::array<TRptElementDef, 16>& RptElementTable();
// The kind of a stored element name: the first default name equal to it (exact, case-sensitive); 15 (Info)
// for a name found nowhere.
int32_t RptElementKind(const std::string& Name);

// What the generator needs of the main window.
class TReportHost {
public:
    virtual ~TReportHost() = default;
    // 2187 with the view command id, sent; the main window clicks the command only while it is enabled and
    // visible.
    virtual void SendViewCommand(int32_t Id) = 0;
    // 2187 posted, then pending events processed, so the page exists when this returns.
    virtual void PostViewCommand(int32_t Id) = 0;
    // The page the view command keeps for its page class, or nullptr.
    virtual TPgCtrlBaseChildForm* ViewPage(int32_t Id) = 0;
    // The status line's text (empty clears it).
    virtual void SetStatusText(const QString& Text) = 0;
    // The size of the notebook's pages; an empty size when not known.
    virtual QSize PageSize() = 0;
    virtual void BringToFront() = 0;
};
// The host over the live main window (nothing happens while there is none).
TReportHost& MainFormReportHost();
// The host the generator uses: the main window's unless a test set another one (nullptr: the main window's).
TReportHost& ReportHost();
void SetReportHost(TReportHost* Host);

// Report state.
inline constexpr int32_t DefaultReportSleepMs = 75;
// The pause after a graph is put on the clipboard, in milliseconds; events keep running meanwhile.
extern int32_t ReportSleepMs;
extern QPointer<TqvrDlgStatus> ReportStatusDlg;
extern bool ReportCancelled;
// The writer of the running report, from OpenReportDocument to CloseReportSession.
extern std::unique_ptr<TReportWriter> ReportWriter;

inline constexpr const char* rscReportNoContents = "No report contents selected.\r\nThe report will not be generated!";
inline constexpr const char* rscReportNoWord = "MS Word is NOT installed.\r\nThe report will NOT be generated.";
inline constexpr const char* rscReportNoLibreOffice =
    "LibreOffice is NOT installed.\r\nThe report will NOT be generated.";
inline constexpr const char* rscReportStatusCaption = "Generating Report...";
inline constexpr const char* rscReportGenerating = "Generating: ";
inline constexpr const char* rscReportWaiting = "Waiting for the word processor...";
inline constexpr const char* rscReportGivenUp =
    "The report was cancelled while waiting for the word processor.\r\nNothing was written.";

// True when the chosen word processor has a document ready to write into (ReportWriter is set).
bool OpenReportDocument();
// Writes the report; returns at once while one is under way. Never raises for a missing word processor.
void GenerateReport();
// The clean-up that ends every report once its document was opened.
void CloseReportSession();
// True from GenerateReport's start to its end.
bool ReportInProgress();
// True when the user has asked the report under way to stop: Cancel in its status dialog, or Exit or the
// close box, which clear ReportRunning. False outside a report.
bool ReportStopRequested();

}  // namespace kx
