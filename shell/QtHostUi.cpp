/*
 * Connects core's user-interface requests to Qt widgets. Message boxes are shown at once, or,
 * while a drawing is under way (shell::PaintDepth() above zero), queued to the event loop with a
 * fixed answer returned to the caller. Main-window notices go to the sink, and all but the status
 * text are queued through postContext_ so they arrive later from the event loop. Number prompts
 * use a hook of the matching form when one is set, else a dialog that refuses unreadable text.
 * Busy cursor and input exclusion are counted, so each Begin must be matched by one End;
 * QtStatusDialog reaches its dialog only through a QPointer that clears itself when the dialog is
 * deleted.
 */
#include "shell/QtHostUi.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <cmath>
#include <optional>
#include <utility>

#include "core/NumberText.h"
#include "core/WindowMessages.h"
#include "fitting/ShellText.h"
#include "shell/AppGlobals.h"
#include "shell/FileDialogs.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMessages.h"
#include "shell/KxSplashFrm.h"
#include "shell/MessageBoxes.h"
#include "shell/QvrStatusLine.h"
#include "shell/Responders.h"

namespace kx {

namespace {

QString Q(const std::string& Text)
{
    return QString::fromStdString(Text);
}

// Only a QGuiApplication or a subclass such as QApplication counts; a plain QCoreApplication or
// none gives false, and widget and cursor work is skipped.
bool HasGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// ---- The plain number prompt ----

// Refuses OK while the edit holds no acceptable number: the system beeps and the edit keeps the focus.
class NumberPromptDialog final : public QDialog {
public:
    // Parented to the main form and kept on top. Grid rows are minimum, edit, maximum, then the
    // buttons across both columns.
    NumberPromptDialog(const NumberPromptRequest& Request, std::function<bool(const QString&)> Acceptable,
                       bool BoldButtons)
        : QDialog(MainFormWidget(), Qt::Dialog | Qt::WindowStaysOnTopHint), acceptable_(std::move(Acceptable))
    {
        setWindowTitle(Request.Caption);
        setFont(MainFormFont().ToQFont());
        auto* grid = new QGridLayout(this);
        auto* minValue = new QLabel(Request.MinText, this);
        minValue->setObjectName(QStringLiteral("lblMinVal"));
        auto* maxValue = new QLabel(Request.MaxText, this);
        maxValue->setObjectName(QStringLiteral("lblMaxVal"));
        edit_ = new QLineEdit(Request.Text, this);
        edit_->setObjectName(QStringLiteral("edtNewVal"));
        grid->addWidget(new QLabel(QStringLiteral("        Minimum Value:"), this), 0, 0);
        grid->addWidget(minValue, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("NEW VALUE:"), this), 1, 0);
        grid->addWidget(edit_, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Maximum  Value:"), this), 2, 0);
        grid->addWidget(maxValue, 2, 1);
        auto* buttons = new QHBoxLayout;
        auto* ok = new QPushButton(QStringLiteral("Ok"), this);
        ok->setObjectName(QStringLiteral("btnOK"));
        // As the default button, Enter also goes through accept and so through the check.
        ok->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("btnCancel"));
        if (BoldButtons) {
            for (QPushButton* button : {ok, cancel}) {
                QFont bold = button->font();
                bold.setBold(true);
                button->setFont(bold);
            }
        }
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        grid->addLayout(buttons, 3, 0, 1, 2);
        // accept is virtual, so the click runs the override below, not the plain QDialog one.
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        // The old value is selected, so typing replaces it.
        edit_->selectAll();
    }

    QString Text() const { return edit_->text(); }

