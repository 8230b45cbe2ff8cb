/*
 * Tests QtHostUi, the Qt implementation of the host UI interface that core code calls: message
 * boxes, number prompts, file dialogs, document and help launching, main-form notices, the busy
 * cursor, and the status dialog with its event pumping. Each test replaces the shell's responder
 * for the interaction it checks with a ResponderGuard or ScriptedMsgBoxes, so no modal window
 * waits for a person. It then checks what reached the responder and what value came back. Tests
 * that need core's global Ui() call SetHostUi and undo it with a local Restore object. Status
 * dialog tests register a main window with SetMainFormWidget and flush deferred deletes to watch
 * the dialog freed.
 */
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "core/HostUi.h"
#include "core/NumberText.h"
#include "core/Sorting.h"
#include "fitting/FitDriver.h"
#include "shell/AppGlobals.h"
#include "shell/KxSplashFrm.h"
#include "shell/QtHostUi.h"
#include "shell/QvrDlgStatus.h"
#include "shell/QvrStatusLine.h"
#include "shell/Responders.h"
#include "shell/tests/ResponderGuard.h"

namespace kx {
namespace {

using testing::ResponderGuard;
using testing::ScriptedMsgBoxes;

// Converts for comparisons against std::string literals, which print readably when a check fails.
std::string S(const QString& Text) { return Text.toStdString(); }

TEST(QtHostUi, BoxesReachTheShellBoxesWithTextAndDefaultUnchanged)
{
    QtHostUi ui;
    // Every box answers mrNo, so each call's return value shows that the responder's answer is
    // passed straight back.
    ScriptedMsgBoxes boxes(mrNo);
    // The CRLF inside the text checks that it reaches the box unchanged.
    const std::string text = "Line one\r\nline two";
    TKxFont font;
    struct Case {
        const char* caption;
        int32_t defaultResult;  // -1: not checked (the box's own default)
        std::function<int32_t()> call;
    };
    // Covers the plain and Font variants, with a font or null; the default column shows Confirm
    // and Verify defaulting to Yes unless given a default.
    const std::vector<Case> cases = {
        {"Error", -1, [&] { return ui.ErrorMsg(text); }},
        {"Confirm", mrYes, [&] { return ui.ConfirmMsg(text); }},
        {"Verify", mrYes, [&] { return ui.VerifyMsg(text); }},
        {"Error", -1, [&] { return ui.ErrorMsgFont(text, &font); }},
        {"Information", -1, [&] { return ui.InfoMsgFont(text, nullptr); }},
        {"Confirm", mrNo, [&] { return ui.ConfirmMsgFont(text, mrNo, &font); }},
        {"Verify", mrNo, [&] { return ui.VerifyMsgFont(text, mrNo, nullptr); }},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        EXPECT_EQ(c.call(), mrNo) << c.caption;
        ASSERT_EQ(boxes.Requests().size(), 1u) << c.caption;
        const MsgBoxRequest& request = boxes.Requests()[0];
        EXPECT_EQ(S(request.Caption), c.caption);
        EXPECT_EQ(S(request.Text), text) << c.caption;
        if (c.defaultResult >= 0) {
            EXPECT_EQ(request.DefaultResult, c.defaultResult) << c.caption;
        }
    }
}

// One row per prompt: the bounds and start text the shell must be shown, the answer typed, and the
// value expected afterwards.
struct PromptCase {
    const char* name;
    std::function<bool(QtHostUi&, std::string&)> call;  // runs the prompt; the value as text afterwards
    const char* minText;
    const char* maxText;
    const char* startText;
    const char* answer;
    const char* expected;  // the value afterwards
};

TEST(QtHostUi, NumberPromptsShowTheBoundsAndClampTheAnswer)
{
    // Builds a call to InputLongIntValue or InputIntegerValue with the given bounds and start,
    // turning the result into text so every kind compares alike.
    const auto integer = [](int32_t min, int32_t max, int32_t start, bool longInt) {
        return [=](QtHostUi& ui, std::string& out) {
            int32_t value = start;
            const bool ok = longInt ? ui.InputLongIntValue("Number of terms", min, max, value)
                                    : ui.InputIntegerValue("Number of terms", min, max, value);
            out = std::to_string(value);
            return ok;
        };
    };
    // Same for the 16-bit word prompt, whose bounds and value are uint16_t.
    const auto word = [](uint16_t min, uint16_t max, uint16_t start) {
        return [=](QtHostUi& ui, std::string& out) {
            uint16_t value = start;
            const bool ok = ui.InputWordValue("Number of terms", min, max, value);
            out = std::to_string(value);
            return ok;
        };
    };
    const auto real = [](Extended min, Extended max, Extended start) {
        return [=](QtHostUi& ui, std::string& out) {
            Extended value = start;
            const bool ok = ui.InputFloatValue("Number of terms", min, max, value);
            // Float2Str formats the result, so an answer typed as "2.5E-3" comes back as "0.0025".
            out = Float2Str(value);
            return ok;
        };
    };
    // Out-of-bounds answers are clamped: 12 with bounds 1..10 gives 10; reversed bounds 10..1 are
    // shown as given and still clamp 12 to 10; 70000 clamps to the word's maximum of 100; -Inf
    // clamps to -2; a start of 1/3 shows 15 significant digits.
    const PromptCase cases[] = {
        {"integer within", integer(1, 10, 3, false), "1", "10", "3", " 7 ", "7"},
        {"integer above", integer(1, 10, 3, false), "1", "10", "3", "12", "10"},
        {"integer below", integer(1, 10, 3, true), "1", "10", "3", "-4", "1"},
        {"bounds reversed", integer(10, 1, 3, true), "10", "1", "3", "12", "10"},
        {"word above 16 bits", word(0, 100, 5), "0", "100", "5", "70000", "100"},
        {"word within", word(0, 65535, 5), "0", "65535", "5", "65535", "65535"},
        {"real within", real(1e-6L, 1, 0.5L), "1E-6", "1", "0.5", "2.5E-3", "0.0025"},
        {"real above", real(0, 1, 0.5L), "0", "1", "0.5", "7", "1"},
        {"real minus infinity", real(-2, 1, 0.5L), "-2", "1", "0.5", "-Inf", "-2"},
        {"real 15 digits", real(0, 10, 1.0L / 3), "0", "10", "0.333333333333333", "1", "1"},
    };
    for (const PromptCase& c : cases) {
        QtHostUi ui;
        NumberPromptRequest seen;
        // Records the request the prompt built, types the case's answer and accepts it.
        ResponderGuard guard(Responders().NumberPrompt, [&](NumberPromptRequest& request) {
            seen = request;
            request.Text = QString::fromUtf8(c.answer);
            return true;
        });
        std::string value;
        ASSERT_TRUE(c.call(ui, value)) << c.name;
        EXPECT_EQ(S(seen.Caption), "Number of terms") << c.name;
        EXPECT_EQ(S(seen.MinText), c.minText) << c.name;
        EXPECT_EQ(S(seen.MaxText), c.maxText) << c.name;
        // The shown start text checks how the start value is formatted.
        EXPECT_EQ(S(seen.Text), c.startText) << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
    }
}

TEST(QtHostUi, NumberPromptCancelKeepsTheValueAndNonNumbersRaise)
{
    QtHostUi ui;
    QString answer;
    bool ok = false;
    // Returns ok as the accept flag, so one responder serves both the cancel case and the error
    // cases.
    ResponderGuard guard(Responders().NumberPrompt, [&](NumberPromptRequest& request) {
        request.Text = answer;
        return ok;
    });
    int32_t value = 3;
    answer = QStringLiteral("8");
    // Cancel returns false and leaves value at 3 even though the answer text is 8.
    EXPECT_FALSE(ui.InputIntegerValue("n", 1, 10, value));
    EXPECT_EQ(value, 3);

    ok = true;
    // Anything that is not a decimal integer throws std::invalid_argument: letters, a fraction,
    // hex in both prefix forms and empty text; the value stays 3 each time.
    for (const char* text : {"abc", "2.5", "$1F", "0x1F", ""}) {
        answer = QString::fromUtf8(text);
        EXPECT_THROW(ui.InputIntegerValue("n", 1, 10, value), std::invalid_argument) << text;
        EXPECT_EQ(value, 3) << text;
    }
    Extended real = 0.5L;
    // Real answers throw ConversionError instead, and NaN is refused along with letters and empty
    // text.
    for (const char* text : {"abc", "Nan", ""}) {
        answer = QString::fromUtf8(text);
        EXPECT_THROW(ui.InputFloatValue("x", 0, 1, real), ConversionError) << text;
        EXPECT_EQ(real, 0.5L) << text;
    }
}

TEST(QtHostUi, PlainPromptDialogShowsPromptBoundsAndRefusesNonNumbers)
{
    QtHostUi ui;
    int beeps = 0;
    // With no NumberPrompt responder the prompt builds its own dialog, and the ModalDialog
    // responder below stands in for running it.
    ResponderGuard noPrompt(Responders().NumberPrompt, NumberPromptResponder());
    ResponderGuard beep(Responders().Beep, [&] { ++beeps; });
    ResponderGuard modal(Responders().ModalDialog, [&](QDialog& dialog) {
        EXPECT_EQ(S(dialog.windowTitle()), "Number of terms");
        EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Controls are found by object name, so renaming them in the dialog breaks this test.
        auto* minValue = dialog.findChild<QLabel*>(QStringLiteral("lblMinVal"));
        auto* maxValue = dialog.findChild<QLabel*>(QStringLiteral("lblMaxVal"));
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtNewVal"));
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
        if (minValue == nullptr || maxValue == nullptr || edit == nullptr || ok == nullptr) {
            ADD_FAILURE() << "prompt controls missing";
            return mrCancel;
        }
        EXPECT_EQ(S(minValue->text()), "1");
        EXPECT_EQ(S(maxValue->text()), "10");
        EXPECT_EQ(S(edit->text()), "3");
        EXPECT_EQ(S(ok->text()), "Ok");
        EXPECT_TRUE(ok->isDefault());

        // OK on a non-integer beeps and keeps the dialog open.
        edit->setText(QStringLiteral("2.5"));
        // A refused click leaves result() at 0 and counts one beep.
        ok->click();
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(beeps, 1);
        // The dialog accepts 12; the clamp to 10 happens afterwards, as the final value shows.
        edit->setText(QStringLiteral("12"));
        ok->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        return dialog.result();
    });
    int32_t value = 3;
    ASSERT_TRUE(ui.InputIntegerValue("Number of terms", 1, 10, value));
    EXPECT_EQ(value, 10);
}

TEST(QtHostUi, NoticesReachTheSinkStatusTextAtOncePostsWhenProcessed)
{
    QtHostUi ui;
    std::vector<MainFormNotice> notices;
    ui.SetMainFormSink([&](const MainFormNotice& notice) { notices.push_back(notice); });

    // Status text is delivered to the sink synchronously, before any event processing.
    ui.StatusLineText("Reading data...");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Msg, QVRM_SETSTATUSTEXT);
    EXPECT_EQ(S(notices[0].Text), "Reading data...");

