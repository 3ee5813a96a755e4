// What becomes of an item's result: judged as it stands, turned into a success or a roll-back,
// started again while Windows Installer is busy, or the unattended run stopped; the record of
// failed items afterwards; and the exit code a deployment tool then reads.
#include "app/UnattendedExitCode.h"
#include "sequencer/ItemJudgement.h"

#include <gtest/gtest.h>

namespace {

using sequencer::ItemAction;
using sequencer::ItemContext;
using sequencer::ItemVerdict;

const int kInstall = 1001;
const int kUninstall = 1002;
const DWORD kNothing = 0xFFFFFFFFu;  // -1: nothing was installed

struct Row {
    const char* name;
    DWORD result;
    bool vital;
    const wchar_t* successCodes;
    int state;           // the section being run
    bool attended;
    int retriesLeft;     // busy retries left
    bool restartPending; // an earlier item's restart is left for the end (reboot=False, or /norestart)
    const wchar_t* recordBefore;
    ItemAction action;
    DWORD judged;        // what ValidateExecution is given (Judge)
    DWORD waitMs;        // Retry
    const wchar_t* recordAfter;  // item 2 is the item judged
    int exitCode;        // of the run that ends after this item, as a deployment tool reads it
};

// How the run ends after the item (the last one): a roll-back, a cancel, a stop for a busy
// installer, a restart started by the item, one still needed, or a finished sequence.
RunEnding endingAfter(const Row& row, const sequencer::ItemDecision& decision)
{
    if (decision.action == ItemAction::StopBusy) {
        return RunEnding::InstallerBusy;
    }
    if (decision.action == ItemAction::Retry) {
        return RunEnding::Finished;  // not the end: the item runs again
    }
    switch (decision.judgedResult) {
    case kNothing: return RunEnding::Failed;
    case 5: return RunEnding::Cancelled;
    case ERROR_SUCCESS_REBOOT_INITIATED: return RunEnding::RestartStarted;
    case ERROR_SUCCESS_REBOOT_REQUIRED: return RunEnding::RestartNeeded;
    default: return row.restartPending ? RunEnding::RestartNeeded : RunEnding::Finished;
    }
}

const Row kRows[] = {
    // name, result, vital, codes, state, attended, retries, restart, before, action, judged, wait, after, exit
    {"Success", 0, false, L"", kInstall, false, 3, false, L"", ItemAction::Judge, 0, 0, L"", 0},
    {"FailureGoesOn", 1620, false, L"", kInstall, false, 3, false, L"", ItemAction::Judge, 1620, 0, L"1001:2:1620",
     1603},
    {"FailureWithRestartNeeded", 1603, false, L"", kInstall, false, 3, true, L"", ItemAction::Judge, 1603, 0,
     L"1001:2:1603", 3017},
    {"VitalFailureRollsBack", 1603, true, L"", kInstall, false, 3, false, L"", ItemAction::Judge, kNothing, 0,
     L"1001:2:1603", 1603},
    {"VitalFailureWhileRemovingGoesOn", 1603, true, L"", kUninstall, false, 3, false, L"", ItemAction::Judge, 1603, 0,
     L"1002:2:1603", 1603},
    {"ProgramFailure", 2, false, L"", kInstall, true, 3, false, L"", ItemAction::Judge, 2, 0, L"1001:2:2", 1603},
    {"RerunSucceeds", 0, false, L"", kInstall, false, 3, false, L"1001:2:1620", ItemAction::Judge, 0, 0, L"", 0},
    {"RerunFailsAgain", 1603, false, L"", kInstall, false, 3, false, L"1001:2:1620;1001:5:2", ItemAction::Judge, 1603,
     0, L"1001:2:1603;1001:5:2", 1603},
    {"OtherFailureStaysAfterSuccess", 3010, false, L"", kInstall, false, 3, false, L"1001:1:1603",
     ItemAction::Judge, 3010, 0, L"1001:1:1603", 3017},
    {"OtherFailureStaysAfterItemRestarts", 1641, false, L"", kInstall, false, 3, false, L"1001:1:1603",
     ItemAction::Judge, 1641, 0, L"1001:1:1603", 3018},
    {"RestartNeeded", 3010, false, L"", kInstall, false, 3, false, L"", ItemAction::Judge, 3010, 0, L"", 3010},
    {"OwnSuccessCode", 1638, false, L"1, 1638", kInstall, false, 3, false, L"1001:2:1638", ItemAction::Judge, 0, 0,
     L"", 0},
    {"OwnSuccessCodeOfVitalItem", 1, true, L"1", kInstall, true, 3, false, L"", ItemAction::Judge, 0, 0, L"", 0},
    {"OwnSuccessCodeNegative", 0x80070005u, false, L"-2147024891", kInstall, false, 3, false, L"", ItemAction::Judge,
     0, 0, L"", 0},
    {"NotAnOwnSuccessCode", 1639, false, L"1638", kInstall, false, 3, false, L"", ItemAction::Judge, 1639, 0,
     L"1001:2:1639", 1603},
    {"CancelKeepsItsMeaning", 5, true, L"5", kInstall, true, 3, false, L"", ItemAction::Judge, 5, 0, L"", 1602},
    {"NothingInstalledRollsBack", kNothing, false, L"", kInstall, true, 3, false, L"", ItemAction::Judge, kNothing, 0,
     L"", 1603},
    {"NothingToRemove", kNothing, false, L"", kUninstall, false, 3, false, L"1002:2:1603", ItemAction::Judge, 0, 0,
     L"", 0},
    {"BusyFirstWait", 1618, false, L"", kInstall, false, 3, false, L"", ItemAction::Retry, 1618, 10000, L"", 0},
    {"BusySecondWait", 1601, true, L"", kInstall, true, 2, false, L"", ItemAction::Retry, 1601, 30000, L"", 0},
    {"BusyLastWait", 1618, false, L"", kInstall, true, 1, false, L"", ItemAction::Retry, 1618, 60000, L"", 0},
    {"BusyUnattendedStops", 1618, false, L"", kInstall, false, 0, false, L"1001:1:1603", ItemAction::StopBusy, 1618, 0,
     L"1001:1:1603", 1618},
    {"BusyVitalUnattendedStops", 1601, true, L"", kInstall, false, 0, true, L"", ItemAction::StopBusy, 1601, 0, L"",
     1618},
    {"BusyAttendedFails", 1618, false, L"", kInstall, true, 0, false, L"", ItemAction::Judge, 1618, 0, L"1001:2:1618",
     1603},
    {"BusyAttendedVitalRollsBack", 1618, true, L"", kInstall, true, 0, false, L"", ItemAction::Judge, kNothing, 0,
     L"1001:2:1618", 1603},
    {"BusyListedAsSuccess", 1618, false, L"1618", kInstall, false, 3, false, L"", ItemAction::Judge, 0, 0, L"", 0},
};

class ItemOutcome : public testing::TestWithParam<Row> {};

TEST_P(ItemOutcome, DecisionRecordAndExitCode)
{
    const Row& row = GetParam();
    ItemContext context;
    context.vital = row.vital;
    context.successCodes = ParseExitCodeList(row.successCodes);
    context.installing = row.state == kInstall;
    context.removing = row.state == kUninstall;
    context.attended = row.attended;
    context.busyRetriesLeft = row.retriesLeft;

    const sequencer::ItemDecision decision = sequencer::decideItem(row.result, context);
    EXPECT_EQ(row.action, decision.action);
    EXPECT_EQ(row.result, decision.result);
    if (row.action == ItemAction::Judge) {
        EXPECT_EQ(row.judged, decision.judgedResult);
    }
    EXPECT_EQ(row.waitMs, decision.waitMs);

    FailedItems record = FailedItems::parse(row.recordBefore);
    sequencer::recordResult(record, row.state, 2, decision);
    EXPECT_EQ(std::wstring(row.recordAfter), record.text());

    const bool itemsFailed = !record.of(row.state).empty();
    EXPECT_EQ(row.exitCode, UnattendedExitCode(endingAfter(row, decision), itemsFailed));
}

INSTANTIATE_TEST_SUITE_P(Results, ItemOutcome, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(BusyInstaller, ThreeRetriesTenThirtyAndSixtySecondsApart)
{
    EXPECT_EQ(3, sequencer::kBusyRetries);
    EXPECT_EQ(10000u, sequencer::busyWaitMs(3));
    EXPECT_EQ(30000u, sequencer::busyWaitMs(2));
    EXPECT_EQ(60000u, sequencer::busyWaitMs(1));
    EXPECT_EQ(0u, sequencer::busyWaitMs(0));
}

// Windows' own text goes beside the exit codes of Windows Installer, never beside a program's.
TEST(InstallerErrorText, OnlyForWindowsInstallerCodes)
{
    EXPECT_FALSE(sequencer::installerErrorText(1603).empty());
    EXPECT_FALSE(sequencer::installerErrorText(1620).empty());
    EXPECT_TRUE(sequencer::installerErrorText(2).empty());
    EXPECT_TRUE(sequencer::installerErrorText(0).empty());
    EXPECT_TRUE(sequencer::installerErrorText(0xFFFFFFFFu).empty());
}

}  // namespace
