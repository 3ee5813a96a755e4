// How an item that asks for a restart ends, in-process: the state of the sequence, the restart
// values before it, whether it was the last item and the user's answer decide the registry
// afterwards, the exit code and whether Windows is restarted.
#include "PrereqFixture.h"

#include "registry/CRegistryUtils.h"
#include "support/RegTestKeys.h"
#include "support/TestFiles.h"
#include "sys/CWinUtils.h"
#include "ui/CDlgManager.h"

namespace {

using prereqtest::text;

const wchar_t* const kSessionManager = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const int kNoAnswer = 0;  // the row's path asks nothing

struct Row {
    int state;
    int pendingReboot;        // before
    int suppressed;           // "PendingRebootSuppressed" before
    bool lastItem;
    int answer;               // to the restart question
    RunOutcome outcome;       // {exit code, restart}; a judged item that lets the run go on gives {0, false}
    int pendingRebootAfter;   // 0: the application key is gone
    const wchar_t* runValue;  // what follows "/startup" in the run-once entry; nullptr: no entry
    bool listed;              // the suite's uninstall entry was written
};

const Row kRows[] = {
    // The middle of an installation.
    {STATE_INSTALL, STATE_NO_PENDING_REBOOT, STATE_PENDING_REBOOT_NOT_SUPPRESSED, false, IDYES, {0, true},
     STATE_NO_PENDING_REBOOT, L"", false},
    {STATE_INSTALL, STATE_NO_PENDING_REBOOT, STATE_PENDING_REBOOT_NOT_SUPPRESSED, false, IDNO, {1, false},
     STATE_PENDING_REBOOT, L" /restart_rejected", false},
    {STATE_INSTALL, STATE_NO_PENDING_REBOOT, STATE_PENDING_REBOOT_SUPPRESSED, false, kNoAnswer, {0, false},
     STATE_NO_PENDING_REBOOT, L"", false},
    // The last item of an installation.
    {STATE_INSTALL, STATE_NO_PENDING_REBOOT, STATE_PENDING_REBOOT_NOT_SUPPRESSED, true, IDYES, {0, true},
     STATE_NO_PENDING_REBOOT, L" /fInst", false},
    {STATE_INSTALL, STATE_NO_PENDING_REBOOT, STATE_PENDING_REBOOT_NOT_SUPPRESSED, true, IDNO, {0, false},
     STATE_PENDING_REBOOT, nullptr, true},
    {STATE_INSTALL, STATE_NO_PENDING_REBOOT, STATE_PENDING_REBOOT_SUPPRESSED, true, kNoAnswer, {0, false},
     STATE_PENDING_REBOOT, nullptr, true},
    {STATE_INSTALL, STATE_PENDING_REBOOT, STATE_PENDING_REBOOT_NOT_SUPPRESSED, true, IDYES, {0, true},
     STATE_NO_PENDING_REBOOT, L" /fInst", false},
    {STATE_INSTALL, STATE_PENDING_REBOOT, STATE_PENDING_REBOOT_NOT_SUPPRESSED, true, IDNO, {0, false},
     STATE_PENDING_REBOOT, L" /fInst /restart_rejected", false},
    // Uninstallation.
    {STATE_UNINSTALL, STATE_NO_PENDING_REBOOT, STATE_PENDING_REBOOT_NOT_SUPPRESSED, false, IDYES, {0, true},
     STATE_NO_PENDING_REBOOT, L"", false},
    {STATE_UNINSTALL, STATE_NO_PENDING_REBOOT, STATE_PENDING_REBOOT_NOT_SUPPRESSED, true, IDYES, {0, true}, 0,
     nullptr, false},
    {STATE_UNINSTALL, STATE_NO_PENDING_REBOOT, STATE_PENDING_REBOOT_NOT_SUPPRESSED, true, IDNO, {0, false}, 0,
     nullptr, false},
    // Repair.
    {STATE_REPAIR, STATE_NO_PENDING_REBOOT, STATE_PENDING_REBOOT_NOT_SUPPRESSED, true, IDYES, {0, true},
     STATE_NO_PENDING_REBOOT, L" /fInst", false},
    {STATE_REPAIR, STATE_NO_PENDING_REBOOT, STATE_PENDING_REBOOT_NOT_SUPPRESSED, true, IDNO, {0, false},
     STATE_PENDING_REBOOT, L" /restart_rejected /fInst", false},
};

class RestartTable : public PrereqTest {
protected:
    void SetUp() override
    {
        PrereqTest::SetUp();
        CDlgManager::getInstance().setFinishDialogFunction([] { return static_cast<INT_PTR>(IDOK); });
    }
    void TearDown() override
    {
        CDlgManager::getInstance().setFinishDialogFunction(nullptr);
        testfiles::removeTree(CWinUtils().GetApplicationDestinationDir());
        PrereqTest::TearDown();
    }

