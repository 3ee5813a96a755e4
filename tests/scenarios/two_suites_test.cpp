// Two suites built with the same Setup.exe, each named by the suite_id of its setup file, live side
// by side in one Windows: each has its own entry in the list of installed programs, its own
// permanent folder, application key, single-instance mutex and run-once value; removing one leaves
// the other as it was; both may wait for the same restart of Windows and both resume after it. A
// suite_id that is no GUID in braces stops Setup before it touches anything.
#include "support/Scenario.h"

#include "base/ScopedHandle.h"
#include "support/RegTestKeys.h"
#include "support/SetupKeys.h"
#include "support/SetupState.h"
#include "support/SuiteTraces.h"
#include "support/TestLog.h"

#include <algorithm>
#include <iostream>

namespace scenario {
namespace {

using Tags = std::vector<std::wstring>;

const DWORD kRunMs = 240000;
const wchar_t* const kQuiet = L"/quiet";
const wchar_t* const kQuietNoRestart = L"/quiet /norestart";
// What the first installation copies into a suite's permanent folder.
const Tags kPermanentFiles = {L"Ombrisk.dll", L"Pictavo.dll", L"Setup.exe", L"Setup.ini", L"itemprog.exe"};

// One suite: what its setup file says of it, and the letter its items' tags begin with.
struct Suite {
    const wchar_t* suiteId;  // as its setup file writes it
    const wchar_t* guid;     // as Setup names things after it: upper case
    const wchar_t* name;
    const wchar_t* version;
    wchar_t letter;
};

// The first suite is the newer one: a second suite that took the first one's entry for its own
// would refuse to install over a newer version.
const Suite kFirst{L"{3C9E5A71-0B2D-4E86-9F14-6A7B8C9D0E1F}", L"{3C9E5A71-0B2D-4E86-9F14-6A7B8C9D0E1F}",
                   L"First Suite", L"3.1.0", L'a'};
// Its author wrote the GUID in lower case.
const Suite kSecond{L"{d2b4f608-1a3c-4e5d-8f90-a1b2c3d4e5f6}", L"{D2B4F608-1A3C-4E5D-8F90-A1B2C3D4E5F6}",
                    L"Second Suite", L"2.4.0", L'b'};

std::wstring windowsFolder()
{
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return windows;
}

std::wstring tag(const Suite& suite, const std::wstring& rest)
{
    return std::wstring(1, suite.letter) + rest;
}

// Each suite has a medium of its own; the fixture's is the first suite's.
class TwoSuitesTest : public ScenarioTest {
protected:
    void SetUp() override
    {
        ScenarioTest::SetUp();
        cleanBoth();
        second_ = medium();
    }

    void TearDown() override
    {
        const std::vector<std::wstring> secondLog = second_->logLines();
        ScenarioTest::TearDown();  // shows the first suite's log when the test failed
        if (HasFailure() && !secondLog.empty()) {
            std::wcout << L"-- log of the second suite\n";
            for (const auto& line : secondLog) {
                std::wcout << line << L"\n";
            }
        }
        second_.reset();
        cleanBoth();
    }

    SetupRunner& mediumOf(const Suite& suite) { return suite.letter == kSecond.letter ? *second_ : setup(); }

    // The suite's setup file: its identity, name and version, `items` program items ("<letter>1",
    // "<letter>2" ...), the first of which asks for a restart when `restartFirst` (it ends with 3010
    // and has the restart option), and one removal item ("<letter>u") that asks for a restart, as a
    // suite's last removal item does to have every registry trace of the suite taken away at once
    // and its permanent folder at the restart.
    void writeSuite(const Suite& suite, size_t items, bool restartFirst = false)
    {
        SetupIni ini = ScenarioTest::suite();
        ini.setting(L"suite_id", suite.suiteId).setting(L"app_name", suite.name).setting(L"app_version", suite.version);
        for (size_t n = 1; n <= items; ++n) {
            const bool restart = restartFirst && n == 1;
            ini.item(L"Install", program(tag(suite, std::to_wstring(n)), restart ? L"exit=3010" : L"",
                                         restart ? SetupIni::Keys{{L"reboot", L"TRUE"}} : SetupIni::Keys{}));
        }
        ini.item(L"UnInstall", program(tag(suite, L"u"), L"", {{L"reboot", L"TRUE"}}));
        mediumOf(suite).writeIni(ini.settings(), ini.sections());
    }

