// The office shared by the office tests of one test program.
#pragma once

#include "report/lowriter/LoWriterClient.h"
#include "report/lowriter/tests/OfficeFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx::lowriter {

class OfficeTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    static LoWriterClient& Client();
    static TestOffice* Office();  // null when the office could not be started
    // Whether URE_BOOTSTRAP was set before the office was reached (the user's own, which the plug-in keeps).
    static bool UreBootstrapPreset() { return PresetUreBootstrap; }

private:
    static std::unique_ptr<LoWriterClient> TheClient;
    static std::unique_ptr<TestOffice> TheOffice;
    static bool PresetUreBootstrap;
};

}  // namespace kx::lowriter
