// The Windows Installer operations against real packages and Wine's msiexec.
#include "ExecItems.h"
#include "ExecPackages.h"
#include "exec/CCommandExecuter.h"

#include "support/MsiPackage.h"
#include "support/RegTestKeys.h"
#include "support/SetupKeys.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using execitems::launched;
using namespace execpkg;
using setupkeys::kAppKey;
using setupkeys::kSuiteKey;

namespace {

// Compared with launched(log) to state that no process was started.
const std::vector<std::wstring> kNothing;

// The fields follow the order of Execute's parameters and default to empty, so a brace list can
// give the leading fields and leave the rest empty, as {exe, wait, mode, args} does.
struct Item {
    std::wstring exe = L"";
    std::wstring wait = L"";
    std::wstring mode = L"";
    std::wstring args = L"";
    std::wstring check = L"";
    std::wstring upgrade = L"";
    std::wstring fromVer = L"";
    std::wstring toVer = L"";
};

// Every test starts and ends with none of the test products installed and no suite key.
class Installer : public ::testing::Test {
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }

    static void clean()
    {
        removeAll();
        // The suite key goes too, because SuiteUpgrade tests read its version value and expect it
        // empty when no suite was found.
        regtest::deleteTree(HKEY_LOCAL_MACHINE, kSuiteKey);
    }

    DWORD run(const Item& item)
    {
        return executer.Execute(item.exe, item.wait, item.mode, item.args, item.check, item.upgrade, item.fromVer,
                                item.toVer);
    }

    // One executer serves every run in a test, so a flag or question callback that a test sets
    // applies to all of that test's later runs.
    CCommandExecuter executer;
};

std::wstring quoted(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

}  // namespace

// --- INSTALLMSI ---

// What the package does with the values proves what msiexec got: a folder with capitals and blanks,
// an address whose path is case-sensitive, a person's name, each as the setup file writes it.
TEST_F(Installer, PropertyValuesArriveAsWritten)
{
    // A package that records three properties under its recordKey in HKLM, so the test can read
    // what msiexec actually received.
    MsiPackageDescription described;
    described.productCode = L"{7A1C5E22-4B6D-4F81-9A32-6D8F1E2C3B42}";
    described.upgradeCode = L"{7A1C5E22-4B6D-4F81-9A32-6D8F1E2C3B00}";
    described.name = L"Recorder";
    described.folderName = L"Recorder";
    described.recordedProperties = {L"INSTALLDIR", L"SERVERURL", L"USERNAME"};
    testfiles::ScratchDir dir(L"recorder");
    MsiPackage package(described, dir / L"recorder.msi");
    // A failed build prints its output, since the installer tests cannot run without the package.
    ASSERT_TRUE(package.built()) << package.buildOutput();
    const std::wstring folder = dir / L"Mixed Case Folder";

    TestLog log;
    // Names are given in mixed case; the expected log line shows the names and /QN upper-cased,
    // the package path quoted, and each value exactly as written.
    EXPECT_EQ(0u, run({package.path(), L"TRUE", L"INSTALLMSI",
                       L"/qn installdir=\"" + folder + L"\" serverUrl=https://Example.com/Api/V2 UserName=\"Jane Doe\""}));
    const std::wstring key = described.recordKey;
    // The package stores INSTALLDIR with a trailing backslash, so that is what the expected text
    // includes.
    EXPECT_EQ(folder + L"\\", regtest::readString(HKEY_LOCAL_MACHINE, key, L"INSTALLDIR"));
    EXPECT_EQ(L"https://Example.com/Api/V2", regtest::readString(HKEY_LOCAL_MACHINE, key, L"SERVERURL"));
    EXPECT_EQ(L"Jane Doe", regtest::readString(HKEY_LOCAL_MACHINE, key, L"USERNAME"));
    EXPECT_TRUE(log.contains(L"Creating process: MSIEXEC /i " + quoted(package.path()) + L" /QN INSTALLDIR=\"" + folder +
                             L"\" SERVERURL=https://Example.com/Api/V2 USERNAME=\"Jane Doe\""));
    // clean knows only the test products, so this package and its recorded values are removed
    // here.
    runMsiexec(L"/x " + described.productCode + L" /qn");
    regtest::deleteTree(HKEY_LOCAL_MACHINE, L"Software\\SetupTests");
}