    // These three are posted and arrive only when the event queue is run.
    ui.StatusProgress(1, 40);
    ui.PostToMainForm(QVRM_PROGRESSPOSITION, 2, 75);
    ui.PostFitErrorNotice("Fit failed");
    EXPECT_EQ(notices.size(), 1u);  // posted: nothing before the queue is processed
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices[1].Msg, QVRM_STATUSPROGRESS);
    EXPECT_EQ(notices[1].WParam, 1);
    EXPECT_EQ(notices[1].LParam, 40);
    EXPECT_EQ(notices[2].Msg, QVRM_PROGRESSPOSITION);
    EXPECT_EQ(notices[2].WParam, 2);
    EXPECT_EQ(notices[2].LParam, 75);
    EXPECT_EQ(notices[3].Msg, 2125);  // QVRM_FITERROR
    EXPECT_EQ(S(notices[3].Text), "Fit failed");

    // Without a sink nothing happens; notices still queued when the object goes are dropped.
    ui.SetMainFormSink(nullptr);
    // With a null sink both direct and posted notices vanish; the flush below proves nothing turns
    // up later.
    ui.StatusLineText("x");
    ui.PostToMainForm(QVRM_PROGRESSMAX, 1, 100);
    QCoreApplication::sendPostedEvents();
    {
        // Destroyed with a notice still queued; the later flush shows the notice is dropped rather
        // than delivered.
        QtHostUi gone;
        gone.SetMainFormSink([&](const MainFormNotice& notice) { notices.push_back(notice); });
        gone.PostFitErrorNotice("never delivered");
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(notices.size(), 4u);
}

TEST(QtHostUi, BusyCursorIsTheOverrideCursorAndComesBackOnEveryPath)
{
    QtHostUi ui;
    SetHostUi(&ui);
    struct Restore {
        ~Restore() { SetHostUi(nullptr); }
    } restore;
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    // Two nested BusyCursors and an exception: both destructors run during unwinding, and the
    // override cursor stack is empty afterwards.
    try {
        BusyCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        BusyCursor inner;
        throw std::runtime_error("fit failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // An unmatched end leaves a cursor set by someone else alone.
    QApplication::setOverrideCursor(Qt::CrossCursor);
    // An EndBusy with no matching begin must not pop a cursor set by other code.
    ui.EndBusy();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // Clears the global override so later tests start without one.
    QApplication::restoreOverrideCursor();
}

TEST(QtHostUi, MainWindowExistsFollowsTheMainForm)
{
    QtHostUi ui;
    EXPECT_FALSE(ui.MainWindowExists());
    QWidget window;
    SetMainFormWidget(&window);
    EXPECT_TRUE(ui.MainWindowExists());
    SetMainFormWidget(nullptr);
    EXPECT_FALSE(ui.MainWindowExists());
}

TEST(QtHostUi, FileDialogsGoThroughOpenAndSaveAs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtHostUi ui;
    std::vector<FileDialogCall> calls;
    ResponderGuard guard(Responders().FileDialog, [&](FileDialogCall& call) {
        calls.push_back(call);
        // Answers a bare name; the dialog code puts it in the initial folder.
        call.FileName = QStringLiteral("data");
        return true;
    });
    FileDialogRequest request;
    request.Title = "File Join";
    request.Filter = "Kurvex data|*.kxd";
    request.InitialFolder = dir.path().toStdString();
    std::string name = "/old/start.kxd";
    // The name starts as /old/start.kxd; only its file part reaches the dialog
    // (calls[0].FileName), and the result becomes dir/data.
    ASSERT_TRUE(ui.OpenFileDialog(request, name));
    EXPECT_EQ(name, dir.filePath(QStringLiteral("data")).toStdString());

    request.Title = "Save Form's Data As:";
    // With a default extension, Save adds ".txt" to an answer that has no extension.
    request.DefaultExtension = "txt";
    ASSERT_TRUE(ui.SaveFileDialog(request, name));
    EXPECT_EQ(name, dir.filePath(QStringLiteral("data.txt")).toStdString());

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].DialogKind, FileDialogCall::Kind::Open);
    EXPECT_EQ(S(calls[0].Title), "File Join");
    // The "label|pattern" filter is turned into Qt's "label (pattern)" form.
    EXPECT_EQ(calls[0].NameFilters, QStringList{QStringLiteral("Kurvex data (*.kxd)")});
    EXPECT_EQ(S(calls[0].FileName), "start.kxd");
    EXPECT_EQ(calls[1].DialogKind, FileDialogCall::Kind::Save);
}

TEST(QtHostUi, DocumentsHelpAndSplashReachTheirLauncherAndHooks)
{
    QtHostUi ui;
    std::vector<QUrl> launched;
    ResponderGuard guard(Responders().UrlLauncher, [&](const QUrl& url) {
        launched.push_back(url);
        return true;
    });
    // A file URL is decoded (%20 becomes a space) and a plain path becomes a file URL; a web
    // address is not passed on.
    ui.OpenDocument("file:///opt/kurvex/Help/My%20Function.html");
    ui.OpenDocument("/opt/kurvex/Help/plain path.html");
    ui.OpenDocument("https://example.org/");  // not a document: ignored
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(S(launched[0].toLocalFile()), "/opt/kurvex/Help/My Function.html");
    EXPECT_EQ(S(launched[1].toLocalFile()), "/opt/kurvex/Help/plain path.html");

    // Without hooks these do nothing.
    ui.ShowHelpContext(1234);
    // Without hooks, both calls do nothing and must not fail.
    ui.SplashStatusText("Loading Funtion Libraries...");
    std::vector<int32_t> contexts;
    QString hooked;
    ui.SetHelpHook([&](int32_t context) { contexts.push_back(context); });
    ui.SetSplashHook([&](const QString& text) { hooked = text; });
    ui.ShowHelpContext(1234);
    ui.SplashStatusText("Loading Funtion Libraries...");
    EXPECT_EQ(contexts, std::vector<int32_t>{1234});
    EXPECT_EQ(S(hooked), "Loading Funtion Libraries...");

    // While the splash exists its first status line takes the text and the hook is passed over.
    hooked.clear();
    // While a splash form is registered and shown, status text goes to its first line and the hook
    // is not called.
    auto* splash = new TKxSplashFrm;
    SetKxSplashFrm(splash);
    splash->ShowSplash();
    ui.SplashStatusText("Checking for LibreOffice...");
    EXPECT_EQ(S(splash->qvrSL1->Caption()), "Checking for LibreOffice...");
    EXPECT_TRUE(splash->qvrSL2->Caption().isEmpty());
    EXPECT_TRUE(hooked.isEmpty());
    delete splash;
    // After the splash is deleted the text reaches the hook again, so the splash does not stay
    // registered once it is gone.
    ui.SplashStatusText("After the splash");
    EXPECT_EQ(S(hooked), "After the splash");
}

// ---- The status dialog ----

void RunDeferredDeletes()
{
    // Runs deleteLater deletions now, so a QPointer can show whether the dialog was freed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A test main window known to the shell for the object's lifetime (or until Release).
struct TestMainWindow {
    TestMainWindow() : Window(new QWidget) { SetMainFormWidget(Window); }
    ~TestMainWindow() { Release(); }
    // Unregisters before deleting, so the shell never holds a dangling main form; a second call
    // deletes a null pointer, which does nothing.
    void Release()
    {
        SetMainFormWidget(nullptr);
        delete Window;
        Window = nullptr;
    }
    QWidget* Window;
};

// Reaches the Qt dialog behind the interface; null when Dlg is not a QtStatusDialog.
TqvrDlgStatus* DialogOf(StatusDialog& Dlg)
{
    auto* dlg = dynamic_cast<QtStatusDialog*>(&Dlg);
    return dlg != nullptr ? dlg->Dialog() : nullptr;
}

TEST(QtHostUi, StatusDialogIsTheRealDialogOverTheMainWindow)
{
    TestMainWindow main;
    QtHostUi ui;
    std::unique_ptr<StatusDialog> dialog = ui.ShowStatusDlg("Sorting......");
    // QPointer becomes null when the widget is deleted, which lets the test watch the dialog's
    // lifetime.
    QPointer<TqvrDlgStatus> dlg = DialogOf(*dialog);
    ASSERT_FALSE(dlg.isNull());
    EXPECT_EQ(dlg->parentWidget(), main.Window);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(S(dlg->windowTitle()), "Sorting......");

    dialog->SetCaption("Fitting...");
    // Bars 0 to 4 are set but only 1 to 3 are checked; from n=1 on, 100*n is above the range
    // 10..50, so each checked bar shows 50.
    for (int32_t n = 0; n <= 4; ++n) {
        dialog->SetLine(n, "Line " + std::to_string(n));
        dialog->SetProgressRange(n, 10, 50);
        dialog->SetProgress(n, 100 * n);  // above the range from bar 1 on: clamped
    }
    dialog->Repaint();
    EXPECT_EQ(S(dlg->windowTitle()), "Fitting...");
    for (int32_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(S(dlg->Memo(n)->toPlainText()), "Line " + std::to_string(n));
        EXPECT_EQ(dlg->Bar(n)->minimum(), 10) << n;
        EXPECT_EQ(dlg->Bar(n)->maximum(), 50) << n;
        EXPECT_EQ(dlg->Bar(n)->value(), 50) << n;
    }
    // A value below the range is clamped to the minimum of 10.
    dialog->SetProgress(2, -5);
    EXPECT_EQ(dlg->PB2->value(), 10);

    EXPECT_FALSE(dialog->Cancelled());
    dlg->Cancelled = true;
    EXPECT_TRUE(dialog->Cancelled());

    // Releasing the interface hides the dialog at once and leaves its deletion to the
    // deferred-delete queue.
    dialog.reset();
    ASSERT_FALSE(dlg.isNull());
    EXPECT_FALSE(dlg->isVisible()) << "hidden at once, deleted later";
    RunDeferredDeletes();
    EXPECT_TRUE(dlg.isNull());
}

// A long operation as core runs one through Ui(): the dialog per step, pending events, Cancelled read after
// them; the dialog goes with the operation on every way out. Answers the steps it finished.
int RunFakeOperation(int Steps, const std::function<void(int Step, StatusDialog& Dlg)>& AfterStep)
{
    std::unique_ptr<StatusDialog> dlg = Ui().ShowStatusDlg("Working");
    dlg->SetProgressRange(1, 0, 100);
    for (int step = 1; step <= Steps; ++step) {
        dlg->SetLine(1, "Step " + std::to_string(step));
        // Progress in percent: step 4 of 10 gives 40.
        dlg->SetProgress(1, step * 100 / Steps);
        AfterStep(step, *dlg);
        // Pending events, such as a queued Cancel click, are handled here, before Cancelled is
        // read.
        Ui().ProcessMessages();
        dlg->Repaint();
        // Returns the step during which the cancel arrived; the unique_ptr frees the dialog on
        // this exit and on the normal one.
        if (dlg->Cancelled()) return step;
    }
    return Steps;
}

TEST(QtHostUi, LongOperationStopsAtItsNextStepAfterCancelAndFreesTheDialog)
{
    TestMainWindow main;
    QtHostUi ui;
    int64_t now = 0;
    // Each clock read moves on by a full interval, so ProcessMessages never skips a pass.
    ui.SetClock([&] { return now += QtHostUi::ProcessMessagesInterval; });  // every pass runs
    SetHostUi(&ui);
    struct Restore {
        ~Restore() { SetHostUi(nullptr); }
    } restore;

    QPointer<TqvrDlgStatus> dlg;
    QString memo1AtStop;
    const int done = RunFakeOperation(10, [&](int step, StatusDialog& Dlg) {
        dlg = DialogOf(Dlg);
        ASSERT_FALSE(dlg.isNull());
        EXPECT_FALSE(Dlg.Cancelled()) << step;
        // The user's click arrives as a pending event while step 4 runs.
        if (step == 4)
            QMetaObject::invokeMethod(
                dlg->btnCancel,
                [&] {
                    // The click runs inside ProcessMessages after step 4, and the memo text is
                    // captured then, before the dialog is hidden.
                    QTest::mouseClick(dlg->btnCancel, Qt::LeftButton);
                    memo1AtStop = dlg->Memo1->toPlainText();
                },
                Qt::QueuedConnection);
    });
    // Steps 1 to 3 ran normally; step 4 saw the cancel, so 4 comes back.
    EXPECT_EQ(done, 4);
    EXPECT_EQ(S(memo1AtStop), "CANCELLING...");
    ASSERT_FALSE(dlg.isNull());
    EXPECT_FALSE(dlg->isVisible());
    RunDeferredDeletes();
    EXPECT_TRUE(dlg.isNull());
    // No status dialog is left as a child of the main window.
    EXPECT_EQ(main.Window->findChild<TqvrDlgStatus*>(), nullptr);
}

TEST(QtHostUi, StatusDialogOutlivingTheMainWindowDoesNothing)
{
    TestMainWindow main;
    QtHostUi ui;
    std::unique_ptr<StatusDialog> dialog = ui.ShowStatusDlg("Fitting...");
    QPointer<TqvrDlgStatus> dlg = DialogOf(*dialog);
    ASSERT_FALSE(dlg.isNull());
    dlg->Cancelled = true;
    // The dialog is a child of the main window, so deleting the window deletes the dialog too.
    main.Release();  // deletes the dialog with it
    EXPECT_TRUE(dlg.isNull());
    // Each call on the interface after that does nothing, and Cancelled reads false although it
    // was set true before.
    dialog->SetCaption("x");
    dialog->SetLine(1, "x");
    dialog->SetProgressRange(1, 0, 10);
    dialog->SetProgress(1, 5);
    dialog->Repaint();
    EXPECT_FALSE(dialog->Cancelled());
    dialog.reset();
    RunDeferredDeletes();
}

TEST(QtHostUi, ProcessMessagesRunsTheLoopAtMostEveryTwentyMilliseconds)
{
    QtHostUi ui;
    int64_t now = 5;
    // The clock is fixed and moved by hand to test the 20 ms throttle.
    ui.SetClock([&] { return now; });
    QObject context;
    int delivered = 0;
    const auto post = [&] {
        QMetaObject::invokeMethod(&context, [&] { ++delivered; }, Qt::QueuedConnection);
    };

    post();
    ui.ProcessMessages();  // the first call always runs
    EXPECT_EQ(delivered, 1);
    post();
    now = 15;
    ui.ProcessMessages();  // 10 ms later: skipped
    now = 24;
    ui.ProcessMessages();  // 19 ms later: skipped
    EXPECT_EQ(delivered, 1);
    now = 25;
    ui.ProcessMessages();  // 20 ms later: runs
    EXPECT_EQ(delivered, 2);

    // A call from inside a pass does not start another one.
    int nested = 0;
    // Queued work that posts and calls ProcessMessages from inside the pass at now=60; the inner
    // call runs nothing, so nested sees 2, and its post is delivered only by the flush below,
    // giving 3.
    QMetaObject::invokeMethod(
        &context,
        [&] {
            post();
            ui.ProcessMessages();
            nested = delivered;
        },
        Qt::QueuedConnection);
    now = 60;
    ui.ProcessMessages();
    EXPECT_EQ(nested, 2);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(delivered, 3);
}

}  // namespace
}  // namespace kx
