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
};

// How a run of Setup ends: the exit code of an attended run, whether Windows is to be restarted
// once everything is closed, why it ended, and whether items of its sequence failed (a failed
// item is never reported as success, nor as success with a restart).
struct RunOutcome {
    int exitCode = 0;
    bool restartWindows = false;
    RunEnding ending = RunEnding::Finished;
    bool itemsFailed = false;
};

// Raised where the sequence ends before the operation that decided it returns (a finished
// sequence, a cancelled item, an accepted restart); CStateHandler::Run turns it into its outcome.
// Not an error, so no std::exception: handlers of errors never take it for one.
class SequenceEnd {
public:
    explicit SequenceEnd(RunOutcome outcome) : outcome_(outcome) {}
    RunOutcome outcome() const { return outcome_; }

private:
    RunOutcome outcome_;
};
