#include "support/Scenario.h"

#include "support/SetupState.h"
#include "support/TestPlatform.h"

namespace scenario {
namespace {

using Tags = std::vector<std::wstring>;

// A first installation from the medium: the disconnect question, every item in order from the
// permanent folder (a program, the package, a program), then the finish dialog; afterwards the
// suite is in the list of installed programs, the shared folder on the machine's Path and the
// permanent folder holds Setup, its companions and the item files.
TEST_F(ScenarioTest, FirstInstallationRunsEveryItemToTheFinishDialog)
{
    const std::wstring pathBefore = setupstate::machinePath();
    SetupIni ini = suite();
    ini.setting(L"upgrade", kUpgradeCode)
        .item(L"Install", program(L"1"))
        .item(L"Install", packageInstall())
        .item(L"Install", program(L"3"));
    write(ini, true);

    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    finish();
    EXPECT_EQ(0u, setup().wait());

    EXPECT_EQ((Tags{L"1", L"3"}), itemsRun());
    EXPECT_TRUE(packageInstalled());
    EXPECT_TRUE(logHas(L"compCnt=3, compOKCnt=3, compNOKCnt=0, compNECnt=0"));
    EXPECT_TRUE(logHas(L"<== showInstallFinishedDialog() finished with status IDOK (Finish button is pressed)"));

    EXPECT_EQ(1001u, setupstate::number(L"State").value_or(0));
    EXPECT_EQ(0u, setupstate::number(L"InternalState").value_or(99));
    EXPECT_FALSE(setupstate::runValue().has_value());

    ASSERT_TRUE(setupstate::uninstallEntryExists());
    const std::wstring permanentSetup = setupstate::permanentFolder() + L"\\Setup.exe";
    EXPECT_EQ(kAppName, setupstate::uninstallText(L"DisplayName"));
    EXPECT_EQ(kVersion, setupstate::uninstallText(L"DisplayVersion"));
    EXPECT_EQ(permanentSetup + L" /uninstall", setupstate::uninstallText(L"Uninstallstring"));
    EXPECT_EQ(permanentSetup, setupstate::uninstallText(L"ModifyPath"));
    EXPECT_EQ(1u, setupstate::uninstallNumber(L"NoRepair").value_or(0));
    EXPECT_NE(std::wstring::npos, setupstate::uninstallText(L"installLocation").find(L"ScenarioPackage"));

    const bool separator = !pathBefore.empty() && pathBefore.back() != L';';
    EXPECT_EQ(pathBefore + (separator ? L";" : L"") + kShared, setupstate::machinePath());
    EXPECT_EQ(static_cast<DWORD>(REG_EXPAND_SZ), setupstate::machinePathType());

    EXPECT_EQ((Tags{L"Ombrisk.dll", L"Pictavo.dll", L"Setup.exe", L"Setup.ini", L"itemprog.exe", L"scenario.msi"}),
              setupstate::permanentFiles());
}

// A CD browser may start Setup in a folder of its own. The package is named by its file alone,
// so it is found only when the permanent folder (which the first installation creates) has become
// the current directory before the items run.
TEST_F(ScenarioTest, FirstInstallationStartedFromAnotherFolderFindsItsPackage)
{
    SetupIni ini = suite();
    ini.setting(L"upgrade", kUpgradeCode).item(L"Install", packageInstall()).item(L"Install", program(L"2"));
    write(ini, true);
    testfiles::ScratchDir elsewhere;

    setup().startCommandLine(L"\"" + setup().setupPath() + L"\"", elsewhere.path());
    answer(kDisconnectDevice, IDOK);
    finish();
    EXPECT_EQ(0u, setup().wait());

    EXPECT_TRUE(packageInstalled());
    EXPECT_TRUE(logHas(L"compCnt=2, compOKCnt=2, compNOKCnt=0, compNECnt=0"));
    EXPECT_TRUE(logHas(L"Current directory successfully set to " + setupstate::permanentFolder()));
    const auto folders = itemFolders();
    ASSERT_EQ(1u, folders.size());
    EXPECT_EQ(0, _wcsicmp(setupstate::permanentFolder().c_str(), folders[0].c_str())) << folders[0];
}

// Items marked for one bitness run on that Windows only: on a 64-bit Windows the "32bit" item is
// skipped, on a 32-bit Windows the "64bit" one, and the sequence still ends at the finish dialog.
TEST_F(ScenarioTest, ItemsOfTheOtherBitnessAreSkipped)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"any"))
        .item(L"Install", program(L"x64", L"", {{L"64bit", L"TRUE"}}))
        .item(L"Install", program(L"x86", L"", {{L"32bit", L"true"}}));
    write(ini);

    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    finish();
    EXPECT_EQ(0u, setup().wait());

    const bool is64 = testplatform::onWin64Prefix();
    EXPECT_EQ((Tags{L"any", is64 ? L"x64" : L"x86"}), itemsRun());
    EXPECT_EQ(is64, logHas(L"Corvane is executed on a 64 bit OS."));
    EXPECT_TRUE(logHas(is64 ? L"Current section is marked as a 32 bit component, but since we're running on a 64 bit "
                              L"OS we're skipping it..."
                            : L"Current section is marked as a 64 bit component, but since we're running on a 32 bit "
                              L"OS we're skipping it..."));
    // On 64 bits the skipped item is the last one: the loop meets the end once more before finishing.
    EXPECT_TRUE(logHas(is64 ? L"compCnt=4, compOKCnt=2, compNOKCnt=0, compNECnt=1"
                            : L"compCnt=3, compOKCnt=2, compNOKCnt=0, compNECnt=1"));
    EXPECT_TRUE(setupstate::uninstallEntryExists());
    EXPECT_FALSE(setupstate::runValue().has_value());
}

}  // namespace
}  // namespace scenario
