#pragma once
#include "check/FindingList.h"
#include "check/SetupFileModel.h"

// The suite as a whole: the sections its modes run, its name, its version, its disc space and its
// identity.
class SuiteChecks {
public:
    static void run(const SetupFileModel& model, FindingList& findings);

private:
    static void checkSections(const SetupFileModel& model, FindingList& findings);
    static void checkName(const SetupFileModel& model, FindingList& findings);
    static void checkVersion(const SetupFileModel& model, FindingList& findings);
    static void checkDiscSpace(const SetupFileModel& model, FindingList& findings);
    static void checkIdentity(const SetupFileModel& model, FindingList& findings);
};
