// Unattended runs, as a deployment tool starts them: no window with /quiet, no question with
// /passive, exit codes the tool understands, and a restart the tool controls (/norestart, then
// the same command again).
#include "support/Scenario.h"

#include "support/Deadline.h"
#include "support/SetupKeys.h"
#include "support/SetupState.h"
#include "support/TestLog.h"
#include "support/TestPlatform.h"

namespace scenario {
namespace {

using Tags = std::vector<std::wstring>;

const wchar_t* const kQuietNoRestart = L"/quiet /norestart";
using setupkeys::kRestartMark;

struct WindowSearch {
    DWORD process;
    bool buttons;  // look for a window with buttons only (a message box, the finish dialog)
    bool found;
};

BOOL CALLBACK findVisibleWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->process || !IsWindowVisible(window)) {
        return TRUE;
    }
    if (search->buttons && FindWindowExW(window, nullptr, L"Button", nullptr) == nullptr) {
        return TRUE;
    }
    search->found = true;
    return FALSE;
}

bool windowOf(DWORD process, bool buttons)
{
    WindowSearch search{process, buttons, false};
    EnumWindows(findVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The top-level windows one process showed until it ended, looked at every 20 ms from this
// thread (no thread of its own: 32-bit Wine under qemu cannot run threads side by side).
struct WindowsSeen {
    bool any = false;
    bool withButtons = false;  // a message box or the finish dialog
};

WindowsSeen watchUntilEnd(HANDLE process, DWORD timeoutMs)
{
    const DWORD id = GetProcessId(process);
    WindowsSeen seen;
    const Deadline deadline(timeoutMs);
    while (WaitForSingleObject(process, 20) == WAIT_TIMEOUT && !deadline.passed()) {
        seen.any = seen.any || windowOf(id, false);
        seen.withButtons = seen.withButtons || windowOf(id, true);
    }
    return seen;
}

class UnattendedTest : public ScenarioTest {
protected:
    // Runs Setup with the arguments, watching its windows; its exit code.
    DWORD runWatched(const std::wstring& arguments, bool* anyWindow = nullptr)
    {
        const WindowsSeen seen = watchUntilEnd(setup().start(arguments), 240000);
        if (anyWindow != nullptr) {
            *anyWindow = seen.any;
        }
        return setup().wait(240000);
    }
    static bool restartMarked()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kRestartMark, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return false;
        }
        RegCloseKey(key);
        return true;
    }
    // Windows restarts, but nobody logs on: the volatile keys are gone, the run-once entry stays.
    static void restartWithoutLogOn()
    {
        RegDeleteKeyW(HKEY_CURRENT_USER, kRestartMark);
    }
};

