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

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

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

// One key of a typed sequence: what the window system reports for it.
struct TypedKey {
    int Key = 0;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
    QString Text;
};

// The keys of a sequence written as a user says it, blank-separated: a single character is its key ("7",
// "a"), otherwise a key name ("Enter", "Tab", "Down", "PgDn", "BackSpace", "Escape", "F2", "Home", "End"),
// with "Ctrl+" and "Shift+" in front where they are held ("Ctrl+A", "Shift+Home").
inline std::vector<TypedKey> KeysOf(const QString& Sequence)
{
    static const std::map<QString, std::pair<int, QString>> named = {
        {QStringLiteral("Enter"), {Qt::Key_Return, QStringLiteral("\r")}},
        {QStringLiteral("Tab"), {Qt::Key_Tab, QStringLiteral("\t")}},
        {QStringLiteral("BackSpace"), {Qt::Key_Backspace, QStringLiteral("\b")}},
        {QStringLiteral("Escape"), {Qt::Key_Escape, QString(QChar(0x1b))}},
        {QStringLiteral("Down"), {Qt::Key_Down, {}}},
        {QStringLiteral("Up"), {Qt::Key_Up, {}}},
        {QStringLiteral("Left"), {Qt::Key_Left, {}}},
        {QStringLiteral("Right"), {Qt::Key_Right, {}}},
        {QStringLiteral("PgDn"), {Qt::Key_PageDown, {}}},
        {QStringLiteral("Home"), {Qt::Key_Home, {}}},
        {QStringLiteral("End"), {Qt::Key_End, {}}},
        {QStringLiteral("Ins"), {Qt::Key_Insert, {}}},
        {QStringLiteral("Del"), {Qt::Key_Delete, {}}},
        {QStringLiteral("F2"), {Qt::Key_F2, {}}},
    };
    std::vector<TypedKey> keys;
    for (QString word : Sequence.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        TypedKey key;
        for (const auto& [prefix, modifier] : {std::pair{QStringLiteral("Ctrl+"), Qt::ControlModifier},
                                               std::pair{QStringLiteral("Shift+"), Qt::ShiftModifier}})
            if (word.size() > prefix.size() && word.startsWith(prefix)) {
                key.Modifiers |= modifier;
                word = word.mid(prefix.size());
            }
        if (const auto it = named.find(word); it != named.end()) {
            key.Key = it->second.first;
            key.Text = key.Modifiers == Qt::NoModifier ? it->second.second : QString();
        } else if (word.size() == 1) {
            key.Key = word.at(0).toUpper().unicode();
            // Ctrl with a letter types its control character, as the window system reports it.
            key.Text = (key.Modifiers & Qt::ControlModifier) != 0 ? QString(QChar(key.Key - 'A' + 1)) : word;
        } else {
            ADD_FAILURE() << "no such key: " << word.toStdString();
        }
        keys.push_back(key);
    }
    return keys;
}

inline void QueueKey(QWidget& Widget, const TypedKey& Key)
{
    QueueKey(Widget, Key.Key, Key.Modifiers, Key.Text);
}

// A click at Pos of Widget, with the left button unless told (a right press opens a context menu).
inline void QueueClick(QWidget& Widget, const QPoint& Pos, Qt::MouseButton Button = Qt::LeftButton)
{
    QWindow* window = WindowOf(Widget);
    const QPointF local = Widget.mapTo(Widget.window(), Pos);
    const QPointF global = Widget.mapToGlobal(Pos);
    QWindowSystemInterface::handleMouseEvent<QueuedDelivery>(window, local, global, Button, Button,
                                                             QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QueuedDelivery>(window, local, global, Qt::NoButton, Button,
                                                             QEvent::MouseButtonRelease);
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

// Back in the event loop: the waiting input is delivered, and what its handlers posted runs, until nothing
// waits any more.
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
