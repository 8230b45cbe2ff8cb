#pragma once

// The program's message boxes in two families: with the main window's font (captions from the program's
// texts) and with a font chosen by the caller (fixed captions, bold button captions, a sizeable box).
// Results are the modal results OK 1, Cancel 2, Abort 3, Retry 4, Ignore 5, Yes 6, No 7.
//
// A box stays on top, is centred on the main window (on the screen while there is none) and has the
// button whose modal result equals DefaultResult as its default button (none when no button has it). Its
// text is plain text, shown as given except that the displayed copy turns "\r\n" into "\n"; the message-box
// responder receives the text exactly as given. While no main window exists the main window's font is
// AppFont.

#include <QMessageBox>
#include <QString>

#include <cstdint>
#include <memory>

#include "core/HostUi.h"
#include "shell/KxFont.h"
#include "shell/Responders.h"

namespace kx {

inline constexpr int32_t mrAbort = 3;
inline constexpr int32_t mrRetry = 4;
inline constexpr int32_t mrIgnore = 5;

inline constexpr const char* rscerrerror = "Error";
inline constexpr const char* rscerrinformation = "Information";
inline constexpr const char* rscerrconfirm = "Confirm";
inline constexpr const char* rscverify = "Verify";

int32_t qvrMsgDlg(const QString& Caption, const QString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                  int32_t DefaultResult, int32_t HelpCtx);
int32_t qvrErrorMsg(const QString& Text);
int32_t qvrInfoMsg(const QString& Text);
int32_t qvrConfirmMsg(const QString& Text);
int32_t qvrVerifyMsg(const QString& Text);
// Literal texts would be ambiguous between these and the seam's std::string forms of core/HostUi.h.
inline int32_t qvrErrorMsg(const char* Text) { return qvrErrorMsg(QString::fromUtf8(Text)); }
inline int32_t qvrInfoMsg(const char* Text) { return qvrInfoMsg(QString::fromUtf8(Text)); }
inline int32_t qvrConfirmMsg(const char* Text) { return qvrConfirmMsg(QString::fromUtf8(Text)); }
inline int32_t qvrVerifyMsg(const char* Text) { return qvrVerifyMsg(QString::fromUtf8(Text)); }

// Font nullptr: the main window's font.
int32_t MsgDlgFont(const QString& Caption, const QString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                   int32_t DefaultResult, int32_t HelpCtx, const TKxFont* Font);
int32_t ErrorMsgFont(const QString& Text, const TKxFont* Font);
int32_t InfoMsgFont(const QString& Text, const TKxFont* Font);
int32_t ConfirmMsgFont(const QString& Text, int32_t DefaultResult, const TKxFont* Font);
int32_t VerifyMsgFont(const QString& Text, int32_t DefaultResult, const TKxFont* Font);

// "Verify" with the default Yes when Value is True, No when False. Yes: Value True, True; No: Value False,
// True; Cancel: Value False, False; any other result: False, Value unchanged.
bool VerifyBoolean(const QString& Text, bool& Value);

// The box that the functions above run while no message-box responder is set. ModalResult() is the modal
// result of the button that closed it (Escape presses Cancel, else No, else OK), and mrCancel when it was
// closed in another way (the window's close button).
class KxMessageBox : public QMessageBox {
    Q_OBJECT

public:
    // Request.BoldButtons chooses the caller's-font family (bold captions, sizeable); Font is the box's font.
    KxMessageBox(const MsgBoxRequest& Request, const QFont& Font, QWidget* Parent);

    int32_t ModalResult() const;
    // The button with this modal result; nullptr when the box has none.
    QAbstractButton* ButtonOf(int32_t Result) const;

protected:
    bool event(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    bool FSizeable;
    bool FClosedOtherwise = false;
};

}  // namespace kx
