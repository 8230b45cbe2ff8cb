#pragma once

// A scripted HostUi for tests: records every call and answers questions and dialogs from a script. A
// question the script does not answer fails the running test (and gets the safe answer).

#include <deque>
#include <string>
#include <vector>

#include "core/HostUi.h"

namespace kx::testing {

struct UiCall {
    std::string Kind;     // "Error", "Confirm", "Verify", "Status", "OpenFile", "SaveFile"
    std::string Text;     // message or status text
    FileDialogRequest Request;
    std::string Name;     // the initial file name of a dialog
};

class FakeHostUi : public HostUi {
public:
    // Installs itself for its lifetime.
    FakeHostUi();
    ~FakeHostUi() override;

    // Script: answers taken in order by kind.
    void AnswerConfirm(int32_t result) { confirm_.push_back(result); }
    void AnswerVerify(int32_t result) { verify_.push_back(result); }
    // A dialog answer: the chosen full name, or Cancel.
    void AnswerOpenFile(const std::string& fileName) { open_.push_back({true, fileName}); }
    void AnswerSaveFile(const std::string& fileName) { save_.push_back({true, fileName}); }
    void CancelOpenFile() { open_.push_back({false, {}}); }
    void CancelSaveFile() { save_.push_back({false, {}}); }
    void SetMainWindowExists(bool exists) { mainWindow_ = exists; }

    // Everything shown, in order (ProcessMessages and the cursor are counted, not recorded).
    const std::vector<UiCall>& Calls() const { return calls_; }
    std::vector<UiCall> CallsOf(const std::string& kind) const;
    void ClearCalls() { calls_.clear(); }
    int ProcessMessagesCount() const { return processed_; }
    int BusyDepth() const { return busy_; }
    // True when every scripted answer was used.
    bool ScriptUsedUp() const;

    int32_t ErrorMsg(const std::string& Text) override;
    int32_t ConfirmMsg(const std::string& Text) override;
    int32_t VerifyMsg(const std::string& Text) override;
    void StatusLineText(const std::string& Text) override;
    void ProcessMessages() override { ++processed_; }
    void BeginBusy() override { ++busy_; }
    void EndBusy() override { --busy_; }
    bool MainWindowExists() const override { return mainWindow_; }
    bool OpenFileDialog(const FileDialogRequest& Request, std::string& FileName) override;
    bool SaveFileDialog(const FileDialogRequest& Request, std::string& FileName) override;

private:
    struct DialogAnswer {
        bool ok;
        std::string name;
    };
    bool Dialog(const char* kind, std::deque<DialogAnswer>& script, const FileDialogRequest& Request,
                std::string& FileName);

    std::vector<UiCall> calls_;
    std::deque<int32_t> confirm_;
    std::deque<int32_t> verify_;
    std::deque<DialogAnswer> open_;
    std::deque<DialogAnswer> save_;
    bool mainWindow_ = true;
    int processed_ = 0;
    int busy_ = 0;
};

}  // namespace kx::testing
