/*
 * Fixture and helpers for end-to-end Setup scenarios. SetUp clears Setup's state and the package
 * product, saves the machine Path, creates a record folder named to the item programs through
 * ITEM_RECORD, disables wineboot and makes a medium; TearDown prints Setup's log when the test
 * failed and undoes these steps, restoring Path last. Tests build Setup.ini from suite, program
 * and the package item key lists, write it with write, answer dialogs by their localised text,
 * play restarts with restartWindows and resume, and read the record file back through itemsRun and
 * itemFolders.
 */
#include "support/Scenario.h"

#include "support/LocalisedText.h"
#include "support/MsiPackage.h"
#include "support/SetupState.h"

#include <msi.h>

#include <iostream>

namespace scenario {

namespace {

// Two minutes for each awaited dialog to appear.
const DWORD kDialogTimeoutMs = 120000;

std::wstring widen(const std::string& bytes)
{
    // First call only measures, second converts; an empty input gives 0 and an empty string.
    const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], n);
    return wide;
}

void removePackageProduct()
{
    // Any state other than unknown (installed, advertised, absent) leads to a quiet removal by
    // product code.
    if (MsiQueryProductStateW(kProductCode) != INSTALLSTATE_UNKNOWN) {
        runMsiexec(std::wstring(L"/x ") + kProductCode + L" /qn");
    }
}

}  // namespace

MsiPackageDescription packageDescription()
{
    MsiPackageDescription described;
    described.productCode = kProductCode;
    described.upgradeCode = kUpgradeCode;
    // The same version text as kVersion.
    described.version = L"2.0.0";
    described.name = L"Scenario Package";
    described.fileName = L"scenario.txt";
    described.folderName = L"ScenarioPackage";
    return described;
}

const std::wstring& packagePath()
{
    // Statics: the package is built once per test program run; a failed build leaves path empty,
    // so the next call builds and reports again.
    static testfiles::ScratchDir folder(L"scenariopkg");
    static std::wstring path;
    if (path.empty()) {
        const std::wstring target = folder / kPackageFile;
        MsiPackage package(packageDescription(), target);
        if (package.built()) {
            path = target;
        } else {
            ADD_FAILURE() << "wixl could not build the package: " << package.buildOutput();
        }
    }
    return path;
}

void ScenarioTest::SetUp()
{
    setupstate::clean();
    removePackageProduct();
    // Cleared before the Path is saved, so the Path put back at TearDown does not hold the shared
    // folder.
    setupstate::removeFromMachinePath(kShared);
    machinePath_ = std::make_unique<regtest::SavedValue>(HKEY_LOCAL_MACHINE, setupstate::kEnvironment, L"Path");
    records_ = std::make_unique<testfiles::ScratchDir>(L"records");
    // Set in this process's environment, so that processes it starts with that environment can
    // find the record file.
    SetEnvironmentVariableW(L"ITEM_RECORD", (*records_ / L"items.record").c_str());
    noWineboot_ = std::make_unique<restart::WinebootDisabled>();
    setup_ = medium();
}

void ScenarioTest::TearDown()
{
    // The log is read before setup_ is released, while the runner still exists.
    if (HasFailure()) {
        for (const auto& line : setup_->logLines()) {
            std::wcout << line << L"\n";
        }
    }
    setup_.reset();
    noWineboot_.reset();
    SetEnvironmentVariableW(L"ITEM_RECORD", nullptr);
    records_.reset();
    removePackageProduct();
    setupstate::clean();
    // Restored last, after clean may have changed the machine Path.
    machinePath_.reset();
}

SetupIni ScenarioTest::suite()
{
    SetupIni ini;
    ini.setting(L"app_name", kAppName)
        .setting(L"company_name", L"Scenario Maker")
        .setting(L"app_version", kVersion)
        .setting(L"verbose", L"FALSE")
        .setting(L"common_files", kShared);
    return ini;
}

// program(L"a", L"x=1") gives args "item=a x=1"; an empty `more` gives "item=a"; `extra` keys
// follow the four standard ones.
SetupIni::Keys ScenarioTest::program(const std::wstring& tag, const std::wstring& more, const SetupIni::Keys& extra)
{
    SetupIni::Keys keys = {{L"name", L"Item " + tag},
                           {L"exec", kItemProgram},
                           {L"mode", L"INSTALL"},
                           {L"args", L"item=" + tag + (more.empty() ? L"" : L" " + more)}};
    keys.insert(keys.end(), extra.begin(), extra.end());
    return keys;
}

SetupIni::Keys ScenarioTest::packageInstall()
{
    // The exec name is relative to the medium, where write(ini, true) copies the package.
    return {{L"name", L"Package"}, {L"exec", kPackageFile},      {L"mode", L"INSTALLMSI"},
            {L"check", kProductCode}, {L"upgrade", kUpgradeCode}, {L"args", L"/qn"}};
}

