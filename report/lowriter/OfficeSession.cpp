#include "report/lowriter/OfficeSession.h"

#include "report/lowriter/LoWriterApi.h"
#include "report/lowriter/OfficeLauncher.h"
#include "report/lowriter/OfficeProcess.h"
#include "report/lowriter/WriterPlans.h"

#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/DispatchResultEvent.hpp>
#include <com/sun/star/frame/DispatchResultState.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatch.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XModel2.hpp>
#include <com/sun/star/frame/XStatusListener.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/URLTransformer.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XCloseListener.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <osl/file.hxx>
#include <rtl/bootstrap.hxx>
#include <rtl/ref.hxx>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <unistd.h>

namespace kx::lowriter {

using rtl::OUString;
using namespace css;

OUString ToOUString(const std::string& utf8)
{
    return rtl::OStringToOUString(rtl::OString(utf8.data(), static_cast<sal_Int32>(utf8.size())),
                                  RTL_TEXTENCODING_UTF8);
}

std::string ToUtf8(const OUString& text)
{
    const rtl::OString bytes = rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8);
    return std::string(bytes.getStr(), static_cast<std::size_t>(bytes.getLength()));
}

std::string OfficePipeName()
{
    if (const char* pipe = std::getenv("KURVEX_LO_PIPE"); pipe != nullptr && *pipe != '\0') return pipe;
    return "kurvex_" + std::to_string(getuid());
}

namespace {

// The local UNO environment is bootstrapped once per process and kept: it only knows the office's types
// (through fundamentalrc) and holds no connection.
uno::Reference<uno::XComponentContext> LocalContext(const std::string& programFolder)
{
    static uno::Reference<uno::XComponentContext> local;
    if (!local.is()) {
        // Without the office's type libraries the local type manager knows only the base types and the
        // first remote call on the desktop fails inside the bridge. The office's fundamentalrc names them
        // as the process's bootstrap file: it is set as that file directly rather than through
        // URE_BOOTSTRAP, which this call's thread would write while the program's other threads may read
        // the environment. A URE_BOOTSTRAP of the user's own is kept.
        const std::string rc = programFolder + "/fundamentalrc";
        OUString url;
        if (std::getenv("URE_BOOTSTRAP") == nullptr && access(rc.c_str(), R_OK) == 0 &&
            osl::FileBase::getFileURLFromSystemPath(ToOUString(rc), url) == osl::FileBase::E_None)
            rtl::Bootstrap::setIniFilename(url);
        local = cppu::defaultBootstrap_InitialComponentContext();
    }
    return local;
}

// The bridge writes to the office's pipe. When the office has ended (closed by the user, or crashed)
// while the bridge has not yet seen it go, that write raises SIGPIPE, whose default action ends this
// program with the user's unsaved data; ignored, the write fails and the call throws like any other lost
// connection. A handler someone else installed is left alone.
void IgnoreBrokenPipes()
{
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
        (current.sa_flags & SA_SIGINFO) == 0)
        signal(SIGPIPE, SIG_IGN);
}

// Interfaces that identify a document kind of the kinds table (none: never identified).
std::vector<uno::Type> KindInterfaces(int kind)
{
    const uno::Type model = cppu::UnoType<frame::XModel>::get();
    switch (kind) {
    case 2:
    case 7:
        return {model, cppu::UnoType<text::XTextDocument>::get()};
    case 3:
        return {model, uno::Type(uno::TypeClass_INTERFACE, "com.sun.star.sheet.XSpreadsheetDocument")};
    case 4:
        return {model, uno::Type(uno::TypeClass_INTERFACE, "com.sun.star.presentation.XPresentation")};
    case 5:
        return {model, uno::Type(uno::TypeClass_INTERFACE, "com.sun.star.drawing.XDrawingDocument")};
    case 8:
        return {model, uno::Type(uno::TypeClass_INTERFACE, "com.sun.star.text.XMathDocument")};
    default:
        return {};
    }
}