// Property names and switches reach msiexec in upper case, property values as written.
TEST_F(Installer, InstallWithoutUpgradeCodeAlwaysInstallsTheQuotedFileWithUpperCaseNames)
{
    const std::wstring package = packagePath(kSample15);
    // The second round runs with the product already installed and still starts msiexec, because
    // without an upgrade code nothing is checked first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TestLog log;
        EXPECT_EQ(0u, run({package, L"FALSE", L"installmsi", L"/qn Note=Mixed"}));
        EXPECT_EQ(std::vector<std::wstring>{L"MSIEXEC /i " + quoted(package) + L" /QN NOTE=Mixed"}, launched(log));
        EXPECT_TRUE(isInstalled(kSample15));
    }
}

TEST_F(Installer, InstallWithUpgradeCodeOfAnInstalledProductStartsNothing)
{
    // 1.0 of the family is installed, so translating the upgrade code finds a product and the 1.5
    // package is never started.
    ASSERT_EQ(0u, install(kSample10));
    TestLog log;
    EXPECT_EQ(0u, run({packagePath(kSample15), L"", L"InstallMsi", L"/qn", L"", kSampleUpgrade}));
    EXPECT_EQ(kNothing, launched(log));
    EXPECT_TRUE(log.contains(L"Replacing check arg with product code."));
    EXPECT_TRUE(log.contains(L"The product is installed for the current user."));
    EXPECT_FALSE(isInstalled(kSample15));
}

// The product named by the check value is asked about, and the file (not a product code) installed.
TEST_F(Installer, InstallWithCheckOfAProductNotInstalledInstallsTheFile)
{
    ASSERT_EQ(0u, install(kSample10));
    TestLog log;
    // A check value in lower case; the log shows that product is neither advertised nor installed,
    // so the file is installed even though 1.0 of the family is present.
    const std::wstring check = L"{5a0b1c01-0001-4e00-8a00-000000000015}";
    EXPECT_EQ(0u, run({packagePath(kSample15), L"", L"INSTALLMSI", L"/qn", check, kSampleUpgrade}));
    EXPECT_TRUE(log.contains(L"The product is neither advertised or installed. Will install..."));
    EXPECT_EQ(std::vector<std::wstring>{L"MSIEXEC /i " + quoted(packagePath(kSample15)) + L" /QN"}, launched(log));
    EXPECT_TRUE(isInstalled(kSample15));
    EXPECT_TRUE(isInstalled(kSample10));
}

// A product related to the upgrade code but not installed is installed by its product code.
TEST_F(Installer, InstallOfARelatedProductThatIsNotInstalledNamesTheProductCode)
{
    // Relates the upgrade code to 1.5's product code without installing it, so the translation
    // yields a code that msiexec cannot install.
    StaleRelation stale(kSampleUpgrade, kSample15.productCode);
    TestLog log;
    const DWORD result = run({packagePath(kSample15), L"", L"INSTALLMSI", L"/qn", L"", kSampleUpgrade});
    EXPECT_EQ(std::vector<std::wstring>{std::wstring(L"MSIEXEC /i ") + kSample15.productCode + L" /QN"},
              launched(log));
    EXPECT_NE(0u, result);  // msiexec knows no such product
}

TEST_F(Installer, InstallWithUpgradeCodeOfNoProductReturnsTheTranslationStatus)
{
    TestLog log;
    // With nothing related to the upgrade code, the status of the failed translation is returned
    // as the result.
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_ITEMS),
              run({packagePath(kSample15), L"", L"INSTALLMSI", L"/qn", L"", kSampleUpgrade}));
    EXPECT_EQ(kNothing, launched(log));
}

// --- UNINSTALLMSI ---

