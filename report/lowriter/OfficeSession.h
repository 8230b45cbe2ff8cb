// The plug-in's service layer over UNO: the connection to the office through a per-user pipe, the
// documents, bookmarks and view cursor, the dispatch commands with their typed named arguments, and the
// office's version. One session per process, one call at a time; the program makes its calls from a thread
// of their own while its windows go on processing events.
#pragma once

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
#include <rtl/ustring.hxx>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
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
    // other the document takes no mouse clicks, keys or context menus from the user (see BlockUserInput).
    void SetReportDocument(const uno::Reference<css::lang::XComponent>& component);
    void ReleaseReportDocument();
    // Makes the report document's container window visible, asks it to the front and for the focus; answers
    // the LoShowStep bits of what was done (0 when the document has no frame or window), also kept for
    // LastShowSteps.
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
    // offer it at that moment (after a right click onto a picture: until the view's timer gives it the
    // text's commands again). Some commands the view carries out report Failed too (Insert Text, Keep
    // Together, Convert Text to Table); a new paragraph and the table commands report truly.
    enum class Dispatched { Error, Failed, Done };
    Dispatched DispatchReported(const char* command, const std::vector<NamedArg>& args = {});
    void WriterPaste();

    // A step through the view cursor (its properties, a content inserted there) at the report's place (see
    // AtPlace).
    void AtViewCursor(const std::function<void()>& step);
    // Right presses into the report document so far (readable from any thread).
    unsigned RightClicks() const { return RightPresses.load(); }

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

private:
    OfficeSession() = default;
    // The view cursor's place for SettleView.
    enum class ViewPlace { Unknown, End, At, SpanToEnd, TableSelected };
    static constexpr std::chrono::milliseconds MenuLimit{1000};
    static constexpr std::chrono::milliseconds SettleCommandLimit{2000};
    void GoTo(const uno::Reference<css::text::XTextRange>& range, bool expand);
    // Before a step at the view cursor: when the user right-clicked into the report document since the last
    // step, waits until the click's context menu has been cancelled, takes the view cursor back to the
    // report's place (its end, the range it was last moved to, that range to the end, or the table selected
    // there), and waits until the view offers the command (null: none). The context menu puts the view
    // cursor where the click was; the block selects again what was selected at the press, but a move of the
    // report's own that the office ran between the two is lost. The cursor moves and the dispatches here
    // keep the place; Convert Text to Table forgets it.
    void SettleView(const char* command);
    // RetakePlace, then the wait until the view offers the command (null: none).
    void ReturnToPlace(const char* command);
    // Takes the view cursor to Place; false when the place is unknown.
    bool RetakePlace();
    // Waits until the menus of this many right presses have been cancelled (MenuLimit at most).
    void WaitForMenus(unsigned presses);
    // Runs a step that works at the view cursor after SettleView(command), marked as under way for the
    // block, which lets it through before a right click's menu moves the view cursor. A step that fails
    // after a right click runs once more at the report's place, ClickTries times at most.
    void AtPlace(const char* command, const std::function<void()>& step);
    static constexpr int ClickTries = 3;
    // Whether the view reported the command done.
    bool DispatchNow(const char* command, const std::vector<NamedArg>& args);
    bool ConnectOnce(const std::string& pipe);
    // The report document's frame, where its dispatch commands go.
    uno::Reference<css::frame::XDispatchProvider> ReportFrame() const;
    // The view cursor is the user's too: a click or a key between two of the report's calls would move it,
    // select what the report then replaces, or type into the report. Handlers of the plug-in's own on the
    // report document's controller take every mouse button, key and context menu of its window while the
    // report writes; the view still paints, so the user sees the report grow. They live in this process: a
    // program that ends or is killed, or an office given up, leaves the office's calls to them failing, and
    // the office then passes the input on as before.
    void BlockUserInput();
    void UnblockUserInput();

    std::string OfficeProgramFolder = KX_LO_PROGRAM_DIR;  // where soffice and fundamentalrc are
    uno::Reference<uno::XComponentContext> RemoteContext;
    uno::Reference<css::lang::XComponent> Bridge;
    uno::Reference<css::frame::XDesktop2> Desktop;
    uno::Reference<css::frame::XDispatchHelper> Dispatcher;

    uno::Reference<css::lang::XComponent> ReportOfficeComponent;
    uno::Reference<css::text::XText> ReportOfficeText;
    uno::Reference<css::text::XTextViewCursor> ReportViewCursor;
    // The controller that holds InputBlocker while the report writes.
    uno::Reference<css::frame::XController> BlockedController;
    uno::Reference<uno::XInterface> InputBlocker;
    // Right presses into the report document and context menus the block cancelled (counted on the office's
    // calls into this process), the presses whose menus wait for a step, and whether a step at the view
    // cursor is under way; the presses SettleView has taken care of; the place it takes the cursor to.
    std::atomic<unsigned> RightPresses{0};
    std::atomic<unsigned> RightMenus{0};
    std::atomic<unsigned> HoldingPresses{0};
    std::atomic<bool> StepUnderWay{false};
    unsigned SeenPresses = 0;
    ViewPlace Place = ViewPlace::Unknown;
    uno::Reference<css::text::XTextRange> PlaceRange;
    int ShownSteps = 0;
    bool GivenUp = false;

    // Guards Bridge and OfficeGivenUp between the calling thread and GiveUp.
    std::mutex BridgeMutex;
    std::atomic<bool> OfficeGivenUp{false};
    std::atomic<unsigned long> Returned{0};
    std::atomic<long> OfficePid{0};
};

}  // namespace kx::lowriter
