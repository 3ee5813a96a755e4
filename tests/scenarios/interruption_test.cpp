// Setup ended at any instant (power loss, a crash, an item's own installer restarting Windows, a
// user ending the process) and started again from its run-once entry, as at the next log-on: an
// item whose result was never judged runs once more, a judged item never runs again, and the suite
// is listed as installed only once every item has been judged.
#include "support/Scenario.h"

#include "support/Deadline.h"
#include "support/LocalisedText.h"
#include "support/SetupState.h"
#include "support/TestLog.h"

#include <algorithm>

namespace scenario {
namespace {

using Tags = std::vector<std::wstring>;

const DWORD kDeadlineMs = 120000;
const wchar_t* const kExecuteProcess = L"CCommandExecuter::ExecuteProcess";

// Waits until the item program has recorded `count` runs (false at the deadline).
template <typename Items>
bool waitForRuns(Items items, size_t count)
{
    return waitUntil([&] { return items().size() >= count; }, kDeadlineMs, 100);
}

class InterruptionTest : public ScenarioTest {
protected:
    // Three program items; item `held` does not end by itself on its first run, item `mayRestart`
    // (when not 0) has reboot=AUTO.
    void writeThreeItems(int held, int mayRestart = 0)
    {
        SetupIni ini = suite();
        for (int n = 1; n <= 3; ++n) {
            const std::wstring tag = std::to_wstring(n);
            const SetupIni::Keys restart =
                n == mayRestart ? SetupIni::Keys{{L"reboot", L"AUTO"}} : SetupIni::Keys{};
            ini.item(L"Install", program(tag, n == held ? L"hold" : L"", restart));
        }
        write(ini);
    }

    // Waits until Setup has logged a line that starts with `message` (false when Setup ends first
    // or at the deadline).
    bool waitForLog(const std::wstring& message)
    {
        bool logged = false;
        waitUntil(
            [&] {
                logged = TestLog::wholeFile(setup().logPath()).count(message) > 0;
                return logged || !setup().running();
            },
            kDeadlineMs, 20);
        return logged;
    }

    // The log-on after the end: Windows restarts and runs the run-once entry, which finishes the
    // installation (through its finish dialog).
    void resumeToTheEnd()
    {
        const std::wstring command = restartWindows();
        ASSERT_EQ(setupstate::defaultRunCommand(), command);
        resume(command);
        finish();
        EXPECT_EQ(0u, finishResumed());
    }

    void expectInstalled()
    {
        EXPECT_TRUE(setupstate::uninstallEntryExists());
        EXPECT_FALSE(setupstate::runValue().has_value());
        EXPECT_FALSE(setupstate::text(L"ItemStarted").has_value());
        EXPECT_EQ(0u, setupstate::number(L"InternalState").value_or(99));
    }
};

// The item running when Setup ends, and an item before it that may ask for a restart and finds
// none pending (which removes the run-once entry until the next item starts; 0: no such item).
struct Interruption {
    const char* name;
    int held;
    int mayRestart;
};

class ItemEndedWhileRunning : public InterruptionTest, public testing::WithParamInterface<Interruption> {};

// Setup and the item end together while the item runs: the next log-on runs that item again and
// then the rest, exactly once each. The log on disk tells of every item started, the one that ran
// included: a line is in the file before the process it tells of starts.
TEST_P(ItemEndedWhileRunning, RunsAgainAtTheResume)
{
    const Interruption& row = GetParam();
    const int held = row.held;
    writeThreeItems(held, row.mayRestart);
    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    ASSERT_TRUE(waitForRuns([this] { return itemsRun(); }, static_cast<size_t>(held)));
    setup().kill();

    const std::wstring tag = std::to_wstring(held);
    EXPECT_EQ(L"1001:" + tag, setupstate::text(L"ItemStarted").value_or(L""));
    EXPECT_EQ(static_cast<DWORD>(held + 1), setupstate::number(L"InternalState").value_or(0));
    EXPECT_FALSE(setupstate::uninstallEntryExists());
    EXPECT_EQ(static_cast<size_t>(held),
              TestLog::wholeFile(setup().logPath()).count(L"Creating process: ", kExecuteProcess));

    resumeToTheEnd();
    Tags expected;
    for (int n = 1; n <= 3; ++n) {
        expected.push_back(std::to_wstring(n));
        if (n == held) {
            expected.push_back(tag);
        }
    }
    EXPECT_EQ(expected, itemsRun());
    EXPECT_TRUE(logHas(L"Item " + tag +
                       L" was started but its result was never judged (the run was interrupted); running it again"));
    expectInstalled();
}

const Interruption kInterruptions[] = {
    {"First", 1, 0},
    {"Middle", 2, 0},
    {"Last", 3, 0},
    {"AfterAnItemThatMayRestart", 2, 1},
};

INSTANTIATE_TEST_SUITE_P(Items, ItemEndedWhileRunning, testing::ValuesIn(kInterruptions),
                         [](const testing::TestParamInfo<Interruption>& info) { return std::string(info.param.name); });

// Item 2 has been judged (it asked for a restart, and the question is on the screen) when Setup
// ends: the resume goes on with item 3 and item 2 does not run again.
TEST_F(InterruptionTest, JudgedItemIsNotRunAgain)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1")).item(L"Install", program(L"2", L"exit=3010")).item(L"Install", program(L"3"));
    write(ini);
    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    ASSERT_NE(nullptr, Responder::waitFor(kAppName, localised::fragment(localised::ombriskString(kRestartQuestion,
                                                                                                 kEnglish)),
                                          kDeadlineMs)
                           .window);
    EXPECT_FALSE(setupstate::text(L"ItemStarted").has_value());
    setup().kill();

