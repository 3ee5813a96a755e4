#include "support/Scenario.h"

#include "support/SetupState.h"

namespace scenario {
namespace {

using Tags = std::vector<std::wstring>;

// "/repair" runs the [Repair] section: the package is reinstalled in place by msiexec, then the
// repair-finished message; the state goes back to an installed suite.
TEST_F(ScenarioTest, RepairRunsTheRepairSection)
{
    installPackage();
    SetupIni ini = suite();
    ini.item(L"Repair", packageRepair()).item(L"Repair", program(L"r2"));
    write(ini);

    setup().start(L"/repair");
    answer(kDisconnectDevice, IDOK);
    answer(kRepairFinished, IDOK);
    EXPECT_EQ(0u, setup().wait());

    EXPECT_EQ((Tags{L"r2"}), itemsRun());
    EXPECT_TRUE(logHas(L"Repair argument has been passed, setting STATE_REPAIR"));
    EXPECT_TRUE(logHas(std::wstring(L"Creating process: MSIEXEC /i ") + kProductCode + L" /qn REINSTALL=ALL"));
    EXPECT_TRUE(logHas(L"FINISHED: STATE_REPAIR"));
    EXPECT_TRUE(packageInstalled());
    EXPECT_EQ(1001u, setupstate::number(L"State").value_or(0));
    EXPECT_EQ(0u, setupstate::number(L"InternalState").value_or(99));
    EXPECT_FALSE(setupstate::runValue().has_value());
}

// "/br_repair" asks first whether to repair: No ends the run at once, Yes repairs.
TEST_F(ScenarioTest, BackupRestoreRepairAsksFirst)
{
    SetupIni ini = suite();
    ini.item(L"Repair", program(L"r1"));
    write(ini);

    setup().start(L"/br_repair");
    answer(kBackupRestoreQuestion, IDNO);
    EXPECT_EQ(0u, setup().wait());
    EXPECT_TRUE(itemsRun().empty());
    EXPECT_TRUE(logHas(L"Repair of B&R was cancelled."));

    setup().start(L"/br_repair");
    answer(kBackupRestoreQuestion, IDYES);
    answer(kDisconnectDevice, IDOK);
    answer(kRepairFinished, IDOK);
    EXPECT_EQ(0u, setup().wait());
    EXPECT_EQ((Tags{L"r1"}), itemsRun());
    EXPECT_TRUE(logHas(L"Repair argument (for B&R) has been passed, setting STATE_REPAIR"));
}

// The whole life of the suite: installed from the medium, removed through the command of its entry
// in the list of installed programs, and its permanent folder gone after the restart that the last
// removal item asks for. The removal takes the package away, the entry and every registry trace.
TEST_F(ScenarioTest, UninstallationCleansUpAndThePermanentFolderGoesAtTheRestart)
{
    SetupIni ini = suite();
    ini.setting(L"upgrade", kUpgradeCode)
        .item(L"Install", program(L"i1"))
        .item(L"Install", packageInstall())
        .item(L"UnInstall", packageRemoval())
        .item(L"UnInstall", program(L"u2", L"", {{L"reboot", L"TRUE"}}));
    write(ini, true);
    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    finish();
    ASSERT_EQ(0u, setup().wait());
    ASSERT_TRUE(packageInstalled());
    const std::wstring removal = setupstate::uninstallText(L"Uninstallstring");
    ASSERT_FALSE(removal.empty());

    resume(removal);
    answer(kUninstallQuestion, IDYES);
    answer(kDisconnectDevice, IDOK);
    answer(kUninstallFinished, IDOK);
    answer(kRestartQuestion, IDYES);
    EXPECT_EQ(0u, finishResumed());

    EXPECT_EQ((Tags{L"i1", L"u2"}), itemsRun());
    EXPECT_FALSE(packageInstalled());
    EXPECT_TRUE(logHas(L"Doing some registry cleanup... (reboot==TRUE)"));
    EXPECT_TRUE(logHas(L"DeleteRegKeys returns TRUE"));
    EXPECT_FALSE(setupstate::uninstallKeyExists());
    EXPECT_FALSE(setupstate::applicationKeyExists());
    EXPECT_FALSE(setupstate::runValue().has_value());
    // Every file of the permanent folder, and then the folder, is scheduled for deletion.
    const auto files = setupstate::permanentFiles();
    const auto pending = setupstate::pendingOperationsOnPermanentFolder();
    ASSERT_EQ(files.size() + 1, pending.size());
    for (const auto& operation : pending) {
        EXPECT_TRUE(operation.second.empty()) << operation.first;
    }
    const std::wstring last = pending.back().first;
    const std::wstring guid = setupstate::kGuid;
    EXPECT_EQ(guid, last.substr(last.size() >= guid.size() ? last.size() - guid.size() : 0)) << last;

    const restart::Restart restarted = restart::simulateRestart();
    EXPECT_TRUE(restarted.commands.empty());
    EXPECT_FALSE(setupstate::permanentFolderExists());
}

}  // namespace
}  // namespace scenario
