#pragma once
#include "check/FindingList.h"
#include "check/SetupFileModel.h"

// The files a setup description file names: item files beside it, the files a dependency is
// recognised by, the log file, and the files the finish dialog opens.
class FileChecks {
public:
    static void run(const SetupFileModel& model, FindingList& findings);

private:
    static void checkItemFile(const SetupFileModel& model, const SetupItem& item, FindingList& findings);
    static void checkDependencyFiles(const SetupItem& item, FindingList& findings);
    static void checkLogFile(const SetupFileModel& model, FindingList& findings);
    static void checkInstalledFile(const SetupFileModel& model, const wchar_t* key, FindingList& findings);
};
