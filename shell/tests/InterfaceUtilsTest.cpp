#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnalysisState.h"
#include "shell/InterfaceUtils.h"
#include "shell/QvrDlgStatus.h"
#include "shell/tests/QueuedInput.h"

namespace kx {
namespace {

// Receives numbered events; the first one posts the second from inside its handler.
class Receiver : public QObject {
public:
    static inline const QEvent::Type kType = static_cast<QEvent::Type>(QEvent::registerEventType());
    struct Numbered : QEvent {
        explicit Numbered(int n) : QEvent(kType), Number(n) {}
        int Number;
    };
    std::vector<int> Handled;

    bool event(QEvent* e) override
    {
        if (e->type() != kType) return QObject::event(e);
        const int n = static_cast<Numbered*>(e)->Number;
        Handled.push_back(n);
        if (n == 1) QCoreApplication::postEvent(this, new Numbered(2));
        return true;
    }
};

TEST(InterfaceUtils, AppProcessMessagesDeliversPostedEventsAndThosePostedByTheirHandlers)
{
    Receiver receiver;
    QCoreApplication::postEvent(&receiver, new Receiver::Numbered(1));
    shell::AppProcessMessages();
    EXPECT_EQ(receiver.Handled, (std::vector<int>{1, 2}));

    // Never throttled: a second call right after the first delivers too.
    QCoreApplication::postEvent(&receiver, new Receiver::Numbered(3));
    shell::AppProcessMessages();
    EXPECT_EQ(receiver.Handled, (std::vector<int>{1, 2, 3}));
}

// Asks for an object's deletion when it receives an event, as a menu hiding itself does.
class DeletesOnEvent : public QObject {
public:
    QObject* Target = nullptr;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User) return QObject::event(e);
        Target->deleteLater();
        return true;
    }
};

// A click's handling: a delivery nested in it asks for the clicked object's deletion, then the handling
// processes messages (the entry updates the commands).
class ClickHandling : public QObject {
public:
    QObject* Clicked = nullptr;
    std::function<void()> ProcessMessages;
    bool ClickedAliveAfterProcessing = false;

    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User) return QObject::event(e);
        DeletesOnEvent hide;
        hide.Target = Clicked;
        QEvent hideEvent(QEvent::User);
        QCoreApplication::sendEvent(&hide, &hideEvent);
        const QPointer<QObject> clicked(Clicked);
        ProcessMessages();
        ClickedAliveAfterProcessing = clicked != nullptr;
        return true;
    }
};