    resumeToTheEnd();
    EXPECT_EQ((Tags{L"1", L"2", L"3"}), itemsRun());
    expectInstalled();
}

class EndedAtALogLine : public InterruptionTest, public testing::WithParamInterface<const wchar_t*> {
protected:
    // Three items, each a program file of its own, so that the copy of each into the permanent
    // folder is an instant of its own.
    void writeThreeItemFiles()
    {
        SetupIni ini = suite();
        for (int n = 1; n <= 3; ++n) {
            const std::wstring file = L"item" + std::to_wstring(n) + L".exe";
            SetupIni::Keys keys = program(std::to_wstring(n));
            for (auto& key : keys) {
                if (key.first == L"exec") {
                    key.second = file;
                }
            }
            ini.item(L"Install", keys);
            ASSERT_TRUE(testfiles::copy(testfiles::binDir() + kItemProgram, setup().folder() + file));
        }
        write(ini);
    }
};

// Ended at whatever instant the kill lands after the preparation began (while the items' files
// are copied into the permanent folder, right after the run-once entry is written) or after the
// end of the sequence began: a run-once entry left behind resumes to a complete installation, and
// where none was written yet, the same command from the medium does. Every item's file in the
// permanent folder is whole. Which instant is hit varies, so only what holds for all of them is
// checked.
TEST_P(EndedAtALogLine, EndsInstalledWithEveryItemRunFromAWholeFile)
{
    writeThreeItemFiles();
    const std::wstring moment = GetParam();
    const bool copy = moment.size() > 4 && moment.compare(moment.size() - 4, 4, L".exe") == 0;
    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    ASSERT_TRUE(waitForLog(copy ? L"Copying file from " + setup().folder() + moment : moment));
    setup().kill();
    if (setupstate::runValue().has_value()) {
        resumeToTheEnd();
    } else if (!setupstate::uninstallEntryExists()) {
        // Ended before the run-once entry was written: nothing resumes, the same command does.
        setup().start(L"");
        answer(kDisconnectDevice, IDOK);
        finish();
        EXPECT_EQ(0u, finishResumed());
    }
    const Tags runs = itemsRun();
    for (const wchar_t* tag : {L"1", L"2", L"3"}) {
        EXPECT_GE(std::count(runs.begin(), runs.end(), tag), 1) << testing::PrintToString(std::wstring(tag));
    }
    const std::string program = testfiles::readBytes(testfiles::binDir() + kItemProgram);
    for (const wchar_t* file : {L"item1.exe", L"item2.exe", L"item3.exe"}) {
        EXPECT_TRUE(testfiles::readBytes(setupstate::permanentFolder() + L"\\" + file) == program) << file;
    }
    expectInstalled();
}

INSTANTIATE_TEST_SUITE_P(Moments, EndedAtALogLine,
                         testing::Values(L"Switching state and selecting correct map", L"item1.exe", L"item2.exe",
                                         L"item3.exe", L"Successfully set run value ", L"FINISHED: STATE_INSTALL"));

}  // namespace
}  // namespace scenario
