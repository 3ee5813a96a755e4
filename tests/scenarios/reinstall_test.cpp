// A suite installed again after an earlier run ended one way or another: what the earlier run left
// never steers the next installation, which runs every item from the first, and never destroys it
// (no deletion an earlier removal queued for the next restart takes the new installation's files).
// A removal that ends leaves nothing of the suite; one that is interrupted is finished by its resume.
#include "support/Scenario.h"

#include "support/Deadline.h"
#include "support/RegTestKeys.h"
#include "support/SetupKeys.h"
#include "support/SuiteTraces.h"
#include "support/TestLog.h"

namespace scenario {
namespace {

using Tags = std::vector<std::wstring>;

const wchar_t kSuiteId[] = L"{5B7D9F13-2C4E-4A68-8B0D-1E3F5A7C9B24}";
const DWORD kRunMs = 240000;
const Tags kPermanentFiles = {L"Ombrisk.dll", L"Pictavo.dll", L"Setup.exe", L"Setup.ini", L"itemprog.exe"};
const Tags kAllItems = {L"i1", L"i2", L"i3"};

std::wstring windowsFolder()
{
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return windows;
}

// How the suite's files are made: its version, and what its items do.
struct SuiteFile {
    const wchar_t* version = L"2.0.0";
    const wchar_t* secondItem = L"";      // the second install item's further arguments
    const wchar_t* removalItem = L"";     // the removal item's further arguments
    bool removalAsksRestart = false;
    bool missingDependency = false;
};

class ReinstallTest : public ScenarioTest {
public:
    // What the rows of a table of earlier runs do.
    using ScenarioTest::answer;
    using ScenarioTest::setup;

protected:
    void SetUp() override
    {
        ScenarioTest::SetUp();
        traces().clean();
    }
    void TearDown() override
    {
        ScenarioTest::TearDown();
        traces().clean();
    }

    static SuiteTraces traces() { return SuiteTraces(kSuiteId); }

    void writeSuite(const SuiteFile& file)
    {
        SetupIni ini = suite();
        ini.setting(L"suite_id", kSuiteId).setting(L"app_version", file.version);
        ini.item(L"Install", program(L"i1"))
            .item(L"Install", program(L"i2", file.secondItem))
            .item(L"Install", program(L"i3"));
        ini.item(L"UnInstall", program(L"u1")).item(L"UnInstall", program(L"u2"));
        ini.item(L"UnInstall", program(L"u3", file.removalItem,
                                       file.removalAsksRestart ? SetupIni::Keys{{L"reboot", L"TRUE"}} : SetupIni::Keys{}));
        if (file.missingDependency) {
            ini.item(L"Dependencies", {{L"dependency", L"Runtime"}, {L"path", L"C:\\Nowhere"}, {L"binary", L"runtime.dll"}});
        }
        write(ini);
    }

public:
    DWORD install(const SuiteFile& file = SuiteFile{})
    {
        writeSuite(file);
        return setup().run(L"/quiet", kRunMs);
    }

    // Starts the removal command of the suite's entry, with `arguments`, as the list of installed
    // programs does.
    void startRemoval(const std::wstring& arguments)
    {
        const std::wstring command = traces().entryText(L"UninstallString");
        ASSERT_FALSE(command.empty());
        ASSERT_NE(nullptr, setup().startCommandLine(command + arguments, windowsFolder()));
    }

