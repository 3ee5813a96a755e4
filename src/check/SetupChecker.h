#pragma once
#include "check/Finding.h"
#include "check/SetupFileModel.h"

#include <vector>

// Every check over one setup description file; the findings ordered by line.
class SetupChecker {
public:
    static std::vector<Finding> check(const SetupFileModel& model);
};
