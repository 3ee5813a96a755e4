/*
 * Decides whether an installation resumes what an earlier run left. It tests the recorded state
 * first, and then, only for an earlier installation, what is still outstanding of it. Only an
 * outstanding installation yields resume; every outcome carries a reason for the log.
 */
#include "sequencer/InstallStart.h"

#include "base/SequencerStates.h"
#include "log/Format.h"

namespace sequencer {

namespace {

// Every path that starts over goes through here, so resume is false for all of them.
InstallStart fromFirstItem(std::wstring reason)
{
    return InstallStart{false, std::move(reason)};
}

}  // namespace

InstallStart installStartFor(const SequenceRecord& earlier)
{
    // Only STATE_INSTALL falls through to the checks below; any other state, including an unknown
    // one, starts from the first item.
    switch (earlier.state) {
    case STATE_INSTALL: break;
    case STATE_UNINSTALL: return fromFirstItem(L"the earlier run was a removal (finished, cancelled or rolled back)");
    case STATE_REPAIR: return fromFirstItem(L"the earlier run was a repair");
    case STATE_CHECK: return fromFirstItem(L"the earlier run ended at the check of the dependencies");
    default: return fromFirstItem(L"no earlier sequence is recorded");
    }
    // The checks run in this order, so a started and never judged item gives the reason even when
    // a run-once entry also waits.
    if (earlier.started && earlier.started->state == STATE_INSTALL) {
        return InstallStart{true, Format(L"item %d of the earlier installation was started and never judged",
                                         earlier.started->item)};
    }
    if (earlier.runOnce) {
        return InstallStart{true, L"the earlier installation waits for its run-once entry"};
    }
    if (earlier.stoppedBefore) {
        return InstallStart{true, Format(L"the earlier installation stopped before item %d since Windows started",
                                         earlier.position)};
    }
    if (earlier.position == 0) {
        return fromFirstItem(L"the earlier installation finished, or ended before its items");
    }
    return fromFirstItem(Format(L"the earlier installation ended before item %d and nothing of it is outstanding "
                                L"(no run-once entry, no item started)",
                                earlier.position));
}

}  // namespace sequencer
