// Questions asked while a long operation's status dialog shows: the real modal windows, run as the program
// runs them, with the user's input queued through the window system. The window system keeps a window
// above the one it is transient for, whichever of the two is clicked; on an X server the relation is also
// read back from the window's WM_TRANSIENT_FOR property, which the window manager acts on.

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/HostUi.h"
#include "shell/AppGlobals.h"
#include "shell/MessageBoxes.h"
#include "shell/QtHostUi.h"
#include "shell/QvrDlgStatus.h"
#include "shell/Responders.h"
#include "shell/tests/FormTestSupport.h"
#include "shell/tests/QueuedInput.h"
#include "shell/tests/ResponderGuard.h"

#ifdef KX_TEST_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace kx::testing {
namespace {

// The main window known to the shell, shown.
struct ShownMainWindow {
    ShownMainWindow()
    {
        Window.resize(600, 400);
        Window.show();
        SetMainFormWidget(&Window);
    }
    ~ShownMainWindow() { SetMainFormWidget(nullptr); }
    QWidget Window;
};

// The real boxes and prompts, for the guard's lifetime.
struct RealQuestions {
    ResponderGuard<MsgBoxResponder> Boxes{Responders().MsgBox, {}};
    ResponderGuard<NumberPromptResponder> Prompts{Responders().NumberPrompt, {}};
    ResponderGuard<ModalDialogResponder> Dialogs{Responders().ModalDialog, {}};
};

TqvrDlgStatus* DialogOf(StatusDialog& Dlg)
{
    auto* dlg = dynamic_cast<QtStatusDialog*>(&Dlg);
    return dlg != nullptr ? dlg->Dialog() : nullptr;
}

// Runs Ask, which shows one modal window and waits for its answer. Once the window shows, Inside runs with it
// from the window's own event loop; then Escape, queued to the window, answers it. False when no modal
// window showed.
bool WhileModalShows(const std::function<void()>& Ask, const std::function<void(QWidget& Modal)>& Inside)
{
    class Watch : public QObject {
    public:
        explicit Watch(const std::function<void(QWidget&)>& Inside) : FInside(Inside)
        {
            QCoreApplication::instance()->installEventFilter(this);
        }
        ~Watch() override { QCoreApplication::instance()->removeEventFilter(this); }
        bool Seen = false;

    protected:
        bool eventFilter(QObject* Watched, QEvent* Event) override
        {
            auto* window = qobject_cast<QWidget*>(Watched);
            if (Seen || Event->type() != QEvent::Show || window == nullptr || !window->isWindow() ||
                !window->isModal())
                return false;
            Seen = true;
            QPointer<QWidget> modal(window);
            QMetaObject::invokeMethod(
                this,
                [this, modal] {
                    if (modal == nullptr) return;
                    FInside(*modal);
                    if (modal != nullptr)
                        QueueKey(*modal, Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1b)));
                },
                Qt::QueuedConnection);
            return false;
        }

    private:
        const std::function<void(QWidget&)>& FInside;
    };
    Watch watch(Inside);
    Ask();
    return watch.Seen;
}

QWindow* TransientParentOf(QWidget& Window)
{
    return Window.windowHandle() != nullptr ? Window.windowHandle()->transientParent() : nullptr;
}

