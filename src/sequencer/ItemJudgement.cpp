/*
 * Turns an item's exit code and the facts of its run into a decision: the verdict, a retry on a
 * busy Windows Installer, the result to be judged, and whether a roll-back follows. recordResult
 * then updates the failed-items record from that verdict. installerErrorText gives the log the
 * system's text for installer codes.
 */
#include "sequencer/ItemJudgement.h"

#include <vector>

namespace sequencer {

namespace {

constexpr DWORD kResultNothingInstalled = 0xFFFFFFFFu;
constexpr DWORD kResultCancelled = 5;

bool isSuccess(DWORD result)
{
    return result == ERROR_SUCCESS || result == ERROR_SUCCESS_REBOOT_REQUIRED ||
           result == ERROR_SUCCESS_REBOOT_INITIATED;
}

ItemDecision judge(ItemVerdict verdict, DWORD judgedResult)
{
    ItemDecision decision;
    decision.verdict = verdict;
    decision.judgedResult = judgedResult;
    return decision;
}

// A vital item's failure during a first installation is passed on as -1, so its judgement takes
// the same path as an item that installed nothing.
ItemDecision failure(DWORD result, const ItemContext& context)
{
    ItemDecision decision = judge(ItemVerdict::Failed, result);
    if (context.vital && context.installing) {
        decision.rollsBack = true;
        decision.judgedResult = kResultNothingInstalled;
    }
    return decision;
}

// The tests run in this order, so a success code always wins and 5 is a cancellation even if it is
// listed among the item's success codes. A busy result in an attended run with no retries left
// falls through to an ordinary failure.
ItemDecision decide(DWORD result, const ItemContext& context)
{
    if (isSuccess(result)) {
        return judge(ItemVerdict::Succeeded, result);
    }
    if (result == kResultCancelled) {
        return judge(ItemVerdict::Cancelled, result);
    }
    if (result == kResultNothingInstalled) {
        // Removing a component that is not there leaves what was wanted; starting the roll-back
        // over from the first [UnInstall] item would meet the same item again, for ever.
        return context.removing ? judge(ItemVerdict::NothingToRemove, ERROR_SUCCESS)
                                : judge(ItemVerdict::NothingDone, result);
    }
    if (context.successCodes.contains(result)) {
        ItemDecision decision = judge(ItemVerdict::Succeeded, ERROR_SUCCESS);
        decision.successCode = true;
        return decision;
    }
    if (isBusyResult(result) && context.busyRetriesLeft > 0) {
        ItemDecision decision = judge(ItemVerdict::Busy, result);
        decision.action = ItemAction::Retry;
        decision.waitMs = busyWaitMs(context.busyRetriesLeft);
        return decision;
    }
    if (isBusyResult(result) && !context.attended) {
        ItemDecision decision = judge(ItemVerdict::Busy, result);
        decision.action = ItemAction::StopBusy;
        return decision;
    }
    return failure(result, context);
}

}  // namespace

DWORD busyWaitMs(int retriesLeft)
{
    // retriesLeft counts down from kBusyRetries. For example, 3 gives index 0 and 10000 ms, and 1
    // gives index 2 and 60000 ms. A value of 0, or anything above 3, lands outside the table and
    // gives 0.
    static const DWORD waits[kBusyRetries] = {10000, 30000, 60000};
    const int index = kBusyRetries - retriesLeft;
    return index >= 0 && index < kBusyRetries ? waits[index] : 0;
}

bool isBusyResult(DWORD result)
{
    return result == ERROR_INSTALL_ALREADY_RUNNING || result == ERROR_INSTALL_SERVICE_FAILURE;
}

ItemDecision decideItem(DWORD result, const ItemContext& context)
{
    ItemDecision decision = decide(result, context);
    decision.result = result;
    return decision;
}

bool recordResult(FailedItems& record, int state, int item, const ItemDecision& decision)
{
    switch (decision.verdict) {
    case ItemVerdict::Failed: record.add(state, item, decision.result); return true;
    case ItemVerdict::Succeeded:
    // Busy, Cancelled and NothingDone leave the record untouched. A removal that finds nothing
    // clears an earlier failure, as a success does.
    case ItemVerdict::NothingToRemove: return record.remove(state, item);
    default: return false;
    }
}

std::wstring installerErrorText(DWORD code)
{
    const bool installerCode = (code >= 1601 && code <= 1669) || isSuccess(code);
    if (!installerCode || code == ERROR_SUCCESS) {
        return std::wstring();
    }
    std::vector<wchar_t> buffer(1024, L'\0');
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
    // FormatMessageW returns 0 when it has no text, which yields an empty string. Otherwise the
    // trailing line break and spaces of the system message are trimmed below.
    std::wstring text(buffer.data(), length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace sequencer
