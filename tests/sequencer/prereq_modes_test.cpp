// The prerequisites of each mode over the real registry of the test prefix; the dialog manager's
// questions and the refusals are answered without windows.
#include "PrereqFixture.h"
#include "lang/CLangUtilities.h"
#include "registry/CRegistryUtils.h"
#include "support/Responder.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "sys/CWinUtils.h"
#include "ui/CDlgManager.h"

#include <cwchar>

using prereqtest::text;

namespace {

const wchar_t* const kSuite = L"app_name=Seq Suite";

CRegistryUtils& reg()
{
    // Shorthand for the registry singleton whose stored state these tests read and write.
    return CRegistryUtils::getInstance();
}

bool sameFolder(const std::wstring& a, const std::wstring& b)
{
    // Folder paths are compared ignoring case, matching how Windows treats folder names.
    return _wcsicmp(a.c_str(), b.c_str()) == 0;
}

std::wstring userDirectory()
{
    return CWinUtils().GetCurrentUserDir();
}

}  // namespace

TEST_F(PrereqTest, InstallOfANewerVersionAsksToDisconnectTheDevice)
{
    useSetupFile(std::wstring(kSuite) + L"\r\napp_version=2.0");
    prereqtest::setInstalledSuiteVersion(L"1.5");
    CStateHandler handler;
    bool overlode = false;
    // overlode is an output: it is set true only when the installed version equals the suite's, as
    // the next test shows.
    ASSERT_TRUE(handler.setInstallPreReq(L"Seq Suite", overlode));
    EXPECT_FALSE(overlode);
    EXPECT_EQ(STATE_INSTALL, reg().GetStateValue());
    // Installing stores the application destination folder as the current folder, while uninstall
    // and repair store the user folder.
    EXPECT_TRUE(sameFolder(CWinUtils().GetApplicationDestinationDir(), reg().GetCurrDirValue()));
    ASSERT_EQ(1u, dialogs_.size());
    EXPECT_EQ(text(158), dialogs_[0].text);
    EXPECT_TRUE(refusals_.empty());
    // "verbose" is not set: no progress dialog.
    EXPECT_FALSE(CDlgManager::getInstance().getProgressDialog()->isDisplayed());
    EXPECT_EQ(0, reg().getProgressDlgState());
}

TEST_F(PrereqTest, InstallOfTheSameVersionIsOverloadModeWithoutQuestion)
{
    // The setup file's version uses commas and the installed one uses points; they still compare
    // equal, so no question is asked.
    useSetupFile(std::wstring(kSuite) + L"\r\napp_version=1,2,0,5");
    prereqtest::setInstalledSuiteVersion(L"1.2.0.5");
    CStateHandler handler;
    bool overlode = false;
    ASSERT_TRUE(handler.setInstallPreReq(L"Seq Suite", overlode));
    EXPECT_TRUE(overlode);
    EXPECT_TRUE(dialogs_.empty());
    EXPECT_TRUE(refusals_.empty());
}

TEST_F(PrereqTest, InstallOverANewerVersionIsRefused)
{
    useSetupFile(std::wstring(kSuite) + L"\r\napp_version=1,2,0,5");
    prereqtest::setInstalledSuiteVersion(L"1.3");
    CStateHandler handler;
    bool overlode = false;
    EXPECT_FALSE(handler.setInstallPreReq(L"Seq Suite", overlode));
    EXPECT_FALSE(overlode);
    ASSERT_EQ(1u, refusals_.size());
    EXPECT_EQ(text(161), refusals_[0].text);
    // This guards against a resource string that failed to load, whose placeholder would otherwise
    // pass as the box text.
    EXPECT_NE(std::wstring(CLangUtilities::kFailedToLoad), refusals_[0].text);
    EXPECT_EQ(L"Seq Suite", refusals_[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONHAND | MB_SETFOREGROUND | MB_TOPMOST), refusals_[0].type);
    EXPECT_TRUE(dialogs_.empty());
    EXPECT_EQ(STATE_INSTALL, reg().GetStateValue());  // the refusal leaves what was written
}

TEST_F(PrereqTest, InstallStopsAtMissingDependencyOrDiscSpace)
{
    // This entry has a path but no binary, so it counts as missing.
    useSetupFile(kSuite, L"[Dependencies]\r\ndependency_1=Runtime\r\npath_1=C:\\nowhere\r\n");
    {
        CStateHandler handler;
        bool overlode = false;
        EXPECT_FALSE(handler.setInstallPreReq(L"Seq Suite", overlode));
    }
    // The dependency check runs before anything is written, so the state stays STATE_CHECK and no
    // folder is stored.
    EXPECT_EQ(STATE_CHECK, reg().GetStateValue());
    EXPECT_EQ(L"", reg().GetCurrDirValue());  // stopped before the version and folder steps
    ASSERT_EQ(1u, dialogs_.size());
    // The missing entry's name sits between blank lines in the dependency message.
    EXPECT_NE(std::wstring::npos, dialogs_[0].text.find(L"\n\nRuntime\n\n")) << dialogs_[0].text;

    dialogs_.clear();
    useSetupFile(std::wstring(kSuite) + L"\r\ntotal_size=999999999999999999");
    CStateHandler handler;
    bool overlode = false;
    EXPECT_FALSE(handler.setInstallPreReq(L"Seq Suite", overlode));
    // The disc check comes after the install state is written, unlike the dependency check.
    EXPECT_EQ(STATE_INSTALL, reg().GetStateValue());
    ASSERT_EQ(1u, dialogs_.size());  // the disc-space message, no question about the device
    EXPECT_EQ(text(152), dialogs_[0].text);
}

