/*
 * Exercises the message helpers on plain QObjects: PostKxMsg queues a KxMsgEvent that arrives only
 * when posted events are sent, PostKxMsgAndProcess returns after the receiver and what it posted
 * in turn have run, and SendKxMsg delivers at once and returns the handler's Result. Receiver
 * records every message it gets, answers WParam plus LParam, and can post a caption update from
 * inside its handler so chained delivery is observable. The list of message numbers is checked for
 * duplicates and range, and a null receiver or a foreign event is shown to do nothing.
 */
#include <QCoreApplication>
#include <QObject>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/KxMessages.h"

namespace kx {
namespace {

// Records the messages it receives; optionally posts a follow-up message from inside its handler.
class Receiver : public QObject {
public:
    // A copy of each received message, Text included, so checks still see it after the event is
    // gone.
    struct Received {
        int Msg;
        intptr_t WParam;
        intptr_t LParam;
        QString Text;
    };

    bool event(QEvent* Event) override
    {
        KxMsgEvent* msg = KxMsgEvent::From(Event);
        // Events that are not program messages go on to QObject's own handling.
        if (msg == nullptr) return QObject::event(Event);
        Got.push_back({msg->Msg, msg->WParam, msg->LParam, msg->Text});
        // Sending WParam 2 and LParam 1 therefore returns 3 to SendKxMsg.
        msg->Result = msg->WParam + msg->LParam;
        // Only a menu update causes the follow-up, and only when FollowUp is set; it is posted, so
        // it arrives only if the caller goes on processing posted events.
        if (FollowUp != nullptr && msg->Msg == QVRM_UPDATEMENU) PostKxMsg(FollowUp, QVRM_UPDATECAPTION, 0, 0);
        return true;
    }

    std::vector<Received> Got;
    QObject* FollowUp = nullptr;
};

TEST(KxMessages, NumbersAreDistinctAndInTheProgramsRange)
{
    const std::vector<int> numbers = {QVRM_REFRESHPAGES,
                                      QVRM_REFRESHPAGESEX,
                                      QVRM_ENABLECANCEL,
                                      QVRM_ENABLEOK,
                                      QVRM_ENABLERESET,
                                      QVRM_CLOSEACTIVEPAGE,
                                      QVRM_CLOSEGRAPHPAGES,
                                      QVRM_CLOSEGRIDPAGES,
                                      QVRM_CLOSEALLPAGES,
                                      QVRM_SHOWERROR,
                                      QVRM_EDITDATATITLES,
                                      QVRM_ENABLECONTROLS,
                                      QVRM_ENABLETABS,
                                      QVRM_FITERROR,
                                      QVRM_CLICKCOMMAND,
                                      QVRM_ENABLECOMMAND,
                                      QVRM_SHOWCOMMAND,
                                      QVRM_STATUSPROGRESS,
                                      QVRM_PROGRESSPOSITION,
                                      QVRM_PROGRESSMAX,
                                      QVRM_PROGRESSMIN,
                                      QVRM_PROGRESSVISIBLE,
                                      QVRM_SETINITIALIZEPENDING,
                                      QVRM_SETCONTENTSPENDING,
                                      QVRM_SETRECALCPENDING,
                                      QVRM_SETDISPLAYPENDING,
                                      QVRM_BEFOREPRINT,
                                      QVRM_STATUSPROGRESSVISIBLE,
                                      QVRM_KEEPSTATUSTEXT,
                                      QVRM_SETSTATUSTEXT,
                                      QVRM_SHOWSTATUSLINE,
                                      QVRM_TABENABLE,
                                      QVRM_TABVISIBLE,
                                      QVRM_TOGGLEAUTOSCALEGRAPH,
                                      QVRM_UPDATEACTIVEPAGE,
                                      QVRM_UPDATECAPTION,
                                      QVRM_UPDATEMENU,
                                      QVRM_UPDATEPRINT,
                                      QVRM_VIEWDATA,
                                      QVRM_EDITCOLDELETE,
                                      QVRM_EDITCOLFILL,
                                      QVRM_EDITCOLINSERT,
                                      QVRM_EDITCOLMOVE,
                                      QVRM_EDITCOPY,
                                      QVRM_EDITCUT,
                                      QVRM_EDITDATASORT,
                                      QVRM_EDITDELETE,
                                      QVRM_EDITROWDELETE,
                                      QVRM_EDITPASTE,
                                      QVRM_EDITPROPERTIES,
                                      QVRM_EDITROWADD,
                                      QVRM_EDITSELECTALL,
                                      QVRM_EDITUNSELECTALL,
                                      QVRM_FILEPAGEHEADER,
                                      QVRM_FILEPAGESETUP,
                                      QVRM_FILEPRINT,
                                      QVRM_FILEPRINTPREVIEW,
                                      QVRM_FILEPRINTTOCLPBRD,
                                      QVRM_FILESAVE,
                                      QVRM_FILESAVEAS};
    // The set is as large as the list only when no two numbers are equal.
    EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), numbers.size());
    for (int number : numbers) {
        // Both bounds are inclusive.
        EXPECT_GE(number, 2049);
        EXPECT_LE(number, 2336);
    }
}

