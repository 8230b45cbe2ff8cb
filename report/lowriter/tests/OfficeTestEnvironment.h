// The office shared by the office tests of one test program.
#pragma once

#include "report/lowriter/LoWriterApi.h"
#include "report/lowriter/LoWriterClient.h"
#include "report/lowriter/tests/OfficeFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kx::lowriter {

class OfficeTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    static LoWriterClient& Client();
    static TestOffice* Office();  // null when the office could not be started
    // Whether the office shows its documents on the display (KX_TEST_OFFICE_WINDOW set), for the tests of a
    // user's input through the window system; else it runs headless.
    static bool OfficeWithWindow();
    // Whether URE_BOOTSTRAP was set before the office was reached (the user's own, which the plug-in keeps).
    static bool UreBootstrapPreset() { return PresetUreBootstrap; }

private:
    static std::unique_ptr<LoWriterClient> TheClient;
    static std::unique_ptr<TestOffice> TheOffice;
    static bool PresetUreBootstrap;
};

// A test of the shared office: skipped without one; a test that failed half-way must not leave its document
// current.
class SharedOfficeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (OfficeTestEnvironment::Office() == nullptr) GTEST_SKIP() << "no test office";
    }
    void TearDown() override
    {
        LoWriterClient& client = OfficeTestEnvironment::Client();
        std::string error;
        if (client.Api() != nullptr && client.ConnectRunning()) client.Api()->CloseAllDocuments(&error);
        client.CloseReportSession();
    }
};

}  // namespace kx::lowriter
