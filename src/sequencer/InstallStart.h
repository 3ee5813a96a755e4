#pragma once
#include "sequencer/SequenceRecord.h"

#include <string>

namespace sequencer {

// Where an installation begins, decided from what the earlier run left in the record: its own
// sequence, when that is really outstanding (its run-once entry waits, an item was started and
// never judged, it stopped before an item since Windows started), resumes where it stands;
// anything else — no earlier run, a finished or cancelled removal, a repair, a check, an
// installation that finished, was cancelled or refused — leaves nothing to resume, and the
// installation runs from its first item.
struct InstallStart {
    bool resume = false;
    std::wstring reason;  // for the log
};
InstallStart installStartFor(const SequenceRecord& earlier);

}  // namespace sequencer