struct ExitCase {
    const char* name;
    std::vector<std::wstring> itemArguments;  // one program item each
    const wchar_t* arguments;
    DWORD expected;
    const char* prepare;  // "newer", "windows", "instance" or nullptr
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class UnattendedExitCodes : public UnattendedTest, public testing::WithParamInterface<ExitCase> {};

// Each outcome of a /quiet run gives its exit code, and Setup shows no window at any point.
TEST_P(UnattendedExitCodes, QuietRunEndsWithTheCodeOfItsOutcome)
{
    const ExitCase& c = GetParam();
    SetupIni ini = suite();
    for (size_t n = 0; n < c.itemArguments.size(); ++n) {
        ini.item(L"Install", program(std::to_wstring(n + 1), c.itemArguments[n]));
    }
    ini.item(L"UnInstall", program(L"u1"));
    write(ini);
    const std::string prepare = c.prepare ? c.prepare : "";
    HANDLE mutex = nullptr;
    if (prepare == "newer") {
        setupstate::writeUninstallEntry(L"3.0");
    } else if (prepare == "windows") {
        setup().setWindowsVersion(L"win2003");
    } else if (prepare == "instance") {
        mutex = CreateMutexW(nullptr, FALSE, setupstate::kGuid);
    }
    bool anyWindow = true;
    EXPECT_EQ(c.expected, runWatched(c.arguments, &anyWindow));
    if (mutex != nullptr) {
        CloseHandle(mutex);
    }
    EXPECT_FALSE(anyWindow) << "Setup showed a window";
    EXPECT_TRUE(logHas(L"Unattended run ends with exit code " + std::to_wstring(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, UnattendedExitCodes,
    testing::Values(ExitCase{"Finished", {L"", L""}, L"/quiet", 0, nullptr},
                    ExitCase{"RestartNeeded", {L"exit=3010", L""}, kQuietNoRestart, 3010, nullptr},
                    ExitCase{"Cancelled", {L"exit=5", L""}, L"/quiet", 1602, nullptr},
                    ExitCase{"FailedAndRolledBack", {L"", L"exit=-1"}, L"/quiet", 1603, nullptr},
                    ExitCase{"AnotherInstance", {L""}, L"/quiet", 1618, "instance"},
                    ExitCase{"NewerVersionInstalled", {L""}, L"/quiet", 1638, "newer"},
                    ExitCase{"WindowsUnsupported", {L""}, L"-Quiet", 1150, "windows"}),
    [](const testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

// /norestart: the run stops before the item after the one that needs a restart, its run-once entry
// carries the switches; the same command again before the restart runs nothing; after the restart
// (nobody logged on) it resumes at the next item and finishes.
TEST_F(UnattendedTest, NoRestartThenTheSameCommandAfterTheRestart)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1")).item(L"Install", program(L"2", L"exit=3010")).item(L"Install", program(L"3"));
    write(ini);

    EXPECT_EQ(3010u, setup().run(kQuietNoRestart, 240000));
    EXPECT_EQ((Tags{L"1", L"2"}), itemsRun());
    const std::wstring runValue = setupstate::runValue().value_or(L"");
    EXPECT_NE(std::wstring::npos, runValue.find(L" /startup /quiet /norestart")) << runValue;
    EXPECT_TRUE(restartMarked());
    EXPECT_FALSE(setupstate::uninstallEntryExists());

    EXPECT_EQ(3010u, setup().run(kQuietNoRestart, 240000));
    EXPECT_EQ((Tags{L"1", L"2"}), itemsRun());
    EXPECT_TRUE(logHas(L"Unattended: Windows has not restarted since the restart was asked for, nothing is run."));

    restartWithoutLogOn();
    EXPECT_EQ(0u, setup().run(kQuietNoRestart, 240000));
    EXPECT_EQ((Tags{L"1", L"2", L"3"}), itemsRun());
    EXPECT_TRUE(setupstate::uninstallEntryExists());
    EXPECT_FALSE(setupstate::runValue().has_value());
}

// Installed quietly, removed quietly; the switches may stand anywhere, in any letter case.
TEST_F(UnattendedTest, QuietUninstallationRemovesTheSuite)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"i1")).item(L"UnInstall", program(L"u1"));
    write(ini);
    EXPECT_EQ(0u, setup().run(L"-QUIET", 240000));
    ASSERT_TRUE(setupstate::uninstallEntryExists());
    const std::wstring removal = setupstate::uninstallText(L"Uninstallstring");

    setup().startCommandLine(removal + L" /Quiet");
    EXPECT_EQ(0u, setup().wait(240000));
    EXPECT_EQ((Tags{L"i1", L"u1"}), itemsRun());
    EXPECT_FALSE(setupstate::uninstallEntryExists());
}

// "/log <file>" logs there even when the setup file switches logging off; the language switch of
// a CD browser is still read past the unattended switches.
TEST_F(UnattendedTest, LogFileAndLanguageWithTheSwitches)
{
    testfiles::ScratchDir logs(L"unattendedlog");
    const std::wstring logFile = logs / L"deploy.log";
    testfiles::writeText(setup().folder() + L"Setup.ini",
                         L"[Settings]\r\nlog_enabled=FALSE\r\napp_name=Scenario Suite\r\napp_version=2.0.0\r\n"
                         L"[Install]\r\nname_1=One\r\nexec_1=itemprog.exe\r\nmode_1=INSTALL\r\nargs_1=item=1\r\n");
    EXPECT_EQ(0u, setup().run(L"-l1031 /LOG \"" + logFile + L"\" /quiet", 240000));
    const TestLog log = TestLog::wholeFile(logFile);
    const std::vector<std::wstring> messages = log.messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(L"Unattended run ends with exit code 0", messages.back());
    EXPECT_TRUE(log.contains(L"Setting current language to language code retrieved from CD browser: -l1031"));
    EXPECT_FALSE(testfiles::exists(setup().logPath()));
}

// Items that take the same file take one copy of it in the permanent folder; every item runs.
TEST_F(UnattendedTest, ItemsThatTakeTheSameFileTakeOneCopyOfIt)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1")).item(L"Install", program(L"2")).item(L"Install", program(L"3"));
    write(ini);
    EXPECT_EQ(0u, setup().run(L"/quiet", 240000));
    EXPECT_EQ((Tags{L"1", L"2", L"3"}), itemsRun());
    std::vector<std::wstring> copies;
    for (const TestLog::Entry& entry : TestLog::wholeFile(setup().logPath()).entries()) {
        if (entry.message.rfind(L"Copying file from ", 0) == 0 &&
            _wcsicmp(entry.message.substr(entry.message.size() - 13).c_str(), L"\\itemprog.exe") == 0) {
            copies.push_back(entry.message);
        }
    }
    EXPECT_EQ(1u, copies.size());
}

// /passive shows the progress dialog and nothing else, and asks nothing.
TEST_F(UnattendedTest, PassiveShowsProgressAndAsksNothing)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();  // the progress dialog runs on threads of its own
    SetupIni ini = suite();
    ini.setting(L"verbose", L"TRUE").item(L"Install", program(L"1", L"delay=1500"));
    write(ini);
    const WindowsSeen seen = watchUntilEnd(setup().start(L"/passive"), 240000);
    EXPECT_EQ(0u, setup().wait(240000));
    EXPECT_TRUE(seen.any);  // the progress dialog
    EXPECT_FALSE(seen.withButtons);
    EXPECT_TRUE(logHas(L"Unattended: showDisconnectDeviceDialog() answered YES without a window."));
    EXPECT_TRUE(setupstate::uninstallEntryExists());
}

}  // namespace
}  // namespace scenario
