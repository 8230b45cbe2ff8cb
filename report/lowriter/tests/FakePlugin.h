// A stand-in for the Writer plug-in, built as libkurvex_lowriter.so in a folder of its own: it answers
// from a script and records the calls, so that the loader's report flow is tested without an office.
#pragma once

#include <string>
#include <vector>

namespace kx::lowriter {

struct FakePluginScript {
    bool ConnectOk = true;
    bool CurrentIsText = false;
    bool NewDocumentOk = true;
    bool RetryOk = false;
    std::vector<std::string> Calls;
    bool WritersOk = true;
    // What the last writer call received: "<level>:<text>", "<png bytes>", "<table kind>:<text>".
    std::string LastArgument;
    // The office program folder the last Connect received.
    std::string ConnectFolder;
    // Whether showing the report document's window succeeds.
    bool ShowOk = true;
    // A starting office: Connect calls the program's processEvents this many times, WaitPollMs apart, before
    // the office answers, and OnWait (when set) before each call with the call's number from 1.
    int WaitPolls = 0;
    int WaitPollMs = 0;
    void (*OnWait)(int Poll) = nullptr;
    // Runs at the start of every connection, document and writer call with the call's name ("Connect",
    // "UseNew", "Heading", "Table" ...), on the thread that makes the call: an office that works for a
    // while, or that asks the program for something meanwhile.
    void (*OnCall)(const char* Call) = nullptr;
    // The office's count of returned calls (unset: none ever returns) and what giving the office up does;
    // both are called on the program's thread while a call may be under way on another.
    unsigned long (*CallsReturned)() = nullptr;
    void (*OnGiveUp)() = nullptr;
    // The office process's CPU time in milliseconds (unset: unknown), called as CallsReturned is.
    long long (*CpuMilliseconds)() = nullptr;
    // An office that dies under the report, with a plug-in that lets the office's exception out (a
    // FakeOfficeDisposed): the ThrowAt-th of the calls recorded in Calls (from 1; 0: none) throws once it is
    // recorded, and with BookkeepingThrows every call of the entries the program polls (IsConnected, the
    // returned calls, the give-up after OnGiveUp, the process and its CPU time) throws.
    int ThrowAt = 0;
    bool BookkeepingThrows = false;
};

// Stands in for the office's DisposedException: a type of the plug-in's own that is no std::exception.
struct FakeOfficeDisposed {
    const char* Message;
};

}  // namespace kx::lowriter

extern "C" kx::lowriter::FakePluginScript* kurvex_lowriter_fake_script();
