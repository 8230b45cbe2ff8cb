#pragma once

// The user-interface seam. core and fitting reach the user only through this interface, set once at
// start-up; the Qt program installs its implementation, tests a scripted fake, and without either a silent
// implementation answers every question with its safe answer.
//
// Texts are passed exactly as the program words them, "\r\n" line breaks included; file filters in the
// form "description|mask|description|mask".

#include <cstdint>
#include <memory>
#include <string>

#include "core/Extended.h"

namespace kx {

// Modal results.
inline constexpr int32_t mrOk = 1;
inline constexpr int32_t mrCancel = 2;
inline constexpr int32_t mrYes = 6;
inline constexpr int32_t mrNo = 7;

struct FileDialogRequest {
    std::string Title;             // empty: the dialog's own title
    std::string Filter;            // "description|mask|..."
    std::string InitialFolder;     // empty: the current folder
    std::string DefaultExtension;  // without the dot; empty: none
    bool ConfirmOverwrite = false; // save dialogs: ask before replacing an existing file
};

// The non-modal status dialog of a long operation, on top of the main window: three text lines, three
// progress bars (1..3) and Cancel. Destroying the object closes the dialog.
class StatusDialog {
public:
    virtual ~StatusDialog() = default;
    virtual void SetCaption(const std::string& Caption) = 0;
    virtual void SetLine(int32_t Line, const std::string& Text) = 0;
    virtual void SetProgress(int32_t Bar, int32_t Position) = 0;
    virtual void SetProgressRange(int32_t Bar, int32_t Min, int32_t Max) = 0;
    virtual void Repaint() = 0;
    // Set once the user pressed Cancel (the dialog then shows "CANCELLING...").
    virtual bool Cancelled() const = 0;
};

class HostUi {
public:
    virtual ~HostUi() = default;

    // "Error" box with OK; returns the modal result.
    virtual int32_t ErrorMsg(const std::string& Text) = 0;
    // "Confirm" box with Yes and No, Yes the default: mrYes or mrNo.
    virtual int32_t ConfirmMsg(const std::string& Text) = 0;
    // "Verify" box with Yes, No and Cancel, Yes the default: mrYes, mrNo or mrCancel.
    virtual int32_t VerifyMsg(const std::string& Text) = 0;

    // The main window's status line; an empty text clears it.
    virtual void StatusLineText(const std::string& Text) = 0;
    // Lets the application handle pending window messages (cheap when called often).
    virtual void ProcessMessages() = 0;
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
    // While input is excluded (the calls nest), ProcessMessages goes on repainting and delivering posted
    // events, but the user's keys and clicks wait until the last exclusion has ended. Without a window there
    // is no input to exclude.
    virtual void BeginExcludeUserInput() {}
    virtual void EndExcludeUserInput() {}
    virtual bool MainWindowExists() const = 0;

    // Boxes in a given font (nullptr: the main window's font; modules always pass nullptr).
    // "Error" with OK and "Information" with OK: the modal result.
    virtual int32_t ErrorMsgFont(const std::string& Text, const void* Font) = 0;
    virtual int32_t InfoMsgFont(const std::string& Text, const void* Font) = 0;
    // "Confirm" with Yes and No, "Verify" with Yes, No and Cancel; the button whose modal result equals
    // DefaultResult is the default. mrYes, mrNo (mrCancel for Verify), or another value when the box was
    // closed otherwise.
    virtual int32_t ConfirmMsgFont(const std::string& Text, int32_t DefaultResult, const void* Font) = 0;
    virtual int32_t VerifyMsgFont(const std::string& Text, int32_t DefaultResult, const void* Font) = 0;

    // The number prompts: the prompt is the dialog's caption, Min and Max are shown but not enforced, Value
    // is the entry's start text. OK: Value := the entered number, True. Cancel: False, Value unchanged.
    virtual bool InputLongIntValue(const std::string& Prompt, int32_t Min, int32_t Max, int32_t& Value) = 0;
    virtual bool InputIntegerValue(const std::string& Prompt, int32_t Min, int32_t Max, int32_t& Value) = 0;
    virtual bool InputWordValue(const std::string& Prompt, uint16_t Min, uint16_t Max, uint16_t& Value) = 0;
    virtual bool InputFloatValue(const std::string& Prompt, Extended Min, Extended Max, Extended& Value) = 0;

    // The first status line of the start-up splash, repainted at once; nothing when no splash is shown.
    virtual void SplashStatusText(const std::string& Text) = 0;
    // Queues the fit-error notice for the main window: when the queue is next processed it shows Text in the
    // error box and cleans up the fit. Returns at once.
    virtual void PostFitErrorNotice(const std::string& Text) = 0;

    // File dialogs: FileName holds the initial name on entry and the chosen full name after True.
    virtual bool OpenFileDialog(const FileDialogRequest& Request, std::string& FileName) = 0;
    virtual bool SaveFileDialog(const FileDialogRequest& Request, std::string& FileName) = 0;

    // Shows a status dialog with the caption and empty lines; never nullptr.
    virtual std::unique_ptr<StatusDialog> ShowStatusDlg(const std::string& Caption) = 0;
    // A progress bar of the main window's status line (bar 1 or 2; other numbers change nothing).
    virtual void StatusProgress(int32_t Bar, int32_t Position) = 0;
    // Posts a numbered window message to the main window (the progress messages of long sorts and similar
    // notices that the main window may ignore).
    virtual void PostToMainForm(int32_t Msg, int64_t WParam, int64_t LParam) = 0;

    // Opens a document with the system's default application for its type. Url is a file URL ("file://"
    // and the percent-encoded absolute path); no command line is involved. Returns at once; a document that
    // cannot be opened is the system's to report.
    virtual void OpenDocument(const std::string& Url) = 0;
    // Shows the program's help for a help context; nothing when there is no help for it.
    virtual void ShowHelpContext(int32_t HelpContext) = 0;
};

// The installed interface (the silent one when none is installed).
HostUi& Ui();
// Installs an interface; nullptr restores the silent one. The caller keeps ownership.
void SetHostUi(HostUi* ui);

// The busy (hourglass) cursor for the lifetime of the guard, restored on every path.
class BusyCursor {
public:
    BusyCursor() { Ui().BeginBusy(); }
    ~BusyCursor() { Ui().EndBusy(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The user's keys and clicks wait for the lifetime of the guard (BeginExcludeUserInput); the exclusion ends
// on every path, at the interface where it began.
class UserInputExcludedScope {
public:
    UserInputExcludedScope() : ui_(Ui()) { ui_.BeginExcludeUserInput(); }
    ~UserInputExcludedScope() { ui_.EndExcludeUserInput(); }
    UserInputExcludedScope(const UserInputExcludedScope&) = delete;
    UserInputExcludedScope& operator=(const UserInputExcludedScope&) = delete;

private:
    HostUi& ui_;
};

// The program's names for the common calls.
inline int32_t qvrErrorMsg(const std::string& Text) { return Ui().ErrorMsg(Text); }
inline int32_t qvrConfirmMsg(const std::string& Text) { return Ui().ConfirmMsg(Text); }
inline int32_t qvrVerifyMsg(const std::string& Text) { return Ui().VerifyMsg(Text); }
inline void AppProcessMessages() { Ui().ProcessMessages(); }
inline void StatusLineText(const std::string& Text) { Ui().StatusLineText(Text); }

}  // namespace kx
