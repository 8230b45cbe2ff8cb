#include "shell/ClipboardState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "core/WindowMessages.h"
#include "shell/AppGlobals.h"
#include "shell/KxMainFormState.h"
#include "shell/KxMessages.h"

namespace kx::shell {

namespace {

using Clock = std::chrono::steady_clock;

// How long a probe waits for the owner's formats: as long as the toolkit's own read waits for an answer, so
// that an owner slow to answer the probe is not one that a paste would wait for in vain. The probe holds
// nothing meanwhile; Paste keeps the last answer until it ends.
constexpr std::chrono::milliseconds ProbeLimit{5000};
// How long after an owner that did not answer it is asked again.
constexpr std::chrono::seconds RetryAfterSilence{5};

enum class TProbeAnswer {
    Text,       // the owner offers a text format
    NoText,     // no owner, or an owner without a text format, or one that refused to name its formats
    NoAnswer,   // the owner did not answer within the limit, or the connection failed on the way
    NoDisplay,  // the probe could not connect to the display
};

// The formats that the toolkit reads as the clipboard's text.
bool IsTextTarget(std::string_view Name)
{
    return Name == "UTF8_STRING" || Name == "STRING" || Name == "TEXT" || Name == "COMPOUND_TEXT" ||
           Name.substr(0, 10) == "text/plain";
}

struct TFreeReply {
    void operator()(void* Reply) const { std::free(Reply); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFreeReply>;

// Asks the clipboard's owner, from a connection to the display of its own, for the names of its formats and
// waits for them until Limit has passed or StopFd becomes readable.
TProbeAnswer ProbeClipboard(int StopFd, std::chrono::milliseconds Limit)
{
    const auto deadline = Clock::now() + Limit;
    // The display the program's window is on: the toolkit took it from DISPLAY too.
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(xcb_connect(nullptr, nullptr),
                                                                              xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c) != 0) return TProbeAnswer::NoDisplay;

    const auto intern = [c](const char* Name) {
        return xcb_intern_atom(c, 0, uint16_t(std::strlen(Name)), Name);
    };
    const xcb_intern_atom_cookie_t cookies[] = {intern("CLIPBOARD"), intern("TARGETS"),
                                                intern("KX_CLIPBOARD_TARGETS")};
    xcb_atom_t atoms[3] = {};
    for (int i = 0; i < 3; ++i) {
        const TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        if (reply == nullptr) return TProbeAnswer::NoAnswer;
        atoms[i] = reply->atom;
    }
    const auto [clipboard, targets, property] = atoms;

    const TReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr));
    if (owner == nullptr) return TProbeAnswer::NoAnswer;
    if (owner->owner == XCB_NONE) return TProbeAnswer::NoText;

    // A small unmapped window of the probe's own receives the answer.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_convert_selection(c, window, clipboard, targets, property, XCB_CURRENT_TIME);
    xcb_flush(c);

    for (;;) {
        while (const TReply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) continue;
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
            if (notify->requestor != window || notify->selection != clipboard) continue;
            if (notify->property == XCB_NONE) return TProbeAnswer::NoText;
            const TReply<xcb_get_property_reply_t> list(xcb_get_property_reply(
                c, xcb_get_property(c, 1, window, notify->property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                nullptr));
            if (list == nullptr || list->format != 32) return TProbeAnswer::NoText;
            const auto* offered = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
            const int count = xcb_get_property_value_length(list.get()) / 4;
            std::vector<xcb_get_atom_name_cookie_t> names;
            for (int i = 0; i < count; ++i) names.push_back(xcb_get_atom_name(c, offered[i]));
            bool text = false;
            for (const xcb_get_atom_name_cookie_t cookie : names) {
                const TReply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(c, cookie, nullptr));
                if (name == nullptr) continue;
                text =
                    text || IsTextTarget(std::string_view(xcb_get_atom_name_name(name.get()),
                                                          size_t(xcb_get_atom_name_name_length(name.get()))));
            }
            return text ? TProbeAnswer::Text : TProbeAnswer::NoText;
        }
        if (xcb_connection_has_error(c) != 0) return TProbeAnswer::NoAnswer;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return TProbeAnswer::NoAnswer;
        pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {StopFd, POLLIN, 0}};
        if (poll(fds, 2, int(left) + 1) < 0 && errno != EINTR) return TProbeAnswer::NoAnswer;
        if (fds[1].revents != 0) return TProbeAnswer::NoAnswer;
    }
}

