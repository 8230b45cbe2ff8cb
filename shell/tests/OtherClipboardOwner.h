#pragma once

// Another program that owns the clipboard, on the display the tests' window is on: a connection to the
// display of its own that takes the CLIPBOARD selection. Either it answers every request on a thread of its
// own, offering the formats it was given (TARGETS names them; a text format gives a short text; others are
// refused), or it never answers at all, as a program that hangs while it owns the clipboard. It gives the
// clipboard up at its end.

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kx::testing {

class OtherClipboardOwner {
public:
    enum TManner { Answers, NeverAnswers };

    OtherClipboardOwner(TManner Manner, std::vector<std::string> Formats = {})
        : FConnection(xcb_connect(nullptr, nullptr)), FFormats(std::move(Formats))
    {
        xcb_connection_t* c = FConnection;
        if (xcb_connection_has_error(c) != 0) {
            ADD_FAILURE() << "no connection to the display";
            return;
        }
        FClipboard = Atom("CLIPBOARD");
        FTargets = Atom("TARGETS");
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        FWindow = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, FWindow, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(c, FWindow, FClipboard, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, FClipboard), nullptr);
        EXPECT_TRUE(owner != nullptr && owner->owner == FWindow) << "the clipboard was not taken";
        std::free(owner);
        if (Manner == Answers) {
            FStopFd = eventfd(0, EFD_CLOEXEC);
            FThread = std::thread([this] { Serve(); });
        }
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

private:
    xcb_atom_t Atom(const std::string& Name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            FConnection, xcb_intern_atom(FConnection, 0, uint16_t(Name.size()), Name.c_str()), nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_NONE);
        std::free(reply);
        return atom;
    }

    void Serve()
    {
        std::vector<xcb_atom_t> offered{FTargets};
        for (const std::string& format : FFormats) offered.push_back(Atom(format));
        const xcb_atom_t utf8 = Atom("UTF8_STRING");
        const xcb_atom_t string = Atom("STRING");
        xcb_connection_t* c = FConnection;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                    const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
                    xcb_atom_t property = request->property != XCB_NONE ? request->property : request->target;
                    const bool known =
                        std::find(offered.begin(), offered.end(), request->target) != offered.end();
                    if (request->target == FTargets) {
                        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                            XCB_ATOM_ATOM, 32, uint32_t(offered.size()), offered.data());
                    } else if (known && (request->target == utf8 || request->target == string)) {
                        const char text[] = "from another program";
                        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                            request->target, 8, uint32_t(std::strlen(text)), text);
                    } else {
                        property = XCB_NONE;
                    }
                    xcb_selection_notify_event_t notify{};
                    notify.response_type = XCB_SELECTION_NOTIFY;
                    notify.time = request->time;
                    notify.requestor = request->requestor;
                    notify.selection = request->selection;
                    notify.target = request->target;
                    notify.property = property;
                    xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                                   reinterpret_cast<const char*>(&notify));
                    xcb_flush(c);
                }
                std::free(event);
            }
            if (xcb_connection_has_error(c) != 0) return;
            pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {FStopFd, POLLIN, 0}};
            poll(fds, 2, -1);
            if (fds[1].revents != 0) return;
        }
    }

    xcb_connection_t* const FConnection;
    const std::vector<std::string> FFormats;
    xcb_atom_t FClipboard = XCB_NONE;
    xcb_atom_t FTargets = XCB_NONE;
    xcb_window_t FWindow = XCB_NONE;
    int FStopFd = -1;
    std::thread FThread;
};

}  // namespace kx::testing
