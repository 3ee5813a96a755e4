/*
 * Works out everything that follows from an item's exit code: the verdict, the change to the
 * failed-items record, whether a restart suppression ends, which restart is asked for and what the
 * sequence does next. stepFor calls verdictOn, then recordChangeFor, then sets clearsSuppression
 * before consequences. consequences hands successes and failures that do not roll back to goOn or
 * restartNeeded. applyRecordChange afterwards writes the chosen change into the record.
 */
#include "sequencer/ItemStep.h"

#include "exec/ProcessLaunch.h"

#include <vector>

namespace sequencer {

namespace {

constexpr DWORD kResultNothingInstalled = 0xFFFFFFFFu;
constexpr DWORD kResultCancelled = 5;

// The verdict on a result, before what it means for the sequence.
ItemStep verdictOn(DWORD result, const ItemFacts& facts)
{
    ItemStep step;
    step.result = result;
    if (ProcessLaunch::isSuccessCode(result)) {
        step.verdict = ItemVerdict::Succeeded;
    } else if (result == kResultCancelled) {
        step.verdict = ItemVerdict::Cancelled;
    } else if (result == kResultNothingInstalled) {
        // Removing a component that is not there leaves what was wanted; starting the roll-back
        // over from the first [UnInstall] item would meet the same item again, for ever.
        step.verdict = facts.removing ? ItemVerdict::NothingToRemove : ItemVerdict::NothingDone;
    } else if (facts.successCodes.contains(result)) {
        step.verdict = ItemVerdict::Succeeded;
        step.successCode = true;
    } else if (isBusyResult(result) && (facts.busyRetriesLeft > 0 || !facts.attended)) {
        step.verdict = ItemVerdict::Busy;
    } else {
        step.verdict = ItemVerdict::Failed;
    }
    // Tested after every code, so even a listed success code becomes a failure when the condition
    // finds nothing installed.
    if (step.verdict == ItemVerdict::Succeeded && facts.installedNothing) {
        step.verdict = ItemVerdict::Failed;
        step.successCode = false;
    }
    // Computed after the override above, so a vital item that installed nothing rolls a first
    // installation back.
    step.rollsBack = step.verdict == ItemVerdict::Failed && facts.vital && facts.installing;
    return step;
}

RecordChange recordChangeFor(ItemVerdict verdict)
{
    switch (verdict) {
    case ItemVerdict::Failed: return RecordChange::Add;
    case ItemVerdict::Succeeded:
    case ItemVerdict::NothingToRemove: return RecordChange::Remove;
    default: return RecordChange::None;
    }
}

// After an item that did its work, or failed without ending the sequence: the sequence finishes
// at its last item; before it, the item's restart option is followed unless prompts are suppressed.
void goOn(ItemStep& step, bool succeeded, const ItemFacts& facts)
{
    step.restart = RestartRequest::ItemOption;
    if (facts.lastItem) {
        step.next = ItemNext::Finish;
        step.finishedWithSuccess = succeeded;
        return;
    }
    // A TRUE or AUTO option lifts an active suppression; otherwise the item's restart is not
    // asked. declineEnds is set only after a success, so a declined restart after a failed item
    // does not end the run.
    const bool suppressed = facts.restartSuppressed && !step.clearsSuppression;
    if (suppressed) {
        step.restart = RestartRequest::None;
    } else {
        step.declineEnds = succeeded;
    }
}

// 3010: the item needs a restart, asked now, at the end of the sequence, or left for it.
void restartNeeded(ItemStep& step, const ItemFacts& facts)
{
    step.restartNeeded = true;
    if (facts.lastItem) {
        step.next = ItemNext::Finish;
        step.finishedWithSuccess = true;
        step.restart = RestartRequest::Ask;
        return;
    }
    // With a deferring option, the needed restart waits for the end of the sequence; otherwise it
    // is asked now. At the last item it is always asked.
    step.restart = facts.reboot.defersRestart() ? RestartRequest::LeaveForEnd : RestartRequest::Ask;
}

void consequences(ItemStep& step, const ItemFacts& facts)
{
    switch (step.verdict) {
    case ItemVerdict::Busy:
        if (facts.busyRetriesLeft > 0) {
            step.next = ItemNext::Retry;
            step.waitMs = busyWaitMs(facts.busyRetriesLeft);
        } else {
            // Reached only in an unattended run, because verdictOn gives Busy with no retries left
            // only then.
            step.next = ItemNext::StopBusy;
        }
        return;
    case ItemVerdict::Cancelled: step.next = ItemNext::Cancel; return;
    // A result of -1 outside a removal rolls back whether or not the item is vital.
    case ItemVerdict::NothingDone: step.next = ItemNext::RollBack; return;
    case ItemVerdict::Failed:
        if (step.rollsBack) {
            step.next = ItemNext::RollBack;
        } else {
            goOn(step, false, facts);
        }
        return;
    case ItemVerdict::NothingToRemove: goOn(step, true, facts); return;
    case ItemVerdict::Succeeded:
        // 1641 means the item restarts Windows itself, and 3010 means a restart is needed. Any
        // other success, including a listed success code, goes on.
        if (step.result == ERROR_SUCCESS_REBOOT_INITIATED) {
            step.next = ItemNext::RestartStarted;
        } else if (step.result == ERROR_SUCCESS_REBOOT_REQUIRED) {
            restartNeeded(step, facts);
        } else {
            goOn(step, true, facts);
        }
        return;
    }
}

}  // namespace

DWORD busyWaitMs(int retriesLeft)
{
    static const DWORD waits[kBusyRetries] = {10000, 30000, 60000};
    const int index = kBusyRetries - retriesLeft;
    return index >= 0 && index < kBusyRetries ? waits[index] : 0;
}

bool isBusyResult(DWORD result)
{
    return result == ERROR_INSTALL_ALREADY_RUNNING || result == ERROR_INSTALL_SERVICE_FAILURE;
}

ItemStep stepFor(DWORD result, const ItemFacts& facts)
{
    ItemStep step = verdictOn(result, facts);
    step.record = recordChangeFor(step.verdict);
    const bool judged = step.verdict != ItemVerdict::Busy;
    // Set before consequences because goOn reads it. A busy result is not judged yet, so it never
    // lifts a suppression.
    step.clearsSuppression = judged && facts.reboot.clearsSuppression();
    consequences(step, facts);
    return step;
}

bool applyRecordChange(FailedItems& record, int state, int item, const ItemStep& step)
{
    switch (step.record) {
    case RecordChange::Add: record.add(state, item, step.result); return true;
    case RecordChange::Remove: return record.remove(state, item);
    case RecordChange::None: return false;
    }
    // Reached only for a value outside the enumeration.
    return false;
}

std::wstring installerErrorText(DWORD code)
{
    // Only 1601-1669 and the success codes get text, and ERROR_SUCCESS gets none. When
    // FormatMessageW returns 0 the result is an empty string; otherwise trailing CR, LF and spaces
    // are trimmed.
    const bool installerCode = (code >= 1601 && code <= 1669) || ProcessLaunch::isSuccessCode(code);
    if (!installerCode || code == ERROR_SUCCESS) {
        return std::wstring();
    }
    std::vector<wchar_t> buffer(1024, L'\0');
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
    std::wstring text(buffer.data(), length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace sequencer