TEST_F(Installer, UninstallRemovesOnlyVersionsWithinTheClosedInterval)
{
    struct Case {
        const Product* product;
        bool removed;
        const wchar_t* line;
    };
    const Case cases[] = {
        {&kSample09, false, L"Current version: 0.9, 1.0>=interval<=2.0   Not within interval => Will not uninstall this version"},
        {&kSample10, true, L"Current version: 1.0, 1.0>=interval<=2.0   Within interval => Will uninstall this version"},
        {&kSample15, true, L"Current version: 1.5, 1.0>=interval<=2.0   Within interval => Will uninstall this version"},
        {&kSample2000, true, L"Current version: 2.0.0.0, 1.0>=interval<=2.0   Within interval => Will uninstall this version"},
        {&kSample2001, false, L"Current version: 2.0.0.1, 1.0>=interval<=2.0   Not within interval => Will not uninstall this version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product->name);
        // Each round installs one version alone, and removeAll at the end keeps the next round
        // from seeing it.
        ASSERT_EQ(0u, install(*c.product));
        TestLog log;
        EXPECT_EQ(0u, run({L"", L"", L"uninstallmsi", L"/qn", L"", kSampleUpgrade, L"1.0", L"2.0"}));
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_EQ(!c.removed, isInstalled(*c.product));
        const std::vector<std::wstring> expected =
            c.removed ? std::vector<std::wstring>{std::wstring(L"MSIEXEC /x ") + c.product->productCode + L" /qn"}
                      : kNothing;
        EXPECT_EQ(expected, launched(log));
        removeAll();
    }
}

// An empty bound is version 0: only a lower bound removes nothing above 0, only an upper bound
// removes everything up to it.
TEST_F(Installer, UninstallWithOneBound)
{
    ASSERT_EQ(0u, install(kSample15));
    TestLog log;
    // An empty upper bound counts as 0, so 1.5 is above it and not removed.
    EXPECT_EQ(0u, run({L"", L"", L"UNINSTALLMSI", L"/qn", L"", kSampleUpgrade, L"1.0", L""}));
    EXPECT_TRUE(log.contains(L"Current version: 1.5, 1.0>=interval<=   Not within interval => Will not uninstall this version"));
    EXPECT_TRUE(isInstalled(kSample15));
    // An empty lower bound counts as 0, so 0 <= 1.5 <= 2.0 and the product is removed.
    EXPECT_EQ(0u, run({L"", L"", L"UNINSTALLMSI", L"/qn", L"", kSampleUpgrade, L"", L"2.0"}));
    EXPECT_FALSE(isInstalled(kSample15));
}

TEST_F(Installer, UninstallOfAnEntryWithoutDisplayVersionCountsItAsZero)
{
    ASSERT_EQ(0u, install(kSample15));
    ASSERT_TRUE(regtest::valueExists(HKEY_LOCAL_MACHINE, uninstallEntry(kSample15), L"DisplayVersion"));
    // With DisplayVersion gone, the entry's version counts as 0: outside 1.0 to 2.0, but within an
    // interval whose lower bound is empty.
    regtest::deleteValue(HKEY_LOCAL_MACHINE, uninstallEntry(kSample15), L"DisplayVersion");
    TestLog log;
    EXPECT_EQ(0u, run({L"", L"", L"UNINSTALLMSI", L"/qn", L"", kSampleUpgrade, L"1.0", L"2.0"}));
    EXPECT_TRUE(isInstalled(kSample15));
    EXPECT_EQ(0u, run({L"", L"", L"UNINSTALLMSI", L"/qn", L"", kSampleUpgrade, L"", L"2.0"}));
    EXPECT_TRUE(log.contains(L"Current version: , >=interval<=2.0   Within interval => Will uninstall this version"));
    EXPECT_FALSE(isInstalled(kSample15));
}

TEST_F(Installer, UninstallWithoutAnythingToRemove)
{
    {
        SCOPED_TRACE("related but not installed");
        StaleRelation stale(kSampleUpgrade, kSample15.productCode);
        TestLog log;
        // A related product that is not installed returns 0xFFFFFFFF, while no related product at
        // all returns the translation status.
        EXPECT_EQ(0xFFFFFFFFu, run({L"", L"", L"UNINSTALLMSI", L"/qn", L"", kSampleUpgrade, L"1.0", L"2.0"}));
        EXPECT_TRUE(log.contains(L"Product is already uninstalled"));
        EXPECT_EQ(kNothing, launched(log));
    }
    {
        SCOPED_TRACE("no related product");
        TestLog log;
        EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_ITEMS), run({L"", L"", L"UNINSTALLMSI", L"/qn", L"", kSampleUpgrade}));
        EXPECT_TRUE(log.contains(L"Failed to transalte upgrade code to product code."));
    }
    {
        SCOPED_TRACE("no upgrade code");
        TestLog log;
        // A missing upgrade code is only logged; the result is still 0.
        EXPECT_EQ(0u, run({L"", L"", L"UNINSTALLMSI", L"/qn"}));
        EXPECT_TRUE(log.contains(L"ERROR: Upgrade code is missing (or is empty) in the .ini file."));
    }
}