    void accept() override
    {
        if (!acceptable_(edit_->text())) {
            Beep();
            edit_->setFocus();
            edit_->selectAll();
            return;
        }
        QDialog::accept();
    }

private:
    // Decides whether the edit's text may close the dialog with OK.
    std::function<bool(const QString&)> acceptable_;
    QLineEdit* edit_ = nullptr;
};

// Runs the prompt: its responder when set, else the dialog (through the modal-dialog responder when that
// is set). True (OK) with Request.Text holding the answer.
bool RunNumberPrompt(NumberPromptRequest& Request, std::function<bool(const QString&)> Acceptable,
                     bool BoldButtons)
{
    // With a responder, neither the dialog nor Acceptable is used; the responder's answer and
    // whatever it left in Request.Text stand.
    if (Responders().NumberPrompt) return Responders().NumberPrompt(Request);
    NumberPromptDialog dialog(Request, std::move(Acceptable), BoldButtons);
    // A modal-dialog responder returns the result in place of exec, so no event loop is run.
    const int result = Responders().ModalDialog ? Responders().ModalDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return false;
    // Copied only on OK; on Cancel, Request.Text keeps the value it came in with.
    Request.Text = dialog.Text();
    return true;
}

// Value moved into the bounds as shown (given in either order; a NaN bound limits nothing).
template <class T>
T ClampToBounds(T Value, T Min, T Max)
{
    // Example: Min 10 and Max 1 become 1..10, so Value 15 gives 10. Any comparison with NaN is
    // false, so a NaN bound never causes a return.
    if (Min > Max) std::swap(Min, Max);
    if (Value < Min) return Min;
    if (Value > Max) return Max;
    return Value;
}

// The parsed value is discarded; only whether ParseDecimalInt accepts the text into 32 bits
// matters.
bool IsDecimalInteger(const QString& Text)
{
    int32_t value = 0;
    return ParseDecimalInt(Text.toStdString(), value);
}

// The integer prompts (32-bit and 16-bit unsigned bounds): True with Value the answer within the bounds.
bool InputIntegerPrompt(const std::string& Prompt, int32_t Min, int32_t Max, int32_t& Value)
{
    // The edit starts with the current value, and the labels show both bounds as decimal text.
    NumberPromptRequest request{Q(Prompt), QString::number(Min), QString::number(Max),
                                QString::number(Value)};
    if (!RunNumberPrompt(request, IsDecimalInteger, false)) return false;
    // Example: bounds 0..100 and answer 250 give 100. Text from a responder has not passed
    // IsDecimalInteger, so StrToIntStrict alone decides it.
    Value = ClampToBounds(StrToIntStrict(request.Text.toStdString()), Min, Max);
    return true;
}

// Fifteen significant digits in general format, using the current decimal separator, for the
// bounds and the starting value.
QString GeneralFloat15(Extended X)
{
    return Q(FormatGeneralFloat(X, 15, DecimalSeparator()));
}

// A real answer: Str2Float's number; a NaN is no answer within any bounds.
Extended ReadRealAnswer(const QString& Text)
{
    const std::string text = Text.toStdString();
    const Extended value = Str2Float(text);
    // Turning NaN into the conversion error makes IsRealAnswer refuse it, so the dialog beeps
    // rather than closing with NaN.
    if (std::isnan(value)) throw ConversionError(text);
    return value;
}

// Acceptance predicate of the real prompt: true exactly when ReadRealAnswer does not throw.
bool IsRealAnswer(const QString& Text)
{
    try {
        ReadRealAnswer(Text);
        return true;
    } catch (const ConversionError&) {
        return false;
    }
}

}  // namespace

// ---- QtStatusDialog ----

QtStatusDialog::QtStatusDialog(const std::string& Caption)
{
    // Without a GUI application there is nothing to show; the object then answers like a dialog nobody
    // cancels.
    if (HasGuiApplication()) dlg_ = kx::ShowStatusDlg(Q(Caption));
}

QtStatusDialog::~QtStatusDialog()
{
    // A dialog still alive after its application (a global holder destroyed at exit) is left alone: no
    // widget may be touched then.
    if (QCoreApplication::instance() == nullptr) return;
    // nullptr when the main window already deleted the dialog or none was made.
    TqvrDlgStatus* dlg = dlg_.data();
    FreeStatusDlg(dlg);
}

void QtStatusDialog::SetCaption(const std::string& Caption)
{
    if (dlg_) dlg_->setWindowTitle(Q(Caption));
}

