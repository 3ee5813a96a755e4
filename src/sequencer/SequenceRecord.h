#pragma once
#include "sequencer/FailedItems.h"

#include <optional>
#include <string>

// An item recorded as started and not judged yet ("ItemStarted"): its section and its number.
struct StartedItem {
    int state = 0;
    int item = 0;
};

// Everything the sequence keeps across a restart of Windows or a stop of Setup, as it stands in
// this run: the application key's values, the run-once entry and the mark of an asked restart.
// A value never written reads as 0 (or as nothing), which is what the registry answers for it.
struct SequenceRecord {
    int state = 0;                       // "State": the section the sequence runs (STATE_*)
    int position = 0;                    // "InternalState": the number of the next item
    std::optional<StartedItem> started;  // "ItemStarted"
    FailedItems failures;                // "FailedItems"
    bool rerunFailed = false;            // "RerunFailedItems": only the failed items run again
    int pendingReboot = 0;               // "PendingReboot"
    int restartSuppressed = 0;           // "PendingRebootSuppressed"
    std::optional<std::wstring> runOnce; // the run-once command; nothing when there is none
    bool restartAsked = false;           // a restart was asked for since Windows started
    bool stoppedBefore = false;          // the run stopped before an item since Windows started
};
