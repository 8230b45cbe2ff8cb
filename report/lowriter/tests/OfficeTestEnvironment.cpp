/*
 * Keeps one client and one office in static members for all the tests of the program. SetUp builds
 * the client before the office that uses it, and TearDown ends the office before dropping the
 * client. Office() answers null when the office did not start, so the tests can skip.
 */
#include "report/lowriter/tests/OfficeTestEnvironment.h"

#include <cstdlib>

namespace kx::lowriter {

std::unique_ptr<LoWriterClient> OfficeTestEnvironment::TheClient;
std::unique_ptr<TestOffice> OfficeTestEnvironment::TheOffice;
bool OfficeTestEnvironment::PresetUreBootstrap = false;

void OfficeTestEnvironment::SetUp()
{
    PresetUreBootstrap = std::getenv("URE_BOOTSTRAP") != nullptr;
    TheClient = std::make_unique<LoWriterClient>(QStringLiteral(KX_PLUGIN_DIR));
    TheOffice = std::make_unique<TestOffice>(*TheClient, OfficeWithWindow());
    ASSERT_TRUE(TheOffice->Started()) << TheOffice->Error().toStdString();
}

void OfficeTestEnvironment::TearDown()
{
    // The pid is read first, because resetting the office runs its destructor, which stops it
    // through the client and leaves no process id to ask for.
    const long pid = TheOffice ? TheOffice->Pid() : 0;
    TheOffice.reset();
    if (pid > 0) {
        EXPECT_TRUE(WaitForProcessEnd(pid, 5000)) << "office " << pid << " still runs";
    }
    TheClient.reset();
}

LoWriterClient& OfficeTestEnvironment::Client() { return *TheClient; }

bool OfficeTestEnvironment::OfficeWithWindow() { return qEnvironmentVariableIsSet("KX_TEST_OFFICE_WINDOW"); }

TestOffice* OfficeTestEnvironment::Office() { return TheOffice && TheOffice->Started() ? TheOffice.get() : nullptr; }

}  // namespace kx::lowriter