// The window that the window manager is told Window is transient for; 0 for none, and 0 off an X server.
WId XTransientFor(QWidget& Window)
{
#ifdef KX_TEST_XCB
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return 0;
    xcb_connection_t* connection = x11->connection();
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(Window.winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                         XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    WId result = 0;
    if (reply != nullptr && xcb_get_property_value_length(reply) >= 4)
        result = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return result;
#else
    (void)Window;
    return 0;
#endif
}

bool OnXServer()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// Window stays above Over: transient for it (and so told to the window manager on an X server).
void ExpectAbove(QWidget& Window, QWidget& Over)
{
    EXPECT_EQ(TransientParentOf(Window), Over.windowHandle());
    if (OnXServer()) {
        EXPECT_EQ(XTransientFor(Window), Over.winId());
    }
}

struct Question {
    const char* Name;
    std::function<void(QtHostUi& Ui)> Ask;
};

// Each kind of question a run asks: the program's own boxes, the boxes core and the function library ask
// through the seam in the caller's font (the fit's "No convergence" question), and the number prompts.
std::vector<Question> Questions()
{
    return {
        {"a message box", [](QtHostUi&) { qvrConfirmMsg("Continue?"); }},
        {"a box in the caller's font through the seam",
         [](QtHostUi& Ui) {
             Ui.ConfirmMsgFont("No convergence after 25 iterations.\r\nContinue trying?", mrYes, nullptr);
         }},
        {"an error box through the seam", [](QtHostUi& Ui) { Ui.ErrorMsg("Not enough memory."); }},
        {"a number prompt",
         [](QtHostUi& Ui) {
             Extended value = 1;
             Ui.InputFloatValue("New value", 0, 10, value);
         }},
        {"a whole-number prompt",
         [](QtHostUi& Ui) {
             int32_t value = 1;
             Ui.InputIntegerValue("Count", 0, 10, value);
         }},
    };
}

// The user reaches for the status dialog's Cancel while the question waits: the question blocks the click
// and stays above the dialog.
TEST(QuestionsOverStatus, AQuestionAskedDuringARunStaysAboveTheStatusDialogWhenItsCancelIsClicked)
{
    ShownMainWindow main;
    QtHostUi ui;
    RealQuestions real;
    for (const Question& q : Questions()) {
        SCOPED_TRACE(q.Name);
        std::unique_ptr<StatusDialog> run = ui.ShowStatusDlg("Fitting...");
        TqvrDlgStatus* status = DialogOf(*run);
        ASSERT_NE(status, nullptr);
        const bool shown = WhileModalShows([&] { q.Ask(ui); }, [&](QWidget& box) {
            ExpectAbove(box, *status);
            QueueClick(*status->btnCancel, status->btnCancel->rect().center());
            DeliverWaitingInput();
            EXPECT_FALSE(status->Cancelled) << "the question blocks the click";
            EXPECT_EQ(QApplication::activeModalWidget(), &box);
            ExpectAbove(box, *status);
        });
        EXPECT_TRUE(shown);
        run.reset();
        RunDeferredDeletes();
    }
}

// Without a status dialog a box stays the main window's, before a run and after it; a status dialog freed
// while its question shows leaves the question no dangling relation, and the question still answers.
TEST(QuestionsOverStatus, WithoutAStatusDialogBoxesStayTheMainWindowsAndAFreedDialogLeavesNothingBehind)
{
    ShownMainWindow main;
    QtHostUi ui;
    RealQuestions real;
    const auto boxOfTheMainWindow = [&] {
        EXPECT_TRUE(WhileModalShows([] { qvrErrorMsg("Invalid Number"); },
                                    [&](QWidget& box) { ExpectAbove(box, main.Window); }));
    };
    boxOfTheMainWindow();

    std::unique_ptr<StatusDialog> run = ui.ShowStatusDlg("Generating...");
    QPointer<TqvrDlgStatus> status = DialogOf(*run);
    ASSERT_FALSE(status.isNull());
    int32_t answer = 0;
    EXPECT_TRUE(WhileModalShows([&] { answer = qvrConfirmMsg("Continue?"); }, [&](QWidget& box) {
        ExpectAbove(box, *status);
        run.reset();
        RunDeferredDeletes();
        EXPECT_TRUE(status.isNull());
        EXPECT_EQ(TransientParentOf(box), nullptr);
    }));
    EXPECT_EQ(answer, mrNo) << "Escape answers the box after its dialog went";
    boxOfTheMainWindow();

    // A dialog hidden for good (freed by its run, not yet deleted) holds no question either.
    run = ui.ShowStatusDlg("Sorting");
    status = DialogOf(*run);
    run.reset();
    ASSERT_FALSE(status.isNull());
    boxOfTheMainWindow();
    RunDeferredDeletes();
}

// A question asked from a question over the status dialog (a box from a prompt) stays above the question
// it was asked from, which stays above the dialog.
TEST(QuestionsOverStatus, AQuestionAskedFromAQuestionStaysAboveThatQuestion)
{
    ShownMainWindow main;
    QtHostUi ui;
    RealQuestions real;
    std::unique_ptr<StatusDialog> run = ui.ShowStatusDlg("Fitting...");
    TqvrDlgStatus* status = DialogOf(*run);
    ASSERT_NE(status, nullptr);
    bool nestedShown = false;
    EXPECT_TRUE(WhileModalShows(
        [&] {
            Extended value = 1;
            ui.InputFloatValue("New value", 0, 10, value);
        },
        [&](QWidget& prompt) {
            ExpectAbove(prompt, *status);
            nestedShown = WhileModalShows([] { qvrErrorMsg("Invalid Number"); },
                                          [&](QWidget& box) { ExpectAbove(box, prompt); });
        }));
    EXPECT_TRUE(nestedShown);
    run.reset();
    RunDeferredDeletes();
}

}  // namespace
}  // namespace kx::testing