    DWORD run(const Suite& suite, const std::wstring& arguments) { return mediumOf(suite).run(arguments, kRunMs); }

    // Starts a whole command line of the suite (its removal command, its run-once command) as
    // Windows would, in the Windows folder; its exit code.
    DWORD runCommand(const Suite& suite, const std::wstring& command)
    {
        SetupRunner& medium = mediumOf(suite);
        if (medium.startCommandLine(command, windowsFolder()) == nullptr) {
            ADD_FAILURE() << "could not start " << command;
            return static_cast<DWORD>(-1);
        }
        return medium.wait(kRunMs);
    }

    // The suite's items run so far, in order.
    Tags itemsOf(const Suite& suite) const
    {
        Tags tags;
        for (const auto& each : itemsRun()) {
            if (!each.empty() && each[0] == suite.letter) {
                tags.push_back(each);
            }
        }
        return tags;
    }

    // The folder the item with this tag ran in last; empty when it never ran.
    std::wstring folderOf(const std::wstring& itemTag) const
    {
        const Tags tags = itemsRun();
        const std::vector<std::wstring> folders = itemFolders();
        std::wstring folder;
        for (size_t i = 0; i < tags.size() && i < folders.size(); ++i) {
            if (tags[i] == itemTag) {
                folder = folders[i];
            }
        }
        return folder;
    }

    // The suite is installed and its sequence over: listed under its own name and version, its
    // state back at the start, no run-once value.
    static void expectInstalled(const Suite& suite)
    {
        const SuiteTraces traces(suite.guid);
        EXPECT_TRUE(traces.listed());
        EXPECT_EQ(suite.name, traces.entryText(L"DisplayName"));
        EXPECT_EQ(suite.version, traces.entryText(L"DisplayVersion"));
        EXPECT_EQ(0u, traces.number(L"InternalState").value_or(99));
        EXPECT_FALSE(traces.runValue().has_value());
    }

private:
    static void cleanBoth()
    {
        SuiteTraces(kFirst.guid).clean();
        SuiteTraces(kSecond.guid).clean();
    }

