// A sealed suite, run by the real Setup.exe: an intact suite installs; a suite one of whose sealed
// files is missing or changed runs nothing at all and leaves nothing behind, whether the change
// came before the start, while Setup ran, or in the permanent folder before a resume.
#include "support/Scenario.h"

#include "support/Deadline.h"
#include "support/MsiPackage.h"
#include "support/SetupCheckRun.h"
#include "support/SetupState.h"
#include "support/TestFiles.h"
#include "support/TestLog.h"

#include <string>

namespace scenario {
namespace {

using Tags = std::vector<std::wstring>;

const DWORD kRunMs = 240000;
const DWORD kSuiteChangedExitCode = 577;  // ERROR_INVALID_IMAGE_HASH
const unsigned kSuiteChanged = 172;

class SealedSuite : public ScenarioTest {
protected:
    // Program 1, then the package; the package's removal undoes it.
    void writeSuite()
    {
        SetupIni ini = suite();
        ini.item(L"Install", program(L"1")).item(L"Install", packageInstall()).item(L"UnInstall", packageRemoval());
        write(ini, true);
    }

    void seal()
    {
        const SetupCheckRun run = SetupCheckRun::in(setup().folder(), L"--seal Setup.exe");
        ASSERT_EQ(0u, run.exitCode) << testing::PrintToString(run.output + run.errors);
    }

    std::wstring beside(const std::wstring& name) { return setup().folder() + name; }

    // Unattended, logging where the test reads it, whatever the setup file says.
    DWORD runQuiet() { return setup().run(L"/quiet /log \"" + setup().logPath() + L"\"", kRunMs); }

    // How many lines of the log start with the text.
    size_t logLinesStarting(const std::wstring& prefix) { return TestLog::wholeFile(setup().logPath()).count(prefix); }

    // Nothing ran and nothing of the suite is on the machine.
    void expectNothingLeft()
    {
        EXPECT_EQ(Tags{}, itemsRun());
        EXPECT_FALSE(packageInstalled());
        EXPECT_FALSE(setupstate::applicationKeyExists());
        EXPECT_FALSE(setupstate::runValue().has_value());
        EXPECT_FALSE(setupstate::permanentFolderExists());
        EXPECT_FALSE(setupstate::uninstallEntryExists());
    }
};

// One byte in the middle of the file changed; its size stays.
void changeOneByte(const std::wstring& path)
{
    std::string bytes = testfiles::readBytes(path);
    ASSERT_FALSE(bytes.empty());
    bytes[bytes.size() / 2] ^= 0x20;
    testfiles::writeBytes(path, bytes);
}

// ------------------------------------------------------------------ tamperings before the start

struct Tampering {
    const char* name;
    void (*change)(const std::wstring& folder);  // the suite's folder, with a trailing backslash
    const wchar_t* refusedLine;                  // null: the suite installs
};

void PrintTo(const Tampering& t, std::ostream* out) { *out << t.name; }

class SealedSuiteTampered : public SealedSuite, public testing::WithParamInterface<Tampering> {};

const Tampering kTamperings[] = {
    {"Intact", [](const std::wstring&) {}, nullptr},
    {"SetupIniOneByteChanged",
     [](const std::wstring& folder) {
         // "item=1" becomes "item=7": the same size, another command line.
         std::string bytes = testfiles::readBytes(folder + L"Setup.ini");
         const std::wstring wide = L"item=1";
         const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2));
         ASSERT_NE(std::string::npos, at);
         bytes[at + 10] = '7';
         testfiles::writeBytes(folder + L"Setup.ini", bytes);
     },
     L"ERROR: Sealed file changed: Setup.ini"},
    {"SetupIniReplacedByAnotherValidFile",
     [](const std::wstring& folder) {
         testfiles::writeText(folder + L"Setup.ini",
                              L"[Settings]\r\napp_name=Other Suite\r\napp_version=1.0\r\n[Install]\r\nname_1=Other\r\n"
                              L"mode_1=INSTALL\r\nexec_1=itemprog.exe\r\nargs_1=item=other\r\n");
     },
     L"ERROR: Sealed file changed: Setup.ini"},
    {"PackageChangedItsSizeKept", [](const std::wstring& folder) { changeOneByte(folder + kPackageFile); },
     L"ERROR: Sealed file changed: scenario.msi"},
    {"PackageMissing", [](const std::wstring& folder) { DeleteFileW((folder + kPackageFile).c_str()); },
     L"ERROR: Sealed file missing: scenario.msi"},
    {"OmbriskReplacedByALibraryWithStartUpCode",
     [](const std::wstring& folder) {
         ASSERT_TRUE(testfiles::copy(testfiles::binDir() + L"PlantedLibrary.dll", folder + L"Ombrisk.dll"));
     },
     L"ERROR: Sealed file changed: Ombrisk.dll"},
    {"UnnamedFilesAddedBeside",
     [](const std::wstring& folder) {
         testfiles::writeBytes(folder + L"notes.txt", "not part of the suite");
         ASSERT_TRUE(testfiles::copy(testfiles::binDir() + L"PlantedLibrary.dll", folder + L"extra.dll"));
     },
     nullptr},
};

