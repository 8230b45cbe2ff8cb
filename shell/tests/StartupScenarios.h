#pragma once

// Scenarios of the program's start that the offscreen and the X server tests share.

#include <gtest/gtest.h>

#include <string>

#include "shell/tests/ProgramCopy.h"

namespace kx::testing {

// A first copy comes up and keeps running; a second start (with a parameter, which the first copy does not
// act upon) hands over and ends with 0 without writing the settings; after the first copy is killed with
// SIGKILL (lock file, socket and counts left behind) the next start is a first copy again, and a start
// after it hands over to it.
inline void ExpectHandOverAndRestartAfterKill(ProgramCopy& Copy)
{
    ASSERT_TRUE(Copy.WriteSettings("[All Instances]\nDisplaySplashScreen=0\n"));
    QProcess* first = Copy.Start();
    ASSERT_TRUE(Copy.WaitUntilFirstCopyIsUp(first));
    EXPECT_EQ(Copy.SettingsInteger("InstanceCount"), 1);

    const std::string settings = Copy.SettingsSnapshot();
    EXPECT_TRUE(ProgramCopy::HandsOver(Copy.Start({"ignored.dta"})));
    EXPECT_EQ(Copy.SettingsSnapshot(), settings);  // the copy that handed over wrote nothing
    EXPECT_EQ(first->state(), QProcess::Running);

    first->kill();
    ASSERT_TRUE(first->waitForFinished(ProgramCopy::WaitMs));
    Copy.ClearLastUpdateCheck();
    QProcess* next = Copy.Start();
    ASSERT_TRUE(Copy.WaitUntilFirstCopyIsUp(next));
    EXPECT_EQ(Copy.SettingsInteger("InstanceCount"), 1);
    EXPECT_TRUE(ProgramCopy::HandsOver(Copy.Start()));
    EXPECT_EQ(next->state(), QProcess::Running);
}

}  // namespace kx::testing
