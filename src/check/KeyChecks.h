#pragma once
#include "check/FindingList.h"
#include "check/SetupFileModel.h"

// Lines no part of Setup reads: unknown sections, lines without "=", keys without "_" in an item
// section, keys Setup does not know (another letter case of a known key, a misspelt or unknown
// one), lines before the first item of a section, and keys given twice (the last one wins).
class KeyChecks {
public:
    static void run(const SetupFileModel& model, FindingList& findings);

private:
    static void checkSection(const SetupSection& section, FindingList& findings);
    static void checkEntry(const SetupSection& section, const SetupEntry& entry, FindingList& findings);
    static void checkKeyName(const SetupSection& section, const SetupEntry& entry, FindingList& findings);
    static void checkLinesBeforeFirstItem(const SetupSection& section, FindingList& findings);
    static void checkRepeatedKeys(const std::vector<SetupEntry>& entries, FindingList& findings);
};
