// Main of the office tests: a core application (the plug-in runs its events while it waits) and one
// headless office for the whole program, ended at the end of the run.
#include "report/lowriter/tests/OfficeTestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new kx::lowriter::OfficeTestEnvironment);
    return RUN_ALL_TESTS();
}