    // Judges a successful item whose restart option is TRUE, as the item loop does; the outcome
    // is what CStateHandler::Run would end with.
    static RunOutcome judge(CStateHandler& handler, bool lastItem)
    {
        try {
            handler.ValidateExecution(ERROR_SUCCESS, L"TRUE", lastItem);
            return RunOutcome{};
        } catch (const SequenceEnd& end) {
            return end.outcome();
        }
    }

    size_t restartQuestions() const
    {
        size_t n = 0;
        for (const auto& box : dialogs_) {
            n += box.text == text(159) ? 1 : 0;
        }
        return n;
    }
};

TEST_F(RestartTable, EveryStateRestartValueAndAnswer)
{
    // An uninstallation's end schedules the permanent folder for deletion: that is undone.
    const regtest::SavedValue renames(HKEY_LOCAL_MACHINE, kSessionManager, L"PendingFileRenameOperations");
    useSetupFile(L"app_name=Table Suite\r\napp_version=1.0");
    CRegistryUtils& reg = CRegistryUtils::getInstance();
    for (const Row& row : kRows) {
        SCOPED_TRACE(testing::Message() << "state " << row.state << ", PendingReboot " << row.pendingReboot
                                        << ", suppressed " << row.suppressed << ", last " << row.lastItem
                                        << ", answer " << row.answer);
        reg.DeleteApplicationKey();
        reg.DeleteRunValue();
        reg.DeleteUnInstallValue();
        dialogs_.clear();
        answers_.clear();
        // The end of an uninstallation tells it before the question; a repair's end after it, when
        // Windows is not restarted.
        if (row.state == STATE_UNINSTALL && row.lastItem) {
            answers_.push_back(IDOK);
        }
        if (row.answer != kNoAnswer) {
            answers_.push_back(row.answer);
        }
        if (row.state == STATE_REPAIR && row.lastItem && row.answer != IDYES) {
            answers_.push_back(IDOK);
        }
        reg.SetStateValue(row.state);
        reg.SetPendingRebootValue(row.pendingReboot);
        reg.SetPendingRebootSuppressedValue(row.suppressed);
        reg.SetRunValue();

        CStateHandler handler;
        const RunOutcome outcome = judge(handler, row.lastItem);

        EXPECT_EQ(row.outcome.exitCode, outcome.exitCode);
        EXPECT_EQ(row.outcome.restartWindows, outcome.restartWindows);
        EXPECT_EQ(row.answer == kNoAnswer ? 0u : 1u, restartQuestions());
        EXPECT_TRUE(answers_.empty()) << answers_.size() << " answers left";
        std::wstring runValue;
        const bool hasRunValue = reg.GetRunValue(runValue);
        EXPECT_EQ(row.runValue != nullptr, hasRunValue) << runValue;
        if (row.runValue != nullptr && hasRunValue) {
            const size_t at = runValue.find(L" /startup");
            EXPECT_EQ(std::wstring(row.runValue), at == std::wstring::npos ? runValue : runValue.substr(at + 9));
        }
        std::wstring uninstall;
        EXPECT_EQ(row.listed, reg.GetUnInstallValue(uninstall) && !uninstall.empty());
        EXPECT_EQ(row.pendingRebootAfter, reg.GetPendingRebootValue());
    }
}

}  // namespace
