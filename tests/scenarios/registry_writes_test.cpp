// What a run keeps in the registry, and in which order it writes it: the state values, the record
// of the item started and of the failed items, the restart values, the run-once entry and the
// suite's entry, as the registry layer of the real Setup.exe logs each write. A resume depends on
// this order (a run may end between any two writes), so it is pinned here for the typical runs.
#include "support/Scenario.h"

#include "support/TestLog.h"

#include <string>

namespace scenario {
namespace {

using Writes = std::vector<std::wstring>;

// What follows `prefix` in `message` up to `end` (to its end when `end` is empty or absent).
std::wstring between(const std::wstring& message, const std::wstring& prefix, const std::wstring& end)
{
    const std::wstring rest = message.substr(prefix.size());
    const std::size_t stop = end.empty() ? std::wstring::npos : rest.find(end);
    return rest.substr(0, stop);
}

// The write a log entry of the registry layer begins, in short ("State=1001", "-RunOnce" ...);
// empty for every other entry. Each write logs exactly one of these lines.
std::wstring writeOf(const TestLog::Entry& entry)
{
    struct Rule {
        const wchar_t* function;
        const wchar_t* prefix;
        const wchar_t* label;
        const wchar_t* valueEnd;  // nullptr: the label alone
    };
    static const Rule rules[] = {
        {L"SetStateValue", L"Setting state value ", L"State=", L""},
        {L"SetInternalStateValue", L"Setting internal state value ", L"InternalState=", L""},
        {L"SetPendingRebootValue", L"Setting pending reboot value to ", L"PendingReboot=", L""},
        {L"SetPendingRebootSuppressedValue", L"Setting pending reboot value to ", L"PendingRebootSuppressed=", L""},
        {L"SetStartedItemValue", L"Item ", L"ItemStarted=", L" recorded"},
        {L"DeleteStartedItemValue", L"Started item judged", L"-ItemStarted", nullptr},
        {L"SetFailedItemsValue", L"Failed items \"", L"FailedItems=", L"\""},
        {L"SetFailedItemsValue", L"No failed item left", L"-FailedItems", nullptr},
        {L"SetRerunFailedItemsValue", L"Successfully set value", L"RerunFailedItems", nullptr},
        {L"SetRunValue", L"Successfully set run value \"", L"RunOnce=", L" to registry key"},
        {L"DeleteRunValue", L"Deleting run value", L"-RunOnce", nullptr},
        {L"DeleteApplicationKey", L"Deleting application key", L"-ApplicationKey", nullptr},
        {L"WriteUnInstallValue", L"WriteUnInstallValue(", L"UninstallEntry", nullptr},
        {L"DeleteUnInstallValue", L"Deleting Uninstall values", L"-UninstallEntry", nullptr},
        {L"SetRestartAskedMark", L"", L"+RestartAskedMark", nullptr},
        {L"SetStoppedBusyMark", L"", L"+StoppedMark", nullptr},
        {L"DeleteRegKeys", L"==> DeleteRegKeys()", L"-RegKeys", nullptr},
        {L"SetCurrDirValue", L"", L"CurrentDirectory", nullptr},
        {L"setProgressDlgState", L"state=", L"ProgressDlgState=", L""},
        {L"SetEnvironmentVariableForAll", L"Setting environment variable: ", L"Environment", nullptr},
    };
    const std::wstring scope = L"CRegistryUtils::";
    if (entry.function.rfind(scope, 0) != 0) {
        return std::wstring();
    }
    const std::wstring function = entry.function.substr(scope.size());
    for (const Rule& rule : rules) {
        if (function == rule.function && entry.message.rfind(rule.prefix, 0) == 0) {
            return rule.valueEnd == nullptr ? rule.label
                                            : rule.label + between(entry.message, rule.prefix, rule.valueEnd);
        }
    }
    return std::wstring();
}

// The run-once command with the permanent folder's Setup.exe left out: what follows it.
std::wstring shortened(std::wstring write)
{
    const std::wstring program = L"Setup.exe\"";
    const std::size_t at = write.find(program);
    if (write.rfind(L"RunOnce=", 0) == 0 && at != std::wstring::npos) {
        write = L"RunOnce=" + write.substr(at + program.size());
    }
    return write;
}

class RegistryWritesTest : public ScenarioTest {
public:
    // One item of the item program.
    struct Item {
        const wchar_t* tag;
        const wchar_t* more;  // further words of its command line ("exit=1603")
        SetupIni::Keys extra;
    };

protected:
    // The writes of the run whose log is in place, in order.
    Writes writes()
    {
        Writes found;
        for (const TestLog::Entry& entry : TestLog::wholeFile(setup().logPath()).entries()) {
            const std::wstring write = writeOf(entry);
            if (!write.empty()) {
                found.push_back(shortened(write));
            }
        }
        return found;
    }

