// Setup description files written wrongly still give a run that ends: lines before the first item
// of a section are no item and are never run, an empty section finishes at once, and two items
// that start with the same key are two items. Each run is bounded by a deadline.
#include "support/Scenario.h"

#include "support/Deadline.h"
#include "support/SetupState.h"

#include <algorithm>

namespace scenario {
namespace {

using Tags = std::vector<std::wstring>;

const DWORD kDeadlineMs = 120000;

// One program item of section text: the keys of item n, running the item program with "item=<tag>".
std::wstring itemLines(int n, const std::wstring& tag, const std::wstring& more = L"")
{
    const std::wstring s = L"_" + std::to_wstring(n) + L"=";
    return L"name" + s + L"Item " + tag + L"\r\nexec" + s + kItemProgram + L"\r\nmode" + s + L"INSTALL\r\nargs" + s +
           L"item=" + tag + more + L"\r\n";
}

struct MalformedCase {
    const char* name;
    std::wstring sections;
    const wchar_t* arguments;
    Tags expectedRuns;
    const wchar_t* warning;  // a log line expected, or nullptr
    bool listed;             // the suite is in the list of installed programs afterwards
};

std::vector<MalformedCase> malformedCases()
{
    return {
        {"LinesBeforeTheFirstInstallItem", L"[Install]\r\nx_1=anything\r\n" + itemLines(1, L"1") + itemLines(2, L"2"),
         L"", {L"1", L"2"}, L"WARNING: Line before the first item of [Install] ignored: x_1=anything", true},
        {"OnlyLinesBeforeAnyItem", L"[Install]\r\nexec_1=itemprog.exe\r\nargs_1=item=0\r\n", L"", {},
         L"WARNING: Line before the first item of [Install] ignored: args_1=item=0", true},
        {"EmptyInstallSection", L"[Install]\r\n", L"", {}, nullptr, true},
        {"DuplicateItemStarts", L"[Install]\r\n" + itemLines(1, L"1") + itemLines(1, L"2"), L"", {L"1", L"2"}, nullptr,
         true},
        {"LinesBeforeTheFirstDependency",
         L"[Dependencies]\r\npath_1=C:\\nowhere\r\nbinary_1=none.exe\r\ndependency_1=Windows\r\npath_1=C:\\windows\r\n"
         L"binary_1=notepad.exe\r\n[Install]\r\n" +
             itemLines(1, L"1"),
         L"", {L"1"}, L"WARNING: Line before the first item of [Dependencies] ignored: binary_1=none.exe", true},
        {"LinesBeforeTheFirstUninstallItem",
         L"[Install]\r\n" + itemLines(1, L"i1") + L"[UnInstall]\r\nx_1=anything\r\n" + itemLines(1, L"u1"),
         L"/uninstall", {L"u1"}, L"WARNING: Line before the first item of [UnInstall] ignored: x_1=anything", false},
    };
}

class MalformedFile : public ScenarioTest, public testing::WithParamInterface<MalformedCase> {
protected:
    // Answers every window of the suite as a user in a hurry would, until Setup ends; its exit code,
    // or WAIT_TIMEOUT at the deadline.
    DWORD answerUntilTheEnd()
    {
        const Deadline deadline(kDeadlineMs);
        while (setup().running() && !deadline.passed()) {
            const WindowSnapshot shown = Responder::waitFor(kAppName, L"", 300);
            if (shown.window != nullptr && (Responder::press(shown.window, IDOK) ||
                                            Responder::press(shown.window, IDYES) ||
                                            Responder::press(shown.window, 1003))) {
                Responder::waitGone(shown.window, 30000);
            }
        }
        return setup().wait(std::max<DWORD>(deadline.remainingMs(), 1));
    }
};

TEST_P(MalformedFile, RunEndsAndNeverRunsLinesBeforeAnItem)
{
    const MalformedCase& c = GetParam();
    setup().writeIni(suite().settings(), c.sections);
    setup().start(c.arguments);
    EXPECT_EQ(0u, answerUntilTheEnd());

    EXPECT_EQ(c.expectedRuns, itemsRun());
    if (c.warning != nullptr) {
        EXPECT_TRUE(logHas(c.warning)) << testing::PrintToString(std::wstring(c.warning));
    }
    EXPECT_EQ(c.listed, setupstate::uninstallEntryExists());
    EXPECT_FALSE(setupstate::runValue().has_value());
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedFile, testing::ValuesIn(malformedCases()),
                         [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace scenario
