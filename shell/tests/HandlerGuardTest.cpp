#include <QApplication>

#include <gtest/gtest.h>

#include <vector>

#include "core/AnalysisState.h"
#include "fitting/ExportWrappers.h"
#include "shell/HandlerGuard.h"
#include "shell/tests/ResponderGuard.h"

namespace kx::testing {
namespace {

// Whatever a handler throws ends in one "Error" box with its text; the library flag is cleared, the pointer
// is the normal one while the box is up, and the caller learns that the handler did not run through.
TEST(HandlerGuard, ShowsWhatTheHandlerThrewAndClearsTheLibraryFlag)
{
    std::vector<MsgBoxRequest> boxes;
    Qt::CursorShape during = Qt::WaitCursor;
    ResponderGuard<MsgBoxResponder> guard(Responders().MsgBox, [&](const MsgBoxRequest& Request) {
        during = QApplication::overrideCursor()->shape();
        boxes.push_back(Request);
        return mrOk;
    });
    EXPECT_TRUE(RunGuarded([] {}));
    EXPECT_TRUE(boxes.empty());

    QApplication::setOverrideCursor(Qt::WaitCursor);
    GlobalVars.LibError = 1;
    EXPECT_FALSE(RunGuarded([] { throw LibraryError("Mdul001: bad set-up"); }));
    EXPECT_EQ(during, Qt::ArrowCursor);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(GlobalVars.LibError, 0);
    EXPECT_FALSE(RunGuarded([] { throw 42; }));

    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Mdul001: bad set-up"));
    EXPECT_EQ(boxes[1].Text, QStringLiteral("Unknown exception"));
}

}  // namespace
}  // namespace kx::testing
