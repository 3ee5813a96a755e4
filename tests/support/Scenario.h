#pragma once
#include "support/MsiPackage.h"
#include "support/RegTestKeys.h"
#include "support/Responder.h"
#include "support/RestartSimulator.h"
#include "support/SetupIni.h"
#include "support/SetupRunner.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// End-to-end scenarios: the real Setup.exe installs, repairs and removes a small suite of real item
// programs (itemprog.exe) and a real Windows Installer package in the test's Wine prefix, its
// dialogs answered through their buttons; restarts are played by the test (support/RestartSimulator.h).
namespace scenario {

const wchar_t kAppName[] = L"Scenario Suite";
const wchar_t kVersion[] = L"2.0.0";
const wchar_t kShared[] = L"C:\\ScenarioShared";
const wchar_t kItemProgram[] = L"itemprog.exe";
const wchar_t kPackageFile[] = L"scenario.msi";
// The package's codes.
const wchar_t kProductCode[] = L"{6E2A4C11-3B5D-4F70-9A21-5C7E0D1B2A31}";
const wchar_t kUpgradeCode[] = L"{6E2A4C11-3B5D-4F70-9A21-5C7E0D1B2A00}";

const LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// Texts of the resource library that Setup's dialogs show.
enum Text : unsigned {
    kOverInstallationQuestion = 142,
    kUninstallQuestion = 143,
    kRepairFinished = 150,
    kUninstallFinished = 151,
    kNoDiscSpace = 152,
    kMissingDependencies = 153,
    kBackupRestoreQuestion = 155,
    kDisconnectDevice = 158,
    kRestartQuestion = 159,
    kWindowsUnsupported = 160,
    kOlderVersion = 161,
    kFinishButton = 162,
    kFinishHeadline = 167,
};

class ScenarioTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The settings of the suite (name, version, shared folder, no progress dialog).
    static SetupIni suite();
    // An item that runs the item program with "item=<tag>" and `more` on its command line.
    static SetupIni::Keys program(const std::wstring& tag, const std::wstring& more = L"",
                                  const SetupIni::Keys& extra = {});
    // Items of the package: install (with its product and upgrade code), remove, repair.
    static SetupIni::Keys packageInstall();
    static SetupIni::Keys packageRemoval();
    static SetupIni::Keys packageRepair();

    // A medium of its own: Setup.exe, its libraries and the item program in a fresh folder
    // (the fixture's suite has one; a test of several suites makes one for each other suite).
    static std::unique_ptr<SetupRunner> medium();
    // Writes Setup.ini beside Setup.exe and puts the package there (when `withPackage`).
    void write(const SetupIni& ini, bool withPackage = false);
    SetupRunner& setup() { return *setup_; }

    // The file the item programs record their runs in; their markers are named after it.
    std::wstring recordFile() const { return *records_ / L"items.record"; }
    // The tags of the items run so far, in order.
    std::vector<std::wstring> itemsRun() const;
    // The folder each item ran in, in order.
    std::vector<std::wstring> itemFolders() const;

    // Waits for the message box or dialog that shows text `id` in `language` under the suite's
    // name, and presses the button; the window as it was shown (window null when none came).
    WindowSnapshot answer(unsigned id, int button, LANGID language = kEnglish);
    // Waits for the finish dialog and presses its Finish button.
    WindowSnapshot finish(LANGID language = kEnglish);

    // Plays a restart of Windows (pending file operations, run-once entries) and returns the
    // run-once commands of Setup; EXPECTs exactly one.
    std::wstring restartWindows();
    // Starts a run-once command as Windows would after the log-on, and waits for it.
    void resume(const std::wstring& command);
    DWORD finishResumed(DWORD timeoutMs = 240000) { return setup_->wait(timeoutMs); }

    bool logHas(const std::wstring& message) const { return setup_->logContains(message); }
    // Installs the package's product as if an earlier version of the suite had done so.
    static void installPackage();
    // Whether the package's product is installed.
    static bool packageInstalled();

private:
    std::unique_ptr<restart::WinebootDisabled> noWineboot_;
    std::unique_ptr<SetupRunner> setup_;
    std::unique_ptr<testfiles::ScratchDir> records_;
    std::unique_ptr<regtest::SavedValue> machinePath_;
    std::vector<std::wstring> recordLines() const;
};

// The package file (built by wixl once per test program run).
// What the package is: its product and upgrade codes, version, file and folder.
MsiPackageDescription packageDescription();
const std::wstring& packagePath();

}  // namespace scenario
