// The sequencer's tests may read the product's log: it is switched on before anything logs.
#include "support/TestLog.h"

#include <gtest/gtest.h>

namespace {

class LogEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TestLog::enable(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new LogEnvironment());

}  // namespace
