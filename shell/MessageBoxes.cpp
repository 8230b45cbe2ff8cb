/*
 * Runs the program's message boxes. Each public function builds a MsgBoxRequest and passes it to
 * RunBox, which either hands it to the responder from Responders() or shows a KxMessageBox modally
 * over the main window. The kButtons table links each button flag to a QMessageBox standard button
 * and to a modal result. The constructor walks that table to add the buttons and pick the default,
 * and ModalResult walks it back from the clicked button. BoldButtons selects bold button captions
 * and a box the user can resize; event() keeps the box resizable.
 */
#include "shell/MessageBoxes.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QPointer>
#include <QVariant>

#include "shell/AppGlobals.h"
#include "shell/InterfaceUtils.h"

namespace kx {

namespace {

// One row of the mapping from the program's button flag to the toolkit's button and to the modal
// result the box returns for it.
struct ButtonKind {
    TMsgDlgBtn Button;
    QMessageBox::StandardButton Standard;
    int32_t Result;
};

// In the toolkit's order of the buttons.
constexpr ButtonKind kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},          {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},             {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
};

// mtCustom and any value not listed give a box with no icon.
QMessageBox::Icon IconOf(TMsgDlgType Type)
{
    switch (Type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

// Runs the box modally, or asks the responder when one is set.
int32_t RunBox(const MsgBoxRequest& Request, const TKxFont& Font)
{
    // When a responder is set, it answers the request, and no box is created.
    if (Responders().MsgBox) return Responders().MsgBox(Request);
    shell::DropHeldUserInput();
    // The main window may go while the box runs (and take its child with it): hold the box weakly.
    QPointer<KxMessageBox> box = new KxMessageBox(Request, Font.ToQFont(), MainFormWidget());
    // Free deletes the box when RunBox returns, also when exec throws. If the main window already
    // took the box with it, the QPointer is null and the delete does nothing.
    struct Free {
        QPointer<KxMessageBox>& Box;
        ~Free() { delete Box.data(); }
    } release{box};
    box->exec();
    // A box destroyed during exec counts as cancelled.
    return box ? box->ModalResult() : mrCancel;
}

}  // namespace

KxMessageBox::KxMessageBox(const MsgBoxRequest& Request, const QFont& Font, QWidget* Parent)
    : QMessageBox(Parent), FSizeable(Request.BoldButtons)
{
    // The stay-on-top flag is added to the existing flags; a sizeable box also drops the
    // fixed-size hint.
    Qt::WindowFlags flags = windowFlags() | Qt::WindowStaysOnTopHint;
    if (FSizeable) flags &= ~Qt::MSWindowsFixedSizeDialogHint;
    setWindowFlags(flags);
    setIcon(IconOf(Request.DlgType));
    setWindowTitle(Request.Caption);
    // Plain text: a file name or a typed value in the message must never be read as markup.
    setTextFormat(Qt::PlainText);
    // The text is copied first, so the request keeps its "\r\n" pairs.
    setText(QString(Request.Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The help context travels as a dynamic property of the box.
    setProperty("HelpContext", Request.HelpCtx);

    QAbstractButton* defaultButton = nullptr;
    // Buttons are added in table order, and flags that are not in the table are ignored. Example:
    // with Buttons mbYes|mbNo and DefaultResult mrNo, No becomes the default button.
    for (const ButtonKind& kind : kButtons) {
        if ((Request.Buttons & kind.Button) == 0) continue;
        QAbstractButton* button = addButton(kind.Standard);
        if (kind.Result == Request.DefaultResult) defaultButton = button;
    }
    // Without a matching button the box has no default: no button takes Enter unless it has the focus.
    if (auto* push = qobject_cast<QPushButton*>(defaultButton)) setDefaultButton(push);
    // Escape presses Cancel, else No, else OK.
    for (int32_t result : {mrCancel, mrNo, mrOk}) {
        // Examples: Yes/No/Cancel gives Cancel, Yes/No gives No, OK alone gives OK, and
        // Abort/Retry/Ignore gives no escape button.
        if (QAbstractButton* button = ButtonOf(result)) {
            setEscapeButton(button);
            break;
        }
    }

    setFont(Font);
    SetParentFontTree(this, true);
    if (Request.BoldButtons) {
        QFont bold = Font;
        bold.setBold(true);
        for (QAbstractButton* button : buttons()) button->setFont(bold);
        // The grip marks the box as one the user can resize; event() removes the size limit that
        // would stop it.
        setSizeGripEnabled(true);
    }
}

int32_t KxMessageBox::ModalResult() const
{
    // A close through the window counts as Cancel even when the box has no Cancel button.
    if (FClosedOtherwise) return mrCancel;
    QAbstractButton* clicked = clickedButton();
    // With no clicked button (the box ended without one), the result is mrCancel.
    if (clicked == nullptr) return mrCancel;
    const StandardButton standard = standardButton(clicked);
    for (const ButtonKind& kind : kButtons)
        if (kind.Standard == standard) return kind.Result;
    return mrCancel;
}

QAbstractButton* KxMessageBox::ButtonOf(int32_t Result) const
{
    for (const ButtonKind& kind : kButtons)
        if (kind.Result == Result) return button(kind.Standard);
    return nullptr;
}

bool KxMessageBox::event(QEvent* Event)
{
    const QEvent::Type type = Event->type();
    // The base class handles the event first, so any fixed maximum size it sets is lifted
    // afterwards.
    const bool result = QMessageBox::event(Event);
    // QMessageBox fixes its size to the text whenever it lays itself out; the sizeable box then lets the
    // user enlarge it again (never below that size).
    if (FSizeable &&
        (type == QEvent::Show || type == QEvent::LayoutRequest || type == QEvent::FontChange ||
         type == QEvent::StyleChange || type == QEvent::ApplicationFontChange) &&
        maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return result;
}

void KxMessageBox::closeEvent(QCloseEvent* Event)
{
    // Closing the window is no button: the box ends with mrCancel whatever buttons it has.
    FClosedOtherwise = true;
    // Calling QDialog's handler skips QMessageBox's own close handling.
    QDialog::closeEvent(Event);
}

int32_t qvrMsgDlg(const QString& Caption, const QString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                  int32_t DefaultResult, int32_t HelpCtx)
{
    // false selects the main-window family: a fixed size and plain button captions.
    return RunBox({Caption, Text, DlgType, Buttons, DefaultResult, HelpCtx, false}, MainFormFont());
}

int32_t qvrErrorMsg(const QString& Text)
{
    return qvrMsgDlg(QString::fromUtf8(rscerrerror), Text, TMsgDlgType::mtError, mbOK, mrOk, 0);
}

int32_t qvrInfoMsg(const QString& Text)
{
    return qvrMsgDlg(QString::fromUtf8(rscerrinformation), Text, TMsgDlgType::mtInformation, mbOK, mrOk, 0);
}

int32_t qvrConfirmMsg(const QString& Text)
{
    // The confirm box has Yes and No, with Yes as the default.
    return qvrMsgDlg(QString::fromUtf8(rscerrconfirm), Text, TMsgDlgType::mtConfirmation, mbYes | mbNo, mrYes, 0);
}

int32_t qvrVerifyMsg(const QString& Text)
{
    return qvrMsgDlg(QString::fromUtf8(rscverify), Text, TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel,
                     mrYes, 0);
}

int32_t MsgDlgFont(const QString& Caption, const QString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                   int32_t DefaultResult, int32_t HelpCtx, const TKxFont* Font)
{
    // A given Font is copied by value into RunBox; nullptr falls back to the main window's font.
    return RunBox({Caption, Text, DlgType, Buttons, DefaultResult, HelpCtx, true},
                  Font != nullptr ? *Font : MainFormFont());
}

int32_t ErrorMsgFont(const QString& Text, const TKxFont* Font)
{
    // Unlike the qvr family, these captions are fixed literals.
    return MsgDlgFont(QStringLiteral("Error"), Text, TMsgDlgType::mtError, mbOK, mrOk, 0, Font);
}

int32_t InfoMsgFont(const QString& Text, const TKxFont* Font)
{
    return MsgDlgFont(QStringLiteral("Information"), Text, TMsgDlgType::mtInformation, mbOK, mrOk, 0, Font);
}

int32_t ConfirmMsgFont(const QString& Text, int32_t DefaultResult, const TKxFont* Font)
{
    return MsgDlgFont(QStringLiteral("Confirm"), Text, TMsgDlgType::mtConfirmation, mbYes | mbNo, DefaultResult,
                      0, Font);
}

int32_t VerifyMsgFont(const QString& Text, int32_t DefaultResult, const TKxFont* Font)
{
    return MsgDlgFont(QStringLiteral("Verify"), Text, TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel,
                      DefaultResult, 0, Font);
}

bool VerifyBoolean(const QString& Text, bool& Value)
{
    // Example: with Value true, Yes is the default; pressing Cancel sets Value to false and
    // returns false.
    switch (VerifyMsgFont(Text, Value ? mrYes : mrNo, nullptr)) {
    case mrYes: Value = true; return true;
    case mrNo: Value = false; return true;
    case mrCancel: Value = false; return false;
    default: return false;
    }
}

}  // namespace kx
