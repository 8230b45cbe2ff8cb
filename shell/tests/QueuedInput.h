#pragma once

// The user's input as the window system hands it to the program: queued, not sent. A key, click or close
// request queued here waits in Qt's window-system queue until message processing takes user input (the
// event loop, or AppProcessMessages during a run), exactly as a real key typed during long work does.

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include "shell/QvrDlgStatus.h"

namespace kx::testing {

using QueuedDelivery = QWindowSystemInterface::AsynchronousDelivery;

// The window of Widget (created when need be).
inline QWindow* WindowOf(QWidget& Widget)
{
    QWidget* top = Widget.window();
    top->winId();
    return top->windowHandle();
}

// Press and release of Key with Modifiers (Text: what the key types).
inline void QueueKey(QWidget& Widget, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier,
                     const QString& Text = QString())
{
    QWindow* window = WindowOf(Widget);
    QWindowSystemInterface::handleKeyEvent<QueuedDelivery>(window, QEvent::KeyPress, Key, Modifiers, Text);
    QWindowSystemInterface::handleKeyEvent<QueuedDelivery>(window, QEvent::KeyRelease, Key, Modifiers, Text);
}

// Every character of Text as its key ('\t' as Tab, '\r' as Enter).
inline void QueueText(QWidget& Widget, const QString& Text)
{
    for (const QChar c : Text) {
        if (c == QLatin1Char('\t'))
            QueueKey(Widget, Qt::Key_Tab);
        else if (c == QLatin1Char('\r'))
            QueueKey(Widget, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        else
            QueueKey(Widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
}

// A left click at Pos of Widget.
inline void QueueClick(QWidget& Widget, const QPoint& Pos)
{
    QWindow* window = WindowOf(Widget);
    const QPointF local = Widget.mapTo(Widget.window(), Pos);
    const QPointF global = Widget.mapToGlobal(Pos);
    QWindowSystemInterface::handleMouseEvent<QueuedDelivery>(window, local, global, Qt::LeftButton,
                                                             Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QueuedDelivery>(window, local, global, Qt::NoButton,
                                                             Qt::LeftButton, QEvent::MouseButtonRelease);
}

// The close box of Widget's window.
inline void QueueClose(QWidget& Widget)
{
    QWindowSystemInterface::handleCloseEvent<QueuedDelivery>(WindowOf(Widget));
}

// For its lifetime, a click on Cancel of every status dialog is queued as soon as the dialog shows: the
// user's click that waits for the work's next message processing.
class CancelStatusDialogsOnShow : public QObject {
public:
    CancelStatusDialogsOnShow() { QCoreApplication::instance()->installEventFilter(this); }
    ~CancelStatusDialogsOnShow() override { QCoreApplication::instance()->removeEventFilter(this); }
    int Clicks = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        auto* dialog = qobject_cast<TqvrDlgStatus*>(Watched);
        if (dialog != nullptr && Event->type() == QEvent::Show) {
            QueueClick(*dialog->btnCancel, dialog->btnCancel->rect().center());
            ++Clicks;
        }
        return false;
    }
};

// Whether input is still waiting in the queue.
inline bool InputWaiting()
{
    return QWindowSystemInterface::windowSystemEventsQueued() > 0;
}

// Back in the event loop: the waiting input is delivered, and what its handlers posted (a cell editor's
// commit on Enter is a queued call) runs, until nothing waits any more.
inline void DeliverWaitingInput()
{
    for (int pass = 0; pass < 100; ++pass) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        if (!InputWaiting()) break;
    }
    QCoreApplication::processEvents();
}

}  // namespace kx::testing