TEST_P(SealedSuiteTampered, RunsWhollyOrNotAtAll)
{
    const Tampering& tampering = GetParam();
    writeSuite();
    seal();
    tampering.change(setup().folder());

    const DWORD exitCode = runQuiet();
    if (tampering.refusedLine == nullptr) {
        EXPECT_EQ(0u, exitCode);
        EXPECT_EQ(Tags{L"1"}, itemsRun());
        EXPECT_TRUE(packageInstalled());
        // Checked at the start as it was copied into the permanent folder, and held there until it ran.
        EXPECT_EQ(1u, logLinesStarting(L"Sealed file intact: scenario.msi"));
        EXPECT_EQ(1u, logLinesStarting(L"Sealed file intact since it was checked: scenario.msi"));
    } else {
        EXPECT_EQ(kSuiteChangedExitCode, exitCode);
        expectNothingLeft();
        EXPECT_EQ(1u, logLinesStarting(tampering.refusedLine));
        EXPECT_TRUE(logHas(L"ERROR: The suite's files were changed after its author sealed them: nothing of it runs"));
        EXPECT_TRUE(logHas(L"Unattended run ends with exit code 577"));
    }
    EXPECT_FALSE(testfiles::exists(beside(L"Ombrisk.dll.loaded")));
    EXPECT_FALSE(testfiles::exists(beside(L"extra.dll.loaded")));
}

INSTANTIATE_TEST_SUITE_P(Tamperings, SealedSuiteTampered, testing::ValuesIn(kTamperings),
                         [](const testing::TestParamInfo<Tampering>& info) { return std::string(info.param.name); });

// A transform that the package's arguments name beside it is sealed with the suite: changed after
// sealing, nothing of the suite runs, and Windows Installer never applies it.
TEST_F(SealedSuite, ATransformChangedAfterSealingIsRefused)
{
    SetupIni::Keys package = packageInstall();
    for (auto& key : package) {
        if (key.first == L"args") {
            key.second = L"/qn TRANSFORMS=custom.mst";
        }
    }
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1")).item(L"Install", package).item(L"UnInstall", packageRemoval());
    write(ini, true);
    testfiles::writeBytes(beside(L"custom.mst"), "a transform as its author built it");
    seal();
    changeOneByte(beside(L"custom.mst"));

    EXPECT_EQ(kSuiteChangedExitCode, runQuiet());
    expectNothingLeft();
    EXPECT_EQ(1u, logLinesStarting(L"ERROR: Sealed file changed: custom.mst"));
}

// A package whose file is in a cabinet beside it (not inside the package) installs from the
// permanent folder: the cabinet travels with the package, sealed (its seal names it, the verified
// cache holds it) or not.
class PackageWithACabinet : public SealedSuite, public testing::WithParamInterface<bool> {};

TEST_P(PackageWithACabinet, InstallsFromThePermanentFolder)
{
    const bool sealed = GetParam();
    SetupIni ini = suite();
    ini.item(L"Install", packageInstall()).item(L"UnInstall", packageRemoval());
    write(ini);
    MsiPackageDescription described = packageDescription();
    described.externalCabinet = L"scenario.cab";
    const MsiPackage package(described, beside(kPackageFile));
    ASSERT_TRUE(package.built() && testfiles::exists(beside(L"scenario.cab"))) << package.buildOutput();
    if (sealed) {
        seal();
    }

    EXPECT_EQ(0u, runQuiet());
    EXPECT_TRUE(packageInstalled());
    EXPECT_EQ(testfiles::readBytes(beside(L"scenario.cab")),
              testfiles::readBytes(setupstate::permanentFolder() + L"\\scenario.cab"));
    EXPECT_EQ(sealed ? 1u : 0u, logLinesStarting(L"Sealed file intact: scenario.cab"));
}

