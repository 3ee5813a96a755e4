#pragma once
#include "check/FindingList.h"
#include "check/SetupFileModel.h"

// Each item as a whole: its name, the keys its mode needs (mode, exec, upgrade), a program item of
// [Install] without a detection, both bitness switches set, and a version interval that holds no
// version.
class ItemChecks {
public:
    static void run(const SetupFileModel& model, FindingList& findings);

private:
    static void checkItem(const SetupSection& section, const SetupItem& item, FindingList& findings);
    static void checkDependency(const SetupItem& item, FindingList& findings);
    static void checkModeNeeds(const SetupSection& section, const SetupItem& item, FindingList& findings);
    static void checkDetection(const SetupSection& section, const SetupItem& item, FindingList& findings);
    static void checkBitness(const SetupItem& item, FindingList& findings);
    static void checkVersionInterval(const SetupItem& item, FindingList& findings);
};
