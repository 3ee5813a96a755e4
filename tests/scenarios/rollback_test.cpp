#include "support/Scenario.h"

#include "support/SetupState.h"
#include "support/TestPlatform.h"

namespace scenario {
namespace {

using Tags = std::vector<std::wstring>;

// An install item that installed nothing (-1) rolls the installation back: the [UnInstall] items
// run from the first, under the roll-back progress dialog, and the run ends as an uninstallation
// after a roll-back: no finish dialog, no entry in the list of installed programs, exit code 1.
TEST_F(ScenarioTest, FailedItemRollsBackThroughTheUninstallSection)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();  // the roll-back progress dialog runs on threads of its own
    SetupIni ini = suite();
    ini.item(L"Install", program(L"i1"))
        .item(L"Install", program(L"i2", L"exit=-1"))
        .item(L"Install", program(L"i3"))
        .item(L"UnInstall", program(L"u1"))
        .item(L"UnInstall", program(L"u2"));
    write(ini);

    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    EXPECT_EQ(1u, setup().wait());

    EXPECT_EQ((Tags{L"i1", L"i2", L"u1", L"u2"}), itemsRun());
    EXPECT_TRUE(logHas(L"INSTALLSTATE_UNKNOWN, nothing was installed, uninstall (roll-back)"));
    EXPECT_TRUE(logHas(L"rollBackMode is set"));
    EXPECT_TRUE(logHas(L"Skipping internal state value to 0 since rollback has been performed!"));
    EXPECT_EQ(1002u, setupstate::number(L"State").value_or(0));
    EXPECT_EQ(0u, setupstate::number(L"InternalState").value_or(99));
    EXPECT_FALSE(setupstate::uninstallEntryExists());
}

// An item cancelled by the user (5: the user declined to remove the installed product) ends the
// sequence at once with exit code 1, removing the state values and the run-once entry; the
// product stays and the later items do not run.
TEST_F(ScenarioTest, CancelledItemEndsTheSequenceWithExitCodeOne)
{
    installPackage();
    SetupIni ini = suite();
    ini.item(L"Install", packageRemoval()).item(L"Install", program(L"after"));
    write(ini);

    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    answer(kOverInstallationQuestion, IDNO);
    EXPECT_EQ(1u, setup().wait());

    EXPECT_TRUE(itemsRun().empty());
    EXPECT_TRUE(packageInstalled());
    EXPECT_TRUE(logHas(L"NO selected in overinstallation dialog (currently a MessageBox)..."));
    EXPECT_TRUE(logHas(L"INSTALLSTATE_DEFAULT, do nothing more and return (Cancelled installation)"));
    EXPECT_FALSE(setupstate::applicationKeyExists());
    EXPECT_FALSE(setupstate::runValue().has_value());
    EXPECT_FALSE(setupstate::uninstallEntryExists());
}

}  // namespace
}  // namespace scenario
