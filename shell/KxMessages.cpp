/*
 * Wraps program messages in one custom Qt event type and offers three ways to deliver them:
 * posting, posting then running pending events, and sending synchronously with the receiver's
 * Result read back from the event. DeliverKxMsg is the synchronous send with the user's input held
 * back, except for a command click.
 */
#include "shell/KxMessages.h"

#include <QCoreApplication>
#include <QObject>

#include <optional>
#include <utility>

#include "shell/InterfaceUtils.h"

namespace kx {

KxMsgEvent::KxMsgEvent(int AMsg, intptr_t AWParam, intptr_t ALParam, QString AText)
    : QEvent(EventType()), Msg(AMsg), WParam(AWParam), LParam(ALParam), Text(std::move(AText))
{
}

QEvent::Type KxMsgEvent::EventType()
{
    // A function-local static is initialised once, thread-safely, so every KxMsgEvent shares this
    // one type and From can tell them by type alone.
    static const QEvent::Type Type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return Type;
}

KxMsgEvent* KxMsgEvent::From(QEvent* Event)
{
    if (Event == nullptr || Event->type() != EventType()) return nullptr;
    return static_cast<KxMsgEvent*>(Event);
}

void PostKxMsg(QObject* Receiver, int Msg, intptr_t WParam, intptr_t LParam, const QString& Text)
{
    if (Receiver == nullptr) return;
    // Heap-allocated because Qt's event queue takes ownership and deletes the event after
    // delivery.
    QCoreApplication::postEvent(Receiver, new KxMsgEvent(Msg, WParam, LParam, Text));
}

void PostKxMsgAndProcess(QObject* Receiver, int Msg, intptr_t WParam, intptr_t LParam, const QString& Text)
{
    PostKxMsg(Receiver, Msg, WParam, LParam, Text);
    // The processing delivers the program's message; the user's input, even during a run, waits for the
    // run's own message processing rather than running inside a menu update or a page's notice.
    const shell::UserInputExcluded noInput;
    // The input guard lives until return, so it covers the whole processing.
    shell::AppProcessMessages();
}

intptr_t SendKxMsg(QObject* Receiver, int Msg, intptr_t WParam, intptr_t LParam, const QString& Text)
{
    if (Receiver == nullptr) return 0;
    // On the stack, since sendEvent does not take ownership; the receiver writes Result into this
    // object.
    KxMsgEvent Event(Msg, WParam, LParam, Text);
    QCoreApplication::sendEvent(Receiver, &Event);
    return Event.Result;
}

intptr_t DeliverKxMsg(QObject* Receiver, int Msg, intptr_t WParam, intptr_t LParam, const QString& Text)
{
    // An optional so that the guard exists only for messages other than a command click, and spans
    // the send.
    std::optional<shell::UserInputExcluded> noInput;
    if (Msg != QVRM_CLICKCOMMAND) noInput.emplace();
    return SendKxMsg(Receiver, Msg, WParam, LParam, Text);
}

}  // namespace kx
