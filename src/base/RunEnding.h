#pragma once

// Why a run of Setup ended, as a deployment tool is told it.
enum class RunEnding {
    Finished,              // the sequence finished (or there was nothing to do)
    RestartNeeded,         // finished, or stopped before the next item, with a restart still needed
    RestartStarted,        // Setup (or an item) started the restart of Windows
    Cancelled,             // an item was cancelled
    Failed,                // an item failed and was rolled back, or Setup failed
    AnotherInstance,       // another Setup runs
    NewerInstalled,        // a newer version of the suite is installed
    WindowsUnsupported,    // the suite does not run on this Windows
    PrerequisitesMissing,  // components of [Dependencies] are missing
    NoDiscSpace,           // not enough free space
    NoAdminRights,         // Setup does not run with administrator rights
    InstallerBusy,         // Windows Installer stayed busy: stopped before the item, which runs next
    SuiteChanged,          // a file of a sealed suite is missing or was changed: nothing more ran
    SetupFileInvalid,      // the setup file cannot name the suite (a malformed suite_id): nothing ran
    Count                  // not an ending: the number of endings, for whoever goes through them all
};