void QtStatusDialog::SetLine(int32_t Line, const std::string& Text)
{
    // The dialog, or nullptr once it is gone, is passed on unchanged.
    StatusDlgSetText(dlg_.data(), Line, Q(Text));
}

void QtStatusDialog::SetProgress(int32_t Bar, int32_t Position)
{
    StatusDlgSetPosition(dlg_.data(), Bar, Position);
}

void QtStatusDialog::SetProgressRange(int32_t Bar, int32_t Min, int32_t Max)
{
    StatusDlgSetMin(dlg_.data(), Bar, Min);
    StatusDlgSetMax(dlg_.data(), Bar, Max);
}

void QtStatusDialog::Repaint()
{
    if (dlg_) dlg_->repaint();
}

bool QtStatusDialog::Cancelled() const
{
    // False when no dialog exists, so a vanished dialog never reports a cancel.
    return dlg_ && dlg_->Cancelled;
}

// ---- QtHostUi ----

QtHostUi::QtHostUi() : postContext_(std::make_unique<QObject>())
{
    // Now() counts milliseconds from here unless a test clock is set.
    timer_.start();
}

QtHostUi::~QtHostUi()
{
    // A busy cursor still set by this object must not outlive it.
    while (busyDepth_ > 0) EndBusy();
}

// A box asked for while a drawing is under way is shown after it, once, from the event loop; the caller
// gets Answer at once. False when no drawing is under way (the box is shown now).
bool QtHostUi::QueueBoxWhilePainting(std::function<void()> Show)
{
    // False lets the caller show the box now; without an application nothing could be delivered
    // later.
    if (shell::PaintDepth() == 0 || QCoreApplication::instance() == nullptr) return false;
    // Queued on postContext_, so the box appears from the event loop and is dropped if this object
    // is destroyed first.
    QMetaObject::invokeMethod(postContext_.get(), std::move(Show), Qt::QueuedConnection);
    return true;
}

int32_t QtHostUi::ErrorMsg(const std::string& Text)
{
    // The queued box's own answer is lost; callers get mrOk here and mrCancel from the confirm and
    // verify forms.
    if (QueueBoxWhilePainting([t = Q(Text)] { kx::qvrErrorMsg(t); })) return mrOk;
    return kx::qvrErrorMsg(Q(Text));
}
int32_t QtHostUi::ConfirmMsg(const std::string& Text)
{
    if (QueueBoxWhilePainting([t = Q(Text)] { kx::qvrConfirmMsg(t); })) return mrCancel;
    return kx::qvrConfirmMsg(Q(Text));
}
int32_t QtHostUi::VerifyMsg(const std::string& Text)
{
    if (QueueBoxWhilePainting([t = Q(Text)] { kx::qvrVerifyMsg(t); })) return mrCancel;
    return kx::qvrVerifyMsg(Q(Text));
}

// The queued font boxes carry a copy of the font: the caller's may be gone when they are shown.
int32_t QtHostUi::ErrorMsgFont(const std::string& Text, const void* Font)
{
    // Font may be nullptr; the shown box then gets nullptr too.
    const auto* f = static_cast<const TKxFont*>(Font);
    if (QueueBoxWhilePainting([t = Q(Text), c = f ? std::optional(*f) : std::nullopt] {
            kx::ErrorMsgFont(t, c ? &*c : nullptr);
        }))
        return mrOk;
    return kx::ErrorMsgFont(Q(Text), f);
}

int32_t QtHostUi::InfoMsgFont(const std::string& Text, const void* Font)
{
    const auto* f = static_cast<const TKxFont*>(Font);
    if (QueueBoxWhilePainting([t = Q(Text), c = f ? std::optional(*f) : std::nullopt] {
            kx::InfoMsgFont(t, c ? &*c : nullptr);
        }))
        return mrOk;
    return kx::InfoMsgFont(Q(Text), f);
}

