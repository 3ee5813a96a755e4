// The run-once entry: its hive, its name, its operations, and where it lands on both prefixes.
#include "SetupTraces.h"
#include "registry/CRegistryUtils.h"
#include "registry/RunOnceEntry.h"
#include "support/ProcessRun.h"
#include "support/TestFiles.h"
#include "support/TestLog.h"

#include <gtest/gtest.h>

using namespace setupkeys;
using Lines = std::vector<std::wstring>;

namespace {

// The key path spelled out in full, so the expected log lines check the exact text the code logs
// rather than reusing the kRunOnce constant that the registry reads use.
const std::wstring kRunOnceLiteral = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// Builds the version record that HiveFor receives. Only the platform, major and minor fields carry
// data and every other field stays zero, so each case differs from the others only in those three
// numbers.
OSVERSIONINFOEXW version(DWORD platform, DWORD major, DWORD minor)
{
    OSVERSIONINFOEXW info{};
    // The size field is set to the size of the EX structure, as Windows version records require.
    info.dwOSVersionInfoSize = sizeof(info);
    info.dwPlatformId = platform;
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    return info;
}

// The table expects HKEY_LOCAL_MACHINE only for an NT platform with major version 6 or higher. NT
// 5.x goes to HKEY_CURRENT_USER, and so does the non-NT row even though its major is 6, which
// keeps the platform test apart from the version test.
TEST(RunOnceHive, MachineFromNtVersionSixOn)
{
    struct Case {
        DWORD platform, major, minor;
        HKEY hive;
    };
    const Case cases[] = {
        {VER_PLATFORM_WIN32_NT, 6, 0, HKEY_LOCAL_MACHINE},     // Vista
        {VER_PLATFORM_WIN32_NT, 6, 1, HKEY_LOCAL_MACHINE},     // 7
        {VER_PLATFORM_WIN32_NT, 6, 3, HKEY_LOCAL_MACHINE},     // 8.1
        {VER_PLATFORM_WIN32_NT, 5, 1, HKEY_CURRENT_USER},      // XP
        {VER_PLATFORM_WIN32_NT, 5, 0, HKEY_CURRENT_USER},      // 2000
        {VER_PLATFORM_WIN32_NT, 10, 0, HKEY_LOCAL_MACHINE},    // 10 and 11
        {VER_PLATFORM_WIN32_WINDOWS, 6, 0, HKEY_CURRENT_USER},  // not NT
    };
    for (const auto& c : cases) {
        // The streamed text names the failing row by platform number and version, such as 6.1.
        EXPECT_EQ(c.hive, RunOnceEntry::HiveFor(version(c.platform, c.major, c.minor)))
            << c.platform << " " << c.major << "." << c.minor;
    }
}

// The value name is the last path component with only its final extension removed. "my.setup.exe"
// becomes "my.setup", a dot in the directory "cd.rom" is ignored, a forward slash also counts as a
// separator, and a name without an extension is kept as it is.
TEST(RunOnceName, IsTheProgramFileNameWithoutExtension)
{
    EXPECT_EQ(L"Setup", RunOnceEntry::ValueNameFor(L"C:\\windows\\Installer\\{X}\\Setup.exe"));
    EXPECT_EQ(L"Setup", RunOnceEntry::ValueNameFor(L"Setup.exe"));
    EXPECT_EQ(L"my.setup", RunOnceEntry::ValueNameFor(L"D:/cd.rom/my.setup.exe"));
    EXPECT_EQ(L"Setup", RunOnceEntry::ValueNameFor(L"Setup"));
}

// The prefixes report Windows 7: the entry lives under HKEY_LOCAL_MACHINE.
class RunOnceTest : public ::testing::Test {
protected:
    // Declared first, so by the language's member order it is constructed before utils_ and name_
    // and destroyed after them.
    Clean clean_;
    // The shared instance; every test in this file works on this same object.
    CRegistryUtils& utils_ = CRegistryUtils::getInstance();
    // The value name the entry uses for this test program; the regtest helpers read the registry
    // directly under this name.
    const std::wstring name_ = runValueName();
};

// Round trip through the overload that takes a command line; the log lines also fix the hive and
// key path the entry was written to.
TEST_F(RunOnceTest, SetThenGetGivesTheSameCommandLineWithTheirLogLines)
{
    const std::wstring command = L"\"C:\\windows\\Installer\\x\\Setup.exe\" /startup /fInst";
    TestLog log;
    EXPECT_TRUE(utils_.SetRunValue(command));
    std::wstring read;
    EXPECT_TRUE(utils_.GetRunValue(read));
    EXPECT_EQ(command, read);
    // The first line quotes the command and the success line does not, so both forms are checked
    // literally.
    EXPECT_EQ((Lines{L"Setting run value to \"" + command + L"\"",
                     L"Successfully set run value " + command + L" to registry key HKEY_LOCAL_MACHINE\\" +
                         kRunOnceLiteral}),
              log.messages(L"CRegistryUtils::SetRunValue"));
    EXPECT_EQ((Lines{L"RunValue found...", L"Reference updated with value " + command}),
              log.messages(L"CRegistryUtils::GetRunValue"));
}

// The default command is the quoted path "<Windows directory>\Installer\<kGuid>\Setup.exe"
// followed by " /startup". Unlike the overload that takes a command, it logs only the success
// line.
TEST_F(RunOnceTest, TheDefaultCommandStartsThePermanentCopyWithStartup)
{
    wchar_t windows[MAX_PATH] = {};
    // Queried at run time so the expected path matches whatever Windows directory the test machine
    // uses.
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring expected =
        L"\"" + std::wstring(windows) + L"\\Installer\\" + kGuid + L"\\Setup.exe\" /startup";
    TestLog log;
    EXPECT_TRUE(utils_.SetRunValue());
    EXPECT_EQ(expected, regtest::readString(HKEY_LOCAL_MACHINE, kRunOnce, name_));
    EXPECT_EQ((Lines{L"Successfully set run value " + expected + L" to registry key HKEY_LOCAL_MACHINE\\" +
                     kRunOnceLiteral}),
              log.messages(L"CRegistryUtils::SetRunValue"));
}

// A missing value and an empty one both return false, but they differ in what happens to the
// output. A missing value leaves it untouched and logs one line; an empty value overwrites it with
// "" after logging "found".
TEST_F(RunOnceTest, AnEmptyOrMissingValueIsNotARunValue)
{
    std::wstring read = L"untouched";
    {
        TestLog log;
        EXPECT_FALSE(utils_.GetRunValue(read));
        EXPECT_EQ(L"untouched", read);
        EXPECT_EQ((Lines{L"RunValue NOT found..."}), log.messages(L"CRegistryUtils::GetRunValue"));
        // Reading must not create the value as a side effect.
        EXPECT_FALSE(regtest::valueExists(HKEY_LOCAL_MACHINE, kRunOnce, name_)) << "nothing created";
    }
    regtest::writeString(HKEY_LOCAL_MACHINE, kRunOnce, name_, L"");
    TestLog log;
    EXPECT_FALSE(utils_.GetRunValue(read));
    // The found-but-empty path has already written the empty text into read, unlike the missing
    // case above.
    EXPECT_EQ(L"", read);
    EXPECT_EQ((Lines{L"RunValue found...", L"Key found but is empty..."}), log.messages(L"CRegistryUtils::GetRunValue"));
}

// Deleting twice gives the same result and the same two log lines, so a missing value counts as
// successfully deleted.
TEST_F(RunOnceTest, DeleteRemovesTheValueAndSucceedsWhenThereIsNone)
{
    // Only prepares a value to delete, so its result is not checked.
    utils_.SetRunValue(L"x");
    {
        TestLog log;
        EXPECT_TRUE(utils_.DeleteRunValue());
        EXPECT_EQ((Lines{L"Deleting run value...", L"Successfully deleted run value"}),
                  log.messages(L"CRegistryUtils::DeleteRunValue"));
    }
    EXPECT_FALSE(regtest::valueExists(HKEY_LOCAL_MACHINE, kRunOnce, name_));
    TestLog log;
    EXPECT_TRUE(utils_.DeleteRunValue());
    EXPECT_EQ((Lines{L"Deleting run value...", L"Successfully deleted run value"}),
              log.messages(L"CRegistryUtils::DeleteRunValue"));
}

// On this platform the entry's hive is HKEY_LOCAL_MACHINE. A value under HKEY_CURRENT_USER is
// neither read nor deleted, yet Delete still reports success.
TEST_F(RunOnceTest, AValueInTheOtherHiveIsNeitherSeenNorRemoved)
{
    regtest::writeString(HKEY_CURRENT_USER, kRunOnce, name_, L"left by XP");
    std::wstring read;
    EXPECT_FALSE(utils_.GetRunValue(read));
    EXPECT_TRUE(utils_.DeleteRunValue());
    EXPECT_EQ(L"left by XP", regtest::readString(HKEY_CURRENT_USER, kRunOnce, name_));
}

TEST_F(RunOnceTest, AnUnopenableRunOnceKeyFailsEachOperation)
{
    regtest::writeString(HKEY_LOCAL_MACHINE, kRunOnce, name_, L"kept");
    regtest::ReadOnlyKey locked(HKEY_LOCAL_MACHINE, kRunOnce);
    // ASSERT stops the test if the key could not be made read-only; otherwise the expected
    // failures below would test nothing.
    ASSERT_TRUE(locked.locked());
    TestLog log;
    std::wstring read = L"untouched";
    EXPECT_FALSE(utils_.GetRunValue(read));
    EXPECT_EQ(L"untouched", read);
    // Get reports the open failure under its own name, while Set and Delete end with the generic
    // line.
    EXPECT_EQ((Lines{L"reg_open_key_failure exception caught"}), log.messages(L"CRegistryUtils::GetRunValue"));
    EXPECT_FALSE(utils_.SetRunValue());
    EXPECT_FALSE(utils_.SetRunValue(L"x"));
    // Both Set overloads log under the same function name, so only the last line, from the second
    // call, is checked.
    EXPECT_EQ(L"ERROR: Unknown exception caught!", log.messages(L"CRegistryUtils::SetRunValue").back());
    EXPECT_FALSE(utils_.DeleteRunValue());
    EXPECT_EQ(L"ERROR: Unknown exception caught!", log.messages(L"CRegistryUtils::DeleteRunValue").back());
    // None of the failed calls changed or removed the existing value.
    EXPECT_EQ(L"kept", regtest::readString(HKEY_LOCAL_MACHINE, kRunOnce, name_));
}

// A 32-bit program's HKEY_LOCAL_MACHINE\SOFTWARE is WOW6432Node on a 64-bit Windows.
TEST_F(RunOnceTest, TheMachineEntryLandsInTheViewOfTheProgram)
{
    // ASSERT, so the view check never runs against a value that was never written.
    ASSERT_TRUE(utils_.SetRunValue(L"probe"));
    expectInOwnViewOnly(kRunOnce, name_, L"probe");
}

// The probe program runs the operations under the Windows version Wine reports to it alone.
class RunOnceVersionTest : public RunOnceTest {
protected:
    // Runs even when a test fails. It clears the probe's per-program Windows version and removes
    // the "RegProbe" value, the name the entry gets for RegProbe.exe. It removes that value from
    // both machine views and from the user hive so that no value reaches the next test.
    ~RunOnceVersionTest() override
    {
        setWineVersionFor(L"RegProbe.exe", L"");
        // Both views are cleaned because the view the probe writes to depends on its bitness.
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            regtest::deleteValue(HKEY_LOCAL_MACHINE, kRunOnce, L"RegProbe", view);
        }
        regtest::deleteValue(HKEY_CURRENT_USER, kRunOnce, L"RegProbe");
    }