INSTANTIATE_TEST_SUITE_P(SealedOrNot, PackageWithACabinet, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Sealed" : "Unsealed"; });

// ------------------------------------------------------------------ the person at the screen

// The resource library is one of the changed files: the refusal is Setup's own English text, which
// names every changed file; no code of the planted library ran.
TEST_F(SealedSuite, ThePersonAtTheScreenIsToldWhichFilesChanged)
{
    writeSuite();
    seal();
    changeOneByte(beside(kPackageFile));
    ASSERT_TRUE(testfiles::copy(testfiles::binDir() + L"PlantedLibrary.dll", beside(L"Ombrisk.dll")));

    setup().start(L"");
    const WindowSnapshot told = answer(kSuiteChanged, IDOK);
    EXPECT_EQ(1u, setup().wait(kRunMs));
    EXPECT_NE(std::wstring::npos, told.text.find(L"\nOmbrisk.dll\nscenario.msi")) << testing::PrintToString(told.text);
    EXPECT_EQ(Tags{}, itemsRun());
    EXPECT_FALSE(setupstate::number(L"State").has_value());
    EXPECT_FALSE(setupstate::runValue().has_value());
    EXPECT_FALSE(testfiles::exists(beside(L"Ombrisk.dll.loaded")));
}

// ------------------------------------------------------------------ changes while Setup runs

// What Setup reads and runs is its verified copy in the permanent folder, held from the check on:
// the medium may change while Setup runs (it is not read again), the copies cannot.
TEST_F(SealedSuite, TheMediumMayChangeWhileSetupRunsItsVerifiedCopiesCannot)
{
    const std::wstring copiedPackage = setupstate::permanentFolder() + L"\\" + kPackageFile;
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1", L"write=" + beside(L"Setup.ini")))
        .item(L"Install", program(L"2", L"write=" + copiedPackage))
        .item(L"Install", program(L"3", L"write=" + setupstate::permanentFolder() + L"\\Setup.ini"))
        .item(L"Install", packageInstall())
        .item(L"UnInstall", packageRemoval());
    write(ini, true);
    seal();

    EXPECT_EQ(0u, runQuiet());
    EXPECT_EQ("0", testfiles::readBytes(recordFile() + L".1.write"));
    EXPECT_EQ("32", testfiles::readBytes(recordFile() + L".2.write"));  // ERROR_SHARING_VIOLATION
    EXPECT_EQ("32", testfiles::readBytes(recordFile() + L".3.write"));
    EXPECT_EQ((Tags{L"1", L"2", L"3"}), itemsRun());
    EXPECT_TRUE(packageInstalled());
    EXPECT_TRUE(setupstate::uninstallEntryExists());
    EXPECT_EQ(1u, logLinesStarting(L"Sealed file intact since it was checked: scenario.msi (" + copiedPackage + L")"));
    EXPECT_EQ(1u, logLinesStarting(L"Ini reader created for the following file: " + setupstate::permanentFolder() +
                                   L"\\Setup.ini.partial"));
    EXPECT_EQ(1u, logLinesStarting(L"Verified copies put in place in the permanent folder: "));
    for (const wchar_t* name : {L"Setup.ini", L"itemprog.exe", L"scenario.msi"}) {
        EXPECT_EQ(0u, logLinesStarting(L"Copying file from " + beside(name))) << name;
    }
}

// The running Setup.exe on the medium can be neither renamed nor overwritten while it runs, and the
// copy in the permanent folder (the program of the uninstall entry and of a resume) is its bytes.
TEST_F(SealedSuite, TheRunningSetupCannotBeReplacedAndItsCopyIsItself)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1", L"delay=3000")).item(L"Install", program(L"2"));
    write(ini);
    seal();
    const std::string sealedSetup = testfiles::readBytes(setup().setupPath());

    setup().start(L"/quiet /log \"" + setup().logPath() + L"\"");
    ASSERT_TRUE(waitUntil([&] { return logLinesStarting(L"Creating process: ") > 0; }, kRunMs, 20));
    const std::wstring aside = setup().setupPath() + L".old";
    EXPECT_FALSE(MoveFileW(setup().setupPath().c_str(), aside.c_str()));
    EXPECT_FALSE(CopyFileW((testfiles::binDir() + L"osprobe.exe").c_str(), setup().setupPath().c_str(), FALSE));
    EXPECT_EQ(0u, setup().wait(kRunMs));

    EXPECT_EQ((Tags{L"1", L"2"}), itemsRun());
    EXPECT_EQ(1u, logLinesStarting(L"The running program's file is held unchanged while Setup runs: "));
    EXPECT_EQ(sealedSetup, testfiles::readBytes(setupstate::permanentFolder() + L"\\Setup.exe"));
    EXPECT_EQ(sealedSetup, testfiles::readBytes(setup().setupPath()));
}

