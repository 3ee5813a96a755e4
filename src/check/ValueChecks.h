#pragma once
#include "check/FindingList.h"
#include "check/KnownKeys.h"
#include "check/SetupFileModel.h"

// The values of known keys: modes, switches, upgrade and product codes, versions, sizes, exit codes,
// detection conditions, and text that looks like a constant but is not replaced.
class ValueChecks {
public:
    static void run(const SetupFileModel& model, FindingList& findings);

private:
    static void checkEntry(KeyPlace place, const SetupEntry& entry, FindingList& findings);
    static void checkSwitch(const SetupEntry& entry, FindingList& findings);
    static void checkWait(const SetupEntry& entry, FindingList& findings);
    static void checkReboot(const SetupEntry& entry, FindingList& findings);
    static void checkMode(const SetupEntry& entry, FindingList& findings);
    static void checkCode(KeyPlace place, const SetupEntry& entry, FindingList& findings);
    static void checkVersion(const SetupEntry& entry, FindingList& findings);
    static void checkSize(const SetupEntry& entry, FindingList& findings);
    static void checkExitCodes(const SetupEntry& entry, FindingList& findings);
    static void checkCondition(const SetupEntry& entry, FindingList& findings);
    static void checkConstants(const SetupEntry& entry, FindingList& findings);
};
