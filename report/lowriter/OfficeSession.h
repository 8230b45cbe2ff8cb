// The plug-in's service layer over UNO: the connection to the office through a per-user pipe, the
// documents, bookmarks and view cursor, the dispatch commands with their typed named arguments, and the
// office's version. One session per process, one call at a time; the program makes its calls from a thread
// of their own while its windows go on processing events.
#pragma once

#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XDispatchHelper.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseBroadcaster.hpp>
#include <rtl/ustring.hxx>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kx::lowriter {

namespace uno = css::uno;

rtl::OUString ToOUString(const std::string& utf8);
std::string ToUtf8(const rtl::OUString& text);

// One named argument of a dispatch command.
struct NamedArg {
    const char* Name;
    uno::Any Value;
};

// The per-user pipe name: KURVEX_LO_PIPE when set, else "kurvex_<uid>".
std::string OfficePipeName();

class OfficeSession {
public:
    static OfficeSession& Instance();

    // Connection
    // processEvents runs between the tries while a started office comes up; its false gives up the wait.
    bool Connect(const std::string& programFolder, bool mayStart, bool (*processEvents)(), long* startedPid);
    // Whether the last Connect ended because processEvents gave up the wait.
    bool WaitGivenUp() const { return GivenUp; }
    bool IsConnected() const { return Desktop.is(); }
    void Disconnect();
    // From any thread: disposes the bridge, so that the call under way on another thread, a connection being
    // made and every later call fail at once (see LoWriterApi's GiveUpOffice). The state lasts until
    // EndGiveUp, which the program's Disconnect runs once the call under way has returned.
    void GiveUp();
    void EndGiveUp();
    bool GivenUpOffice() const { return OfficeGivenUp; }

    // The office calls that have returned, counted where the report's work makes them (readable from any
    // thread); NoteReturned counts one more.
    unsigned long CallsReturned() const { return Returned.load(); }
    void NoteReturned() { ++Returned; }
    uno::Reference<uno::XComponentContext> Context() const { return RemoteContext; }
    // The office's process, found by the owner of the pipe when the connection was made (0 while unknown),
    // and its CPU time so far in milliseconds (-1 while unknown); readable from any thread.
    long OfficeProcessId() const { return OfficePid.load(); }
    long long OfficeCpuMilliseconds() const;

    // Documents (kinds of the kinds table; only kind 2, Writer, is used by the report)
    bool OfficeNewDocument(uno::Reference<css::lang::XComponent>& component, int kind);
    bool OfficeGetCurrentComponent(uno::Reference<css::lang::XComponent>& component, int* attempts = nullptr);
    bool OfficeCurrentIsTextDocument(uno::Reference<css::lang::XComponent>& component);
    static bool OfficeDocumentIsKind(const uno::Reference<css::lang::XComponent>& component, int kind);
    static bool OfficeReleaseComponent(uno::Reference<css::lang::XComponent>& component);

    // The report document (ReportOfficeComponent, ReportOfficeText, ReportViewCursor). From the one to the
    // other the document's windows take no input from the user and the document is not closed (see
    // BlockUserInput).
    void SetReportDocument(const uno::Reference<css::lang::XComponent>& component);
    void ReleaseReportDocument();
    // Makes the report document's container window visible, asks it to the front and for the focus; answers
    // the LoShowStep bits of what was done (0 when the document has no frame or window), also kept for
    // LastShowSteps. The report has been written by then: its windows take the user's input again first,
    // while the document still refuses to close until ReleaseReportDocument.
    int ShowReportWindow();
    int LastShowSteps() const { return ShownSteps; }
    const uno::Reference<css::lang::XComponent>& ReportComponent() const { return ReportOfficeComponent; }
    uno::Reference<css::text::XTextViewCursor>& ReportCursor();
    uno::Reference<css::text::XText> ReportText() const { return ReportOfficeText; }

    // Cursor and bookmarks of the report document
    // The view cursor to the end of the report, or to a range of it. A selected picture (the one the report
    // pasted last) is left first, as Escape leaves it.
    void WriterCursorToEnd(bool expand);
    void WriterCursorTo(const uno::Reference<css::text::XTextRange>& range, bool expand);
    // Inserts a bookmark at the cursor under the first free name of "BM1", "BM1_2" ... and answers it.
    uno::Reference<css::text::XTextContent> WriterInsertOwnBookmark(bool absorb);
    uno::Reference<css::text::XTextContent> WriterInsertBookmark(const std::string& name, bool absorb);
    // Disposes exactly this bookmark when the document still holds it (false on an office error).
    bool WriterDeleteBookmark(const uno::Reference<css::text::XTextContent>& bookmark);

