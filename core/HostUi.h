#pragma once

// The user-interface seam. core and fitting reach the user only through this interface, set once at
// start-up; the Qt program installs its implementation, tests a scripted fake, and without either a silent
// implementation answers every question with its safe answer.
//
// Texts are passed exactly as the program words them, "\r\n" line breaks included; file filters in the
// form "description|mask|description|mask".

#include <cstdint>
#include <string>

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
    virtual bool MainWindowExists() const = 0;

    // File dialogs: FileName holds the initial name on entry and the chosen full name after True.
    virtual bool OpenFileDialog(const FileDialogRequest& Request, std::string& FileName) = 0;
    virtual bool SaveFileDialog(const FileDialogRequest& Request, std::string& FileName) = 0;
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

// The program's names for the common calls.
inline int32_t qvrErrorMsg(const std::string& Text) { return Ui().ErrorMsg(Text); }
inline int32_t qvrConfirmMsg(const std::string& Text) { return Ui().ConfirmMsg(Text); }
inline int32_t qvrVerifyMsg(const std::string& Text) { return Ui().VerifyMsg(Text); }
inline void AppProcessMessages() { Ui().ProcessMessages(); }
inline void StatusLineText(const std::string& Text) { Ui().StatusLineText(Text); }

}  // namespace kx
