/*
 * Builds the plug-in's entry table from lambdas that answer from one shared FakePluginScript and
 * append each call's name to its Calls list, so a test can shape outcomes beforehand and compare
 * the recorded order afterwards. The test reaches the same script object through
 * kurvex_lowriter_fake_script and sets it before the calls it wants to shape. Document and writer
 * entries go through Answer, which runs OnCall, records the call and fills the error text on
 * failure. The polled bookkeeping entries go through Bookkeeping and are never recorded.
 */
#include "report/lowriter/tests/FakePlugin.h"

#include "report/lowriter/LoWriterApi.h"

#include <chrono>
#include <thread>

namespace kx::lowriter {
namespace {

FakePluginScript Script;

// Records a call; the one the script names throws.
void Record(const char* call)
{
    // ThrowAt counts from 1 over everything in Calls: with Calls Connect, UseCurrent and ThrowAt
    // 2, UseCurrent throws after it has been recorded. Once Calls is past ThrowAt, no later call
    // throws unless Calls is cleared.
    Script.Calls.push_back(call);
    if (Script.ThrowAt > 0 && Script.Calls.size() == size_t(Script.ThrowAt))
        throw FakeOfficeDisposed{"Binary URP bridge disposed during call"};
}

void Bookkeeping()
{
    if (Script.BookkeepingThrows) throw FakeOfficeDisposed{"Binary URP bridge already disposed"};
}

// OnCall runs before Record, so a call that the hook makes in turn is recorded ahead of this one.
bool Answer(const char* call, bool ok, std::string* error)
{
    if (Script.OnCall != nullptr) Script.OnCall(call);
    Record(call);
    if (!ok && error != nullptr) *error = std::string(call) + " failed";
    return ok;
}

const LoWriterApi Table = {
    kLoWriterApiVersion,
    [](const std::string& folder, bool, bool (*processEvents)(), long*, std::string* error) {
        // Connect records first and runs OnCall only after storing the folder, the reverse of
        // Answer's order.
        Record("Connect");
        Script.ConnectFolder = folder;
        if (Script.OnCall != nullptr) Script.OnCall("Connect");
        // Polls only when the program passes processEvents. A false answer ends with
        // kConnectionGivenUp, and ConnectOk is never consulted.
        for (int poll = 1; poll <= Script.WaitPolls && processEvents != nullptr; ++poll) {
            if (Script.OnWait != nullptr) Script.OnWait(poll);
            if (!processEvents()) {
                // Pushed directly rather than through Record, so GivenUp can never be the call
                // that throws, though it still counts towards ThrowAt.
                Script.Calls.push_back("GivenUp");
                if (error != nullptr) *error = kConnectionGivenUp;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(Script.WaitPollMs));
        }
        if (!Script.ConnectOk && error != nullptr) *error = kConnectionImpossible;
        return Script.ConnectOk;
    },
    [] {
        Bookkeeping();
        // Connected only when some call was recorded and the last was not Disconnect; an empty
        // Calls reads as not connected.
        return !Script.Calls.empty() && Script.Calls.back() != "Disconnect";
    },
    [] { Record("Disconnect"); },
    [](std::string* error) { return Answer("UseCurrent", Script.CurrentIsText, error); },
    [](std::string* error) { return Answer("UseNew", Script.NewDocumentOk, error); },
    [](int* attempts, std::string* error) {
        if (attempts != nullptr) *attempts = 11;
        return Answer("Retry", Script.RetryOk, error);
    },
    [](std::string* error) { return Answer("Show", Script.ShowOk, error); },
    [] { Record("Release"); },
    [](const std::string& text, int level, std::string* error) {
        // LastArgument is set before Answer, so it holds the argument even when the call fails or
        // throws.
        Script.LastArgument = std::to_string(level) + ":" + text;
        return Answer("Heading", Script.WritersOk, error);
    },
    [](const std::vector<unsigned char>& png, std::string* error) {
        Script.LastArgument = std::to_string(png.size());
        return Answer("Graph", Script.WritersOk, error);
    },
    [](int kind, const std::string& text, std::string* error) {
        Script.LastArgument = std::to_string(kind) + ":" + text;
        return Answer("Table", Script.WritersOk, error);
    },
    [](std::string* version, std::string* error) {
        *version = "7.4.7.2";
        return Answer("Version", true, error);
    },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    [] {
        Bookkeeping();
        // With the hook unset, the count stays 0: no call ever returns.
        return Script.CallsReturned != nullptr ? Script.CallsReturned() : 0ul;
    },
    [] {
        // OnGiveUp runs before Bookkeeping, so it still runs when BookkeepingThrows is set.
        if (Script.OnGiveUp != nullptr) Script.OnGiveUp();
        Bookkeeping();
    },
    [] {
        Bookkeeping();
        return 0l;
    },
    [] {
        Bookkeeping();
        // -1 means the CPU time is unknown.
        return Script.CpuMilliseconds != nullptr ? Script.CpuMilliseconds() : -1ll;
    },
    nullptr,
    nullptr,
};

}  // namespace
}  // namespace kx::lowriter

// The loader resolves this symbol and gets the address of the static table.
extern "C" __attribute__((visibility("default"))) const kx::lowriter::LoWriterApi* kurvex_lowriter_api()
{
    return &kx::lowriter::Table;
}

extern "C" __attribute__((visibility("default"))) kx::lowriter::FakePluginScript* kurvex_lowriter_fake_script()
{
    // Returns the live script, so whatever the caller writes through it changes the table's next
    // answers.
    return &kx::lowriter::Script;
}
