#pragma once
#include "base/RunEnding.h"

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
