#pragma once

// The program's message boxes in two families: with the main window's font (captions from the program's
// texts) and with a font chosen by the caller (fixed captions, bold button captions). Results are the modal
// results OK 1, Cancel 2, Yes 6, No 7.
//
// Texts are shown as given; the displayed copy turns "\r\n" into "\n". While no main window exists the
// main window's font is AppFont and the box is centred on the screen.

#include <QString>

#include <cstdint>

#include "shell/KxFont.h"
#include "shell/Responders.h"

namespace kx {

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

}  // namespace kx