TEST_F(PrereqTest, UninstallAsksOnceAndStoresTheUserFolder)
{
    useSetupFile(kSuite);
    // Answers are used in order: IDYES for the first box, which is yes/no, and IDOK for the
    // second.
    answers_ = {IDYES, IDOK};
    {
        CStateHandler handler;
        EXPECT_TRUE(handler.setUninstallPreReq(L"Seq Suite"));
    }
    EXPECT_EQ(STATE_UNINSTALL, reg().GetStateValue());
    EXPECT_TRUE(sameFolder(userDirectory(), reg().GetCurrDirValue()));
    ASSERT_EQ(2u, dialogs_.size());
    // The low four bits of a box type select its buttons.
    EXPECT_EQ(static_cast<UINT>(MB_YESNO), dialogs_[0].type & 0xF);
    // The question is asked once per process: a second uninstall start is refused without a box.
    useSetupFile(kSuite);
    CStateHandler handler;
    EXPECT_FALSE(handler.setUninstallPreReq(L"Seq Suite"));
    EXPECT_EQ(2u, dialogs_.size());
}

TEST_F(PrereqTest, RepairModesNeedTheirConfirmations)
{
    struct Case {
        bool backupRestore;
        std::deque<int> answers;
        bool expected;
        std::size_t boxes;
    };
    // Plain repair shows one box that OK confirms. B&R repair first asks yes/no, and No ends it
    // before the device box. Either way, the repair state and the user folder are written.
    const Case cases[] = {
        {false, {IDCANCEL}, false, 1},    // device question not confirmed
        {false, {IDOK}, true, 1},
        {true, {IDNO}, false, 1},         // B&R repair declined: no device question
        {true, {IDYES, IDOK}, true, 2},
    };
    for (const Case& c : cases) {
        dialogs_.clear();
        answers_ = c.answers;
        // Removing the application key gives each case a clean start with no stored state.
        reg().DeleteApplicationKey();
        useSetupFile(kSuite);
        CStateHandler handler;
        const bool result = c.backupRestore ? handler.setBRRepairPreReq(L"Seq Suite")
                                            : handler.setRepairPreReq(L"Seq Suite");
        EXPECT_EQ(c.expected, result) << c.backupRestore << " " << c.boxes;
        EXPECT_EQ(c.boxes, dialogs_.size());
        EXPECT_EQ(STATE_REPAIR, reg().GetStateValue());
        EXPECT_TRUE(sameFolder(userDirectory(), reg().GetCurrDirValue()));
        EXPECT_TRUE(refusals_.empty());
    }
}

TEST_F(PrereqTest, StartupResumesWhereTheSequenceStopped)
{
    useSetupFile(kSuite);
    testfiles::ScratchDir folder(L"resume");
    const std::wstring stored = folder.path().substr(0, folder.path().size() - 1);
    // The stored values describe an uninstall interrupted at internal step 3, with a reboot
    // pending and a folder to return to.
    reg().SetStateValue(STATE_UNINSTALL);
    reg().SetInternalStateValue(3);
    reg().SetPendingRebootValue(STATE_PENDING_REBOOT);
    reg().SetCurrDirValue(stored);
    reg().setProgressDlgState(STATE_UNINSTALL);
    CStateHandler handler;
    ASSERT_TRUE(handler.setStartupPreReq(L"Seq Suite"));
    // Startup clears the pending reboot and keeps the state and step. It also makes the stored
    // folder the process's current folder.
    EXPECT_EQ(STATE_NO_PENDING_REBOOT, reg().GetPendingRebootValue());
    EXPECT_EQ(STATE_UNINSTALL, reg().GetStateValue());
    EXPECT_EQ(3, reg().GetInternalStateValue());
    EXPECT_TRUE(sameFolder(stored, prereqtest::currentDirectory())) << prereqtest::currentDirectory();
    // "verbose" is not TRUE: the dialog is not shown again and its state stays as stored.
    EXPECT_FALSE(CDlgManager::getInstance().getProgressDialog()->isDisplayed());
    EXPECT_EQ(STATE_UNINSTALL, reg().getProgressDlgState());
    EXPECT_TRUE(dialogs_.empty());
}

TEST_F(PrereqTest, StartupShowsTheInterruptedProgressDialogAgainWhenVerbose)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    useSetupFile(std::wstring(kSuite) + L"\r\nverbose=True");
    reg().setProgressDlgState(STATE_UNINSTALL);
    CStateHandler handler;
    ASSERT_TRUE(handler.setStartupPreReq(L"Seq Suite"));
    CProgressDialog* dialog = CDlgManager::getInstance().getProgressDialog();
    ASSERT_TRUE(dialog->isDisplayed());
    // Waits up to 10000 ms for a window captioned "Seq Suite".
    const WindowSnapshot shown = Responder::waitFor(L"Seq Suite", L"", 10000);
    wchar_t line[256] = {};
    if (shown.window) {
        // The line is read before the dialog is closed, while the window still exists.
        GetDlgItemTextW(shown.window, CProgressDialog::kTextId, line, 256);
    }
    // Closing before the ASSERT below means a missing window cannot leave the dialog open when the
    // test returns early.
    dialog->CloseDialog();
    ASSERT_NE(nullptr, shown.window);
    EXPECT_EQ(L"Seq Suite", shown.caption);
    // 148 is the uninstall resume text, the id that resumedDialogText gives for STATE_UNINSTALL.
    EXPECT_EQ(text(148), line);
    // Showing the dialog again resets the stored progress state to 0.
    EXPECT_EQ(0, reg().getProgressDlgState());
}