    DWORD remove(const std::wstring& arguments)
    {
        startRemoval(arguments);
        return setup().wait(kRunMs);
    }

protected:
    // The items run since `from` of them had run.
    Tags itemsSince(size_t from) const
    {
        const Tags all = itemsRun();
        return Tags(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
    }
};

// What the machine shows of the suite, and of the keys it shares with others.
std::vector<std::wstring> machineSnapshot()
{
    std::vector<std::wstring> lines = SuiteTraces(kSuiteId).snapshot();
    lines.push_back(std::wstring(L"company key: ") +
                    (regtest::keyExists(HKEY_CURRENT_USER, setupkeys::kBrennik) ? L"present" : L"absent"));
    lines.push_back(std::wstring(L"suite key: ") +
                    (regtest::keyExists(HKEY_LOCAL_MACHINE, setupkeys::kSuiteKey) ? L"present" : L"absent"));
    return lines;
}

struct EarlierRun {
    const char* name;
    void (*run)(ReinstallTest& test);
};

void PrintTo(const EarlierRun& earlier, std::ostream* out) { *out << earlier.name; }

class AfterAnEarlierRun : public ReinstallTest, public testing::WithParamInterface<EarlierRun> {};

// Whatever the earlier run left, the next installation from the same medium runs every item, ends
// with 0 and is listed; nothing of the earlier removal is queued for the next restart any more,
// and after that restart the suite's permanent folder holds every file of the new installation.
TEST_P(AfterAnEarlierRun, TheNextInstallationRunsEveryItemAndSurvivesTheRestart)
{
    GetParam().run(*this);
    const size_t before = itemsRun().size();

    EXPECT_EQ(0u, install());

    EXPECT_EQ(kAllItems, itemsSince(before));
    EXPECT_EQ(1u, TestLog::wholeFile(setup().logPath()).count(L"The installation starts from its first item: "));
    EXPECT_TRUE(traces().listed());
    EXPECT_EQ(L"2.0.0", traces().entryText(L"DisplayVersion"));
    EXPECT_EQ(0u, traces().pendingOperations());
    const restart::Restart restarted = restart::simulateRestart(traces().runValueName());
    EXPECT_TRUE(restarted.commands.empty());
    EXPECT_EQ(kPermanentFiles, traces().permanentFiles());
    EXPECT_TRUE(traces().listed());
}

const EarlierRun kEarlierRuns[] = {
    {"RemovedQuietly",
     [](ReinstallTest& t) {
         ASSERT_EQ(0u, t.install());
         EXPECT_EQ(0u, t.remove(L" /quiet"));
     }},
    {"RemovedAttended",
     [](ReinstallTest& t) {
         ASSERT_EQ(0u, t.install());
         t.startRemoval(L"");
         t.answer(kUninstallQuestion, IDYES);
         t.answer(kDisconnectDevice, IDOK);
         t.answer(kUninstallFinished, IDOK);
         EXPECT_EQ(0u, t.setup().wait(kRunMs));
     }},
    {"RemovedWithTheRestartLeftToTheTool",
     [](ReinstallTest& t) {
         SuiteFile file;
         file.removalItem = L"exit=3010";
         file.removalAsksRestart = true;
         ASSERT_EQ(0u, t.install(file));
         EXPECT_EQ(3010u, t.remove(L" /quiet /norestart"));
     }},
    {"InstallationCancelledAtItsSecondItem",
     [](ReinstallTest& t) {
         SuiteFile file;
         file.secondItem = L"exit=5";
         EXPECT_NE(0u, t.install(file));
     }},
    {"InstallationRefusedForAMissingDependency",
     [](ReinstallTest& t) {
         SuiteFile file;
         file.missingDependency = true;
         EXPECT_NE(0u, t.install(file));
     }},
    {"OlderVersionInstalled",
     [](ReinstallTest& t) {
         SuiteFile file;
         file.version = L"1.0.0";
         EXPECT_EQ(0u, t.install(file));
     }},
};

INSTANTIATE_TEST_SUITE_P(Reinstall, AfterAnEarlierRun, testing::ValuesIn(kEarlierRuns),
                         [](const testing::TestParamInfo<EarlierRun>& info) { return std::string(info.param.name); });

// Installed and removed, unattended and without a restart: the machine is as it was before, but
// for what the removal itself held while it ran (its program and libraries in the permanent
// folder), which alone waits for the next restart; after it, nothing of the suite is left.
TEST_F(ReinstallTest, InstallThenRemoveLeavesNothingOfTheSuite)
{
    const std::vector<std::wstring> before = machineSnapshot();
    ASSERT_EQ(0u, install());
    ASSERT_EQ(0u, remove(L" /quiet"));

    EXPECT_FALSE(traces().entryKeyExists());
    EXPECT_FALSE(traces().applicationKeyExists());
    EXPECT_FALSE(regtest::keyExists(HKEY_CURRENT_USER, setupkeys::kBrennik));
    EXPECT_FALSE(traces().runValue().has_value());
    EXPECT_FALSE(traces().restartMarked());
    for (const std::wstring& file : traces().permanentFiles()) {
        EXPECT_TRUE(file == L"Setup.exe" || file == L"Ombrisk.dll" || file == L"Pictavo.dll") << file;
    }
    EXPECT_TRUE(setup().logContains(L"Deleted: " + traces().permanentFolder() + L"\\itemprog.exe"));

    restart::simulateRestart(traces().runValueName());
    EXPECT_EQ(before, machineSnapshot());
    EXPECT_FALSE(traces().permanentFolderExists());
}

// A removal ended while one of its items runs keeps its state and run-once entry: after the
// restart its resume runs that item again and the rest, and ends the removal with nothing left.
TEST_F(ReinstallTest, AnInterruptedRemovalIsFinishedByItsResume)
{
    SuiteFile file;
    file.removalItem = L"hold";
    writeSuite(file);
    ASSERT_EQ(0u, setup().run(L"/quiet", kRunMs));
    const size_t before = itemsRun().size();
    startRemoval(L" /quiet");
    ASSERT_TRUE(waitUntil([&] { return itemsRun().size() >= before + 3; }, kRunMs, 100));
    setup().kill();
    EXPECT_TRUE(traces().applicationKeyExists());
    EXPECT_TRUE(traces().runValue().has_value());

    const restart::Restart restarted = restart::simulateRestart(traces().runValueName());
    ASSERT_EQ(1u, restarted.commands.size());
    ASSERT_NE(nullptr, setup().startCommandLine(restarted.commands.front(), windowsFolder()));
    EXPECT_EQ(0u, setup().wait(kRunMs));

    EXPECT_EQ((Tags{L"u1", L"u2", L"u3", L"u3"}), itemsSince(before));
    EXPECT_FALSE(traces().entryKeyExists());
    EXPECT_FALSE(traces().applicationKeyExists());
    EXPECT_FALSE(traces().runValue().has_value());
    restart::simulateRestart(traces().runValueName());
    EXPECT_FALSE(traces().permanentFolderExists());
}

}  // namespace
}  // namespace scenario
