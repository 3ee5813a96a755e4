// Every executer test may read the product's log: it is switched on before anything logs.
// app_version is what ExecuteUpgrade writes as the suite's "TolvaneVersion".
#include "support/TestLog.h"

#include <gtest/gtest.h>

namespace {

class LogEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(TestLog::enable(L"app_version=1.0.0.31\r\n")); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new LogEnvironment());

}  // namespace