// In an installation the user is asked before a product is removed; No keeps it and cancels (5).
TEST_F(Installer, UninstallInAnInstallationAsksBeforeRemoving)
{
    ASSERT_EQ(0u, install(kSample15));
    int asked = 0;
    bool answer = false;
    // answer is captured by reference, so changing it later changes what the next question
    // returns; asked counts the questions.
    executer.setOverInstallationQuestion([&] {
        ++asked;
        return answer;
    });
    const Item item{L"", L"", L"UNINSTALLMSI", L"/qn", L"", kSampleUpgrade, L"1.0", L"2.0"};

    executer.inInstallState = true;
    // A version outside the range is kept without a question.
    EXPECT_EQ(0u, run({L"", L"", L"UNINSTALLMSI", L"/qn", L"", kSampleUpgrade, L"2.0", L"3.0"}));
    EXPECT_EQ(0, asked);

    TestLog log;
    // No keeps the product and returns 5.
    EXPECT_EQ(5u, run(item));
    EXPECT_EQ(1, asked);
    EXPECT_TRUE(log.contains(L"NO selected in overinstallation dialog (currently a MessageBox)..."));
    EXPECT_EQ(kNothing, launched(log));
    EXPECT_TRUE(isInstalled(kSample15));

    answer = true;
    EXPECT_EQ(0u, run(item));
    EXPECT_EQ(2, asked);
    EXPECT_FALSE(isInstalled(kSample15));
}

TEST_F(Installer, UninstallOutsideAnInstallationDoesNotAsk)
{
    ASSERT_EQ(0u, install(kSample15));
    int asked = 0;
    // The comma operator counts the call and returns false; outside an installation the count must
    // stay 0.
    executer.setOverInstallationQuestion([&] { return ++asked, false; });
    EXPECT_EQ(0u, run({L"", L"", L"UNINSTALLMSI", L"/qn", L"", kSampleUpgrade}));
    EXPECT_EQ(0, asked);
    EXPECT_FALSE(isInstalled(kSample15));
}

// --- REPAIRMSI / MSIEXEC ---

TEST_F(Installer, RepairReinstallsEverythingAndWaits)
{
    ASSERT_EQ(0u, install(kSample15));
    const std::wstring file = installFolder(kSample15) + L"\\readme.txt";
    // The deleted file comes back only if the repair reinstalls everything and Execute waits for
    // it, even though the wait value is FALSE.
    ASSERT_TRUE(DeleteFileW(file.c_str()));
    TestLog log;
    EXPECT_EQ(0u, run({L"", L"FALSE", L"repairmsi", L"/qn", L"", kSampleUpgrade}));
    EXPECT_EQ(std::vector<std::wstring>{std::wstring(L"MSIEXEC /i ") + kSample15.productCode + L" /qn REINSTALL=ALL"},
              launched(log));
    EXPECT_TRUE(testfiles::exists(file));
}

// Maintenance mode: the suite's package is started again, plainly, and not waited for.
TEST_F(Installer, RepairInMaintenanceModeDoesNotWaitAndReturnsFive)
{
    ASSERT_EQ(0u, install(kSample15));
    // In overload mode the "msiexec" mode starts the related product's install again without
    // REINSTALL, does not wait and returns 5.
    executer.overloadMode = true;
    TestLog log;
    EXPECT_EQ(5u, run({L"", L"", L"msiexec", L"/qn", L"", kSampleUpgrade}));
    EXPECT_EQ(std::vector<std::wstring>{std::wstring(L"MSIEXEC /i ") + kSample15.productCode + L" /qn"},
              launched(log));
    EXPECT_TRUE(log.contains(L"Will not wait for this process to return"));
    // The install runs on unwaited, so the test waits for installer processes before checking the
    // result and before cleanup removes the product.
    waitForInstallerProcesses();
    EXPECT_TRUE(isInstalled(kSample15));
}

TEST_F(Installer, RepairWithoutUpgradeCodeIsAnInvalidParameter)
{
    // Mode names match in any letter case; each one fails the same way without an upgrade code.
    for (const wchar_t* mode : {L"REPAIRMSI", L"RepairMsi", L"MSIEXEC", L"MsiExec"}) {
        SCOPED_TRACE(mode);
        TestLog log;
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), run({L"", L"", mode, L"/qn"}));
        EXPECT_TRUE(log.contains(L"ERROR: Upgrade code is empty!"));
        EXPECT_EQ(kNothing, launched(log));
    }
}

// --- INSTALL with an upgrade code: the suite's own setup program ---

class SuiteUpgrade : public Installer {
protected:
    void SetUp() override
    {
        Installer::SetUp();
        // The suite setup can change the thread locale, so SetUp saves it and TearDown restores it
        // before the next test.
        locale_ = GetThreadLocale();
    }
    void TearDown() override
    {
        SetThreadLocale(locale_);
        regtest::deleteTree(HKEY_CURRENT_USER, kAppKey);
        Installer::TearDown();
    }

    static std::wstring setupProgram() { return testfiles::binDir() + L"suitesetup.exe"; }
    static std::wstring suiteVersionValue()
    {
        // An empty result means no version value was written.
        return regtest::readString(HKEY_LOCAL_MACHINE, kSuiteKey, L"TolvaneVersion");
    }