SetupIni::Keys ScenarioTest::packageRemoval()
{
    return {{L"name", L"Package removal"}, {L"mode", L"UNINSTALLMSI"}, {L"upgrade", kUpgradeCode}, {L"args", L"/qn"}};
}

SetupIni::Keys ScenarioTest::packageRepair()
{
    return {{L"name", L"Package repair"}, {L"mode", L"REPAIRMSI"}, {L"upgrade", kUpgradeCode}, {L"args", L"/qn"}};
}

std::unique_ptr<SetupRunner> ScenarioTest::medium()
{
    auto runner = std::make_unique<SetupRunner>();
    testfiles::copy(testfiles::binDir() + kItemProgram, runner->folder() + kItemProgram);
    return runner;
}

void ScenarioTest::write(const SetupIni& ini, bool withPackage)
{
    setup_->writeIni(ini.settings(), ini.sections());
    if (withPackage) {
        // A failing ASSERT returns from write only; the test must check HasFatalFailure itself to
        // stop.
        ASSERT_FALSE(packagePath().empty());
        ASSERT_TRUE(testfiles::copy(packagePath(), setup_->folder() + kPackageFile));
    }
}

std::vector<std::wstring> ScenarioTest::recordLines() const
{
    const std::string bytes = testfiles::readBytes(*records_ / L"items.record");
    std::vector<std::wstring> lines;
    size_t start = 0;
    // Splits on '\n': "a\nb\n" gives "a" and "b" with no empty last line; a '\r' before the '\n'
    // stays in the line.
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        lines.push_back(widen(bytes.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

std::vector<std::wstring> ScenarioTest::itemsRun() const
{
    std::vector<std::wstring> tags;
    for (const auto& line : recordLines()) {
        const size_t at = line.find(L"item=");
        const std::wstring rest = at == std::wstring::npos ? L"?" : line.substr(at + 5);
        // The tag runs from after "item=" to the first space or '|': "x item=b y|C:\f" gives "b";
        // a line without "item=" gives "?".
        tags.push_back(rest.substr(0, rest.find_first_of(L" |")));
    }
    return tags;
}

std::vector<std::wstring> ScenarioTest::itemFolders() const
{
    std::vector<std::wstring> folders;
    for (const auto& line : recordLines()) {
        // The text after the last '|'; a line without one gives the whole line, as npos + 1 is 0.
        folders.push_back(line.substr(line.rfind(L'|') + 1));
    }
    return folders;
}

WindowSnapshot ScenarioTest::answer(unsigned id, int button, LANGID language)
{
    // A fragment of the localised text, matched against the window's static text; an empty
    // fragment would match any window with buttons.
    const std::wstring piece = localised::fragment(localised::ombriskString(id, language));
    EXPECT_FALSE(piece.empty()) << "no text " << id;
    const WindowSnapshot shown = Responder::waitFor(kAppName, piece, kDialogTimeoutMs);
    EXPECT_NE(nullptr, shown.window) << "no window with text " << id;
    if (shown.window != nullptr) {
        EXPECT_TRUE(Responder::press(shown.window, button)) << "no button " << button << " in text " << id;
        // Waits up to 30 seconds for the window to close; the snapshot returned is the one taken
        // before the press.
        EXPECT_TRUE(Responder::waitGone(shown.window, 30000)) << "text " << id;
    }
    return shown;
}

WindowSnapshot ScenarioTest::finish(LANGID language)
{
    // 1003 is the control id pressed in the finish dialog.
    return answer(kFinishHeadline, 1003, language);
}

std::wstring ScenarioTest::restartWindows()
{
    const restart::Restart done = restart::simulateRestart();
    // The default run-once name "Setup" is looked up; more than one command still returns the
    // first.
    EXPECT_EQ(1u, done.commands.size());
    return done.commands.empty() ? std::wstring() : done.commands.front();
}

void ScenarioTest::resume(const std::wstring& command)
{
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    // The Windows folder goes to startCommandLine with the command; a null result ends the test
    // function.
    ASSERT_NE(nullptr, setup_->startCommandLine(command, windows)) << command;
}

void ScenarioTest::installPackage()
{
    ASSERT_FALSE(packagePath().empty());
    // msiexec must exit with 0 before the state is checked.
    ASSERT_EQ(0u, runMsiexec(L"/i \"" + packagePath() + L"\" /qn"));
    ASSERT_TRUE(packageInstalled());
}

bool ScenarioTest::packageInstalled()
{
    // Only INSTALLSTATE_DEFAULT counts: advertised or absent products are not installed.
    return MsiQueryProductStateW(kProductCode) == INSTALLSTATE_DEFAULT;
}

}  // namespace scenario