    std::unique_ptr<SetupRunner> second_;
};

// Installed one after the other, unattended: each suite is listed under its own name and version,
// its removal command runs the copy in its own permanent folder, which holds its own setup file,
// and its state is its own; the second one installed its items rather than take the first one's
// entry for its own. The default suite's names stay unused.
TEST_F(TwoSuitesTest, InstalledOneAfterTheOtherEachKeepsItsOwnNames)
{
    writeSuite(kFirst, 1);
    writeSuite(kSecond, 1);
    EXPECT_EQ(0u, run(kFirst, kQuiet));
    EXPECT_EQ(0u, run(kSecond, kQuiet));

    EXPECT_EQ((Tags{L"a1", L"b1"}), itemsRun());
    for (const Suite* suite : {&kFirst, &kSecond}) {
        SCOPED_TRACE(suite->name);
        expectInstalled(*suite);
        const SuiteTraces traces(suite->guid);
        EXPECT_EQ(traces.permanentFolder() + L"\\Setup.exe /uninstall", traces.entryText(L"UninstallString"));
        EXPECT_EQ(kPermanentFiles, traces.permanentFiles());
        const std::string ownFile = testfiles::readBytes(mediumOf(*suite).folder() + L"Setup.ini");
        EXPECT_EQ(ownFile, traces.permanentFileBytes(L"Setup.ini"));
        EXPECT_EQ(1001u, traces.number(L"State").value_or(0));
        EXPECT_TRUE(mediumOf(*suite).logContains(L"compCnt=1, compOKCnt=1, compNOKCnt=0, compNECnt=0"));
    }
    EXPECT_FALSE(setupstate::uninstallKeyExists());
    EXPECT_FALSE(setupstate::applicationKeyExists());
    EXPECT_FALSE(setupstate::permanentFolderExists());
}

// Setup runs once at a time per suite: a suite's own single-instance mutex held (its Setup runs)
// refuses it, unattended with 1618; another suite's, or the default suite's, does not.
TEST_F(TwoSuitesTest, AnotherSuiteRunningDoesNotHoldThisOneBack)
{
    writeSuite(kFirst, 1);
    writeSuite(kSecond, 1);
    const UniqueHandle firstRuns(CreateMutexW(nullptr, FALSE, kFirst.guid));
    const UniqueHandle defaultRuns(CreateMutexW(nullptr, FALSE, setupkeys::kGuid));
    ASSERT_TRUE(firstRuns.valid() && defaultRuns.valid());

    EXPECT_EQ(1618u, run(kFirst, kQuiet));
    EXPECT_EQ(0u, run(kSecond, kQuiet));

    EXPECT_EQ((Tags{L"b1"}), itemsRun());
    EXPECT_FALSE(SuiteTraces(kFirst.guid).listed());
    expectInstalled(kSecond);
}

struct SecondState {
    const char* name;
    bool waitsForRestart;  // its first item asked for a restart that has not come yet
};

void PrintTo(const SecondState& state, std::ostream* out) { *out << state.name; }

class RemovingTheFirstSuite : public TwoSuitesTest, public testing::WithParamInterface<SecondState> {};

// The first suite removed through its own entry, unattended (its removal asks for a restart,
// which /norestart leaves to the deployment tool): its entry, application key and run-once value go
// at once, and so does its permanent folder but for what the removal itself held, which goes at the
// restart. The second suite, installed or waiting for its own
// restart, is as it was: entry, application key and state, run-once value, marks, permanent folder
// and files. After the restart it is installed, its sequence finished.
TEST_P(RemovingTheFirstSuite, LeavesTheSecondAsItWas)
{
    const bool waits = GetParam().waitsForRestart;
    writeSuite(kFirst, 1);
    writeSuite(kSecond, 2, waits);
    ASSERT_EQ(0u, run(kFirst, kQuiet));
    ASSERT_EQ(waits ? 3010u : 0u, run(kSecond, kQuietNoRestart));
    const SuiteTraces first(kFirst.guid);
    const SuiteTraces second(kSecond.guid);
    const std::vector<std::wstring> before = second.snapshot();
    const std::wstring removal = first.entryText(L"UninstallString");
    ASSERT_FALSE(removal.empty());

    EXPECT_EQ(3010u, runCommand(kFirst, removal + L" " + kQuietNoRestart));

    EXPECT_EQ((Tags{L"a1", L"au"}), itemsOf(kFirst));
    EXPECT_FALSE(first.entryKeyExists());
    EXPECT_FALSE(first.applicationKeyExists());
    EXPECT_FALSE(first.runValue().has_value());
    // What the removal held while it ran (its program, its language library), and the folder.
    EXPECT_EQ((Tags{L"Ombrisk.dll", L"Setup.exe"}), first.permanentFiles());
    EXPECT_EQ(first.permanentFiles().size() + 1, first.pendingOperations());
    EXPECT_EQ(before, second.snapshot());

    const restart::Restart restarted =
        restart::simulateRestart(std::vector<std::wstring>{first.runValueName(), second.runValueName()});
    EXPECT_FALSE(first.permanentFolderExists());
    EXPECT_EQ(waits ? 1u : 0u, restarted.commands.size());
    for (const auto& command : restarted.commands) {
        EXPECT_EQ(0u, runCommand(kSecond, command)) << command;
    }
    EXPECT_EQ((Tags{L"b1", L"b2"}), itemsOf(kSecond));
    expectInstalled(kSecond);
    EXPECT_EQ(kPermanentFiles, second.permanentFiles());
}

INSTANTIATE_TEST_SUITE_P(TwoSuites, RemovingTheFirstSuite,
                         testing::Values(SecondState{"SecondInstalled", false},
                                         SecondState{"SecondWaitingForItsRestart", true}),
                         [](const testing::TestParamInfo<SecondState>& info) { return std::string(info.param.name); });

// Both suites wait for one restart of Windows: each stopped, unattended with /norestart, after its
// first item asked for a restart, and each left its own run-once value and mark. After the one
// restart both resume, one after the other, from their own permanent folders, run their second
// items and finish.
TEST_F(TwoSuitesTest, BothWaitingForOneRestartResumeAfterIt)
{
    writeSuite(kFirst, 2, true);
    writeSuite(kSecond, 2, true);
    EXPECT_EQ(3010u, run(kFirst, kQuietNoRestart));
    EXPECT_EQ(3010u, run(kSecond, kQuietNoRestart));

    EXPECT_EQ((Tags{L"a1", L"b1"}), itemsRun());
    std::vector<std::wstring> runValueNames;
    for (const Suite* suite : {&kFirst, &kSecond}) {
        SCOPED_TRACE(suite->name);
        const SuiteTraces traces(suite->guid);
        const std::wstring command = traces.runValue().value_or(L"");
        EXPECT_EQ(0u, command.find(traces.runCommand())) << command;
        EXPECT_NE(std::wstring::npos, command.find(L" /quiet /norestart")) << command;
        EXPECT_TRUE(traces.restartMarked());
        EXPECT_FALSE(traces.listed());
        runValueNames.push_back(traces.runValueName());
    }

    const restart::Restart restarted = restart::simulateRestart(runValueNames);
    ASSERT_EQ(2u, restarted.commands.size());
    EXPECT_EQ(0u, runCommand(kFirst, restarted.commands[0])) << restarted.commands[0];
    EXPECT_EQ(0u, runCommand(kSecond, restarted.commands[1])) << restarted.commands[1];

    for (const Suite* suite : {&kFirst, &kSecond}) {
        SCOPED_TRACE(suite->name);
        const SuiteTraces traces(suite->guid);
        EXPECT_EQ((Tags{tag(*suite, L"1"), tag(*suite, L"2")}), itemsOf(*suite));
        const std::wstring folder = folderOf(tag(*suite, L"2"));
        EXPECT_EQ(0, _wcsicmp(traces.permanentFolder().c_str(), folder.c_str())) << folder;
        expectInstalled(*suite);
    }
}

// Where Setup leaves its names: the entries of installed programs, the run-once values of both
// hives, the application keys and the permanent folders; one line each.
std::vector<std::wstring> namesOnTheMachine()
{
    std::vector<std::wstring> names;
    for (const auto& entry : regtest::subkeyNames(HKEY_LOCAL_MACHINE, setupkeys::kUninstall)) {
        names.push_back(L"entry " + entry);
    }
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        for (const auto& value : regtest::valueNames(root, setupkeys::kRunOnce)) {
            names.push_back(L"run-once " + value);
        }
    }
    for (const auto& key : regtest::subkeyNames(HKEY_CURRENT_USER, setupkeys::kBrennik)) {
        names.push_back(L"application key " + key);
    }
    WIN32_FIND_DATAW found{};
    const UniqueFind search(FindFirstFileW((windowsFolder() + L"\\Installer\\*").c_str(), &found));
    for (bool more = search.valid(); more; more = FindNextFileW(search.get(), &found) != FALSE) {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(L"installer file " + name);
        }
    }
    return names;
}

