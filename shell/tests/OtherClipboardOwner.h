#pragma once

// Another program that owns the clipboard, on the display the tests' window is on: a connection to the
// display of its own that takes the CLIPBOARD selection and reads the requests for it on a thread of its own,
// noting the window of each requestor. It answers every request, offering the formats it was given
// (TARGETS names them; a text format gives its text; others are refused), or every request but the
// first, as a program that was busy for a while, or every request a few seconds after it came, as a slow
// program, or none at all, as a program that hangs while it owns the clipboard. It gives the clipboard up at
// its end.
//
// Which program asked tells the toolkit's own reads (which wait for the answer on the window's thread) from
// the program's probes (each on a connection of its own): a window belongs to the connection whose resource
// id base it carries.

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kx::testing {

class OtherClipboardOwner {
public:
    enum TManner { Answers, AnswersAfterTheFirst, AnswersSlowly, NeverAnswers };
    // How long a slow owner takes for each answer: a noticeable while, but less than the toolkit's own wait
    // for an answer (5 s).
    static constexpr std::chrono::milliseconds SlowAnswer{2500};

    OtherClipboardOwner(TManner Manner, std::vector<std::string> Formats = {},
                        std::string Text = "from another program")
        : FConnection(xcb_connect(nullptr, nullptr)), FFormats(std::move(Formats)), FText(std::move(Text))
    {
        xcb_connection_t* c = FConnection;
        if (xcb_connection_has_error(c) != 0) {
            ADD_FAILURE() << "no connection to the display";
            return;
        }
        FClipboard = Atom("CLIPBOARD");
        FTargets = Atom("TARGETS");
        FMark = Atom("KX_TEST_MARK");
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        FWindow = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, FWindow, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(c, FWindow, FClipboard, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, FClipboard), nullptr);
        EXPECT_TRUE(owner != nullptr && owner->owner == FWindow) << "the clipboard was not taken";
        std::free(owner);
        FStopFd = eventfd(0, EFD_CLOEXEC);
        FThread = std::thread([this, Manner] { Serve(Manner); });
    }
    ~OtherClipboardOwner()
    {
        if (FThread.joinable()) {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = write(FStopFd, &one, sizeof one);
            FThread.join();
        }
        if (FStopFd >= 0) close(FStopFd);
        xcb_disconnect(FConnection);
    }
    OtherClipboardOwner(const OtherClipboardOwner&) = delete;
    OtherClipboardOwner& operator=(const OtherClipboardOwner&) = delete;

    // Whether a request came from a window of the toolkit's own connection, counting every request that the
    // toolkit made before this call: the toolkit's connection sends a mark to the owner's window behind its
    // requests, which reaches the owner after them, and this waits for the mark.
    bool AskedByToolkit()
    {
        xcb_connection_t* toolkit = ToolkitConnection();
        uint32_t mark = 0;
        {
            const std::lock_guard lock(FMutex);
            mark = ++FMarksSent;
        }
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = FWindow;
        message.type = FMark;
        message.data.data32[0] = mark;
        xcb_send_event(toolkit, 0, FWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(toolkit);
        const bool marked = QTest::qWaitFor(
            [&] {
                const std::lock_guard lock(FMutex);
                return FMarksSeen >= mark;
            },
            30000);
        EXPECT_TRUE(marked) << "the toolkit's mark did not reach the owner";
        return AskedByToolkitSoFar();
    }
    // Whether a request from a window of the toolkit's connection has reached the owner yet.
    bool AskedByToolkitSoFar() const
    {
        xcb_connection_t* toolkit = ToolkitConnection();
        return Asked([toolkit](xcb_window_t Window) { return MadeBy(toolkit, Window); });
    }
    // Whether a request came from a window of another connection than the toolkit's.
    bool AskedByOthers() const
    {
        xcb_connection_t* toolkit = ToolkitConnection();
        return Asked([toolkit](xcb_window_t Window) { return !MadeBy(toolkit, Window); });
    }

private:
    static xcb_connection_t* ToolkitConnection()
    {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 != nullptr ? x11->connection() : nullptr;
    }
    // Whether Window's id comes from the ids given to the connection C.
    static bool MadeBy(xcb_connection_t* C, xcb_window_t Window)
    {
        const xcb_setup_t* setup = xcb_get_setup(C);
        return (Window & ~setup->resource_id_mask) == setup->resource_id_base;
    }
    template <typename TTest>
    bool Asked(TTest Test) const
    {
        const std::lock_guard lock(FMutex);
        return std::any_of(FRequestors.begin(), FRequestors.end(), Test);
    }

    xcb_atom_t Atom(const std::string& Name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            FConnection, xcb_intern_atom(FConnection, 0, uint16_t(Name.size()), Name.c_str()), nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_NONE);
        std::free(reply);
        return atom;
    }

    void Serve(TManner Manner)
    {
        std::vector<xcb_atom_t> offered{FTargets};
        for (const std::string& format : FFormats) offered.push_back(Atom(format));
        xcb_connection_t* c = FConnection;
        using Clock = std::chrono::steady_clock;
        std::vector<std::pair<Clock::time_point, xcb_selection_request_event_t>> held;  // a slow owner's
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                const uint8_t type = event->response_type & 0x7f;
                if (type == XCB_CLIENT_MESSAGE) {
                    const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                    if (message->type == FMark) {
                        const std::lock_guard lock(FMutex);
                        FMarksSeen = std::max(FMarksSeen, message->data.data32[0]);
                    }
                } else if (type == XCB_SELECTION_REQUEST) {
                    const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
                    size_t seen = 0;
                    {
                        const std::lock_guard lock(FMutex);
                        FRequestors.push_back(request->requestor);
                        seen = FRequestors.size();
                    }
                    if (Manner == Answers || (Manner == AnswersAfterTheFirst && seen > 1))
                        AnswerRequest(*request, offered);
                    else if (Manner == AnswersSlowly)
                        held.emplace_back(Clock::now() + SlowAnswer, *request);
                }
                std::free(event);
            }
            while (!held.empty() && held.front().first <= Clock::now()) {
                AnswerRequest(held.front().second, offered);
                held.erase(held.begin());
            }
            if (xcb_connection_has_error(c) != 0) return;
            int wait = -1;  // nothing held: until the next event
            if (!held.empty()) {
                const auto left = held.front().first - Clock::now();
                wait = std::max(0, int(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
            }
            pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {FStopFd, POLLIN, 0}};
            poll(fds, 2, wait);
            if (fds[1].revents != 0) return;
        }
    }

    void AnswerRequest(const xcb_selection_request_event_t& Request, const std::vector<xcb_atom_t>& Offered)
    {
        xcb_connection_t* c = FConnection;
        xcb_atom_t property = Request.property != XCB_NONE ? Request.property : Request.target;
        const bool known = std::find(Offered.begin(), Offered.end(), Request.target) != Offered.end();
        if (Request.target == FTargets) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, Request.requestor, property, XCB_ATOM_ATOM, 32,
                                uint32_t(Offered.size()), Offered.data());
        } else if (known && (Request.target == Atom("UTF8_STRING") || Request.target == Atom("STRING"))) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, Request.requestor, property, Request.target, 8,
                                uint32_t(FText.size()), FText.data());
        } else {
            property = XCB_NONE;
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = Request.time;
        notify.requestor = Request.requestor;
        notify.selection = Request.selection;
        notify.target = Request.target;
        notify.property = property;
        xcb_send_event(c, 0, Request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(c);
    }

    xcb_connection_t* const FConnection;
    const std::vector<std::string> FFormats;
    const std::string FText;
    xcb_atom_t FClipboard = XCB_NONE;
    xcb_atom_t FTargets = XCB_NONE;
    xcb_atom_t FMark = XCB_NONE;
    xcb_window_t FWindow = XCB_NONE;
    mutable std::mutex FMutex;
    std::vector<xcb_window_t> FRequestors;  // of the requests seen, in order
    uint32_t FMarksSent = 0;
    uint32_t FMarksSeen = 0;
    int FStopFd = -1;
    std::thread FThread;
};

}  // namespace kx::testing
