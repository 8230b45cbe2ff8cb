#pragma once

// Test hooks of the shell: one responder per kind of modal window or outside effect. Production code shows
// the real Qt window only while no responder of its kind is set; tests set responders so that no modal
// window ever opens and every answer is scripted. The shared GUI test main (shell/tests/GuiTestMain.cpp)
// starts every test with responders that fail it on any window it did not expect; a test sets the ones it
// expects for a scope with the helpers of shell/tests/ResponderGuard.h.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>

#include "shell/KxFont.h"

class QDialog;

namespace kx {

// The toolkit's message dialog types and buttons.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : uint32_t {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
};
using TMsgDlgButtons = uint32_t;

struct MsgBoxRequest {
    QString Caption;
    QString Text;  // exactly as the caller gave it, "\r\n" included
    TMsgDlgType DlgType = TMsgDlgType::mtInformation;
    TMsgDlgButtons Buttons = mbOK;
    int32_t DefaultResult = 0;
    int32_t HelpCtx = 0;
    bool BoldButtons = false;  // the caller's-font family (bold button captions, sizeable box)
};
// Answers the modal result.
using MsgBoxResponder = std::function<int32_t(const MsgBoxRequest&)>;

// A number prompt: caption, the bounds as shown, the start text. True (OK) with Text holding the answer.
struct NumberPromptRequest {
    QString Caption;
    QString MinText;
    QString MaxText;
    QString Text;
};
using NumberPromptResponder = std::function<bool(NumberPromptRequest&)>;

// Open, save and folder dialogs. NameFilters in Qt's form ("Text (*.txt)"), empty for none. True (OK) with
// FileName (open, save) or Folder (folder) holding the choice.
struct FileDialogCall {
    enum class Kind { Open, Save, Folder };
    Kind DialogKind = Kind::Open;
    QString Title;
    QStringList NameFilters;
    QString Folder;
    QString FileName;
};
using FileDialogResponder = std::function<bool(FileDialogCall&)>;

// Font dialog: Font holds the start font; True (OK) with Font holding the choice.
using FontDialogResponder = std::function<bool(const QString& Title, TKxFont& Font)>;

// Colour dialog: Color holds the start colour; True (OK) with Color holding the choice.
using ColorDialogResponder = std::function<bool(QColor& Color)>;

// Opening a document or URL with the system's application: True when it was handed over.
using UrlLauncherResponder = std::function<bool(const QUrl& Url)>;

using BeepResponder = std::function<void()>;

// Starting an outside program detached: its absolute path, the arguments and the working folder. True when
// it started.
using ProgramStarterResponder =
    std::function<bool(const QString& Program, const QStringList& Arguments, const QString& WorkingFolder)>;

// A modal run of one of the program's dialogs: the dialog is built and filled; answers its modal result
// (1 OK, 2 Cancel) without showing it.
using ModalDialogResponder = std::function<int32_t(QDialog& Dialog)>;

struct ShellResponders {
    MsgBoxResponder MsgBox;
    NumberPromptResponder NumberPrompt;
    FileDialogResponder FileDialog;
    FontDialogResponder FontDialog;
    ColorDialogResponder ColorDialog;
    UrlLauncherResponder UrlLauncher;
    BeepResponder Beep;
    ModalDialogResponder ModalDialog;
    ProgramStarterResponder ProgramStarter;
};

// The process's responders (all empty in the program).
ShellResponders& Responders();

// The system beep, through its responder when one is set.
void Beep();

}  // namespace kx
