// Starts of the real program, copied with its module folder into a temporary program folder, on the
// offscreen platform.

#include <gtest/gtest.h>

#include "shell/tests/ProgramCopy.h"
#include "shell/tests/StartupScenarios.h"

namespace kx::testing {
namespace {

TEST(StartupProcess, ASecondStartHandsOverAndAfterAKillTheNextStartIsFirstAgain)
{
    ProgramCopy copy;
    ASSERT_TRUE(copy.Ok());
    ExpectHandOverAndRestartAfterKill(copy);
}

// A new user's first start: no settings file, the start-up screen on.
TEST(StartupProcess, AFirstStartWithoutSettingsComesUpWithTheStartupScreen)
{
    ProgramCopy copy;
    ASSERT_TRUE(copy.Ok());
    QProcess* first = copy.Start();
    ASSERT_TRUE(copy.WaitUntilFirstCopyIsUp(first));
    EXPECT_EQ(copy.SettingsInteger("InstanceNbrMax"), 1);
}

}  // namespace
}  // namespace kx::testing