int32_t QtHostUi::ConfirmMsgFont(const std::string& Text, int32_t DefaultResult, const void* Font)
{
    const auto* f = static_cast<const TKxFont*>(Font);
    if (QueueBoxWhilePainting([t = Q(Text), DefaultResult, c = f ? std::optional(*f) : std::nullopt] {
            kx::ConfirmMsgFont(t, DefaultResult, c ? &*c : nullptr);
        }))
        return DefaultResult;
    return kx::ConfirmMsgFont(Q(Text), DefaultResult, f);
}

int32_t QtHostUi::VerifyMsgFont(const std::string& Text, int32_t DefaultResult, const void* Font)
{
    const auto* f = static_cast<const TKxFont*>(Font);
    if (QueueBoxWhilePainting([t = Q(Text), DefaultResult, c = f ? std::optional(*f) : std::nullopt] {
            kx::VerifyMsgFont(t, DefaultResult, c ? &*c : nullptr);
        }))
        return DefaultResult;
    return kx::VerifyMsgFont(Q(Text), DefaultResult, f);
}

void QtHostUi::StatusLineText(const std::string& Text)
{
    // Called directly, not queued, unlike the other notices.
    if (sink_) sink_(MainFormNotice{QVRM_SETSTATUSTEXT, 0, 0, Q(Text)});
}

int64_t QtHostUi::Now() const
{
    // A test clock, when set, replaces the elapsed timer.
    return clock_ ? clock_() : timer_.elapsed();
}

void QtHostUi::ProcessMessages()
{
    // No event processing while a drawing is under way or without an application.
    if (QCoreApplication::instance() == nullptr || shell::PaintDepth() > 0) return;
    const int64_t now = Now();
    // Example with interval 20: last pass at 100, a call at 115 returns, a call at 120 runs.
    if (processedOnce_ && now - lastProcessed_ < ProcessMessagesInterval) return;
    processedOnce_ = true;
    // Set before the pass, so that calls from inside it do not start another one.
    lastProcessed_ = now;
    shell::AppProcessMessages();
    // The interval counts from the end of the pass: a slow pass (a repaint) is not followed by another at
    // once.
    lastProcessed_ = Now();
}

