// What follows from an item's result: its verdict, the record of failed items afterwards, the
// restart it asks for, what the sequence does next, and the exit code a deployment tool reads when
// the run ends after it.
#include "app/UnattendedExitCode.h"
#include "sequencer/ItemStep.h"

#include <gtest/gtest.h>

namespace {

using sequencer::ItemNext;
using sequencer::RestartRequest;

// These section states appear as the first field of each record entry. For example, item 2 failing
// with 1603 while installing is recorded as "1001:2:1603".
const int kInstall = 1001;
const int kUninstall = 1002;
const DWORD kNothing = 0xFFFFFFFFu;  // -1: nothing was installed

// What the sequence does after the item.
struct Then {
    ItemNext next;
    RestartRequest restart;
    bool declineEnds;
    bool restartNeeded;
    bool finishedWithSuccess;
    // Nonzero only for Retry, as the milliseconds to wait before the item runs again.
    DWORD waitMs;
};

// Across the rows, declineEnds is true only for successful items that continue under their own
// reboot option. Every failure, every suppressed prompt and every other next step leaves it false.
const Then kOnAsItSays = {ItemNext::Continue, RestartRequest::ItemOption, true, false, false, 0};
const Then kOnAfterFailure = {ItemNext::Continue, RestartRequest::ItemOption, false, false, false, 0};
const Then kOnQuietly = {ItemNext::Continue, RestartRequest::None, false, false, false, 0};
const Then kOnAskingNow = {ItemNext::Continue, RestartRequest::Ask, false, true, false, 0};
const Then kOnAskingAtTheEnd = {ItemNext::Continue, RestartRequest::LeaveForEnd, false, true, false, 0};
const Then kFinished = {ItemNext::Finish, RestartRequest::ItemOption, false, false, true, 0};
const Then kFinishedAfterFailure = {ItemNext::Finish, RestartRequest::ItemOption, false, false, false, 0};
const Then kFinishedAsking = {ItemNext::Finish, RestartRequest::Ask, false, true, true, 0};
const Then kRollBack = {ItemNext::RollBack, RestartRequest::None, false, false, false, 0};
const Then kCancel = {ItemNext::Cancel, RestartRequest::None, false, false, false, 0};
const Then kRestartStarted = {ItemNext::RestartStarted, RestartRequest::None, false, false, false, 0};
const Then kStopBusy = {ItemNext::StopBusy, RestartRequest::None, false, false, false, 0};
// The Retry outcome; only the wait differs between busy rows.
constexpr Then retryAfter(DWORD ms)
{
    return {ItemNext::Retry, RestartRequest::None, false, false, false, ms};
}

struct Row {
    const char* name;
    DWORD result;
    bool vital;
    const wchar_t* successCodes;
    int state;  // the section being run
    bool attended;
    int retriesLeft;      // busy retries left
    const wchar_t* reboot;
    bool last;            // the last item of the section
    bool suppressed;      // restart prompts were suppressed
    bool restartPending;  // an earlier item's restart is left for the end (reboot=False, or /norestart)
    // Entries have the form state:item:code and are separated by semicolons, for example
    // "1001:2:1620;1001:5:2".
    const wchar_t* recordBefore;
    Then then;
    const wchar_t* recordAfter;  // item 2 is the item judged
    int exitCode;  // of the run that ends after this item, as a deployment tool reads it
};

// How the run ends after the item when it is the last one.
RunEnding endingAfter(const Row& row, const sequencer::ItemStep& step)
{
    switch (step.next) {
    case ItemNext::StopBusy: return RunEnding::InstallerBusy;
    case ItemNext::Retry: return RunEnding::Finished;  // not the end: the item runs again
    case ItemNext::RollBack: return RunEnding::Failed;
    case ItemNext::Cancel: return RunEnding::Cancelled;
    case ItemNext::RestartStarted: return RunEnding::RestartStarted;
    default: break;
    }
    return step.restartNeeded || row.restartPending ? RunEnding::RestartNeeded : RunEnding::Finished;
}

// Failures replace only item 2's entry, e.g. RerunFailsAgain turns "1001:2:1620;1001:5:2" into
// "1001:2:1603;1001:5:2". Successes remove it. While uninstalling, kNothing counts as success, and
// a vital failure goes on instead of rolling back. Codes 1618 and 1601 wait 10, 30 then 60 seconds
// while retries remain. With none left they stop an unattended run (exit 1618) or fail an attended
// one. A listed success code 5 still means Cancel (exit 1602).
const Row kRows[] = {
    // name, result, vital, codes, state, attended, retries, reboot, last, suppressed, pending, before, then, after, exit
    {"Success", 0, false, L"", kInstall, false, 3, L"", false, false, false, L"", kOnAsItSays, L"", 0},
    {"SuccessAtTheEnd", 0, false, L"", kInstall, true, 3, L"TRUE", true, true, false, L"", kFinished, L"", 0},
    {"SuccessWhilePromptsSuppressed", 0, false, L"", kInstall, true, 3, L"", false, true, false, L"", kOnQuietly, L"",
     0},
    // Only "True" and "Auto" exactly end a suppression of the prompts.
    {"ExactTrueEndsSuppression", 0, false, L"", kInstall, true, 3, L"True", false, true, false, L"", kOnAsItSays, L"",
     0},
    {"ExactAutoEndsSuppression", 1603, false, L"", kInstall, true, 3, L"Auto", false, true, false, L"",
     kOnAfterFailure, L"1001:2:1603", 1603},
    {"UpperCaseKeepsSuppression", 0, false, L"", kInstall, true, 3, L"TRUE", false, true, false, L"", kOnQuietly, L"",
     0},
    {"FailureGoesOn", 1620, false, L"", kInstall, false, 3, L"", false, false, false, L"", kOnAfterFailure,
     L"1001:2:1620", 1603},
    {"FailureAtTheEnd", 1603, false, L"", kInstall, true, 3, L"", true, false, false, L"", kFinishedAfterFailure,
     L"1001:2:1603", 1603},
    {"FailureWhilePromptsSuppressed", 1603, false, L"", kInstall, true, 3, L"AUTO", false, true, false, L"",
     kOnQuietly, L"1001:2:1603", 1603},
    {"FailureWithRestartNeeded", 1603, false, L"", kInstall, false, 3, L"", false, false, true, L"", kOnAfterFailure,
     L"1001:2:1603", 3017},
    {"VitalFailureRollsBack", 1603, true, L"", kInstall, false, 3, L"TRUE", true, false, false, L"", kRollBack,
     L"1001:2:1603", 1603},
    {"VitalFailureWhileRemovingGoesOn", 1603, true, L"", kUninstall, false, 3, L"", false, false, false, L"",
     kOnAfterFailure, L"1002:2:1603", 1603},
    {"ProgramFailure", 2, false, L"", kInstall, true, 3, L"", false, false, false, L"", kOnAfterFailure, L"1001:2:2",
     1603},
    {"RerunSucceeds", 0, false, L"", kInstall, false, 3, L"", false, false, false, L"1001:2:1620", kOnAsItSays, L"", 0},
    {"RerunFailsAgain", 1603, false, L"", kInstall, false, 3, L"", false, false, false, L"1001:2:1620;1001:5:2",
     kOnAfterFailure, L"1001:2:1603;1001:5:2", 1603},
    {"OtherFailureStaysAfterSuccess", 3010, false, L"", kInstall, false, 3, L"", false, false, false, L"1001:1:1603",
     kOnAskingNow, L"1001:1:1603", 3017},
    {"OtherFailureStaysAfterItemRestarts", 1641, false, L"", kInstall, false, 3, L"", false, false, false,
     L"1001:1:1603", kRestartStarted, L"1001:1:1603", 3018},
    {"RestartNeeded", 3010, false, L"", kInstall, false, 3, L"", false, false, false, L"", kOnAskingNow, L"", 3010},
    {"RestartNeededWhilePromptsSuppressed", 3010, false, L"", kInstall, true, 3, L"", false, true, false, L"",
     kOnAskingNow, L"", 3010},
    // Only "False" exactly leaves the restart an item needs for the end of the sequence.
    {"RestartNeededLeftForTheEnd", 3010, false, L"", kInstall, true, 3, L"False", false, false, false, L"",
     kOnAskingAtTheEnd, L"", 3010},
    {"RestartNeededUpperCaseFalse", 3010, false, L"", kInstall, true, 3, L"FALSE", false, false, false, L"",
     kOnAskingNow, L"", 3010},
    {"RestartNeededAtTheEnd", 3010, false, L"", kInstall, true, 3, L"False", true, false, false, L"", kFinishedAsking,
     L"", 3010},
    {"OwnSuccessCode", 1638, false, L"1, 1638", kInstall, false, 3, L"", false, false, false, L"1001:2:1638",
     kOnAsItSays, L"", 0},
    {"OwnSuccessCodeOfVitalItem", 1, true, L"1", kInstall, true, 3, L"", true, false, false, L"", kFinished, L"", 0},
    {"OwnSuccessCodeNegative", 0x80070005u, false, L"-2147024891", kInstall, false, 3, L"", false, false, false, L"",
     kOnAsItSays, L"", 0},
    {"NotAnOwnSuccessCode", 1639, false, L"1638", kInstall, false, 3, L"", false, false, false, L"", kOnAfterFailure,
     L"1001:2:1639", 1603},
    {"CancelKeepsItsMeaning", 5, true, L"5", kInstall, true, 3, L"", true, true, false, L"", kCancel, L"", 1602},
    {"NothingInstalledRollsBack", kNothing, false, L"", kInstall, true, 3, L"TRUE", true, false, false, L"", kRollBack,
     L"", 1603},
    {"NothingToRemove", kNothing, false, L"", kUninstall, false, 3, L"", false, false, false, L"1002:2:1603",
     kOnAsItSays, L"", 0},
    {"BusyFirstWait", 1618, false, L"", kInstall, false, 3, L"", false, false, false, L"", retryAfter(10000), L"", 0},
    {"BusySecondWait", 1601, true, L"", kInstall, true, 2, L"", false, false, false, L"", retryAfter(30000), L"", 0},
    {"BusyLastWait", 1618, false, L"", kInstall, true, 1, L"", false, false, false, L"", retryAfter(60000), L"", 0},
    {"BusyUnattendedStops", 1618, false, L"", kInstall, false, 0, L"", false, false, false, L"1001:1:1603", kStopBusy,
     L"1001:1:1603", 1618},
    {"BusyVitalUnattendedStops", 1601, true, L"", kInstall, false, 0, L"", false, false, true, L"", kStopBusy, L"",
     1618},
    {"BusyAttendedFails", 1618, false, L"", kInstall, true, 0, L"", false, false, false, L"", kOnAfterFailure,
     L"1001:2:1618", 1603},
    {"BusyAttendedVitalRollsBack", 1618, true, L"", kInstall, true, 0, L"", false, false, false, L"", kRollBack,
     L"1001:2:1618", 1603},
    {"BusyListedAsSuccess", 1618, false, L"1618", kInstall, false, 3, L"", false, false, false, L"", kOnAsItSays, L"",
     0},
    {"ItemRestartsWindows", 1641, false, L"", kInstall, true, 3, L"", true, false, false, L"", kRestartStarted, L"",
     1641},
};

class ItemSteps : public testing::TestWithParam<Row> {};

TEST_P(ItemSteps, RecordRestartNextAndExitCode)
{
    const Row& row = GetParam();
    sequencer::ItemFacts facts;
    facts.vital = row.vital;
    // Success-code lists are read from text such as "1, 1638" or the signed "-2147024891", which
    // matches the DWORD 0x80070005.
    facts.successCodes = ParseExitCodeList(row.successCodes);
    facts.reboot = RebootOption(row.reboot);
    // Both flags come from the section state; the table uses only install and uninstall states.
    facts.installing = row.state == kInstall;
    facts.removing = row.state == kUninstall;
    facts.attended = row.attended;
    facts.busyRetriesLeft = row.retriesLeft;
    facts.lastItem = row.last;
    facts.restartSuppressed = row.suppressed;

    const sequencer::ItemStep step = sequencer::stepFor(row.result, facts);
    // The step carries the raw result back unchanged, kNothing included.
    EXPECT_EQ(row.result, step.result);
    EXPECT_EQ(row.then.next, step.next);
    EXPECT_EQ(row.then.restart, step.restart);
    EXPECT_EQ(row.then.declineEnds, step.declineEnds);
    EXPECT_EQ(row.then.restartNeeded, step.restartNeeded);
    EXPECT_EQ(row.then.finishedWithSuccess, step.finishedWithSuccess);
    EXPECT_EQ(row.then.waitMs, step.waitMs);

    FailedItems record = FailedItems::parse(row.recordBefore);
    // Only item 2's entry for this state is added, replaced or removed. Other items' entries, such
    // as "1001:1:1603" in OtherFailureStaysAfterSuccess, are kept.
    sequencer::applyRecordChange(record, row.state, 2, step);
    EXPECT_EQ(std::wstring(row.recordAfter), record.text());

    // Any entry left for this state counts as failed items, even one from an earlier item. That
    // turns a 3010 ending into exit 3017 and a 1641 ending into 3018.
    const bool itemsFailed = !record.of(row.state).empty();
    EXPECT_EQ(row.exitCode, UnattendedExitCode(endingAfter(row, step), itemsFailed));
}

INSTANTIATE_TEST_SUITE_P(Results, ItemSteps, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(BusyInstaller, ThreeRetriesTenThirtyAndSixtySecondsApart)
{
    // Retries left map to waits: 3 left gives 10000 ms, 2 gives 30000, 1 gives 60000, and 0 gives
    // no wait. These match the busy rows' retryAfter values.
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
    // Exit code 2 from a program, 0 and kNothing all get no text.
    EXPECT_TRUE(sequencer::installerErrorText(2).empty());
    EXPECT_TRUE(sequencer::installerErrorText(0).empty());
    EXPECT_TRUE(sequencer::installerErrorText(0xFFFFFFFFu).empty());
}

}  // namespace
