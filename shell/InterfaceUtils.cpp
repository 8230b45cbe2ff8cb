#include "shell/InterfaceUtils.h"

#include <QApplication>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/DrawnText.h"
#include "shell/KxMainFormState.h"

namespace kx {

namespace shell {

namespace {
int paintDepth = 0;
}  // namespace

int PaintDepth() { return paintDepth; }
PaintDepthGuard::PaintDepthGuard() { ++paintDepth; }
PaintDepthGuard::~PaintDepthGuard() { --paintDepth; }

namespace {
int userInputExcluded = 0;
}  // namespace

UserInputExcluded::UserInputExcluded() { ++userInputExcluded; }
UserInputExcluded::~UserInputExcluded() { --userInputExcluded; }
bool UserInputExcludedNow() { return userInputExcluded > 0; }
bool UserInputTakenNow() { return userInputExcluded == 0 && CommandsLocked(); }

namespace {

// Set when message processing has left the user's input waiting; cleared when an event loop runs dry (it
// is about to wait for new events, so everything that waited has been delivered).
bool inputHeld = false;

void NoteInputHeld()
{
    static QPointer<QAbstractEventDispatcher> watched;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher != nullptr && watched != dispatcher) {
        watched = dispatcher;
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { inputHeld = false; });
    }
    inputHeld = true;
}

bool IsUserInput(const QEvent& Event)
{
    if (!Event.spontaneous()) return false;
    switch (Event.type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Close: return true;
        default: return false;
    }
}

// Eats the user's input while it lives.
class InputDrain : public QObject {
public:
    InputDrain() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputDrain() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        // Taken as the focus widget's own key, a shortcut does not fire either.
        if (Event->type() == QEvent::ShortcutOverride) {
            Event->accept();
            return true;
        }
        return IsUserInput(*Event);
    }
};

}  // namespace

namespace {

int deletesHeld = 0;
// The receivers whose handling of an event is on the GUI thread's stack, innermost last.
std::vector<QPointer<QObject>> handling;
// The objects whose deferred deletion had to wait, in the order they came.
std::vector<QPointer<QObject>> heldDeletes;
// The objects whose deletion no guard keeps (DeleteUnheld).
std::vector<QPointer<QObject>> unheldDeletes;
bool releaseAsked = false;

bool OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// Whether Object, or one of its descendants, is handling an event now.
bool InHandling(const QObject* Object)
{
    for (const QPointer<QObject>& receiver : handling)
        for (const QObject* o = receiver.data(); o != nullptr; o = o->parent())
            if (o == Object) return true;
    return false;
}

bool Unheld(const QObject* Object)
{
    return std::find(unheldDeletes.begin(), unheldDeletes.end(), Object) != unheldDeletes.end();
}

bool MustWait(const QObject* Object) { return (deletesHeld > 0 && !Unheld(Object)) || InHandling(Object); }

void Keep(QObject* Object)
{
    if (std::find(heldDeletes.begin(), heldDeletes.end(), Object) == heldDeletes.end())
        heldDeletes.emplace_back(Object);
}

// Keeps the deferred deletions that come up while a DeferredDeletesHeld guard lives, where the application
// object marks no handling (a test's or a helper program's own application object). An application event
// filter: every event of the GUI thread passes it before its receiver sees it.
class DeleteHold : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        if (deletesHeld == 0 || Event->type() != QEvent::DeferredDelete) return false;
        Keep(Object);
        return true;
    }
};

QObject* DeleteHoldObject()
{
    static QPointer<DeleteHold> hold;
    // Adding the child to the application object is an event of its own, whose end asks for the object.
    static bool making = false;
    if (hold == nullptr && !making && QCoreApplication::instance() != nullptr) {
        making = true;
        hold = new DeleteHold(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(hold);
        making = false;
    }
    return hold.data();
}

// Frees every kept object that may go now; the others stay kept until the handling or guard that holds
// them has ended, which asks again.
void ReleaseHeld()
{
    releaseAsked = false;
    const std::vector<QPointer<QObject>> held = std::exchange(heldDeletes, {});
    for (const QPointer<QObject>& object : held) {
        if (object == nullptr) continue;  // went with a parent freed before it
        if (MustWait(object.data()))
            Keep(object.data());
        else
            delete object.data();
    }
    std::erase_if(unheldDeletes, [](const QPointer<QObject>& object) { return object == nullptr; });
}

// Asks the event loop to free the kept objects when one of them may go now. A timer, which the loop runs
// once the current handling has returned: a deletion posted from here instead could meet a pass of the
// toolkit's own over the posted events inside a handler, which keeps it for later without waking the loop,
// and a second deleteLater() of an object is ignored by later toolkit releases.
void AskRelease()
{
    if (releaseAsked) return;
    const bool any = std::any_of(heldDeletes.begin(), heldDeletes.end(), [](const QPointer<QObject>& object) {
        return object != nullptr && !MustWait(object.data());
    });
    if (!any) return;
    QObject* hold = DeleteHoldObject();
    if (hold == nullptr) return;
    releaseAsked = true;
    QTimer::singleShot(0, hold, [] { ReleaseHeld(); });
}

}  // namespace

