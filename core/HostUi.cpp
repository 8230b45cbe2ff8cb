/*
 * Keeps the process-wide HostUi pointer that Ui() returns, starting at and falling back to a
 * built-in silent implementation. The silent one shows nothing, reports no main window and answers
 * each question with its refusal: OK for notices, No for Confirm, Cancel for Verify, false for
 * number prompts and file dialogs. Its status dialogs are likewise silent and never report a
 * cancel. SetHostUi swaps the pointer; the installed object is not owned, so it must outlive its
 * use through Ui().
 */
#include "core/HostUi.h"

namespace kx {

namespace {

class SilentStatusDialog final : public StatusDialog {
public:
    void SetCaption(const std::string&) override {}
    void SetLine(int32_t, const std::string&) override {}
    void SetProgress(int32_t, int32_t) override {}
    void SetProgressRange(int32_t, int32_t, int32_t) override {}
    void Repaint() override {}
    // Never cancelled, so a long operation run without a window goes on to its end.
    bool Cancelled() const override { return false; }
};

// No window: nothing is shown, and every question gets its safe answer.
class SilentHostUi final : public HostUi {
public:
    int32_t ErrorMsg(const std::string&) override { return mrOk; }
    // No is the answer that lets nothing proceed that the user would have had to confirm.
    int32_t ConfirmMsg(const std::string&) override { return mrNo; }
    int32_t VerifyMsg(const std::string&) override { return mrCancel; }
    void StatusLineText(const std::string&) override {}
    void ProcessMessages() override {}
    void BeginBusy() override {}
    void EndBusy() override {}
    bool MainWindowExists() const override { return false; }
    int32_t ErrorMsgFont(const std::string&, const void*) override { return mrOk; }
    int32_t InfoMsgFont(const std::string&, const void*) override { return mrOk; }
    int32_t ConfirmMsgFont(const std::string&, int32_t, const void*) override { return mrNo; }
    int32_t VerifyMsgFont(const std::string&, int32_t, const void*) override { return mrCancel; }
    // False with Value untouched, the interface's Cancel result, so callers keep their start
    // value.
    bool InputLongIntValue(const std::string&, int32_t, int32_t, int32_t&) override { return false; }
    bool InputIntegerValue(const std::string&, int32_t, int32_t, int32_t&) override { return false; }
    bool InputWordValue(const std::string&, uint16_t, uint16_t, uint16_t&) override { return false; }
    bool InputFloatValue(const std::string&, Extended, Extended, Extended&) override { return false; }
    void SplashStatusText(const std::string&) override {}
    void PostFitErrorNotice(const std::string&) override {}
    // False leaves FileName as it came in, as after a cancelled dialog.
    bool OpenFileDialog(const FileDialogRequest&, std::string&) override { return false; }
    bool SaveFileDialog(const FileDialogRequest&, std::string&) override { return false; }
    std::unique_ptr<StatusDialog> ShowStatusDlg(const std::string&) override
    {
        // A fresh silent dialog each time, keeping the rule that ShowStatusDlg never returns
        // nullptr.
        return std::make_unique<SilentStatusDialog>();
    }
    void StatusProgress(int32_t, int32_t) override {}
    void PostToMainForm(int32_t, int64_t, int64_t) override {}
    void OpenDocument(const std::string&) override {}
    void ShowHelpContext(int32_t) override {}
};

// BeginExcludeUserInput and EndExcludeUserInput are not overridden, so the base's empty versions
// apply here.
SilentHostUi Silent;
HostUi* Current = &Silent;

}  // namespace

HostUi& Ui() { return *Current; }

// A null pointer restores the silent interface, so Ui() always has an object to return.
void SetHostUi(HostUi* ui) { Current = ui != nullptr ? ui : &Silent; }

}  // namespace kx