// Disposes a bridge, as its callers do outside BridgeMutex: the other thread may want the lock meanwhile.
void DisposeQuietly(const uno::Reference<lang::XComponent>& bridge)
{
    if (!bridge.is()) return;
    try {
        bridge->dispose();
    } catch (const uno::Exception&) {
    }
}

const char* KindUrl(int kind)
{
    switch (kind) {
    case 1: return "private:factory/schart";
    case 2: return "private:factory/swriter";
    case 3: return "private:factory/scalc";
    case 4: return "private:factory/simpress";
    case 5: return "private:factory/sdraw";
    case 6: return "private:factory//swriter/web";
    case 7: return "private:factory/swriter/GlobalDocument";
    case 8: return "private:factory/smath";
    default: return nullptr;
    }
}

}  // namespace

OfficeSession& OfficeSession::Instance()
{
    static OfficeSession session;
    return session;
}

bool OfficeSession::ConnectOnce(const std::string& pipe)
{
    const uno::Reference<uno::XComponentContext> local = LocalContext(OfficeProgramFolder);
    const uno::Reference<connection::XConnector> connector = connection::Connector::create(local);
    uno::Reference<connection::XConnection> link;
    try {
        link = connector->connect(ToOUString("pipe,name=" + pipe));
    } catch (const connection::NoConnectException&) {
        return false;  // nothing listens (yet)
    }
    // The process behind the pipe, before the bridge's first call: an office that works on that call is
    // told by its CPU time from one that has stopped.
    OfficePid = SocketOwnerProcess(OfficePipeSocketPaths(pipe, getuid()));
    const uno::Reference<bridge::XBridgeFactory2> factory = bridge::BridgeFactory::create(local);
    const uno::Reference<bridge::XBridge> newBridge = factory->createBridge("", "urp", link, nullptr);
    // The bridge is kept before its first call, which waits for the office: GiveUp can then end that wait.
    {
        const std::lock_guard lock(BridgeMutex);
        Bridge.set(newBridge, uno::UNO_QUERY);
    }
    if (OfficeGivenUp) throw lang::DisposedException("the office was given up", {});
    const uno::Reference<uno::XComponentContext> remote(
        newBridge->getInstance("StarOffice.ComponentContext"), uno::UNO_QUERY_THROW);
    NoteReturned();
    RemoteContext = remote;
    Desktop = frame::Desktop::create(remote);
    NoteReturned();
    Dispatcher = frame::DispatchHelper::create(remote);
    NoteReturned();
    try {
        EnableLeftWindows();
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const uno::Exception&) {
        // A window that cannot be reached now is enabled at the next connection.
    }
    return true;
}

