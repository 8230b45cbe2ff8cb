#pragma once

// Test helpers for the shell's responders (shell/Responders.h). The shared GUI test main installs, before
// every test, responders that fail the test on any modal window it did not expect; a test that expects one
// sets its own responder for a scope:
//
//     ScriptedMsgBoxes boxes(mrYes);          // every box answers Yes and is recorded
//     ResponderGuard guard(Responders().FileDialog, [](FileDialogCall& call) { ...; return true; });

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/HostUi.h"
#include "shell/Responders.h"

namespace kx::testing {

// Sets one responder for the guard's lifetime and then restores the one that was set before.
template <typename Responder>
class ResponderGuard {
public:
    ResponderGuard(Responder& Slot, std::type_identity_t<Responder> Value)
        : FSlot(Slot), FSaved(std::exchange(Slot, std::move(Value)))
    {
    }
    ~ResponderGuard() { FSlot = std::move(FSaved); }
    ResponderGuard(const ResponderGuard&) = delete;
    ResponderGuard& operator=(const ResponderGuard&) = delete;

private:
    Responder& FSlot;
    Responder FSaved;
};

// Answers every message box with Answer and records the requests, in order, for its lifetime.
class ScriptedMsgBoxes {
public:
    explicit ScriptedMsgBoxes(int32_t Answer = mrOk)
        : FAnswer(Answer), FGuard(Responders().MsgBox, [this](const MsgBoxRequest& Request) {
              FRequests.push_back(Request);
              return FAnswer;
          })
    {
    }
    void SetAnswer(int32_t Answer) { FAnswer = Answer; }
    const std::vector<MsgBoxRequest>& Requests() const { return FRequests; }
    void Clear() { FRequests.clear(); }

private:
    int32_t FAnswer;
    std::vector<MsgBoxRequest> FRequests;
    ResponderGuard<MsgBoxResponder> FGuard;
};

}  // namespace kx::testing