    // Dispatch commands on the report document's own frame; false on an office error, except Paste, which
    // lets it pass.
    bool Dispatch(const char* command, const std::vector<NamedArg>& args = {});
    // As Dispatch, with what the view reported: Failed for a command it did not carry out because it did not
    // offer it at that moment (after the report's own picture: until the view's timer gives it the
    // text's commands again). Some commands the view carries out report Failed too (Insert Text, Keep
    // Together, Convert Text to Table); a new paragraph and the table commands report truly.
    enum class Dispatched { Error, Failed, Done };
    Dispatched DispatchReported(const char* command, const std::vector<NamedArg>& args = {});
    void WriterPaste();

    bool GetLibreOfficeVersion(std::string& text);

    // Office-wide tools
    bool CloseAllDocuments();
    void TerminateOffice();

    // Whether the report document's view offers this dispatch command now (its state is not disabled). The
    // view takes up the commands of what the cursor is in (a table's, for one) only after its own timer
    // once the cursor was moved through the API; a command it does not offer is dropped without an error.
    bool CommandEnabled(const char* command);
    // Waits until the view offers the command; false when the limit passed first or the office was given up.
    bool WaitUntilEnabled(const char* command, std::chrono::milliseconds limit);

    // For tests: hook (empty: none) runs on the calling thread each time the block on a report document is
    // lifted, once the closes handed over have been taken and before the close veto is removed.
    void WhenLiftingBlock(std::function<void()> hook) { LiftingBlock = std::move(hook); }

private:
    OfficeSession() = default;
    static constexpr std::chrono::milliseconds SettleCommandLimit{2000};
    void GoTo(const uno::Reference<css::text::XTextRange>& range, bool expand);
    // Whether the view reported the command done.
    bool DispatchNow(const char* command, const std::vector<NamedArg>& args);
    bool ConnectOnce(const std::string& pipe);
    // The report document's frame, where its dispatch commands go.
    uno::Reference<css::frame::XDispatchProvider> ReportFrame() const;
    // The view cursor is the user's too: a click or a key between two of the report's calls would move it,
    // select what the report then replaces, paste into the report (a middle click pastes the selection the
    // report itself made), or type into it; and a document closed under the report's calls can take the
    // office down. So while the report writes, the container window of each of the report document's frames
    // is disabled (the window system's input, its menu bar, its toolbars and its close button included; the
    // view still paints, so the user sees the report grow), and the document and its frames refuse to close
    // (a close listener of the plug-in's that vetoes; a close that handed over its ownership is carried out
    // when the block ends; from then on closes go through). Neither rests on timing: no input reaches the
    // view while a step of the report waits for the office. The veto lives in this process and goes with it:
    // once the program is gone the office's call to it fails and the office drops it. The disabled windows
    // stay so until a program connects again (EnableLeftWindows).
    void BlockUserInput();
    void UnblockUserInput();
    // Enables the windows the block disabled (each step on its own: the office may be gone).
    void EnableBlockedWindows();
    // Enables every frame's container window that is disabled as a whole, as the block leaves it (the
    // office's modal dialogs and busy states take a window's input only, and leave it enabled). Runs on each
    // new connection: a program that was killed, or an office given up, leaves the block in place.
    void EnableLeftWindows();

    std::string OfficeProgramFolder = KX_LO_PROGRAM_DIR;  // where soffice and fundamentalrc are
    uno::Reference<uno::XComponentContext> RemoteContext;
    uno::Reference<css::lang::XComponent> Bridge;
    uno::Reference<css::frame::XDesktop2> Desktop;
    uno::Reference<css::frame::XDispatchHelper> Dispatcher;

    uno::Reference<css::lang::XComponent> ReportOfficeComponent;
    uno::Reference<css::text::XText> ReportOfficeText;
    uno::Reference<css::text::XTextViewCursor> ReportViewCursor;
    // The windows the block disabled, and its close veto on the document and its frames.
    std::vector<uno::Reference<css::awt::XWindow>> BlockedWindows;
    std::vector<uno::Reference<css::util::XCloseBroadcaster>> VetoedClosers;
    uno::Reference<uno::XInterface> CloseBlocker;
    std::function<void()> LiftingBlock;
    int ShownSteps = 0;
    bool GivenUp = false;

    // Guards Bridge and OfficeGivenUp between the calling thread and GiveUp.
    std::mutex BridgeMutex;
    std::atomic<bool> OfficeGivenUp{false};
    std::atomic<unsigned long> Returned{0};
    std::atomic<long> OfficePid{0};
};

}  // namespace kx::lowriter