DeferredDeletesHeld::DeferredDeletesHeld()
{
    DeleteHoldObject();
    ++deletesHeld;
}

DeferredDeletesHeld::~DeferredDeletesHeld()
{
    if (--deletesHeld == 0) AskRelease();
}

HandlingEvent::HandlingEvent(QObject* Receiver)
{
    if (Receiver == nullptr || !OnGuiThread()) return;
    handling.emplace_back(Receiver);
    FMarked = true;
}

HandlingEvent::~HandlingEvent()
{
    if (!FMarked) return;
    handling.pop_back();
    if (!heldDeletes.empty()) AskRelease();
    CommandsFollowLock();
}

void DeleteUnheld(QObject* Object)
{
    if (Object == nullptr) return;
    if (!Unheld(Object)) unheldDeletes.emplace_back(Object);
    // Whichever comes first frees it: the deferred deletion where the toolkit's rule runs it (outside a
    // handler's message processing), or the release that a handler's own processing runs.
    Object->deleteLater();
    Keep(Object);
    AskRelease();
}

bool DeletionMustWait(QObject* Receiver, QEvent* Event)
{
    if (Event->type() != QEvent::DeferredDelete || Receiver == nullptr || !OnGuiThread() || !MustWait(Receiver))
        return false;
    Keep(Receiver);
    return true;
}

void AppProcessMessages()
{
    if (paintDepth > 0) return;
    const DeferredDeletesHeld held;
    QCoreApplication::sendPostedEvents();
    if (UserInputTakenNow()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    NoteInputHeld();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The event loop that runs next looks at the window system's queue again: otherwise the input that waited
    // stays there until some other event wakes the loop.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

void RunWhileProcessingMessages(const std::function<void()>& Work, const std::function<void()>& EachPass)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || paintDepth > 0 || QThread::currentThread() != app->thread()) {
        Work();
        return;
    }
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            Work();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        done = true;
        ended.notify_one();
    });
    // Events are looked at every few milliseconds at most: a request of the other program is answered at once
    // in human terms, and the wait costs next to nothing.
    constexpr std::chrono::milliseconds Poll(5);
    const auto workEnded = [&] {
        const std::lock_guard lock(mutex);
        return done;
    };
    // An event handler's exception waits for the work, which uses this frame's locals; the wait goes on as
    // before meanwhile (EachPass may have to end the work), and the first such exception reaches the caller.
    std::exception_ptr handlerFailure;
    const DeferredDeletesHeld held;
    const auto guarded = [&handlerFailure](const std::function<void()>& Step) {
        try {
            Step();
        } catch (...) {
            if (!handlerFailure) handlerFailure = std::current_exception();
        }
    };
    for (;;) {
        guarded(AppProcessMessages);
        // Work that ended during the pass is not watched any longer: the pass's own time is none of its.
        if (workEnded()) break;
        if (EachPass) guarded(EachPass);
        std::unique_lock lock(mutex);
        if (ended.wait_for(lock, Poll, [&] { return done; })) break;
    }
    worker.join();
    if (handlerFailure) std::rethrow_exception(handlerFailure);
    if (failure) std::rethrow_exception(failure);
}

