#include "support/Scenario.h"

#include "support/LocalisedText.h"
#include "support/SetupState.h"
#include "support/TestPlatform.h"

namespace scenario {
namespace {

using Tags = std::vector<std::wstring>;

BOOL CALLBACK findProgressDialog(HWND window, LPARAM found)
{
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    if (IsWindowVisible(window) && std::wstring(caption) == kAppName &&
        FindWindowExW(window, nullptr, L"msctls_progress32", nullptr) != nullptr) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

// Whether a window of the suite's name with a progress bar is on the screen.
bool progressDialogShown()
{
    bool found = false;
    EnumWindows(findProgressDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The typical installation with one restart: the first item asks for it (3010), the user agrees,
// Setup ends with its position kept; after the restart the run-once entry resumes the sequence at
// the next item, from the permanent copy, without asking the disconnect question again.
TEST_F(ScenarioTest, RestartTakenInTheMiddleResumesAtTheNextItem)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1", L"exit=3010")).item(L"Install", program(L"2")).item(L"Install", program(L"3"));
    write(ini);

    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    answer(kRestartQuestion, IDYES);
    EXPECT_EQ(0u, setup().wait());
    EXPECT_EQ((Tags{L"1"}), itemsRun());
    EXPECT_TRUE(logHas(L"User confirmed restart, restarting..."));
    EXPECT_EQ(1001u, setupstate::number(L"State").value_or(0));
    EXPECT_EQ(2u, setupstate::number(L"InternalState").value_or(0));
    EXPECT_EQ(2000u, setupstate::number(L"PendingReboot").value_or(0));
    EXPECT_EQ(setupstate::defaultRunCommand(), setupstate::runValue().value_or(L""));
    EXPECT_FALSE(setupstate::uninstallEntryExists());

    const std::wstring command = restartWindows();
    EXPECT_EQ(setupstate::defaultRunCommand(), command);
    resume(command);
    finish();
    EXPECT_EQ(0u, finishResumed());

    EXPECT_EQ((Tags{L"1", L"2", L"3"}), itemsRun());
    EXPECT_TRUE(logHas(L"We came from a reboot, clearing pending reboot flag"));
    EXPECT_TRUE(logHas(L"Cannot copy itemprog.exe to itself"));
    const auto folders = itemFolders();
    ASSERT_EQ(3u, folders.size());
    EXPECT_EQ(0, _wcsicmp(setupstate::permanentFolder().c_str(), folders[2].c_str())) << folders[2];
    EXPECT_TRUE(setupstate::uninstallEntryExists());
    EXPECT_FALSE(setupstate::runValue().has_value());
    EXPECT_EQ(0u, setupstate::number(L"InternalState").value_or(99));
}

// The user declines the restart an item asks for: Setup stops with exit code 1 and marks its
// run-once command; the manual restart later runs that command, which clears the restart state
// and resumes at the next item.
TEST_F(ScenarioTest, DeclinedRestartInTheMiddleResumesAfterTheManualRestart)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1", L"", {{L"reboot", L"TRUE"}}))
        .item(L"Install", program(L"2"))
        .item(L"Install", program(L"3"));
    write(ini);

    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    answer(kRestartQuestion, IDNO);
    EXPECT_EQ(1u, setup().wait());
    EXPECT_EQ((Tags{L"1"}), itemsRun());
    EXPECT_EQ(setupstate::defaultRunCommand() + L" /restart_rejected", setupstate::runValue().value_or(L""));
    EXPECT_EQ(2001u, setupstate::number(L"PendingReboot").value_or(0));
    EXPECT_EQ(2u, setupstate::number(L"InternalState").value_or(0));

    const std::wstring command = restartWindows();
    EXPECT_EQ(setupstate::defaultRunCommand() + L" /restart_rejected", command);
    resume(command);
    finish();
    EXPECT_EQ(0u, finishResumed());

    EXPECT_EQ((Tags{L"1", L"2", L"3"}), itemsRun());
    EXPECT_TRUE(logHas(L"A previous restart was rejected, remove pending reboot due manual restart..."));
    EXPECT_EQ(2000u, setupstate::number(L"PendingReboot").value_or(0));
    EXPECT_TRUE(setupstate::uninstallEntryExists());
    EXPECT_FALSE(setupstate::runValue().has_value());
}

struct LastItemCase {
    const char* name;
    const wchar_t* more;  // the last item's exit code
    const wchar_t* reboot;  // and its restart option
};

class LastItemRestart : public ScenarioTest, public testing::WithParamInterface<LastItemCase> {};

// The last item asks for a restart (by its option, or by returning 3010) and the user agrees: the
// run-once command carries "/fInst", and the run after the restart only finishes the sequence
// (uninstall entry, finish dialog), running no item again.
TEST_P(LastItemRestart, RestartTakenAtTheLastItemFinishesTheSequenceAfterIt)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1")).item(L"Install", program(L"2", GetParam().more, {{L"reboot", GetParam().reboot}}));
    write(ini);

    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    answer(kRestartQuestion, IDYES);
    EXPECT_EQ(0u, setup().wait());
    EXPECT_EQ((Tags{L"1", L"2"}), itemsRun());
    EXPECT_EQ(setupstate::defaultRunCommand() + L" /fInst", setupstate::runValue().value_or(L""));
    EXPECT_FALSE(setupstate::uninstallEntryExists());

    resume(restartWindows());
    finish();
    EXPECT_EQ(0u, finishResumed());

    EXPECT_EQ((Tags{L"1", L"2"}), itemsRun());
    EXPECT_TRUE(logHas(L"A previous restart was rejected at last item, finalize install sequence..."));
    EXPECT_TRUE(logHas(L"FINISHED: STATE_INSTALL (finishInstallSeq)"));
    EXPECT_TRUE(setupstate::uninstallEntryExists());
    EXPECT_FALSE(setupstate::runValue().has_value());
    EXPECT_EQ(0u, setupstate::number(L"InternalState").value_or(99));
}

INSTANTIATE_TEST_SUITE_P(Scenario, LastItemRestart,
                         testing::Values(LastItemCase{"RebootOption", L"", L"TRUE"},
                                         LastItemCase{"RestartRequired", L"exit=3010", L""}),
                         [](const testing::TestParamInfo<LastItemCase>& info) { return std::string(info.param.name); });

// With "verbose" the progress dialog accompanies the sequence; its state is kept across the restart
// ("ProgressDlgState"), so that the resumed run shows it again.
TEST_F(ScenarioTest, ProgressDialogIsShownAgainAfterTheRestart)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();  // the progress dialog runs on threads of its own
    SetupIni ini = suite();
    ini.setting(L"verbose", L"TRUE");  // the last occurrence of a key counts
    ini.item(L"Install", program(L"1", L"exit=3010")).item(L"Install", program(L"2"));
    write(ini);
    const std::wstring shown = std::wstring(L"strTitle=\"") + kAppName + L"\", strText=\"Installing " + kAppName +
                               L"\", state=1001, bDisplayed=FALSE";

    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    // The dialog stays up behind the restart question.
    const WindowSnapshot question =
        Responder::waitFor(kAppName, localised::fragment(localised::ombriskString(kRestartQuestion)), 120000);
    ASSERT_NE(nullptr, question.window);
    EXPECT_TRUE(progressDialogShown());
    Responder::press(question.window, IDYES);
    EXPECT_EQ(0u, setup().wait());
    EXPECT_TRUE(logHas(shown));
    EXPECT_EQ(1001u, setupstate::number(L"ProgressDlgState").value_or(0));

    resume(restartWindows());
    finish();
    EXPECT_EQ(0u, finishResumed());
    EXPECT_TRUE(logHas(shown));
    EXPECT_EQ((Tags{L"1", L"2"}), itemsRun());
}

}  // namespace
}  // namespace scenario
