#pragma once

// The program's own window messages. A message is a KxMsgEvent carrying the message number, WParam, LParam,
// an owned text and a result. Numbers that are also command ids (the Tag of an action, its menu items and
// the tab sheet a view command opened) carry that command to the active page.
//
// The routines that hand a message on to a window (a page's SendMsgToMainForm and SendMsgToHostForm, the
// host's SendToActiveChild and SendToAllChildren) deliver it synchronously with DeliverKxMsg: the receiver
// has handled it when they return, and nothing else runs meanwhile. Processing every pending event there
// would run whatever waits (a cell editor's commit, a click's command) inside the sender's own handling.
// Receivers override event() and hand a KxMsgEvent to their virtual HandleKxMsg, which calls its base for
// numbers it does not handle; a number nobody handles is ignored. Texts (2072, 2240) travel as the event's
// own Text, with LParam 1 when there is one and 0 when there is none; no pointer to a text ever crosses.

#include <QEvent>
#include <QString>

#include <cstdint>

// The message numbers (QVRM_...), shared with the core and fit routines that post some of them.
#include "core/WindowMessages.h"

class QObject;

namespace kx {

// One window message. WParam and LParam are pointer-sized as on the original platform; Text is owned by the
// event. Result is written by the receiver and read only by SendKxMsg's caller.
class KxMsgEvent : public QEvent {
public:
    KxMsgEvent(int AMsg, intptr_t AWParam, intptr_t ALParam, QString AText = QString());

    // The one event type of all program messages, registered on first use.
    static QEvent::Type EventType();
    // The event as a KxMsgEvent when it is one, else nullptr.
    static KxMsgEvent* From(QEvent* Event);

    int Msg = 0;
    intptr_t WParam = 0;
    intptr_t LParam = 0;
    QString Text;
    intptr_t Result = 0;
};

// Posts the message to Receiver's queue and returns at once. Nothing happens when Receiver is nullptr.
void PostKxMsg(QObject* Receiver, int Msg, intptr_t WParam, intptr_t LParam, const QString& Text = QString());
// Posts, then lets every pending event run (the shell's unthrottled AppProcessMessages), so the receiver has
// handled the message when this returns, also when its handler posts further messages. Only for long work
// that lets messages run anyway (a report making its pages current, a data modification showing its
// columns); a routine that only hands a message on uses SendKxMsg.
void PostKxMsgAndProcess(QObject* Receiver, int Msg, intptr_t WParam, intptr_t LParam,
                         const QString& Text = QString());
// Delivers the message synchronously and returns its Result (0 when Receiver is nullptr).
intptr_t SendKxMsg(QObject* Receiver, int Msg, intptr_t WParam, intptr_t LParam,
                   const QString& Text = QString());
// SendKxMsg for the routines that hand a message on. The receiver's handling holds the user's input, as all
// work inside a handler does: messages it processes as it goes (a menu update) take no key or click, even
// during a run. A command click (2187) is the exception: it runs the command, which the rules of commands
// govern as for a click on the menu bar.
intptr_t DeliverKxMsg(QObject* Receiver, int Msg, intptr_t WParam, intptr_t LParam,
                      const QString& Text = QString());

}  // namespace kx
