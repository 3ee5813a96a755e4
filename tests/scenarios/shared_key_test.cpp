// The suite key that the product's own setup program is recorded in is shared: two suites, each
// installing its own package of the product through an item with an upgrade code (which makes Setup
// write the installed version into that key), both installed; removing either keeps the key's
// values while the other is installed, and removing both takes them away.
#include "support/Scenario.h"

#include "support/RegTestKeys.h"
#include "support/SetupKeys.h"
#include "support/SuiteTraces.h"

#include <msi.h>

namespace scenario {
namespace {

const DWORD kRunMs = 240000;
const wchar_t kSuiteSetup[] = L"suitesetup.exe";

struct SharingSuite {
    const wchar_t* guid;
    const wchar_t* version;
    const wchar_t* productCode;
    const wchar_t* upgradeCode;
    const wchar_t* packageName;
};

const SharingSuite kFirst{L"{A61C3E58-7D29-4B0F-8E1A-2C4D6F8B0A13}", L"3.0.0",
                          L"{B1E2C3D4-1111-4A5B-9C6D-7E8F9A0B1C21}", L"{B1E2C3D4-1111-4A5B-9C6D-7E8F9A0B1C00}",
                          L"first.msi"};
const SharingSuite kSecond{L"{C72D4F69-8E3A-4C1B-9F2B-3D5E7A9C1B24}", L"4.0.0",
                           L"{B1E2C3D4-2222-4A5B-9C6D-7E8F9A0B1C22}", L"{B1E2C3D4-2222-4A5B-9C6D-7E8F9A0B1C00}",
                           L"second.msi"};

// The suite's package, built once per test program: the product at the version of the stand-in
// setup program (the version Setup compares with what the program installed).
std::wstring packageOf(const SharingSuite& suite)
{
    static testfiles::ScratchDir folder(L"sharedkey");
    const std::wstring path = folder / suite.packageName;
    if (!testfiles::exists(path)) {
        MsiPackageDescription described;
        described.productCode = suite.productCode;
        described.upgradeCode = suite.upgradeCode;
        described.version = L"1.0.0.31";
        described.name = suite.packageName;
        described.folderName = std::wstring(L"SharedKey ") + suite.packageName;
        MsiPackage package(described, path);
        EXPECT_TRUE(package.built()) << package.buildOutput();
    }
    return path;
}

std::wstring suiteValue(const wchar_t* name)
{
    return regtest::readString(HKEY_LOCAL_MACHINE, setupkeys::kSuiteKey, name);
}

class SharedSuiteKey : public ScenarioTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ScenarioTest::SetUp();
        clean();
        second_ = medium();
    }
    void TearDown() override
    {
        second_.reset();
        ScenarioTest::TearDown();
        clean();
    }

    static void clean()
    {
        for (const SharingSuite* suite : {&kFirst, &kSecond}) {
            SuiteTraces(suite->guid).clean();
            if (MsiQueryProductStateW(suite->productCode) != INSTALLSTATE_UNKNOWN) {
                runMsiexec(std::wstring(L"/x ") + suite->productCode + L" /qn");
            }
        }
        regtest::deleteTree(HKEY_LOCAL_MACHINE, setupkeys::kVellacor);
    }

    SetupRunner& mediumOf(const SharingSuite& suite) { return &suite == &kFirst ? setup() : *second_; }

    // Installs the suite unattended: its one item installs its package through the product's
    // setup program; its removal item removes the package and asks for a restart.
    void install(const SharingSuite& suite)
    {
        SetupIni ini = ScenarioTest::suite();
        ini.setting(L"suite_id", suite.guid).setting(L"app_version", suite.version);
        ini.item(L"Install", {{L"name", L"Product"},
                              {L"exec", kSuiteSetup},
                              {L"mode", L"INSTALL"},
                              {L"upgrade", suite.upgradeCode},
                              {L"args", L"package=" + packageOf(suite)}});
        ini.item(L"UnInstall", {{L"name", L"Product removal"},
                                {L"mode", L"UNINSTALLMSI"},
                                {L"upgrade", suite.upgradeCode},
                                {L"args", L"/qn"},
                                {L"reboot", L"TRUE"}});
        SetupRunner& medium = mediumOf(suite);
        ASSERT_TRUE(testfiles::copy(testfiles::binDir() + kSuiteSetup, medium.folder() + kSuiteSetup));
        medium.writeIni(ini.settings(), ini.sections());
        ASSERT_EQ(0u, medium.run(L"/quiet", kRunMs));
        ASSERT_TRUE(SuiteTraces(suite.guid).listed());
    }

    // Through its entry, unattended, the restart left to the deployment tool.
    void remove(const SharingSuite& suite)
    {
        const SuiteTraces traces(suite.guid);
        const std::wstring command = traces.entryText(L"UninstallString");
        ASSERT_FALSE(command.empty());
        wchar_t windows[MAX_PATH] = {};
        GetWindowsDirectoryW(windows, MAX_PATH);
        SetupRunner& medium = mediumOf(suite);
        ASSERT_NE(nullptr, medium.startCommandLine(command + L" /quiet /norestart", windows));
        EXPECT_EQ(3010u, medium.wait(kRunMs));
        EXPECT_FALSE(traces.entryKeyExists());
    }

private:
    std::unique_ptr<SetupRunner> second_;
};

TEST_P(SharedSuiteKey, StaysWhileAnotherSuiteUsesIt)
{
    const SharingSuite& removedFirst = GetParam() ? kFirst : kSecond;
    const SharingSuite& removedLast = GetParam() ? kSecond : kFirst;
    install(kFirst);
    install(kSecond);
    ASSERT_EQ(L"4.0.0", suiteValue(L"TolvaneVersion"));

    remove(removedFirst);
    EXPECT_TRUE(regtest::keyExists(HKEY_LOCAL_MACHINE, setupkeys::kSuiteKey));
    EXPECT_EQ(L"4.0.0", suiteValue(L"TolvaneVersion"));
    EXPECT_TRUE(regtest::valueExists(HKEY_LOCAL_MACHINE, setupkeys::kSuiteKey, L"TolvaneLanguage"));
    EXPECT_TRUE(SuiteTraces(removedLast.guid).listed());

    remove(removedLast);
    EXPECT_FALSE(regtest::keyExists(HKEY_LOCAL_MACHINE, setupkeys::kSuiteKey));
    EXPECT_FALSE(regtest::keyExists(HKEY_LOCAL_MACHINE, setupkeys::kVellacor));
}

INSTANTIATE_TEST_SUITE_P(RemovedFirst, SharedSuiteKey, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TheFirstInstalled" : "TheLastInstalled");
                         });

}  // namespace
}  // namespace scenario