bool anErrorNamesSuiteId(const std::vector<std::wstring>& messages)
{
    return std::any_of(messages.begin(), messages.end(), [](const std::wstring& message) {
        return message.find(L"ERROR") != std::wstring::npos && message.find(L"suite_id") != std::wstring::npos;
    });
}

struct MalformedId {
    const char* name;
    const wchar_t* suiteId;
};

void PrintTo(const MalformedId& id, std::ostream* out) { *out << id.name; }

class MalformedSuiteId : public TwoSuitesTest, public testing::WithParamInterface<MalformedId> {};

// A suite_id that is no GUID in braces: Setup refuses to run, unattended with exit code 1610 (a bad
// configuration), says why in its log, runs no item and leaves no name on the machine, not even the
// default suite's.
TEST_P(MalformedSuiteId, SetupRefusesAndLeavesNothing)
{
    const Suite malformed{GetParam().suiteId, L"", L"Malformed Suite", L"1.0.0", L'x'};
    writeSuite(malformed, 1);
    const std::vector<std::wstring> before = namesOnTheMachine();

    EXPECT_EQ(1610u, run(malformed, kQuiet));

    EXPECT_TRUE(itemsRun().empty());
    EXPECT_TRUE(anErrorNamesSuiteId(setup().logMessages()));
    EXPECT_EQ(before, namesOnTheMachine());
    EXPECT_FALSE(setupstate::uninstallKeyExists());
    EXPECT_FALSE(setupstate::applicationKeyExists());
    EXPECT_FALSE(setupstate::permanentFolderExists());
    EXPECT_FALSE(setupstate::runValue().has_value());
}

INSTANTIATE_TEST_SUITE_P(TwoSuites, MalformedSuiteId,
                         testing::Values(MalformedId{"WithoutBraces", L"0A1B2C3D-4E5F-6789-ABCD-EF0123456789"},
                                         MalformedId{"NotAGuid", L"{not-a-guid}"},
                                         MalformedId{"Words", L"My Suite"}),
                         [](const testing::TestParamInfo<MalformedId>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