    LCID locale_ = 0;
};

TEST_F(SuiteUpgrade, SuiteAtTheSetupVersionIsLeftAlone)
{
    ASSERT_EQ(0u, install(kSuite10031));
    TestLog log;
    EXPECT_EQ(0u, run({setupProgram(), L"", L"install", L"package=" + packagePath(kSuite10031), L"", kSuiteUpgrade}));
    EXPECT_EQ(kNothing, launched(log));
    EXPECT_TRUE(log.contains(L"1.0.0.31==1.0.0.31"));
    EXPECT_TRUE(log.contains(L"Will ==NOT== install"));
}

// The setup program runs, waited for whatever the item's wait value; the suite it installed then
// gets its version value and its language becomes Setup's.
TEST_F(SuiteUpgrade, FirstInstallation)
{
    execitems::ItemRecord record;
    TestLog log;
    const std::wstring args = L"language=1031 package=" + packagePath(kSuite10031);
    // The wait value FALSE is ignored here: the log shows Execute waiting, and afterwards the
    // suite is installed and checked.
    EXPECT_EQ(0u, run({setupProgram(), L"FALSE", L"Install", args, L"", kSuiteUpgrade}));
    EXPECT_TRUE(log.contains(L"Retrieval of product code using upgrade code failed! Nothing installed. First time install?"));
    EXPECT_TRUE(log.contains(L"Waiting for process to return..."));
    EXPECT_EQ(1u, record.commandLines().size());
    EXPECT_TRUE(isInstalled(kSuite10031));
    EXPECT_TRUE(log.contains(L"Suite exists, versions match!"));
    EXPECT_EQ(L"1.0.0.31", suiteVersionValue());
    // The language argument 1031 ends up as the current language under the HKCU application key.
    EXPECT_EQ(1031u, regtest::readNumber(HKEY_CURRENT_USER, kAppKey, L"CurrentLanguage"));
}

TEST_F(SuiteUpgrade, CancelledOverAnOlderSuiteIsCancelled)
{
    ASSERT_EQ(0u, install(kSuite09));
    TestLog log;
    // The setup program cancels over an installed 0.9; the older suite stays and the result is 5.
    EXPECT_EQ(5u, run({setupProgram(), L"", L"INSTALL", L"cancel", L"", kSuiteUpgrade}));
    EXPECT_TRUE(log.contains(L"0.9!=1.0.0.31"));
    EXPECT_TRUE(log.contains(L"Suite exists, versions does not match."));
    EXPECT_TRUE(isInstalled(kSuite09));
    EXPECT_EQ(L"1.0.0.31", suiteVersionValue());  // written whenever the suite is found
}

TEST_F(SuiteUpgrade, CancelledFirstInstallationLeavesNothingInstalled)
{
    TestLog log;
    // With no suite before and none after, the result is 0xFFFFFFFF and no version value is
    // written.
    EXPECT_EQ(0xFFFFFFFFu, run({setupProgram(), L"", L"INSTALL", L"cancel", L"", kSuiteUpgrade}));
    EXPECT_TRUE(log.contains(L"Suite not installed"));
    EXPECT_EQ(L"", suiteVersionValue());
}

TEST_F(SuiteUpgrade, MissingSetupProgramIsSkipped)
{
    testfiles::ScratchDir dir(L"nosetup");
    TestLog log;
    // A setup program that does not exist is skipped with result 0 and nothing started.
    EXPECT_EQ(0u, run({dir / L"setup.exe", L"", L"INSTALL", L"", L"", kSuiteUpgrade}));
    EXPECT_TRUE(log.contains(L"Nope, no file in " + dir / L"setup.exe"));
    EXPECT_EQ(kNothing, launched(log));
}

// A setup program without a version resource has the empty version, which the log says.
TEST_F(SuiteUpgrade, SetupProgramWithoutVersionHasTheEmptyVersion)
{
    ASSERT_EQ(0u, install(kSuite09));
    execitems::ItemRecord record;
    TestLog log;
    const std::wstring program = execitems::itemProgram();
    // The item program has no version resource, so the empty setup version differs from 0.9; it
    // runs once and the result is 5 although it exits with 0.
    EXPECT_EQ(5u, run({program, L"", L"INSTALL", L"exit=0", L"", kSuiteUpgrade}));
    EXPECT_TRUE(log.contains(L"No ProductVersion in the version resource (040904B0) of " + program +
                             L", setup version is empty"));
    EXPECT_TRUE(log.contains(L"Setup product version is: "));
    EXPECT_TRUE(log.contains(L"0.9!="));
    EXPECT_EQ(1u, record.commandLines().size());
}
