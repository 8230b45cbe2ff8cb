// The program's application object: exceptions thrown by event handlers stop at notify(). This test
// program has its own main, which creates a KxApplication in place of the shared test main's QApplication.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <clocale>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/KxApplication.h"
#include "shell/Responders.h"
#include "shell/tests/ResponderGuard.h"

namespace kx {
namespace {

// Throws what its next event tells it to: a std::exception, an int, or nothing.
class Thrower : public QObject {
public:
    enum class What { Nothing, StdException, Int };
    What Next = What::Nothing;
    int Handled = 0;

protected:
    bool event(QEvent* Event) override
    {
        if (Event->type() != QEvent::User) return QObject::event(Event);
        ++Handled;
        switch (Next) {
            case What::StdException: throw std::runtime_error("Boom in the handler");
            case What::Int: throw 42;
            case What::Nothing: break;
        }
        return true;
    }
};

// What the handler received.
struct Seen {
    QObject* Receiver = nullptr;
    std::string Text;  // what() of a std::exception, "int" for an int
};

class KxApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KxApplication::SetExceptionHandler([this](QObject* Receiver, std::exception_ptr Error) {
            Seen s{Receiver, {}};
            try {
                std::rethrow_exception(Error);
            } catch (const std::exception& e) {
                s.Text = e.what();
            } catch (int) {
                s.Text = "int";
            }
            seen_.push_back(s);
        });
    }
    void TearDown() override { KxApplication::SetExceptionHandler({}); }

    std::vector<Seen> seen_;
};

TEST_F(KxApplicationTest, AnythingThrownReachesTheHandlerAndTheEventCountsAsNotHandled)
{
    Thrower t;
    QEvent plain(QEvent::User);
    EXPECT_TRUE(QCoreApplication::sendEvent(&t, &plain));

    for (const auto& [what, text] : {std::pair{Thrower::What::StdException, "Boom in the handler"},
                                     std::pair{Thrower::What::Int, "int"}}) {
        t.Next = what;
        QEvent e(QEvent::User);
        EXPECT_FALSE(QCoreApplication::sendEvent(&t, &e));
        ASSERT_EQ(seen_.size(), 1u);
        EXPECT_EQ(seen_[0].Receiver, &t);
        EXPECT_EQ(seen_[0].Text, text);
        seen_.clear();
    }
}

// A posted event that throws inside a nested event loop: the handler runs once, the loop goes on and
// ends normally, and the events after it are still delivered.
TEST_F(KxApplicationTest, TheEventLoopGoesOnAfterAnException)
{
    Thrower t;
    t.Next = Thrower::What::StdException;
    QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        t.Next = Thrower::What::Nothing;
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QTimer::singleShot(0, &loop, [&] { loop.exit(7); });
    });
    EXPECT_EQ(loop.exec(), 7);
    EXPECT_EQ(t.Handled, 2);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].Text, "Boom in the handler");
}

// Runs a loop of its own inside its handling of a User event, in which it is asked to go and the deferred
// deletions are delivered, as a modal box shown from an editor's key handling does.
class GoesInItsOwnHandling : public QObject {
public:
    struct Outcome {
        bool AliveInLoop = false;
        bool AliveAfterLoop = false;
    };
    Outcome* Seen = nullptr;  // outside the object, which may be gone

protected:
    bool event(QEvent* Event) override
    {
        if (Event->type() != QEvent::User) return QObject::event(Event);
        const QPointer<QObject> self(this);
        Outcome* const seen = Seen;
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            self->deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            seen->AliveInLoop = self != nullptr;
            loop.quit();
        });
        loop.exec();
        seen->AliveAfterLoop = self != nullptr;
        return true;
    }
};

// The program's own delivery: no object is freed while its own handling is on the stack; the event loop frees
// it once the handling has returned.
TEST_F(KxApplicationTest, AnObjectAskedToGoInItsOwnHandlingLivesUntilTheHandlingHasReturned)
{
    GoesInItsOwnHandling::Outcome seen;
    auto* object = new GoesInItsOwnHandling;
    object->Seen = &seen;
    const QPointer<QObject> alive(object);
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(object, &e);
    EXPECT_TRUE(seen.AliveInLoop);
    EXPECT_TRUE(seen.AliveAfterLoop);
    for (int pass = 0; pass < 100 && alive != nullptr; ++pass) QCoreApplication::processEvents();
    EXPECT_EQ(alive, nullptr);
}

TEST_F(KxApplicationTest, AnExceptionOutOfTheHandlerIsDropped)
{
    KxApplication::SetExceptionHandler([](QObject*, std::exception_ptr) { throw std::logic_error("again"); });
    Thrower t;
    t.Next = Thrower::What::StdException;
    QEvent e(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&t, &e));
}

TEST_F(KxApplicationTest, WithoutAHandlerTheTextIsShownInAnErrorBox)
{
    KxApplication::SetExceptionHandler({});
    EXPECT_FALSE(KxApplication::HasExceptionHandler());
    testing::ScriptedMsgBoxes boxes;
    Thrower t;
    for (const auto& [what, text] : {std::pair{Thrower::What::StdException, "Boom in the handler"},
                                     std::pair{Thrower::What::Int, "Unknown exception"}}) {
        t.Next = what;
        QEvent e(QEvent::User);
        EXPECT_FALSE(QCoreApplication::sendEvent(&t, &e));
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
        EXPECT_EQ(boxes.Requests()[0].Text, QString::fromUtf8(text));
        boxes.Clear();
    }
}

}  // namespace
}  // namespace kx

int main(int argc, char* argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kx::KxApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // No test may show a box it did not ask for.
    kx::Responders().MsgBox = [](const kx::MsgBoxRequest& Request) {
        ADD_FAILURE() << "unexpected message box: " << Request.Text.toStdString();
        return kx::mrCancel;
    };
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
