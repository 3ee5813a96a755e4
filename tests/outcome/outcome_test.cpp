// An honest outcome: a failed item is told (never a success, neither to the person at the screen
// nor to a deployment tool), a vital item's failure rolls the installation back, a busy Windows
// Installer is waited for, and the same command again finishes what failed.
#include "support/Scenario.h"

#include "support/SetupState.h"
#include "support/TestFiles.h"

namespace scenario {
namespace {

using Tags = std::vector<std::wstring>;

const DWORD kRunMs = 240000;

enum Text : unsigned {
    kInstalledExceptFailed = 171,
};

class OutcomeTest : public ScenarioTest {
protected:
    // Program 1, the package (item 2), program 3; removed by the package's removal and u1.
    void writeSuiteWithPackage()
    {
        SetupIni ini = suite();
        ini.item(L"Install", program(L"1"))
            .item(L"Install", packageInstall())
            .item(L"Install", program(L"3"))
            .item(L"UnInstall", packageRemoval())
            .item(L"UnInstall", program(L"u1"));
        write(ini, true);
    }
    // The package as a download cut short leaves it: Windows Installer cannot open it.
    void damagePackage() { testfiles::writeText(setup().folder() + kPackageFile, L"not a Windows Installer package"); }
    void repairPackage() { ASSERT_TRUE(testfiles::copy(packagePath(), setup().folder() + kPackageFile)); }

    static std::wstring failedItems() { return setupstate::text(L"FailedItems").value_or(L""); }
};

// The person at the screen is told which component failed and where the log is, instead of the
// success; the rest of the suite is installed and listed, and the exit code is 1.
TEST_F(OutcomeTest, FailedPackageIsToldInsteadOfTheSuccess)
{
    writeSuiteWithPackage();
    damagePackage();

    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    const WindowSnapshot told = answer(kInstalledExceptFailed, IDOK);
    EXPECT_EQ(1u, setup().wait(kRunMs));

    EXPECT_NE(std::wstring::npos, told.text.find(L"\nPackage")) << told.text;
    EXPECT_NE(std::wstring::npos, told.text.find(setup().logPath())) << told.text;
    EXPECT_EQ((Tags{L"1", L"3"}), itemsRun());
    EXPECT_FALSE(packageInstalled());
    EXPECT_TRUE(setupstate::uninstallEntryExists());
    EXPECT_EQ(0u, failedItems().find(L"1001:2:")) << failedItems();
    EXPECT_TRUE(logHas(L"ERROR: The sequence ended with 1 failed item(s):"));
    EXPECT_FALSE(logHas(L"==> showInstallFinishedDialog()"));

    // Started again by the person, with sound media: not the suite's maintenance package, but the
    // failed item, and then the success.
    repairPackage();
    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    finish();
    EXPECT_EQ(0u, setup().wait(kRunMs));
    EXPECT_EQ((Tags{L"1", L"3"}), itemsRun());
    EXPECT_TRUE(packageInstalled());
    EXPECT_FALSE(logHas(L"(currVer==oldVer) ==> overloadMode=true (i.e. go to maint. mode (repair)"));
    EXPECT_FALSE(setupstate::text(L"FailedItems").has_value());
}

// A deployment tool reads 1603; the same command again, once the media are sound, runs the failed
// item alone and ends with 0.
TEST_F(OutcomeTest, QuietRunEndsWithFailureAndTheSameCommandFinishesIt)
{
    writeSuiteWithPackage();
    damagePackage();
    EXPECT_EQ(1603u, setup().run(L"/quiet", kRunMs));
    EXPECT_EQ((Tags{L"1", L"3"}), itemsRun());
    EXPECT_TRUE(setupstate::uninstallEntryExists());
    EXPECT_TRUE(logHas(L"Unattended run ends with exit code 1603"));
    const std::wstring recorded = failedItems();
    EXPECT_EQ(0u, recorded.find(L"1001:2:")) << recorded;
    EXPECT_NE(L"1001:2:0", recorded);

    repairPackage();
    EXPECT_EQ(0u, setup().run(L"/quiet", kRunMs));
    EXPECT_EQ((Tags{L"1", L"3"}), itemsRun());
    EXPECT_TRUE(packageInstalled());
    EXPECT_TRUE(logHas(L"Running again only the failed items of [Install]: 2"));
    EXPECT_FALSE(setupstate::text(L"FailedItems").has_value());
    EXPECT_FALSE(setupstate::number(L"RerunFailedItems").has_value());
    EXPECT_FALSE(setupstate::runValue().has_value());
    EXPECT_TRUE(logHas(L"Unattended run ends with exit code 0"));
}

// A vital item's failure rolls the installation back through [UnInstall]: nothing of the suite
// is left, and the item after it never runs.
TEST_F(OutcomeTest, VitalItemFailureRollsBack)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1"))
        .item(L"Install", program(L"2", L"exit=1603", {{L"vital", L"TRUE"}}))
        .item(L"Install", program(L"3"))
        .item(L"UnInstall", program(L"u1"));
    write(ini);