// Nothing is freed by a handler's message processing: a deletion asked for inside the handling waits until the
// handling has returned, where the toolkit's rule for deferred deletions alone lets the processing free it.
TEST(InterfaceUtils, MessageProcessingInsideAHandlerFreesNothingUntilTheHandlerHasReturned)
{
    struct Case {
        const char* Name;
        std::function<void()> Process;
    };
    const Case cases[] = {
        {"AppProcessMessages", [] { shell::AppProcessMessages(); }},
        {"RunWhileProcessingMessages", [] { shell::RunWhileProcessingMessages([] {}); }},
        {"nested", [] { shell::RunWhileProcessingMessages([] {}, [] { shell::AppProcessMessages(); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* clicked = new QObject;
        const QPointer<QObject> alive(clicked);
        ClickHandling handling;
        handling.Clicked = clicked;
        handling.ProcessMessages = c.Process;
        QEvent click(QEvent::User);
        QCoreApplication::sendEvent(&handling, &click);
        EXPECT_TRUE(handling.ClickedAliveAfterProcessing);
        ASSERT_NE(alive, nullptr);
        // Back in the event loop: freed.
        for (int pass = 0; pass < 100 && alive != nullptr; ++pass) QCoreApplication::processEvents();
        EXPECT_EQ(alive, nullptr);
        delete alive.data();
    }
}

// Runs Work inside its handling of a User event, as a command's handler runs a run.
class WorkInHandling : public QObject {
public:
    std::function<void()> Work;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User) return QObject::event(e);
        Work();
        return true;
    }
};

// A run shows a status dialog for each report inside it and frees it when the report ends: each goes at the
// run's next message pass, while the other deferred deletions still wait for the run's handler to return.
TEST(InterfaceUtils, AStatusDialogFreedInsideARunGoesAtTheRunsNextMessagePass)
{
    QPointer<QObject> other;
    bool otherAliveInRun = false;
    WorkInHandling run;
    run.Work = [&] {
        auto* plain = new QObject;
        other = plain;
        plain->deleteLater();
        for (int report = 0; report < 3; ++report) {
            TqvrDlgStatus* dlg = ShowStatusDlg(QStringLiteral("Generating Report..."));
            const QPointer<TqvrDlgStatus> alive(dlg);
            shell::AppProcessMessages();
            FreeStatusDlg(dlg);
            EXPECT_EQ(dlg, nullptr);
            for (int pass = 0; pass < 100 && alive != nullptr; ++pass) shell::AppProcessMessages();
            EXPECT_EQ(alive, nullptr) << report;
        }
        otherAliveInRun = other != nullptr;
    };
    QEvent start(QEvent::User);
    QCoreApplication::sendEvent(&run, &start);
    EXPECT_TRUE(otherAliveInRun);
    for (int pass = 0; pass < 100 && other != nullptr; ++pass) QCoreApplication::processEvents();
    EXPECT_EQ(other, nullptr);
}

// Starts a loop of its own inside its handling of a User event (a modal box's, a menu's), in which Doomed is
// asked to go and the deferred deletions are run, as the loop would run them.
class LoopInHandling : public QObject {
public:
    std::function<void(const std::function<void()>& InLoop)> RunLoop;
    QObject* Doomed = nullptr;
    struct Outcome {
        bool DoomedFreedInLoop = false;
        bool AliveAfterLoop = false;
    };
    // Outside the object, which may be gone by the time the test reads it.
    Outcome* Seen = nullptr;

    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User) return QObject::event(e);
        const QPointer<LoopInHandling> self(this);
        const QPointer<QObject> doomed(Doomed);
        Outcome* const seen = Seen;
        RunLoop([&] {
            doomed->deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            seen->DoomedFreedInLoop = doomed == nullptr;
        });
        // The handling goes on in this object after the loop, as a key's handling goes on in its editor.
        seen->AliveAfterLoop = self != nullptr;
        return true;
    }
};

// No object is freed while its own handling of an event, or a child's, is on the stack, whatever loop runs
// inside it; once that handling has returned, the event loop frees it. An object with no handling under way
// goes inside the loop as before.
TEST(InterfaceUtils, ADeferredDeletionWaitsForTheObjectsOwnHandlingWhateverLoopRuns)
{
    using Loop = std::function<void(const std::function<void()>&)>;
    const Loop plainLoop = [](const std::function<void()>& InLoop) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            InLoop();
            loop.quit();
        });
        loop.exec();
    };
    const Loop modalDialog = [](const std::function<void()>& InLoop) {
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&] {
            InLoop();
            dialog.accept();
        });
        dialog.exec();
    };
    enum class Doomed { Receiver, ReceiversParent, Unrelated };
    struct Case {
        const char* Name;
        const Loop* Run;
        Doomed Which;
    };
    const Case cases[] = {
        {"the receiver, an event loop", &plainLoop, Doomed::Receiver},
        {"the receiver, a modal dialog", &modalDialog, Doomed::Receiver},
        {"the receiver's parent, a modal dialog", &modalDialog, Doomed::ReceiversParent},
        {"an object without handling, a modal dialog", &modalDialog, Doomed::Unrelated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* parent = new QObject;
        auto* receiver = new LoopInHandling;
        receiver->setParent(parent);
        auto* unrelated = new QObject;
        const QPointer<QObject> parentAlive(parent);
        const QPointer<QObject> unrelatedAlive(unrelated);
        QObject* doomed = c.Which == Doomed::Receiver ? receiver : c.Which == Doomed::ReceiversParent ? parent
                                                                                                       : unrelated;
        const QPointer<QObject> doomedAlive(doomed);
        LoopInHandling::Outcome seen;
        receiver->Doomed = doomed;
        receiver->RunLoop = *c.Run;
        receiver->Seen = &seen;
        QEvent click(QEvent::User);
        QCoreApplication::sendEvent(receiver, &click);
        EXPECT_TRUE(seen.AliveAfterLoop);
        EXPECT_EQ(seen.DoomedFreedInLoop, c.Which == Doomed::Unrelated);
        if (c.Which != Doomed::Unrelated) {
            ASSERT_NE(doomedAlive, nullptr);
            // Back in the event loop: freed, however often it was asked for.
            doomed->deleteLater();
            for (int pass = 0; pass < 100 && doomedAlive != nullptr; ++pass) QCoreApplication::processEvents();
            EXPECT_EQ(doomedAlive, nullptr);
        }
        delete parentAlive.data();
        delete unrelatedAlive.data();
    }
}

