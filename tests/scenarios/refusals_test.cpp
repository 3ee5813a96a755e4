#include "support/Scenario.h"

#include "support/LocalisedText.h"
#include "support/SetupState.h"

namespace scenario {
namespace {

// A missing prerequisite stops the installation before anything runs: the dialog lists every
// missing dependency (by file, and by an upgrade code nothing is installed for), not the present one.
TEST_F(ScenarioTest, MissingDependencyIsListedAndNothingRuns)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    SetupIni ini = suite();
    ini.item(L"Dependencies", {{L"dependency", L"Runtime Pack"}, {L"path", L"C:\\NoSuchFolder"}, {L"binary", L"rt.dll"}})
        .item(L"Dependencies", {{L"dependency", L"System Library"}, {L"binary", std::wstring(system) + L"\\kernel32.dll"}})
        .item(L"Dependencies", {{L"dependency", L"Scenario Package"}, {L"upgrade", kUpgradeCode}})
        .item(L"Install", program(L"1"));
    write(ini);

    setup().start(L"");
    const WindowSnapshot shown = answer(kMissingDependencies, IDOK);
    EXPECT_EQ(0u, setup().wait());

    EXPECT_NE(std::wstring::npos, shown.text.find(L"Runtime Pack\nScenario Package\n")) << shown.text;
    EXPECT_EQ(std::wstring::npos, shown.text.find(L"System Library")) << shown.text;
    EXPECT_TRUE(itemsRun().empty());
    EXPECT_TRUE(logHas(L"ERROR: Setting /install (default) pre-requisits failed, exiting."));
    EXPECT_EQ(1000u, setupstate::number(L"State").value_or(0));
    EXPECT_FALSE(setupstate::runValue().has_value());
}

// A newer suite already installed: the older one refuses to install over it and changes nothing.
TEST_F(ScenarioTest, OlderSuiteIsRefused)
{
    setupstate::writeUninstallEntry(L"3.0");
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1"));
    write(ini);

    setup().start(L"");
    answer(kOlderVersion, IDOK);
    EXPECT_EQ(0u, setup().wait());

    EXPECT_TRUE(itemsRun().empty());
    EXPECT_TRUE(logHas(L"ERROR: Trying to install an older version: 2.0.0 on top of version 3.0"));
    EXPECT_EQ(L"3.0", setupstate::uninstallText(L"DisplayVersion"));
    EXPECT_FALSE(setupstate::runValue().has_value());
}

// The same version installed: overload mode. No disconnect question; the first item is replaced
// by the suite's own package through msiexec (with the settings' arguments, not waited for), and
// the run ends there with exit code 1; no other item runs.
TEST_F(ScenarioTest, SameVersionReinstallsTheSuitePackageOnly)
{
    installPackage();
    setupstate::writeUninstallEntry(kVersion);
    SetupIni ini = suite();
    ini.setting(L"upgrade", kUpgradeCode).setting(L"args", L"/qn");
    ini.item(L"Install", program(L"1")).item(L"Install", program(L"2"));
    write(ini);

    EXPECT_EQ(1u, setup().run(L"", 240000));

    EXPECT_TRUE(itemsRun().empty());
    EXPECT_TRUE(logHas(L"(currVer==oldVer) ==> overloadMode=true (i.e. go to maint. mode (repair)"));
    EXPECT_TRUE(logHas(std::wstring(L"Creating process: MSIEXEC /i ") + kProductCode + L" /qn"));
    EXPECT_TRUE(logHas(L"Will not wait for this process to return"));
    EXPECT_TRUE(packageInstalled());
    EXPECT_FALSE(setupstate::runValue().has_value());
}

// Not enough free space on the installation disc: the dialog, and nothing runs.
TEST_F(ScenarioTest, NotEnoughDiscSpaceStopsTheInstallation)
{
    SetupIni ini = suite();
    ini.setting(L"total_size", L"9000000000000000000").setting(L"install_disc", L"C:\\");
    ini.item(L"Install", program(L"1"));
    write(ini);

    setup().start(L"");
    answer(kNoDiscSpace, IDOK);
    EXPECT_EQ(0u, setup().wait());

    EXPECT_TRUE(itemsRun().empty());
    EXPECT_TRUE(logHas(L"<!= ERROR: No space available for current installation!"));
    EXPECT_EQ(1001u, setupstate::number(L"State").value_or(0));
    EXPECT_FALSE(setupstate::runValue().has_value());
}

// Windows Server 2003 with service pack 2 is too old: refused before anything runs.
TEST_F(ScenarioTest, UnsupportedWindowsIsRefused)
{
    setup().setWindowsVersion(L"win2003");
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1"));
    write(ini);

    setup().start(L"");
    answer(kWindowsUnsupported, IDOK);
    EXPECT_EQ(0u, setup().wait());

    EXPECT_TRUE(itemsRun().empty());
    EXPECT_TRUE(logHas(L"ERROR: Not correct Windows version! Exiting..."));
    EXPECT_FALSE(setupstate::runValue().has_value());
}

// While a sequence waits for its restart (a run-once entry exists), neither a start without
// arguments nor one from the CD browser may begin another; with no file renames pending the stale
// entry is removed, so that the next start is accepted.
TEST_F(ScenarioTest, RunValueRefusesNewStarts)
{
    SetupIni ini = suite();
    ini.setting(L"ignore_pendings", L"*").item(L"Install", program(L"1"));
    write(ini);

    struct Case {
        const wchar_t* arguments;
        const wchar_t* warning;
    };
    const Case cases[] = {
        {L"", L"WARNING: Setup.exe started directly and there is a run value found, i.e. starting the binary "
              L"directly shall not be allowed. Terminating execution."},
        {L"-l1033", L"WARNING: Setup.exe called via CD browser and there is a run value found, i.e. starting the "
                    L"installation again from CD browser is not be allowed. Terminating execution."},
    };
    for (const Case& c : cases) {
        setupstate::writeRunValue(setupstate::defaultRunCommand());
        EXPECT_EQ(0u, setup().run(c.arguments)) << c.arguments;
        EXPECT_TRUE(logHas(c.warning)) << c.arguments;
        EXPECT_FALSE(setupstate::runValue().has_value()) << c.arguments;
    }
    EXPECT_TRUE(itemsRun().empty());
}

// A second Setup started while the first one waits for an answer ends at once, and the first one
// goes on undisturbed.
TEST_F(ScenarioTest, SecondInstanceEndsAtOnce)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1"));
    write(ini);
    setup().start(L"");
    const std::wstring question = localised::fragment(localised::ombriskString(kDisconnectDevice));
    ASSERT_NE(nullptr, Responder::waitFor(kAppName, question, 120000).window);

    SetupRunner second;
    second.writeIni(L"");
    EXPECT_EQ(0u, second.run(L""));
    const std::vector<std::wstring> expected = {L"Singleton Class Created, Logging enabled",
                                                L"The suite is not sealed: its files are not checked against a seal",
                                                L"The running program's file is held unchanged while Setup runs: " +
                                                    second.setupPath(),
                                                L"One instance is already running. Exit.",
                                                L"Destroying Singleton Class. Trying to close Logfile"};
    EXPECT_EQ(expected, second.logMessages());

    answer(kDisconnectDevice, IDOK);
    finish();
    EXPECT_EQ(0u, setup().wait());
    EXPECT_EQ((std::vector<std::wstring>{L"1"}), itemsRun());
}

}  // namespace
}  // namespace scenario