TEST(KxMessages, PostAloneWaitsForTheLoopAndCarriesItsOwnCopyOfTheText)
{
    Receiver receiver;
    {
        QString text = QStringLiteral("Reading file");
        PostKxMsg(&receiver, QVRM_SETSTATUSTEXT, 1, 1, text);
        // The text is changed and then goes out of scope before delivery, yet the receiver must
        // get "Reading file", so the event holds its own copy.
        text = QStringLiteral("changed after the post");
    }
    // A post alone delivers nothing until the posted events are sent.
    EXPECT_TRUE(receiver.Got.empty());
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(receiver.Got.size(), 1u);
    EXPECT_EQ(receiver.Got[0].Msg, QVRM_SETSTATUSTEXT);
    EXPECT_EQ(receiver.Got[0].WParam, 1);
    EXPECT_EQ(receiver.Got[0].LParam, 1);
    EXPECT_EQ(receiver.Got[0].Text, QStringLiteral("Reading file"));
}

TEST(KxMessages, PostAndProcessReturnsAfterTheReceiverAndWhatItPostedRan)
{
    Receiver first;
    Receiver second;
    first.FollowUp = &second;
    // second's message was posted from inside first's handler, yet both have arrived when this
    // call returns.
    PostKxMsgAndProcess(&first, QVRM_UPDATEMENU, 0, 0);
    ASSERT_EQ(first.Got.size(), 1u);
    ASSERT_EQ(second.Got.size(), 1u);
    EXPECT_EQ(second.Got[0].Msg, QVRM_UPDATECAPTION);
}

TEST(KxMessages, SendIsSynchronousAndAnswersTheResult)
{
    Receiver receiver;
    EXPECT_EQ(SendKxMsg(&receiver, QVRM_SETSTATUSTEXT, 2, 1, QStringLiteral("Fitting")), 3);
    ASSERT_EQ(receiver.Got.size(), 1u);
    EXPECT_EQ(receiver.Got[0].Text, QStringLiteral("Fitting"));
}

TEST(KxMessages, NoReceiverIsNothing)
{
    // With a null receiver, posting and post-and-process do nothing, and sending returns 0.
    PostKxMsg(nullptr, QVRM_UPDATEMENU, 0, 0);
    PostKxMsgAndProcess(nullptr, QVRM_UPDATEMENU, 0, 0);
    EXPECT_EQ(SendKxMsg(nullptr, QVRM_UPDATEMENU, 5, 5), 0);
}

TEST(KxMessages, OtherEventsAreNoMessages)
{
    // A QEvent::User event is not a program message, so From gives null, as it does for a null
    // event.
    QEvent other(QEvent::User);
    EXPECT_EQ(KxMsgEvent::From(&other), nullptr);
    EXPECT_EQ(KxMsgEvent::From(nullptr), nullptr);
}

}  // namespace
}  // namespace kx
