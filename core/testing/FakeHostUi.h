#pragma once

// A scripted HostUi for tests: records every call and answers questions and dialogs from a script. A
// question the script does not answer fails the running test (and gets the safe answer).

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/HostUi.h"

namespace kx::testing {

struct UiCall {
    // "Error", "Information", "Confirm", "Verify", "Status", "Splash", "FitErrorNotice", "OpenFile",
    // "SaveFile", "InputLongInt", "InputInteger", "InputWord", "InputFloat", "OpenDocument", "HelpContext"
    std::string Kind;
    std::string Text;     // message, status text or prompt
    FileDialogRequest Request;
    std::string Name;     // the initial file name of a dialog
    int32_t DefaultResult = 0;  // the Font boxes' default button (0 for the plain boxes)
    const void* Font = nullptr;
    Extended Min = 0;     // number prompts: the range shown and the start value
    Extended Max = 0;
    Extended Value = 0;
    // "StatusProgress": Msg 2210, WParam the bar, LParam the position; "Post": the message posted.
    int32_t Msg = 0;
    int64_t WParam = 0;
    int64_t LParam = 0;
};

// What the status dialogs shown through the fake last held (one dialog at a time is what the program does).
struct FakeStatusState {
    bool Open = false;
    int Shown = 0;                 // dialogs shown so far
    std::string Caption;
    std::string Lines[3];
    int32_t Progress[3] = {0, 0, 0};
    int32_t Min[3] = {0, 0, 0};
    int32_t Max[3] = {100, 100, 100};
    int Repaints = 0;
    int Polls = 0;                 // calls of Cancelled()
    int CancelAfterPolls = -1;     // Cancelled() answers True from this poll on (-1: never)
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
    // The status dialog's Cancel: pressed once Cancelled() has been asked this many times (0: at once).
    void CancelStatusDlgAfterPolls(int polls) { status_.CancelAfterPolls = polls; }
    const FakeStatusState& StatusDlg() const { return status_; }
    // Number prompts, taken in order by all four: OK with this value (converted to the prompt's type), or
    // Cancel.
    void AnswerInput(Extended value) { input_.push_back(value); }
    void CancelInput() { input_.push_back(std::nullopt); }
    // The next call of this kind ("Information", "Error", ...) is recorded and then throws
    // std::runtime_error(message), as a failing window would.
    void ThrowOnNext(const std::string& kind, const std::string& message) { throwNext_[kind] = message; }

    // Everything shown, in order (ProcessMessages and the cursor are counted, not recorded).
    const std::vector<UiCall>& Calls() const { return calls_; }
    std::vector<UiCall> CallsOf(const std::string& kind) const;
    void ClearCalls() { calls_.clear(); }
    int ProcessMessagesCount() const { return processed_; }
    // The ProcessMessages calls made while no user input was excluded (keys and clicks would have run).
    int ProcessMessagesWithInputCount() const { return processedWithInput_; }
    // Runs at every ProcessMessages call, after it is counted: what the window would deliver then.
    void OnProcessMessages(std::function<void()> hook) { onProcess_ = std::move(hook); }
    int BusyDepth() const { return busy_; }
    int UserInputExcludedDepth() const { return inputExcluded_; }
    // True when every scripted answer was used.
    bool ScriptUsedUp() const;

    int32_t ErrorMsg(const std::string& Text) override;
    int32_t ConfirmMsg(const std::string& Text) override;
    int32_t VerifyMsg(const std::string& Text) override;
    void StatusLineText(const std::string& Text) override;
    void ProcessMessages() override;
    void BeginBusy() override { ++busy_; }
    void EndBusy() override { --busy_; }
    void BeginExcludeUserInput() override { ++inputExcluded_; }
    void EndExcludeUserInput() override { --inputExcluded_; }
    bool MainWindowExists() const override { return mainWindow_; }
    bool OpenFileDialog(const FileDialogRequest& Request, std::string& FileName) override;
    bool SaveFileDialog(const FileDialogRequest& Request, std::string& FileName) override;
    std::unique_ptr<StatusDialog> ShowStatusDlg(const std::string& Caption) override;
    void StatusProgress(int32_t Bar, int32_t Position) override;
    void PostToMainForm(int32_t Msg, int64_t WParam, int64_t LParam) override;
    int32_t ErrorMsgFont(const std::string& Text, const void* Font) override;
    int32_t InfoMsgFont(const std::string& Text, const void* Font) override;
    int32_t ConfirmMsgFont(const std::string& Text, int32_t DefaultResult, const void* Font) override;
    int32_t VerifyMsgFont(const std::string& Text, int32_t DefaultResult, const void* Font) override;
    bool InputLongIntValue(const std::string& Prompt, int32_t Min, int32_t Max, int32_t& Value) override;
    bool InputIntegerValue(const std::string& Prompt, int32_t Min, int32_t Max, int32_t& Value) override;
    bool InputWordValue(const std::string& Prompt, uint16_t Min, uint16_t Max, uint16_t& Value) override;
    bool InputFloatValue(const std::string& Prompt, Extended Min, Extended Max, Extended& Value) override;
    void SplashStatusText(const std::string& Text) override;
    void PostFitErrorNotice(const std::string& Text) override;
    // Recorded as "OpenDocument" (Text: the URL) and "HelpContext" (WParam: the context).
    void OpenDocument(const std::string& Url) override;
    void ShowHelpContext(int32_t HelpContext) override;

private:
    struct DialogAnswer {
        bool ok;
        std::string name;
    };
    bool Dialog(const char* kind, std::deque<DialogAnswer>& script, const FileDialogRequest& Request,
                std::string& FileName);
    UiCall& Record(const char* kind, const std::string& text);
    void MaybeThrow(const std::string& kind);
    int32_t Answer(std::deque<int32_t>& script, const UiCall& call, int32_t safe);
    std::optional<Extended> Input(const char* kind, const std::string& prompt, Extended min, Extended max,
                                  Extended value);

    std::vector<UiCall> calls_;
    std::deque<int32_t> confirm_;
    std::deque<int32_t> verify_;
    std::deque<DialogAnswer> open_;
    std::deque<DialogAnswer> save_;
    std::deque<std::optional<Extended>> input_;
    std::map<std::string, std::string> throwNext_;
    bool mainWindow_ = true;
    int processed_ = 0;
    int processedWithInput_ = 0;
    std::function<void()> onProcess_;
    int busy_ = 0;
    int inputExcluded_ = 0;
    FakeStatusState status_;
};

}  // namespace kx::testing