// Counts the keys and close requests a window receives.
class InputLog : public QWidget {
public:
    std::vector<int> Keys;
    int Closes = 0;

protected:
    void keyPressEvent(QKeyEvent* Event) override { Keys.push_back(Event->key()); }
    void closeEvent(QCloseEvent* Event) override
    {
        ++Closes;
        Event->ignore();
    }
};

// Message processing runs inside some handler's work: the user's keys and close requests wait for the work
// to end, in order, except during a run whose own processing is not fenced off.
TEST(InterfaceUtils, AppProcessMessagesHoldsTheUsersInputUnlessARunTakesIt)
{
    InputLog window;
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    struct Case {
        const char* Name;
        bool Run;
        bool Fenced;
        bool Taken;
    };
    for (const Case& c : {Case{"work", false, false, false}, Case{"fenced work", false, true, false},
                          Case{"run", true, false, true}, Case{"fenced work in a run", true, true, false}}) {
        SCOPED_TRACE(c.Name);
        window.Keys.clear();
        window.Closes = 0;
        MonteCarloRunning = c.Run;
        {
            std::optional<shell::UserInputExcluded> fence;
            if (c.Fenced) fence.emplace();
            testing::QueueKey(window, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
            testing::QueueKey(window, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
            testing::QueueClose(window);
            EXPECT_EQ(shell::UserInputTakenNow(), c.Taken);
            shell::AppProcessMessages();
            EXPECT_EQ(window.Keys.size(), c.Taken ? 2u : 0u);
            EXPECT_EQ(window.Closes, c.Taken ? 1 : 0);
        }
        MonteCarloRunning = false;
        // Back in the event loop, what waited arrives whole and in order.
        QCoreApplication::processEvents();
        EXPECT_EQ(window.Keys, (std::vector<int>{Qt::Key_1, Qt::Key_2}));
        EXPECT_EQ(window.Closes, 1);
    }
}

// Work that waits on another program runs off the GUI thread while the events go on under the same rules as
// AppProcessMessages: the GUI's timers fire meanwhile, the user's input is taken during a run only, and an
// exception of the work reaches the caller.
TEST(InterfaceUtils, RunWhileProcessingMessagesKeepsEventsGoingUntilTheWorkEnds)
{
    InputLog window;
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    for (const bool run : {false, true}) {
        SCOPED_TRACE(run ? "run" : "work");
        MonteCarloRunning = run;
        window.Keys.clear();
        testing::QueueKey(window, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        std::atomic<bool> timerFired{false};
        QTimer::singleShot(0, [&timerFired] { timerFired = true; });
        bool timedOut = false;
        std::thread::id workThread;
        shell::RunWhileProcessingMessages([&] {
            workThread = std::this_thread::get_id();
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!timerFired && !(timedOut = std::chrono::steady_clock::now() > limit))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        EXPECT_FALSE(timedOut);
        EXPECT_NE(workThread, std::this_thread::get_id());
        EXPECT_EQ(window.Keys.size(), run ? 1u : 0u);
        MonteCarloRunning = false;
        QCoreApplication::processEvents();
        EXPECT_EQ(window.Keys, (std::vector<int>{Qt::Key_1}));
    }
    EXPECT_THROW(shell::RunWhileProcessingMessages([] { throw std::runtime_error("office gone"); }),
                 std::runtime_error);
}

// The watch that may end the work (EachPass) runs after every pass while the work lasts, also after an event
// handler has thrown: the work ends through it, and the handler's exception then reaches the caller.
TEST(InterfaceUtils, RunWhileProcessingMessagesWatchesTheWorkAlsoAfterAHandlerThrew)
{
    std::atomic<bool> released{false};
    bool threw = false;
    bool timedOut = false;
    QTimer::singleShot(0, [&threw] {
        threw = true;
        throw std::runtime_error("handler failed");
    });
    try {
        shell::RunWhileProcessingMessages(
            [&] {
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!released && !(timedOut = std::chrono::steady_clock::now() > limit))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            [&] {
                if (threw) released = true;
            });
        ADD_FAILURE() << "the handler's exception was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "handler failed");
    }
    EXPECT_TRUE(released);
    EXPECT_FALSE(timedOut);
}

QAction* AddItem(QMenu* menu, const char* text, int32_t tag)
{
    auto* action = new KxAction(QString::fromUtf8(text), menu, tag);
    menu->addAction(action);
    return action;
}

TEST(InterfaceUtils, FindMenuItemByTagSearchesDepthFirstInOrder)
{
    QMenuBar bar;
    QMenu* file = bar.addMenu(QStringLiteral("File"));
    AddItem(file, "Open", 1);
    AddItem(file, "Save", 2);
    QMenu* edit = bar.addMenu(QStringLiteral("Edit"));
    AddItem(edit, "Copy", 3);
    QMenu* paste = edit->addMenu(QStringLiteral("Paste special"));
    SetObjectTag(paste->menuAction(), 40);
    QAction* asText = AddItem(paste, "As text", 42);
    AddItem(edit, "Later", 42);
    QMenu* help = bar.addMenu(QStringLiteral("Help"));
    QAction* about = AddItem(help, "About", 9);

    EXPECT_EQ(FindMenuItemByTag(&bar, 42), asText) << "the submenu comes before the next item";
    EXPECT_EQ(FindMenuItemByTag(&bar, 40), paste->menuAction()) << "a tagged submenu item is itself found";
    EXPECT_EQ(FindMenuItemByTag(&bar, 9), about);
    EXPECT_EQ(FindMenuItemByTag(edit, 42), asText) << "a popup menu is searched the same way";
    EXPECT_EQ(FindMenuItemByTag(&bar, 77), nullptr);
    EXPECT_EQ(FindMenuItemByTag(nullptr, 1), nullptr);
    QMenuBar empty;
    EXPECT_EQ(FindMenuItemByTag(&empty, 0), nullptr);
}

TEST(InterfaceUtils, ActionListsAndActionsAreFoundByOwnerAndTag)
{
    QWidget owner;
    EXPECT_EQ(FindActionList(&owner), nullptr);
    auto* nested = new QActionGroup(new QObject(&owner));  // not the owner's own child
    static_cast<void>(nested);
    EXPECT_EQ(FindActionList(&owner), nullptr);
    auto* first = new QActionGroup(&owner);
    new QActionGroup(&owner);
    EXPECT_EQ(FindActionList(&owner), first);
    EXPECT_EQ(FindActionList(nullptr), nullptr);

    EXPECT_EQ(FindActionByTag(first, 0), nullptr) << "empty list";
    EXPECT_EQ(FindActionByTag(nullptr, 0), nullptr);
    auto* a = new KxAction(QStringLiteral("a"), first, 3, 1003);
    auto* b = new KxAction(QStringLiteral("b"), first, 5);
    new KxAction(QStringLiteral("c"), first, 5);
    auto* plain = new QAction(QStringLiteral("plain"), first);
    SetObjectTag(plain, 8);
    for (QAction* action : {static_cast<QAction*>(a), static_cast<QAction*>(b), plain}) first->addAction(action);
    first->addAction(new KxAction(QStringLiteral("c"), first, 5));
    EXPECT_EQ(FindActionByTag(first, 3), a);
    EXPECT_EQ(FindActionByTag(first, 5), b);
    EXPECT_EQ(FindActionByTag(first, 8), plain);
    EXPECT_EQ(FindActionByTag(first, 4), nullptr);
    EXPECT_EQ(ObjectTag(a), 3);
    EXPECT_EQ(a->property("HelpContext").toInt(), 1003);
    SetObjectTag(a, 13);
    EXPECT_EQ(a->Tag(), 13) << "the property is the action's own Tag";
}

TEST(InterfaceUtils, PagesAreFoundByTagAndGiveTheirTabTextAsOwnerCaption)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Main"));
    auto* tabs = new QTabWidget(&window);
    EXPECT_EQ(PageIndexByTag(tabs, 0), -1) << "no pages";
    EXPECT_EQ(PageIndexByTag(nullptr, 0), -1);
    auto* data = new QWidget;
    auto* results = new QWidget;
    SetObjectTag(data, 10);
    SetObjectTag(results, 20);
    tabs->addTab(data, QStringLiteral("Data"));
    tabs->addTab(results, QStringLiteral("Results"));
    EXPECT_EQ(PageIndexByTag(tabs, 20), 1);
    EXPECT_EQ(PageIndexByTag(tabs, 10), 0);
    EXPECT_EQ(PageIndexByTag(tabs, 30), -1);

    auto* pageForm = new QWidget(results);
    auto* edit = new QLineEdit(new QGroupBox(pageForm));
    auto* outside = new QLabel(&window);
    EXPECT_EQ(GetOwnerCaption(results).toStdString(), "Results");
    EXPECT_EQ(GetOwnerCaption(pageForm).toStdString(), "Results");
    EXPECT_EQ(GetOwnerCaption(edit).toStdString(), "Results");
    EXPECT_EQ(GetOwnerCaption(outside).toStdString(), "Main");
    EXPECT_TRUE(GetOwnerCaption(&window).isEmpty()) << "no owner";
    EXPECT_TRUE(GetOwnerCaption(nullptr).isEmpty());
}

TEST(InterfaceUtils, SetParentFontTreeMakesTheListedKindsFollowTheirParent)
{
    QFont own(QStringLiteral("DejaVu Sans"));
    own.setPointSize(9);
    QWidget root;
    auto* layout = new QVBoxLayout(&root);
    const auto add = [&](QWidget* w) {
        w->setFont(own);
        layout->addWidget(w);
        return w;
    };
    QWidget* button = add(new QPushButton(QStringLiteral("OK")));
    QWidget* check = add(new QCheckBox(QStringLiteral("Check")));
    QWidget* radio = add(new QRadioButton(QStringLiteral("Radio")));
    QWidget* combo = add(new QComboBox);
    auto* group = static_cast<QGroupBox*>(add(new QGroupBox(QStringLiteral("Group"))));
    auto* inGroup = new QLabel(QStringLiteral("in group"), group);
    inGroup->setFont(own);
    auto* splitter = static_cast<QSplitter*>(add(new QSplitter));
    auto* inSplitter = new QLineEdit;
    inSplitter->setFont(own);
    splitter->addWidget(inSplitter);

    SetParentFontTree(&root, true);
    QFont big(QStringLiteral("DejaVu Serif"));
    big.setPointSize(17);
    root.setFont(big);
    for (QWidget* follows : {button, check, static_cast<QWidget*>(group), static_cast<QWidget*>(inGroup)}) {
        SCOPED_TRACE(follows->metaObject()->className());
        EXPECT_EQ(follows->font().pointSize(), 17);
        EXPECT_EQ(follows->font().family(), big.family());
    }
    for (QWidget* keeps : {radio, combo, static_cast<QWidget*>(splitter)}) {
        SCOPED_TRACE(keeps->metaObject()->className());
        EXPECT_EQ(keeps->font().pointSize(), 9);
    }
    // Inside a splitter (which keeps its own font) the edit follows the splitter.
    EXPECT_FALSE(inSplitter->testAttribute(Qt::WA_SetFont));
    QFont splitterFont = own;
    splitterFont.setPointSize(21);
    splitter->setFont(splitterFont);
    EXPECT_EQ(inSplitter->font().pointSize(), 21);

    // False: each listed child keeps the font it has now as its own.
    SetParentFontTree(&root, false);
    root.setFont(own);
    EXPECT_EQ(button->font().pointSize(), 17);
    EXPECT_EQ(inGroup->font().family(), big.family());
    EXPECT_EQ(inSplitter->font().pointSize(), 21);
}

}  // namespace
}  // namespace kx