bool OfficeSession::Connect(const std::string& programFolder, bool mayStart, bool (*processEvents)(),
                            long* startedPid)
{
    if (startedPid != nullptr) *startedPid = 0;
    GivenUp = false;
    IgnoreBrokenPipes();
    if (IsConnected()) {
        // An office that was closed meanwhile leaves a dead bridge: its first call fails.
        try {
            RemoteContext->getServiceManager();
            NoteReturned();
            return true;
        } catch (const uno::Exception&) {
            Disconnect();
        }
    }
    // An office given up meanwhile is neither reached for nor started again before the program says so.
    if (OfficeGivenUp) return false;
    OfficeProgramFolder = programFolder.empty() ? std::string(KX_LO_PROGRAM_DIR) : programFolder;
    const std::string pipe = OfficePipeName();
    try {
        if (ConnectOnce(pipe)) return true;
        if (!mayStart || OfficeGivenUp) return false;
        const long pid = StartOffice(OfficeProgramFolder + "/soffice",
                                     {"--nologo", "--norestore", "--nodefault", "--nolockcheck",
                                      "--accept=pipe,name=" + pipe + ";urp;"});
        if (pid <= 0) return false;
        if (startedPid != nullptr) *startedPid = pid;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline && !OfficeGivenUp) {
            if (processEvents != nullptr && !processEvents()) {
                GivenUp = true;
                return false;
            }
            if (ConnectOnce(pipe)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    } catch (const uno::Exception&) {
        Disconnect();
    }
    return false;
}

long long OfficeSession::OfficeCpuMilliseconds() const { return ProcessCpuMilliseconds(OfficePid.load()); }

void OfficeSession::Disconnect()
{
    OfficePid = 0;
    ReleaseReportDocument();
    Dispatcher.clear();
    Desktop.clear();
    RemoteContext.clear();
    uno::Reference<lang::XComponent> bridge;
    {
        const std::lock_guard lock(BridgeMutex);
        bridge = Bridge;
        Bridge.clear();
    }
    DisposeQuietly(bridge);
}

void OfficeSession::EndGiveUp()
{
    const std::lock_guard lock(BridgeMutex);
    OfficeGivenUp = false;
}

void OfficeSession::GiveUp()
{
    uno::Reference<lang::XComponent> bridge;
    {
        const std::lock_guard lock(BridgeMutex);
        OfficeGivenUp = true;
        bridge = Bridge;
    }
    // Disposing closes the pipe and wakes every call that waits for an answer with a DisposedException.
    DisposeQuietly(bridge);
}

bool OfficeSession::OfficeNewDocument(uno::Reference<lang::XComponent>& component, int kind)
{
    const char* url = KindUrl(kind);
    if (url == nullptr || !IsConnected()) return false;
    try {
        component = Desktop->loadComponentFromURL(OUString::createFromAscii(url), "_blank", 0, {});
        NoteReturned();
        return component.is();
    } catch (const uno::Exception&) {
        return false;
    }
}

bool OfficeSession::OfficeGetCurrentComponent(uno::Reference<lang::XComponent>& component, int* attempts)
{
    if (attempts != nullptr) *attempts = 0;
    component.clear();
    if (!IsConnected() && !Connect(OfficeProgramFolder, true, nullptr, nullptr)) return false;
    try {
        for (int attempt = 1; attempt <= 11 && !component.is(); ++attempt) {
            if (attempts != nullptr) *attempts = attempt;
            component = Desktop->getCurrentComponent();
            NoteReturned();
        }
    } catch (const uno::Exception&) {
        component.clear();
    }
    return component.is();
}

bool OfficeSession::OfficeCurrentIsTextDocument(uno::Reference<lang::XComponent>& component)
{
    return OfficeGetCurrentComponent(component) && OfficeDocumentIsKind(component, 2);
}

bool OfficeSession::OfficeDocumentIsKind(const uno::Reference<lang::XComponent>& component, int kind)
{
    const std::vector<uno::Type> interfaces = KindInterfaces(kind);
    if (!component.is() || interfaces.empty()) return false;
    try {
        for (const uno::Type& type : interfaces)
            if (!component->queryInterface(type).hasValue()) return false;
        return true;
    } catch (const uno::Exception&) {
        return false;
    }
}

bool OfficeSession::OfficeReleaseComponent(uno::Reference<lang::XComponent>& component)
{
    component.clear();
    return true;
}

void OfficeSession::SetReportDocument(const uno::Reference<lang::XComponent>& component)
{
    UnblockUserInput();
    ReportOfficeComponent = component;
    const uno::Reference<text::XTextDocument> document(component, uno::UNO_QUERY_THROW);
    ReportOfficeText = document->getText();
    NoteReturned();
    ReportViewCursor.clear();
    ReportCursor();
    BlockUserInput();
}

void OfficeSession::ReleaseReportDocument()
{
    UnblockUserInput();
    ReportOfficeText.clear();
    ReportViewCursor.clear();
    OfficeReleaseComponent(ReportOfficeComponent);
}

int OfficeSession::ShowReportWindow()
{
    ShownSteps = 0;
    // The report has been written: its windows take the user's input again before this one comes to the
    // front. A disabled window is given no focus, and enabled afterwards it has none: the keys the user
    // types at once would go elsewhere.
    EnableBlockedWindows();
    const uno::Reference<frame::XModel> model(ReportOfficeComponent, uno::UNO_QUERY_THROW);
    const uno::Reference<frame::XController> controller = model->getCurrentController();
    uno::Reference<frame::XFrame> frame;
    if (controller.is()) frame = controller->getFrame();
    uno::Reference<awt::XWindow> window;
    if (frame.is()) window = frame->getContainerWindow();
    if (!window.is()) return 0;
    window->setVisible(true);
    NoteReturned();
    // A window that cannot tell whether it is visible counts as shown once setVisible passed.
    const uno::Reference<awt::XWindow2> state(window, uno::UNO_QUERY);
    if (!state.is() || state->isVisible()) ShownSteps |= LoShowVisible;
    if (const uno::Reference<awt::XTopWindow> top(window, uno::UNO_QUERY); top.is()) {
        top->toFront();
        ShownSteps |= LoShowToFront;
    }
    window->setFocus();
    ShownSteps |= LoShowFocus;
    return ShownSteps;
}

namespace {

// Refuses every close of the document or frame it listens to. The office asks it on a thread of the
// connection; once this process is gone the call fails with a RuntimeException and the office drops it. A
// close that hands over its ownership to the one who vetoes is kept, to be carried out when the report ends.
class CloseVeto : public cppu::WeakImplHelper1<util::XCloseListener> {
public:
    void SAL_CALL queryClosing(const lang::EventObject& event, sal_Bool getsOwnership) override
    {
        {
            const std::lock_guard lock(Mutex);
            if (Lifted) return;
            if (getsOwnership) Owned.emplace_back(event.Source, uno::UNO_QUERY);
        }
        throw util::CloseVetoException("a report is being written into this document",
                                       static_cast<cppu::OWeakObject*>(this));
    }
    void SAL_CALL notifyClosing(const lang::EventObject&) override {}
    void SAL_CALL disposing(const lang::EventObject&) override {}

    // Ends the veto and answers the closes handed over until then, from the session's own thread: the
    // office's last release of the veto can come on a thread of the connection, where a release of office
    // objects out of the destructor is unsafe. Every close asked from now on goes through: the office asks
    // the listeners it had when a close began, so a close may still reach the veto after its removal, when
    // nobody would take what it handed over.
    std::vector<uno::Reference<util::XCloseable>> Lift()
    {
        const std::lock_guard lock(Mutex);
        Lifted = true;
        return std::exchange(Owned, {});
    }

private:
    std::mutex Mutex;
    bool Lifted = false;
    std::vector<uno::Reference<util::XCloseable>> Owned;
};

// The frames of every view of the document (a second window onto it takes the user's input as well).
std::vector<uno::Reference<frame::XFrame>> DocumentFrames(const uno::Reference<frame::XModel>& model)
{
    std::vector<uno::Reference<frame::XFrame>> frames;
    if (const uno::Reference<frame::XModel2> all(model, uno::UNO_QUERY); all.is()) {
        const uno::Reference<container::XEnumeration> controllers = all->getControllers();
        while (controllers->hasMoreElements()) {
            const uno::Reference<frame::XController> controller(controllers->nextElement(), uno::UNO_QUERY);
            if (controller.is() && controller->getFrame().is()) frames.push_back(controller->getFrame());
        }
    }
    if (frames.empty())
        if (const uno::Reference<frame::XController> controller = model->getCurrentController();
            controller.is() && controller->getFrame().is())
            frames.push_back(controller->getFrame());
    return frames;
}

}  // namespace

void OfficeSession::BlockUserInput()
{
    const uno::Reference<frame::XModel> model(ReportOfficeComponent, uno::UNO_QUERY_THROW);
    const rtl::Reference<CloseVeto> veto(new CloseVeto);
    CloseBlocker = static_cast<cppu::OWeakObject*>(veto.get());
    const uno::Reference<util::XCloseListener> listener(veto.get());
    // The veto first: a close the user started before the windows went off is refused as well.
    const auto vetoClose = [&](const uno::Reference<uno::XInterface>& closeable) {
        if (const uno::Reference<util::XCloseBroadcaster> closer(closeable, uno::UNO_QUERY); closer.is()) {
            closer->addCloseListener(listener);
            VetoedClosers.push_back(closer);
        }
    };
    vetoClose(model);
    for (const uno::Reference<frame::XFrame>& frame : DocumentFrames(model)) {
        vetoClose(frame);
        // Disabled, the window and all its children take no input (mouse, keys, the menu bar, the window
        // manager's close), and go on painting.
        if (const uno::Reference<awt::XWindow> window = frame->getContainerWindow(); window.is()) {
            window->setEnable(false);
            BlockedWindows.push_back(window);
        }
    }
    NoteReturned();
}

void OfficeSession::UnblockUserInput()
{
    const std::vector<uno::Reference<util::XCloseBroadcaster>> closers = std::exchange(VetoedClosers, {});
    const uno::Reference<uno::XInterface> blocker = std::exchange(CloseBlocker, {});
    auto* veto = dynamic_cast<CloseVeto*>(blocker.get());
    // The closes kept so far are taken, and from here on a close goes through, before the veto is removed.
    std::vector<uno::Reference<util::XCloseable>> owned;
    if (veto != nullptr) {
        owned = veto->Lift();
        if (LiftingBlock) LiftingBlock();
    }
    // An office that is gone or given up takes no calls: each step on its own.
    for (const uno::Reference<util::XCloseBroadcaster>& closer : closers) {
        try {
            closer->removeCloseListener(uno::Reference<util::XCloseListener>(veto));
        } catch (const uno::Exception&) {
        }
    }
    EnableBlockedWindows();
    if (veto == nullptr) return;
    // Whoever handed over a close expects it done by the one who refused it.
    for (const uno::Reference<util::XCloseable>& closeable : owned) {
        try {
            if (closeable.is()) closeable->close(true);
        } catch (const uno::Exception&) {
        }
    }
    NoteReturned();
}

void OfficeSession::EnableBlockedWindows()
{
    for (const uno::Reference<awt::XWindow>& window : std::exchange(BlockedWindows, {})) {
        try {
            window->setEnable(true);
        } catch (const uno::Exception&) {
        }
    }
}

void OfficeSession::EnableLeftWindows()
{
    const uno::Reference<container::XIndexAccess> frames(Desktop->getFrames(), uno::UNO_QUERY);
    if (!frames.is()) return;
    for (sal_Int32 i = 0; i < frames->getCount(); ++i) {
        const uno::Reference<frame::XFrame> frame(frames->getByIndex(i), uno::UNO_QUERY);
        const uno::Reference<awt::XWindow2> window(frame.is() ? frame->getContainerWindow() : nullptr,
                                                   uno::UNO_QUERY);
        if (window.is() && !window->isEnabled()) window->setEnable(true);
    }
    NoteReturned();
}

uno::Reference<text::XTextViewCursor>& OfficeSession::ReportCursor()
{
    if (!ReportViewCursor.is()) {
        const uno::Reference<frame::XModel> model(ReportOfficeComponent, uno::UNO_QUERY_THROW);
        const uno::Reference<text::XTextViewCursorSupplier> supplier(model->getCurrentController(),
                                                                     uno::UNO_QUERY_THROW);
        ReportViewCursor = supplier->getViewCursor();
        NoteReturned();
    }
    return ReportViewCursor;
}

void OfficeSession::WriterCursorToEnd(bool expand) { GoTo(ReportOfficeText->getEnd(), expand); }

void OfficeSession::WriterCursorTo(const uno::Reference<text::XTextRange>& range, bool expand) { GoTo(range, expand); }

void OfficeSession::GoTo(const uno::Reference<text::XTextRange>& range, bool expand)
{
    // A selected picture (the one the report pasted last) leaves the view without a text selection, where
    // the view cursor refuses to move: Escape, as the user would press it, takes the view back into the
    // text, which it takes up again on a timer of its own.
    const auto deadline = std::chrono::steady_clock::now() + SettleCommandLimit;
    for (;;) {
        try {
            ReportCursor()->gotoRange(range, expand);
            break;
        } catch (const lang::DisposedException&) {
            throw;
        } catch (const uno::RuntimeException&) {
            if (std::chrono::steady_clock::now() >= deadline || OfficeGivenUp) throw;
            DispatchNow(".uno:Escape", {});
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    NoteReturned();
}

uno::Reference<text::XTextContent> OfficeSession::WriterInsertOwnBookmark(bool absorb)
{
    const uno::Reference<text::XBookmarksSupplier> supplier(ReportOfficeComponent, uno::UNO_QUERY_THROW);
    const uno::Reference<container::XNameAccess> bookmarks = supplier->getBookmarks();
    const std::string name =
        FreeBookmarkName([&](const std::string& candidate) { return bookmarks->hasByName(ToOUString(candidate)); });
    return WriterInsertBookmark(name, absorb);
}

uno::Reference<text::XTextContent> OfficeSession::WriterInsertBookmark(const std::string& name, bool absorb)
{
    const uno::Reference<lang::XMultiServiceFactory> factory(ReportOfficeComponent, uno::UNO_QUERY_THROW);
    const uno::Reference<text::XTextContent> bookmark(factory->createInstance("com.sun.star.text.Bookmark"),
                                                      uno::UNO_QUERY_THROW);
    uno::Reference<container::XNamed>(bookmark, uno::UNO_QUERY_THROW)->setName(ToOUString(name));
    const uno::Reference<text::XTextRange> at(ReportCursor(), uno::UNO_QUERY_THROW);
    ReportOfficeText->insertTextContent(at, bookmark, absorb);
    NoteReturned();
    return bookmark;
}

bool OfficeSession::WriterDeleteBookmark(const uno::Reference<text::XTextContent>& bookmark)
{
    if (!bookmark.is()) return true;
    try {
        const uno::Reference<text::XBookmarksSupplier> supplier(ReportOfficeComponent, uno::UNO_QUERY_THROW);
        const OUString name = uno::Reference<container::XNamed>(bookmark, uno::UNO_QUERY_THROW)->getName();
        // The same name may meanwhile belong to another bookmark only if ours is gone already.
        if (supplier->getBookmarks()->hasByName(name)) bookmark->dispose();
        NoteReturned();
        return true;
    } catch (const uno::Exception&) {
        return false;
    }
}

namespace {

uno::Sequence<beans::PropertyValue> PropertyValues(const std::vector<NamedArg>& args)
{
    uno::Sequence<beans::PropertyValue> values(static_cast<sal_Int32>(args.size()));
    beans::PropertyValue* out = values.getArray();
    for (std::size_t i = 0; i < args.size(); ++i) {
        out[i].Name = OUString::createFromAscii(args[i].Name);
        out[i].Value = args[i].Value;
    }
    return values;
}

}  // namespace

uno::Reference<frame::XDispatchProvider> OfficeSession::ReportFrame() const
{
    // The report document's own frame: a user who clicked into another document meanwhile keeps it clean.
    const uno::Reference<frame::XModel> model(ReportOfficeComponent, uno::UNO_QUERY_THROW);
    return uno::Reference<frame::XDispatchProvider>(model->getCurrentController()->getFrame(),
                                                    uno::UNO_QUERY_THROW);
}

void OfficeSession::WriterPaste() { DispatchNow(".uno:Paste", {}); }

bool OfficeSession::Dispatch(const char* command, const std::vector<NamedArg>& args)
{
    return DispatchReported(command, args) != Dispatched::Error;
}

OfficeSession::Dispatched OfficeSession::DispatchReported(const char* command, const std::vector<NamedArg>& args)
{
    try {
        return DispatchNow(command, args) ? Dispatched::Done : Dispatched::Failed;
    } catch (const uno::Exception&) {
        return Dispatched::Error;
    }
}

bool OfficeSession::DispatchNow(const char* command, const std::vector<NamedArg>& args)
{
    const uno::Any result =
        Dispatcher->executeDispatch(ReportFrame(), OUString::createFromAscii(command), "", 0, PropertyValues(args));
    NoteReturned();
    frame::DispatchResultEvent event;
    return (result >>= event) && event.State == frame::DispatchResultState::SUCCESS;
}

bool OfficeSession::WaitUntilEnabled(const char* command, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!CommandEnabled(command)) {
        if (std::chrono::steady_clock::now() >= deadline || OfficeGivenUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool OfficeSession::GetLibreOfficeVersion(std::string& text)
{
    text.clear();
    const bool wasConnected = IsConnected();
    if (!wasConnected && !Connect(OfficeProgramFolder, true, nullptr, nullptr)) return false;
    bool ok = false;
    try {
        const uno::Reference<lang::XMultiServiceFactory> provider(
            RemoteContext->getServiceManager()->createInstanceWithContext(
                "com.sun.star.configuration.ConfigurationProvider", RemoteContext),
            uno::UNO_QUERY_THROW);
        uno::Sequence<uno::Any> arguments(1);
        beans::PropertyValue nodepath;
        nodepath.Name = "nodepath";
        nodepath.Value <<= OUString("/org.openoffice.Setup/Product");
        arguments.getArray()[0] <<= nodepath;
        const uno::Reference<container::XNameAccess> access(
            provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess", arguments),
            uno::UNO_QUERY_THROW);
        OUString version;
        access->getByName("ooSetupVersionAboutBox") >>= version;
        if (version.isEmpty()) access->getByName("ooSetupVersion") >>= version;
        text = ToUtf8(version);
        NoteReturned();
        ok = true;
    } catch (const uno::Exception&) {
        ok = false;
    }
    if (!wasConnected) Disconnect();
    return ok;
}

bool OfficeSession::CloseAllDocuments()
{
    if (!IsConnected()) return false;
    ReleaseReportDocument();
    try {
        const uno::Reference<container::XEnumeration> documents = Desktop->getComponents()->createEnumeration();
        std::vector<uno::Reference<util::XCloseable>> open;
        while (documents->hasMoreElements())
            open.emplace_back(documents->nextElement(), uno::UNO_QUERY);
        // A document that refuses (its window busy with a menu or a dialog) does not keep the others open.
        bool all = true;
        for (const auto& document : open) {
            try {
                if (document.is()) document->close(true);
            } catch (const lang::DisposedException&) {
                throw;
            } catch (const uno::Exception&) {
                all = false;
            }
        }
        return all;
    } catch (const uno::Exception&) {
        return false;
    }
}

void OfficeSession::TerminateOffice()
{
    if (!IsConnected()) return;
    ReleaseReportDocument();
    try {
        Desktop->terminate();
    } catch (const uno::Exception&) {
        // The office ends while it answers: the bridge goes down under the call.
    }
    Disconnect();
}

namespace {

// Takes the state a dispatch object reports to a new listener; the office may call it on a thread of the
// bridge.
class StateProbe : public cppu::WeakImplHelper1<frame::XStatusListener> {
public:
    void SAL_CALL statusChanged(const frame::FeatureStateEvent& event) override
    {
        const std::lock_guard<std::mutex> lock(Mutex);
        Enabled = event.IsEnabled;
        Answered = true;
        Changed.notify_all();
    }
    void SAL_CALL disposing(const lang::EventObject&) override {}

    // The reported state; false when none came within the limit.
    bool WaitEnabled(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(Mutex);
        return Changed.wait_for(lock, limit, [this] { return Answered; }) && Enabled;
    }

private:
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Answered = false;
    bool Enabled = false;
};

}  // namespace

bool OfficeSession::CommandEnabled(const char* command)
{
    try {
        util::URL url;
        url.Complete = OUString::createFromAscii(command);
        util::URLTransformer::create(RemoteContext)->parseStrict(url);
        const uno::Reference<frame::XDispatch> dispatch = ReportFrame()->queryDispatch(url, "", 0);
        if (!dispatch.is()) return false;
        // The dispatch object answers a new listener at once with the command's present state.
        const rtl::Reference<StateProbe> probe(new StateProbe);
        const uno::Reference<frame::XStatusListener> listener(probe.get());
        dispatch->addStatusListener(listener, url);
        dispatch->removeStatusListener(listener, url);
        NoteReturned();
        return probe->WaitEnabled(std::chrono::seconds(2));
    } catch (const lang::DisposedException&) {
        throw;  // the office was given up: the writer ends
    } catch (const uno::Exception&) {
        return false;
    }
}

}  // namespace kx::lowriter