void QtHostUi::BeginBusy()
{
    // The depth is not raised without a GUI, so a later EndBusy has no cursor to restore.
    if (!HasGuiApplication()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++busyDepth_;
}

void QtHostUi::EndBusy()
{
    // Surplus EndBusy calls are ignored, so the override-cursor stack is never popped below this
    // object's own entries.
    if (busyDepth_ == 0) return;
    --busyDepth_;
    if (HasGuiApplication()) QApplication::restoreOverrideCursor();
}

void QtHostUi::BeginExcludeUserInput()
{
    // Only the first Begin creates the guard; nested calls only count.
    if (inputExcludedDepth_++ == 0) noInput_ = std::make_unique<shell::UserInputExcluded>();
}

void QtHostUi::EndExcludeUserInput()
{
    if (inputExcludedDepth_ == 0) return;
    // The guard, and with it the exclusion, ends at the End matching the first Begin.
    if (--inputExcludedDepth_ == 0) noInput_.reset();
}

bool QtHostUi::MainWindowExists() const
{
    return MainFormWidget() != nullptr;
}

bool QtHostUi::InputLongIntValue(const std::string& Prompt, int32_t Min, int32_t Max, int32_t& Value)
{
    // The same Integer hook serves both 32-bit prompts.
    if (prompts_.Integer) return prompts_.Integer(Prompt, Min, Max, Value);
    return InputIntegerPrompt(Prompt, Min, Max, Value);
}

bool QtHostUi::InputIntegerValue(const std::string& Prompt, int32_t Min, int32_t Max, int32_t& Value)
{
    if (prompts_.Integer) return prompts_.Integer(Prompt, Min, Max, Value);
    return InputIntegerPrompt(Prompt, Min, Max, Value);
}

bool QtHostUi::InputWordValue(const std::string& Prompt, uint16_t Min, uint16_t Max, uint16_t& Value)
{
    if (prompts_.Word) return prompts_.Word(Prompt, Min, Max, Value);
    // Widened to 32 bits so the integer prompt and its clamping can be shared.
    int32_t value = Value;
    if (!InputIntegerPrompt(Prompt, Min, Max, value)) return false;
    Value = static_cast<uint16_t>(value);  // within Min..Max, so within 16 bits
    return true;
}

bool QtHostUi::InputFloatValue(const std::string& Prompt, Extended Min, Extended Max, Extended& Value)
{
    // The hook takes the value before the bounds.
    if (prompts_.Float) return prompts_.Float(Prompt, Value, Min, Max);
    NumberPromptRequest request{Q(Prompt), GeneralFloat15(Min), GeneralFloat15(Max), GeneralFloat15(Value)};
    if (!RunNumberPrompt(request, IsRealAnswer, true)) return false;
    // A responder's text is not checked by IsRealAnswer, so ReadRealAnswer may throw
    // ConversionError here.
    Value = ClampToBounds(ReadRealAnswer(request.Text), Min, Max);
    return true;
}

void QtHostUi::SplashStatusText(const std::string& Text)
{
    if (TKxSplashFrm* splash = KxSplashFrm()) {
        // The splash's own status-text handling: the line of Tag 1, painted before start-up goes on.
        SendKxMsg(splash, QVRM_SETSTATUSTEXT, 1, 1, Q(Text));
        splash->qvrSL1->repaint();
        return;
    }
    // Without a splash, the hook receives the text, and nothing happens when no hook is set.
    if (splash_) splash_(Q(Text));
}

void QtHostUi::PostFitErrorNotice(const std::string& Text)
{
    Post(MainFormNotice{QVRM_FITERROR, 0, 0, Q(Text)});
}

bool QtHostUi::OpenFileDialog(const FileDialogRequest& Request, std::string& FileName)
{
    // FileName is the starting name and is changed only when the dialog succeeds.
    QString name = Q(FileName);
    if (!OpenFileDlg(Q(Request.Title), Q(Request.Filter), Q(Request.InitialFolder),
                     Q(Request.DefaultExtension), name))
        return false;
    FileName = name.toStdString();
    return true;
}

bool QtHostUi::SaveFileDialog(const FileDialogRequest& Request, std::string& FileName)
{
    QString name = Q(FileName);
    if (!SaveAsFileDlg(Q(Request.Title), Q(Request.Filter), Q(Request.InitialFolder),
                       Q(Request.DefaultExtension), name))
        return false;
    FileName = name.toStdString();
    return true;
}

std::unique_ptr<StatusDialog> QtHostUi::ShowStatusDlg(const std::string& Caption)
{
    // The caller owns the result; destroying it frees the dialog.
    return std::make_unique<QtStatusDialog>(Caption);
}

void QtHostUi::StatusProgress(int32_t Bar, int32_t Position)
{
    // Progress asked for during a drawing is dropped, not queued.
    if (shell::PaintDepth() > 0) return;
    Post(MainFormNotice{QVRM_STATUSPROGRESS, Bar, Position, {}});
}

void QtHostUi::PostToMainForm(int32_t Msg, int64_t WParam, int64_t LParam)
{
    Post(MainFormNotice{Msg, WParam, LParam, {}});
}

void QtHostUi::Post(MainFormNotice Notice)
{
    // Without an application the notice is dropped.
    if (QCoreApplication::instance() == nullptr) return;
    QMetaObject::invokeMethod(
        postContext_.get(),
        [this, notice = std::move(Notice)] {
            if (sink_) sink_(notice);
        },
        Qt::QueuedConnection);
}

void QtHostUi::OpenDocument(const std::string& Url)
{
    const QString text = Q(Url);
    // A leading '/' is taken as a local path, so "/tmp/a.pdf" becomes a file URL. Other text is
    // parsed as a URL, and any that is not local is ignored.
    const QUrl url = text.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(text) : QUrl(text);
    if (!url.isValid() || !url.isLocalFile()) return;
    // A set responder replaces the desktop service, so nothing is launched.
    if (Responders().UrlLauncher) {
        Responders().UrlLauncher(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

void QtHostUi::ShowHelpContext(int32_t HelpContext)
{
    // Without a help hook the request is ignored.
    if (help_) help_(HelpContext);
}

}  // namespace kx