    EXPECT_EQ(1603u, setup().run(L"/quiet", kRunMs));
    EXPECT_EQ((Tags{L"1", L"2", L"u1"}), itemsRun());
    EXPECT_TRUE(logHas(L"ERROR: Item 2 (Item 2) failed with exit code 1603; the item is vital, the installation is "
                       L"rolled back"));
    EXPECT_TRUE(logHas(L"INSTALLSTATE_UNKNOWN, nothing was installed, uninstall (roll-back)"));
    EXPECT_FALSE(setupstate::uninstallEntryExists());
}

// Removing what is not there is no reason to start the roll-back over: before, an [UnInstall] item
// that found nothing installed started the roll-back again from its first item, for ever.
TEST_F(OutcomeTest, RollBackMeetsAnItemWithNothingToRemove)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"i1", L"exit=-1"))
        .item(L"UnInstall", program(L"u1", L"exit=-1"))
        .item(L"UnInstall", program(L"u2"));
    write(ini);

    EXPECT_EQ(1603u, setup().run(L"/quiet", kRunMs));
    EXPECT_EQ((Tags{L"i1", L"u1", L"u2"}), itemsRun());
    EXPECT_TRUE(logHas(L"Item 1 (Item u1): nothing of it is installed, nothing to remove"));
}

// Windows Installer busy once: the item is started again after ten seconds and the suite finishes;
// an item's own success code counts as success.
TEST_F(OutcomeTest, BusyInstallerIsWaitedForAndOwnSuccessCodesCount)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1", L"busy=1"))
        .item(L"Install", program(L"2", L"exit=1638", {{L"success_codes", L"1, 1638"}}));
    write(ini);

    EXPECT_EQ(0u, setup().run(L"/quiet", kRunMs));
    EXPECT_EQ((Tags{L"1", L"1", L"2"}), itemsRun());
    EXPECT_TRUE(logHas(L"Item 1 (Item 1) ended with exit code 1618: another installation is in progress; starting "
                       L"it again in 10 seconds (retry 1 of 3)"));
    EXPECT_TRUE(logHas(L"Item 2 (Item 2) ended with exit code 1638, one of its success codes"));
    EXPECT_TRUE(setupstate::uninstallEntryExists());
    EXPECT_FALSE(setupstate::text(L"FailedItems").has_value());
}

// Still busy after every retry: the unattended run stops before the item with 1618, the item
// next; the deployment tool's own retry, the same command, resumes there and finishes.
TEST_F(OutcomeTest, StillBusyStopsWithTheItemNextAndTheSameCommandResumes)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1")).item(L"Install", program(L"2", L"busy=4")).item(L"Install", program(L"3"));
    write(ini);

    EXPECT_EQ(1618u, setup().run(L"/quiet", kRunMs));
    EXPECT_EQ((Tags{L"1", L"2", L"2", L"2", L"2"}), itemsRun());
    EXPECT_EQ(2u, setupstate::number(L"InternalState").value_or(0));
    EXPECT_FALSE(setupstate::text(L"ItemStarted").has_value());
    EXPECT_TRUE(setupstate::runValue().has_value());
    EXPECT_FALSE(setupstate::uninstallEntryExists());

    EXPECT_EQ(0u, setup().run(L"/quiet", kRunMs));
    EXPECT_EQ((Tags{L"1", L"2", L"2", L"2", L"2", L"2", L"3"}), itemsRun());
    EXPECT_TRUE(logHas(L"Resumed after a stop before an item, not after a restart: a pending restart is kept"));
    EXPECT_TRUE(setupstate::uninstallEntryExists());
    EXPECT_FALSE(setupstate::runValue().has_value());
}

}  // namespace
}  // namespace scenario
