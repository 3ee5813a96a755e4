#pragma once
#include "base/ExitCodeList.h"
#include "sequencer/FailedItems.h"
#include "setupfile/RebootOption.h"

#include <windows.h>

#include <string>

namespace sequencer {

// How often an item that finds Windows Installer busy is started again, and the wait before each
// new start (the second, third and fourth start).
constexpr int kBusyRetries = 3;
DWORD busyWaitMs(int retriesLeft);

// 1618 (another installation is in progress) or 1601 (the Windows Installer service cannot be
// reached): Windows Installer is busy, which passes.
bool isBusyResult(DWORD result);

// What the setup file and the run say about the item whose result is judged.
struct ItemFacts {
    bool vital = false;         // "vital_N": a failure rolls the installation back
    ExitCodeList successCodes;  // "success_codes_N": further results that count as success
    RebootOption reboot;        // "reboot_N"
    bool installing = false;    // a first installation runs [Install] (only it rolls back)
    bool removing = false;      // the sequence runs [UnInstall] (an uninstallation or a roll-back)
    bool attended = true;       // a person may be asked; unattended runs stop on a busy installer
    int busyRetriesLeft = 0;
    bool lastItem = false;           // no item of the section follows
    bool restartSuppressed = false;  // "PendingRebootSuppressed" as it stood before the judgement
    // The item ended as a success, but what its condition looks for is not there: it installed
    // nothing, which is a failure whatever its code says.
    bool installedNothing = false;
};

enum class ItemVerdict {
    Succeeded,        // 0, 3010, 1641, or one of the item's success codes
    Cancelled,        // 5
    NothingDone,      // -1: nothing was installed (an installation rolls back)
    NothingToRemove,  // -1 while removing: the component is not there, which is what was wanted
    Failed,           // anything else: recorded, reported; a vital item rolls the installation back
    Busy,             // 1618 or 1601 before the last retry, or when the run stops for it
};

// What becomes of the record of failed items.
enum class RecordChange {
    None,
    Add,     // the item's failure is recorded (replacing an earlier one)
    Remove,  // an earlier failure of the item is removed
};

// The restart the judgement asks for.
enum class RestartRequest {
    None,         // nothing is asked
    ItemOption,   // as the item's option says: TRUE asks, AUTO asks when file renames are pending
    Ask,          // asked whatever the option says: the item needs a restart
    LeaveForEnd,  // the item needs a restart that its option "False" leaves for the end of the sequence
};

// What the sequence does next.
enum class ItemNext {
    Continue,        // the next item
    Retry,           // Windows Installer is busy: wait `waitMs`, start the item again
    StopBusy,        // still busy after every retry in an unattended run: stop before judging, the item next
    RollBack,        // [UnInstall] from its first item
    Finish,          // the sequence ends with this item
    Cancel,          // the application key and the run-once entry go; exit code 1
    RestartStarted,  // the item restarts Windows itself: exit code 0
};

// Everything that follows from an item's result.
struct ItemStep {
    DWORD result = 0;  // as the item ended
    ItemVerdict verdict = ItemVerdict::Succeeded;
    bool successCode = false;  // the result counts as success because the item says so
    bool rollsBack = false;    // a vital item's failure rolls the installation back
    RecordChange record = RecordChange::None;
    // The option is exactly "True" or "Auto": a suppression of restart prompts ends before the judgement.
    bool clearsSuppression = false;
    bool restartNeeded = false;  // 3010: "PendingReboot" is raised
    RestartRequest restart = RestartRequest::None;
    bool declineEnds = false;  // a declined restart ends the run with exit code 1
    ItemNext next = ItemNext::Continue;
    // Finish: the sequence ends after a success (the finish of a sequence after a failure asks no
    // restart of the last item).
    bool finishedWithSuccess = false;
    DWORD waitMs = 0;  // Retry
};

ItemStep stepFor(DWORD result, const ItemFacts& facts);

// Applies the step's record change for item `item` of the sequence of `state`; true when the
// record changed.
bool applyRecordChange(FailedItems& record, int state, int item, const ItemStep& step);

// The text Windows has for an exit code of Windows Installer (1601-1669, 3010, 1641); empty
// when it has none or the code is not one of Windows Installer's.
std::wstring installerErrorText(DWORD code);

}  // namespace sequencer
