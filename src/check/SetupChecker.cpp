/*
 * Runs each group of checks over the same model into one FindingList, then returns the findings
 * ordered by line rather than by the group that found them.
 */
#include "check/SetupChecker.h"

#include "check/DownloadChecks.h"
#include "check/FileChecks.h"
#include "check/FindingList.h"
#include "check/ItemChecks.h"
#include "check/KeyChecks.h"
#include "check/SuiteChecks.h"
#include "check/ValueChecks.h"

std::vector<Finding> SetupChecker::check(const SetupFileModel& model)
{
    FindingList findings;
    KeyChecks::run(model, findings);
    ValueChecks::run(model, findings);
    ItemChecks::run(model, findings);
    FileChecks::run(model, findings);
    DownloadChecks::run(model, findings);
    SuiteChecks::run(model, findings);
    return findings.byLine();
}
