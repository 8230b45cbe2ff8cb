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

private:
    static std::unique_ptr<LoWriterClient> TheClient;
    static std::unique_ptr<TestOffice> TheOffice;
};

}  // namespace kx::lowriter
