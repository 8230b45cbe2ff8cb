#pragma once

// The Qt side of the user-interface seam: what core and fitting ask of the user reaches the shell's boxes,
// dialogs and the main window from here. main() installs one object with SetHostUi for the program's life.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "core/HostUi.h"
#include "shell/QvrDlgStatus.h"

namespace kx {

namespace shell {
class UserInputExcluded;
}  // namespace shell

// A window message for the main window: the status text (2240, Text; empty clears the line), a status-line
// progress bar (2210, WParam the bar, LParam the position), the sort's bars (2212-2214) and the fit error
// (2125, Text).
struct MainFormNotice {
    int32_t Msg = 0;
    int64_t WParam = 0;
    int64_t LParam = 0;
    QString Text;
};
using MainFormSink = std::function<void(const MainFormNotice&)>;

// The status dialog of a long operation: the shell's TqvrDlgStatus behind core's interface. Line and bar
// numbers outside 1..3 are ignored and positions are clamped into the bar's range. The dialog's parent is the
// main window, which may delete it first: from then on every call does nothing and Cancelled answers False.
// Going out of scope frees the dialog (hidden at once, deleted when control returns to the event loop).
class QtStatusDialog final : public StatusDialog {
public:
    explicit QtStatusDialog(const std::string& Caption);
    ~QtStatusDialog() override;
    QtStatusDialog(const QtStatusDialog&) = delete;
    QtStatusDialog& operator=(const QtStatusDialog&) = delete;

    void SetCaption(const std::string& Caption) override;
    void SetLine(int32_t Line, const std::string& Text) override;
    void SetProgress(int32_t Bar, int32_t Position) override;
    void SetProgressRange(int32_t Bar, int32_t Min, int32_t Max) override;
    void Repaint() override;
    bool Cancelled() const override;

    // The dialog while it exists; nullptr once something else deleted it (or without a GUI application).
    TqvrDlgStatus* Dialog() const { return dlg_.data(); }

private:
    QPointer<TqvrDlgStatus> dlg_;
};

// The program's number-entry dialog behind the library prompts (callback positions 47 to 50). The float
// prompt keeps the dialog's own argument order: value before the bounds.
struct NumberPromptHooks {
    std::function<bool(const std::string& Prompt, int32_t Min, int32_t Max, int32_t& Value)> Integer;
    std::function<bool(const std::string& Prompt, uint16_t Min, uint16_t Max, uint16_t& Value)> Word;
    std::function<bool(const std::string& Prompt, Extended& Value, Extended Min, Extended Max)> Float;
};

class QtHostUi final : public HostUi {
public:
    // The shortest time between two passes of the event loop through ProcessMessages, in milliseconds.
    static constexpr int64_t ProcessMessagesInterval = 20;

    QtHostUi();
    ~QtHostUi() override;
    QtHostUi(const QtHostUi&) = delete;
    QtHostUi& operator=(const QtHostUi&) = delete;

    // Receiver of the main window's notices: the status text is handed over at once, everything posted
    // when the event queue is next processed. Nothing happens while no sink is set.
    void SetMainFormSink(MainFormSink Sink) { sink_ = std::move(Sink); }
    // Receives the start-up status text while no splash exists (KxSplashFrm() is nullptr); nothing while
    // none is set.
    void SetSplashHook(std::function<void(const QString&)> Hook) { splash_ = std::move(Hook); }
    // Shows a help context; nothing while none is set.
    void SetHelpHook(std::function<void(int32_t)> Hook) { help_ = std::move(Hook); }
    // Replaces the plain number prompt, per form, while a hook is set.
    void SetNumberPromptHooks(NumberPromptHooks Hooks) { prompts_ = std::move(Hooks); }
    // The clock of ProcessMessages in milliseconds (tests); an empty function restores the real one.
    void SetClock(std::function<int64_t()> Clock) { clock_ = std::move(Clock); }

    int32_t ErrorMsg(const std::string& Text) override;
    int32_t ConfirmMsg(const std::string& Text) override;
    int32_t VerifyMsg(const std::string& Text) override;
    void StatusLineText(const std::string& Text) override;
    // Runs the event loop, at most once every ProcessMessagesInterval ms (the first call always runs).
    void ProcessMessages() override;
    void BeginBusy() override;
    void EndBusy() override;
    // A shell::UserInputExcluded guard lives from the first call of Begin to the matching End: both message
    // processing calls then leave keys and clicks waiting.
    void BeginExcludeUserInput() override;
    void EndExcludeUserInput() override;
    bool MainWindowExists() const override;
    // Font is a const TKxFont*.
    int32_t ErrorMsgFont(const std::string& Text, const void* Font) override;
    int32_t InfoMsgFont(const std::string& Text, const void* Font) override;
    int32_t ConfirmMsgFont(const std::string& Text, int32_t DefaultResult, const void* Font) override;
    int32_t VerifyMsgFont(const std::string& Text, int32_t DefaultResult, const void* Font) override;
    // The number-prompt hook of the form when set. Otherwise a plain dialog: the prompt as caption, the bounds
    // shown, one edit. Integers are read as decimal
    // numbers, reals by Str2Float; the answer is clamped into the bounds. Text that is no such number
    // raises the conversion error (the real dialog refuses OK with a beep instead).
    bool InputLongIntValue(const std::string& Prompt, int32_t Min, int32_t Max, int32_t& Value) override;
    bool InputIntegerValue(const std::string& Prompt, int32_t Min, int32_t Max, int32_t& Value) override;
    bool InputWordValue(const std::string& Prompt, uint16_t Min, uint16_t Max, uint16_t& Value) override;
    bool InputFloatValue(const std::string& Prompt, Extended Min, Extended Max, Extended& Value) override;
    // The first status line of the splash while one exists (repainted at once), else the splash hook.
    void SplashStatusText(const std::string& Text) override;
    void PostFitErrorNotice(const std::string& Text) override;
    // OpenFileDlg and SaveAsFileDlg (which always asks before overwriting).
    bool OpenFileDialog(const FileDialogRequest& Request, std::string& FileName) override;
    bool SaveFileDialog(const FileDialogRequest& Request, std::string& FileName) override;
    // A QtStatusDialog: TqvrDlgStatus over the main window, with Caption and empty lines.
    std::unique_ptr<StatusDialog> ShowStatusDlg(const std::string& Caption) override;
    void StatusProgress(int32_t Bar, int32_t Position) override;
    void PostToMainForm(int32_t Msg, int64_t WParam, int64_t LParam) override;
    // File URLs only ("file://..." or an absolute path); anything else is ignored.
    void OpenDocument(const std::string& Url) override;
    void ShowHelpContext(int32_t HelpContext) override;

private:
    void Post(MainFormNotice Notice);
    bool QueueBoxWhilePainting(std::function<void()> Show);
    int64_t Now() const;

    MainFormSink sink_;
    std::function<void(const QString&)> splash_;
    std::function<void(int32_t)> help_;
    NumberPromptHooks prompts_;
    std::function<int64_t()> clock_;
    QElapsedTimer timer_;
    bool processedOnce_ = false;
    int64_t lastProcessed_ = 0;
    int busyDepth_ = 0;
    int inputExcludedDepth_ = 0;
    std::unique_ptr<shell::UserInputExcluded> noInput_;
    // Context of the queued deliveries: notices still queued when this object goes are dropped with it.
    std::unique_ptr<QObject> postContext_;
};

}  // namespace kx