void DropHeldUserInput()
{
    if (!inputHeld || paintDepth > 0 || QCoreApplication::instance() == nullptr) return;
    inputHeld = false;
    const DeferredDeletesHeld held;
    const InputDrain drain;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace shell

int32_t ObjectTag(const QObject* Object)
{
    return Object != nullptr ? Object->property("Tag").toInt() : 0;
}

void SetObjectTag(QObject* Object, int32_t Tag)
{
    if (Object != nullptr) Object->setProperty("Tag", Tag);
}

QActionGroup* FindActionList(const QObject* Owner)
{
    return Owner != nullptr ? Owner->findChild<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QAction* FindActionByTag(const QActionGroup* ActionList, int32_t Tag)
{
    if (ActionList == nullptr) return nullptr;
    for (QAction* action : ActionList->actions())
        if (ObjectTag(action) == Tag) return action;
    return nullptr;
}

QAction* FindMenuItemByTag(const QWidget* Menu, int32_t Tag)
{
    if (Menu == nullptr) return nullptr;
    for (QAction* action : Menu->actions()) {
        if (ObjectTag(action) == Tag) return action;
        if (QAction* found = FindMenuItemByTag(QMenu::menuInAction(action), Tag)) return found;
    }
    return nullptr;
}

int32_t PageIndexByTag(const QTabWidget* PageControl, int32_t Tag)
{
    if (PageControl == nullptr) return -1;
    for (int i = 0; i < PageControl->count(); ++i)
        if (ObjectTag(PageControl->widget(i)) == Tag) return i;
    return -1;
}

namespace {

// The tab widget that shows Widget as one of its pages (pages live in the tab widget's page stack).
const QTabWidget* TabWidgetOfPage(const QWidget* Widget)
{
    const QWidget* stack = Widget->parentWidget();
    if (qobject_cast<const QStackedWidget*>(stack) == nullptr) return nullptr;
    const auto* tabs = qobject_cast<const QTabWidget*>(stack->parentWidget());
    return tabs != nullptr && tabs->indexOf(const_cast<QWidget*>(Widget)) >= 0 ? tabs : nullptr;
}

}  // namespace

QString GetOwnerCaption(const QWidget* Component)
{
    if (Component == nullptr || Component->parentWidget() == nullptr) return QString();
    for (const QWidget* w = Component; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        if (const QTabWidget* tabs = TabWidgetOfPage(w))
            return tabs->tabText(tabs->indexOf(const_cast<QWidget*>(w)));
    }
    return Component->parentWidget()->window()->windowTitle();
}

namespace {

// The kinds of widget whose font follows their parent's (see SetParentFontTree).
bool FollowsParentFont(const QWidget* Widget)
{
    const QMetaObject* kind = Widget->metaObject();
    // Plain containers and panels: exactly these classes, since list views, splitters and scroll areas
    // are frames too.
    if (kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject) return true;
    if (qobject_cast<const QRadioButton*>(Widget) != nullptr) return false;
    return qobject_cast<const QAbstractButton*>(Widget) != nullptr ||
           qobject_cast<const QLineEdit*>(Widget) != nullptr ||
           qobject_cast<const QDateTimeEdit*>(Widget) != nullptr ||
           qobject_cast<const QTextEdit*>(Widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(Widget) != nullptr ||
           qobject_cast<const QLabel*>(Widget) != nullptr || qobject_cast<const QGroupBox*>(Widget) != nullptr ||
           qobject_cast<const QToolBar*>(Widget) != nullptr ||
           qobject_cast<const QTabWidget*>(Widget) != nullptr ||
           qobject_cast<const QTabBar*>(Widget) != nullptr ||
           qobject_cast<const QStackedWidget*>(Widget) != nullptr ||
           qobject_cast<const QTableView*>(Widget) != nullptr ||
           qobject_cast<const QDialog*>(Widget) != nullptr || qobject_cast<const QMainWindow*>(Widget) != nullptr;
}

}  // namespace

void LimitNameBoxWidth(QComboBox* Box, int Share)
{
    if (Box == nullptr || Share <= 0) return;
    const QScreen* screen = Box->screen();
    if (screen == nullptr) return;
    Box->setMaximumWidth(screen->availableGeometry().width() / Share);
}

void TShownText::Show(QLineEdit& Edit, const std::string& Whole, int MaxShown)
{
    FWhole = Whole;
    FShown = QString::fromStdString(DrawnText(Whole, MaxShown));
    Edit.setText(FShown);
}

std::string TShownText::Text(const QLineEdit& Edit) const
{
    return Unchanged(Edit) ? FWhole : Edit.text().toStdString();
}

bool TShownText::Unchanged(const QLineEdit& Edit) const
{
    return Edit.text() == FShown;
}

void SetParentFontTree(QWidget* Control, bool Value)
{
    if (Control == nullptr) return;
    for (QObject* object : Control->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr || child->isWindow()) continue;
        if (FollowsParentFont(child)) {
            if (Value) {
                child->setFont(QFont());
            } else {
                // Every property becomes the child's own, so later changes of the parent pass it by.
                QFont own = child->font();
                own.setResolveMask(QFont::AllPropertiesResolved);
                child->setFont(own);
            }
        }
        SetParentFontTree(child, Value);
    }
}

HourglassCursor::HourglassCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

HourglassCursor::~HourglassCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace kx