    // The probe's result and the text it read.
    std::pair<bool, std::wstring> probe(const std::wstring& arguments)
    {
        const std::wstring file = dir_ / L"result.txt";
        // A result file left by an earlier run is removed first, so a probe that fails to write
        // cannot be taken for a success.
        DeleteFileW(file.c_str());
        ProcessRun run(L"RegProbe.exe", L"\"" + file + L"\" " + arguments);
        // The probe must exit with 0; the arguments are streamed so the failing call is named.
        EXPECT_EQ(0u, run.wait()) << arguments;
        const std::string bytes = testfiles::readBytes(file);
        // The file holds UTF-16 text, so the byte count is divided by the size of wchar_t, and an
        // odd trailing byte is dropped.
        const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
        // The first character is the result flag, "1" for true, and the text from index 2 on is
        // the value read. For example "1 run" gives {true, "run"}, and a file holding only "0"
        // gives {false, ""}.
        return {text.substr(0, 1) == L"1", text.size() > 2 ? text.substr(2) : std::wstring()};
    }

    testfiles::ScratchDir dir_{L"probe"};
};

TEST_F(RunOnceVersionTest, WindowsXpKeepsTheEntryForTheCurrentUser)
{
    // Pretending to be XP sends the probe's entry to HKEY_CURRENT_USER, while the machine value
    // written beforehand must survive set and delete.
    setWineVersionFor(L"RegProbe.exe", L"winxp");
    regtest::writeString(HKEY_LOCAL_MACHINE, kRunOnce, L"RegProbe", L"left by Vista");
    EXPECT_TRUE(probe(L"set \"C:\\Setup.exe /startup\"").first);
    EXPECT_EQ(L"C:\\Setup.exe /startup", regtest::readString(HKEY_CURRENT_USER, kRunOnce, L"RegProbe"));
    EXPECT_EQ(L"left by Vista", regtest::readString(HKEY_LOCAL_MACHINE, kRunOnce, L"RegProbe"));
    EXPECT_EQ((std::pair<bool, std::wstring>{true, L"C:\\Setup.exe /startup"}), probe(L"get"));
    EXPECT_TRUE(probe(L"delete").first);
    EXPECT_FALSE(regtest::valueExists(HKEY_CURRENT_USER, kRunOnce, L"RegProbe"));
    EXPECT_EQ(L"left by Vista", regtest::readString(HKEY_LOCAL_MACHINE, kRunOnce, L"RegProbe"));
    // After the user value is gone, get fails even though the machine hive still holds a value
    // under the same name.
    EXPECT_FALSE(probe(L"get").first) << "the machine's value is not seen";
}

TEST_F(RunOnceVersionTest, VistaAndSevenKeepTheEntryForTheMachine)
{
    // Each round re-seeds the user value, because the destructor cleans up only after the whole
    // test has run.
    for (const wchar_t* windows : {L"vista", L"win7"}) {
        SCOPED_TRACE(windows);
        setWineVersionFor(L"RegProbe.exe", windows);
        regtest::writeString(HKEY_CURRENT_USER, kRunOnce, L"RegProbe", L"left by XP");
        // "run" is the command line the probe stores.
        EXPECT_TRUE(probe(L"set run").first);
        EXPECT_EQ(L"run", regtest::readString(HKEY_LOCAL_MACHINE, kRunOnce, L"RegProbe"));
        EXPECT_EQ((std::pair<bool, std::wstring>{true, L"run"}), probe(L"get"));
        EXPECT_TRUE(probe(L"delete").first);
        EXPECT_FALSE(regtest::valueExists(HKEY_LOCAL_MACHINE, kRunOnce, L"RegProbe"));
        EXPECT_EQ(L"left by XP", regtest::readString(HKEY_CURRENT_USER, kRunOnce, L"RegProbe"));
    }
}

}  // namespace