bool ToolkitClipboardHoldsText()
{
    return !QGuiApplication::clipboard()->text().isEmpty();
}

// The last probe's answer and the probe under way. Lives on the GUI thread as a child of the application;
// its end stops and joins a probe under way.
class TClipboardState : public QObject {
public:
    TClipboardState()
        : QObject(QCoreApplication::instance()),
          StopFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
          NoDisplay(StopFd < 0)
    {
        connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode Mode) {
            if (Mode == QClipboard::Clipboard) ClipboardChanged();
        });
        Retry.setSingleShot(true);
        connect(&Retry, &QTimer::timeout, this, [this] {
            if (!Known && !NoDisplay && MayProbe()) StartProbe();
        });
    }
    ~TClipboardState() override
    {
        if (Probe.joinable()) {
            Stopping = true;
            StopProbe();
            Probe.join();
        }
        if (StopFd >= 0) close(StopFd);
    }

    bool HoldsText()
    {
        if (NoDisplay || QGuiApplication::clipboard()->ownsClipboard()) {
            Given = ToolkitClipboardHoldsText();
        } else {
            if (!Known && !Retry.isActive() && MayProbe()) StartProbe();
            Given = Text;
        }
        return Given;
    }

private:
    // Another program's clipboard, and no run that holds the commands.
    static bool MayProbe() { return !CommandsLocked() && !QGuiApplication::clipboard()->ownsClipboard(); }

    void ClipboardChanged()
    {
        ++Generation;
        Known = false;
        // Nothing to paste until another program that took the clipboard has answered: one that never does
        // would hold a Paste chosen meanwhile for the toolkit's whole wait. An owner that answers does so at
        // once, and the probe's menu update turns Paste on. The program's own clipboard is the toolkit's to
        // answer, and the command that filled it updates the menus.
        Text = false;
        if (Given && MayProbe()) PostKxMsg(MainFormWidget(), QVRM_UPDATEMENU, 0, 0);
        Retry.stop();
        // A probe still waiting for the former owner gives up, and ProbeDone asks the new one.
        if (Probe.joinable())
            StopProbe();
        else if (MayProbe())
            StartProbe();
    }

    // Ends the wait of the probe under way (it answers NoAnswer); ProbeDone takes the signal back.
    void StopProbe()
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(StopFd, &one, sizeof one);
    }

    // A probe is under way from here until ProbeDone has joined it.
    void StartProbe()
    {
        if (Probe.joinable()) return;
        const uint64_t generation = Generation;
        Probe = std::thread([this, generation] {
            const TProbeAnswer answer = ProbeClipboard(StopFd, ProbeLimit);
            if (Stopping) return;
            QMetaObject::invokeMethod(
                this, [this, generation, answer] { ProbeDone(generation, answer); }, Qt::QueuedConnection);
        });
    }

    void ProbeDone(uint64_t ProbeGeneration, TProbeAnswer Answer)
    {
        Probe.join();
        uint64_t stops = 0;
        [[maybe_unused]] const ssize_t drained = read(StopFd, &stops, sizeof stops);
        if (ProbeGeneration != Generation) {
            // The clipboard changed while the probe asked: the answer may be the former owner's.
            if (MayProbe()) StartProbe();
            return;
        }
        NoDisplay = Answer == TProbeAnswer::NoDisplay;
        Known = Answer == TProbeAnswer::Text || Answer == TProbeAnswer::NoText;
        Text = Answer == TProbeAnswer::Text;
        if (Answer == TProbeAnswer::NoAnswer) Retry.start(RetryAfterSilence);
        // The menus show what the last update was told.
        if (NoDisplay || Text == Given || CommandsLocked()) return;
        PostKxMsg(MainFormWidget(), QVRM_UPDATEMENU, 0, 0);
    }

    const int StopFd;
    bool NoDisplay;  // no probe can run or reach the display: the toolkit is asked
    std::atomic<bool> Stopping{false};
    std::thread Probe;
    uint64_t Generation = 0;
    bool Known = false;
    bool Text = false;
    bool Given = false;  // the last answer given to a menu update
    QTimer Retry;  // runs from an owner that did not answer until it is asked again
};

}  // namespace

bool ClipboardHoldsText()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return ToolkitClipboardHoldsText();
    static QPointer<TClipboardState> state;
    if (state == nullptr) state = new TClipboardState;
    return state->HoldsText();
}

}  // namespace kx::shell
