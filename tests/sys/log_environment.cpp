// The tests of this folder may read the product's log (the download engine's lines): it is
// switched on before anything logs.
#include "support/TestLog.h"

#include <gtest/gtest.h>

namespace {

class LogEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TestLog::enable(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new LogEnvironment());

}  // namespace
