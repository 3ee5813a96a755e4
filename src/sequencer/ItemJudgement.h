#pragma once
#include "base/ExitCodeList.h"
#include "sequencer/FailedItems.h"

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
struct ItemContext {
    bool vital = false;         // "vital_N": a failure rolls the installation back
    ExitCodeList successCodes;  // "success_codes_N": further results that count as success
    bool installing = false;    // a first installation runs [Install] (only it rolls back)
    bool removing = false;      // the sequence runs [UnInstall] (an uninstallation or a roll-back)
    bool attended = true;       // a person may be asked; unattended runs stop on a busy installer
    int busyRetriesLeft = 0;
};

enum class ItemAction {
    Judge,     // the sequencer judges `judgedResult` as it judges any result
    Retry,     // Windows Installer is busy: wait `waitMs`, start the item again
    StopBusy,  // still busy after every retry in an unattended run: stop before judging, the item next
};

enum class ItemVerdict {
    Succeeded,     // 0, 3010, 1641, or one of the item's success codes
    Cancelled,     // 5
    NothingDone,   // -1: nothing was installed (an installation rolls back)
    NothingToRemove,  // -1 while removing: the component is not there, which is what was wanted
    Failed,        // anything else: recorded, reported; a vital item rolls the installation back
    Busy,          // 1618 or 1601 before the last retry, or when the run stops for it
};

struct ItemDecision {
    DWORD result = 0;  // as the item ended
    ItemAction action = ItemAction::Judge;
    ItemVerdict verdict = ItemVerdict::Succeeded;
    DWORD judgedResult = 0;  // what ValidateExecution is given
    DWORD waitMs = 0;        // Retry
    bool successCode = false;  // the result counts as success because the item says so
    bool rollsBack = false;    // a vital item's failure rolls the installation back
};

ItemDecision decideItem(DWORD result, const ItemContext& context);

// Keeps the record of failed items up to date with an item's judged result: a failure is
// recorded, a success removes an earlier failure of the item; true when the record changed.
bool recordResult(FailedItems& record, int state, int item, const ItemDecision& decision);

// The text Windows has for an exit code of Windows Installer (1601-1669, 3010, 1641); empty
// when it has none or the code is not one of Windows Installer's.
std::wstring installerErrorText(DWORD code);

}  // namespace sequencer