    static std::wstring joined(const Writes& writes)
    {
        std::wstring text;
        for (const std::wstring& write : writes) {
            text += write + L"\n";
        }
        return text;
    }

    // Writes Setup.ini with the items and runs Setup with the arguments; its exit code.
    DWORD runWith(const std::vector<Item>& install, const std::vector<Item>& removal, const std::wstring& arguments)
    {
        SetupIni ini = suite();
        for (const Item& each : install) {
            ini.item(L"Install", program(each.tag, each.more, each.extra));
        }
        for (const Item& each : removal) {
            ini.item(L"UnInstall", program(each.tag, each.more, each.extra));
        }
        write(ini);
        return setup().run(arguments, 240000);
    }
};

Writes operator+(Writes first, const Writes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The start of every first installation: the check of dependencies, the install state, the shared
// folder in the machine's Path.
const Writes kStart = {L"State=1000", L"State=1001", L"CurrentDirectory", L"Environment"};

struct QuietRow {
    const char* name;
    std::vector<RegistryWritesTest::Item> install;
    std::vector<RegistryWritesTest::Item> removal;
    const wchar_t* arguments;
    DWORD exitCode;
    Writes writes;  // after kStart
};

const QuietRow kQuietRows[] = {
    {"EveryItemSucceeds", {{L"1", L"", {}}, {L"2", L"", {}}}, {}, L"/quiet", 0,
     {L"RunOnce= /startup /quiet", L"ItemStarted=1 of state 1001", L"InternalState=2", L"-ItemStarted",
      L"ItemStarted=2 of state 1001", L"InternalState=3", L"-ItemStarted", L"UninstallEntry", L"InternalState=0",
      L"-RunOnce"}},
    {"FailedItemIsRecorded", {{L"1", L"exit=1620", {}}, {L"2", L"", {}}}, {}, L"/quiet", 1603,
     {L"RunOnce= /startup /quiet", L"ItemStarted=1 of state 1001", L"InternalState=2", L"FailedItems=1001:1:1620",
      L"-ItemStarted", L"ItemStarted=2 of state 1001", L"InternalState=3", L"-ItemStarted", L"UninstallEntry",
      L"InternalState=0", L"-RunOnce"}},
    {"VitalFailureRollsBack", {{L"1", L"", {}}, {L"2", L"exit=1603", {{L"vital", L"TRUE"}}}}, {{L"u1", L"", {}}},
     L"/quiet", 1603,
     {L"RunOnce= /startup /quiet", L"ItemStarted=1 of state 1001", L"InternalState=2", L"-ItemStarted",
      L"ItemStarted=2 of state 1001", L"InternalState=3", L"FailedItems=1001:2:1603", L"State=1002",
      L"InternalState=0", L"-ItemStarted", L"ItemStarted=1 of state 1002", L"InternalState=2", L"-ItemStarted",
      L"InternalState=0"}},
    {"CancelledItem", {{L"1", L"exit=5", {}}, {L"2", L"", {}}}, {}, L"/quiet", 1602,
     {L"RunOnce= /startup /quiet", L"ItemStarted=1 of state 1001", L"InternalState=2", L"-ApplicationKey",
      L"-RunOnce"}},
    {"RestartLeftToTheTool", {{L"1", L"exit=3010", {}}, {L"2", L"", {}}}, {}, L"/quiet /norestart", 3010,
     {L"RunOnce= /startup /quiet /norestart", L"ItemStarted=1 of state 1001", L"InternalState=2",
      L"PendingReboot=2001", L"-ItemStarted", L"PendingReboot=2001", L"+RestartAskedMark",
      L"RunOnce= /startup /quiet /norestart /restart_rejected"}},
    {"RestartAskedAtTheLastItem", {{L"1", L"", {}}, {L"2", L"", {{L"reboot", L"TRUE"}}}}, {},
     L"/quiet /norestart", 3010,
     {L"RunOnce= /startup /quiet /norestart", L"ItemStarted=1 of state 1001", L"InternalState=2", L"-ItemStarted",
      L"ItemStarted=2 of state 1001", L"InternalState=3", L"-ItemStarted", L"PendingReboot=2001",
      L"+RestartAskedMark", L"RunOnce= /startup /quiet /norestart /restart_rejected",
      L"RunOnce= /startup /quiet /norestart /restart_rejected /fInst", L"UninstallEntry", L"InternalState=0",
      L"-RunOnce"}},
    // An item that may ask for a restart and finds none pending removes the run-once entry; it is
    // written again before the next item starts.
    {"AutoRestartItemFindsNothingPending", {{L"1", L"", {{L"reboot", L"AUTO"}}}, {L"2", L"", {}}}, {}, L"/quiet", 0,
     {L"RunOnce= /startup /quiet", L"ItemStarted=1 of state 1001", L"InternalState=2", L"-ItemStarted",
      L"-RunOnce", L"PendingReboot=2000", L"RunOnce= /startup /quiet", L"ItemStarted=2 of state 1001",
      L"InternalState=3", L"-ItemStarted", L"UninstallEntry", L"InternalState=0", L"-RunOnce"}},
};

class UnattendedWrites : public RegistryWritesTest, public testing::WithParamInterface<QuietRow> {};

TEST_P(UnattendedWrites, InTheirOrder)
{
    const QuietRow& row = GetParam();
    EXPECT_EQ(row.exitCode, runWith(row.install, row.removal, row.arguments));
    EXPECT_EQ(joined(kStart + row.writes), joined(writes()));
}

INSTANTIATE_TEST_SUITE_P(Runs, UnattendedWrites, testing::ValuesIn(kQuietRows),
                         [](const testing::TestParamInfo<QuietRow>& info) { return std::string(info.param.name); });

// The attended runs: what follows kStart, and what the run after the restart writes.
const Writes kAcceptedRun = {
    L"RunOnce= /startup", L"ItemStarted=1 of state 1001", L"InternalState=2", L"-ItemStarted",
    L"ItemStarted=2 of state 1001", L"InternalState=3",
    L"PendingReboot=2001", L"-ItemStarted", L"RunOnce= /startup /fInst", L"-ApplicationKey", L"PendingReboot=2001",
    L"+RestartAskedMark", L"PendingReboot=2000"
};
const Writes kAfterAcceptedRestart = {
    L"UninstallEntry", L"InternalState=0", L"-RunOnce", L"-RunOnce", L"PendingReboot=2000"
};
const Writes kDeclinedRun = {
    L"RunOnce= /startup", L"ItemStarted=1 of state 1001", L"InternalState=2",
    L"-ItemStarted", L"PendingReboot=2001", L"+RestartAskedMark", L"RunOnce= /startup /restart_rejected"
};
const Writes kAfterDeclinedRestart = {
    L"PendingReboot=2000", L"PendingRebootSuppressed=2003", L"PendingReboot=2000", L"RunOnce= /startup",
    L"ItemStarted=2 of state 1001", L"InternalState=3", L"-ItemStarted", L"UninstallEntry",
    L"InternalState=0", L"-RunOnce"
};

// An attended installation whose last item needs a restart, which the user accepts; the run after
// the restart only finishes the installation.
TEST_F(RegistryWritesTest, RestartAcceptedAtTheEndAndTheRunAfterIt)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1")).item(L"Install", program(L"2", L"exit=3010"));
    write(ini);
    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    answer(kRestartQuestion, IDYES);
    EXPECT_EQ(0u, setup().wait());
    EXPECT_EQ(joined(kStart + kAcceptedRun), joined(writes()));

    resume(restartWindows());
    finish();
    EXPECT_EQ(0u, finishResumed());
    EXPECT_EQ(joined(kAfterAcceptedRestart), joined(writes()));
}

// The user declines the restart an item in the middle asks for; the manual restart runs the
// run-once command, which resumes at the next item.
TEST_F(RegistryWritesTest, RestartDeclinedInTheMiddleAndTheRunAfterIt)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1", L"", {{L"reboot", L"TRUE"}})).item(L"Install", program(L"2"));
    write(ini);
    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    answer(kRestartQuestion, IDNO);
    EXPECT_EQ(1u, setup().wait());
    EXPECT_EQ(joined(kStart + kDeclinedRun), joined(writes()));

    resume(restartWindows());
    finish();
    EXPECT_EQ(0u, finishResumed());
    EXPECT_EQ(joined(kAfterDeclinedRestart), joined(writes()));
}

}  // namespace
}  // namespace scenario