// ------------------------------------------------------------------ a resume

// Setup ended after item 1 for a restart; the package copied to the permanent folder is changed
// before the resume, which refuses it: the package never runs.
TEST_F(SealedSuite, AResumeRefusesAPackageChangedInThePermanentFolder)
{
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1", L"exit=3010"))
        .item(L"Install", packageInstall())
        .item(L"UnInstall", packageRemoval());
    write(ini, true);
    seal();

    setup().start(L"");
    answer(kDisconnectDevice, IDOK);
    answer(kRestartQuestion, IDYES);
    EXPECT_EQ(0u, setup().wait(kRunMs));
    ASSERT_EQ(Tags{L"1"}, itemsRun());
    const std::wstring copiedPackage = setupstate::permanentFolder() + L"\\" + kPackageFile;
    changeOneByte(copiedPackage);

    resume(restartWindows());
    const WindowSnapshot told = answer(kSuiteChanged, IDOK);
    EXPECT_EQ(1u, finishResumed());
    EXPECT_NE(std::wstring::npos, told.text.find(kPackageFile)) << testing::PrintToString(told.text);
    EXPECT_EQ(Tags{L"1"}, itemsRun());
    EXPECT_FALSE(packageInstalled());
    EXPECT_EQ(1u, logLinesStarting(L"ERROR: Sealed file changed: scenario.msi (" + copiedPackage + L")"));
}


// ------------------------------------------------------------------ a suite of its own

// A sealed suite's identity is read from its setup file as sealed, before anything is copied: the
// verified copies go to the suite's own permanent folder, the default suite's is never made.
// (SetupCheck seals no setup file whose suite_id is not a GUID.)
TEST_F(SealedSuite, VerifiedCopiesGoToTheSuitesOwnFolder)
{
    const std::wstring guid = L"{5B0C7E21-9A44-4D1E-8F3A-0C6D2E7B9F10}";
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring folder = std::wstring(windows) + L"\\Installer\\" + guid;
    SetupIni ini = suite();
    ini.setting(L"suite_id", guid);
    ini.item(L"Install", program(L"1")).item(L"Install", program(L"2"));
    write(ini);
    seal();

    EXPECT_EQ(0u, runQuiet());
    EXPECT_EQ((Tags{L"1", L"2"}), itemsRun());
    EXPECT_FALSE(setupstate::permanentFolderExists());
    EXPECT_TRUE(testfiles::exists(folder + L"\\Setup.ini"));
    EXPECT_TRUE(testfiles::exists(folder + L"\\itemprog.exe"));
    EXPECT_EQ(0u, logLinesStarting(L"ERROR: Sealed file"));
    EXPECT_EQ(1u, logLinesStarting(L"Each is copied into the permanent folder as it is checked, and read only there: " +
                                   folder + L"\\"));
    EXPECT_TRUE(regtest::keyExists(HKEY_LOCAL_MACHINE, std::wstring(setupkeys::kUninstall) + L"\\" + guid));
    testfiles::removeTree(folder);
    regtest::deleteTree(HKEY_LOCAL_MACHINE, std::wstring(setupkeys::kUninstall) + L"\\" + guid);
    regtest::deleteTree(HKEY_CURRENT_USER, std::wstring(setupkeys::kBrennik) + L"\\" + guid);
}

}  // namespace
}  // namespace scenario
