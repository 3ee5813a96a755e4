/*
 * Checks how WindowsVersion classifies version records and what CWinUtils reports about the
 * running system. The version test builds OSVERSIONINFOEXW records by hand, so it needs no real
 * system of each kind, and checks four answers for each record: number, text, service pack and
 * support. The CWinUtils tests query the live system. They look at bitness against the prefix,
 * administrator rights, free disc space, a drive that is absent, the current directory and the
 * profile folder. The disc-space test cross-checks its answers with GetDiskFreeSpaceExA.
 */
#include "sys/CWinUtils.h"
#include "sys/WindowsVersion.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Builds the version record. It is value-initialised and then copies at most 127 characters into
// the 128-character service-pack field, so the last element stays zero and the text stays
// terminated even when it is long.
OSVERSIONINFOEXW version(DWORD platform, DWORD major, DWORD minor, DWORD build, const wchar_t* servicePack,
                         BYTE productType = VER_NT_WORKSTATION)
{
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    info.dwPlatformId = platform;
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    info.dwBuildNumber = build;
    info.wProductType = productType;
    wcsncpy(info.szCSDVersion, servicePack, 127);
    return info;
}

// One row of the version table: the record given, then the number, text, service-pack number and
// support answer expected for it.
struct VersionCase {
    OSVERSIONINFOEXW info;
    int number;
    const wchar_t* text;
    int servicePack;
    bool supported;
};

// Short names that keep the table rows on one line each.
const DWORD k9x = VER_PLATFORM_WIN32_WINDOWS;
const DWORD kNt = VER_PLATFORM_WIN32_NT;
const BYTE kServer = VER_NT_SERVER;

// Version numbers as the releases of Windows report them (ntdll's, which do not lie).
TEST(WindowsVersionTable, NumbersTextsServicePacksAndSupport)
{
    // In the 9x rows the service-pack text follows the name after a space: " B" gives "Windows 95
    // OSR2  B". The row with build 0x04000000 | 2182 expects the number to ignore the high bits of
    // the build. The service-pack number is the first number in the text: "Service Pack 6a" gives
    // 6, "Update 12, rev 4" gives 12. Support begins at 2000 SP4, XP SP1 and Server 2003 SP4.
    // Platform 3 gives Windows CE.
    const VersionCase cases[] = {
        {version(k9x, 4, 0, 950, L""), 1, L"Windows 95", 0, false},
        {version(k9x, 4, 0, 949, L""), 0, L"unknown Windows version", 0, false},
        {version(k9x, 4, 0, 951, L""), 2, L"Windows 95 SP1", 0, false},
        {version(k9x, 4, 0, 1080, L""), 2, L"Windows 95 SP1", 0, false},
        {version(k9x, 4, 3, 1081, L" B"), 3, L"Windows 95 OSR2  B", 0, false},
        {version(k9x, 4, 10, 1998, L""), 4, L"Windows 98", 0, false},
        {version(k9x, 4, 10, 1997, L""), 0, L"unknown Windows version", 0, false},
        {version(k9x, 4, 10, 0x04000000 | 2182, L""), 5, L"Windows 98 SP1", 0, false},
        {version(k9x, 4, 10, 2222, L" A "), 6, L"Windows 98 SE  A ", 0, false},
        {version(k9x, 4, 90, 3000, L""), 7, L"Windows ME", 0, false},
        {version(kNt, 3, 51, 1057, L"Service Pack 5"), 101, L"Windows NT 3.51 (3.51.1057) Service Pack 5", 5, false},
        {version(kNt, 4, 0, 1381, L"Service Pack 6a"), 102, L"Windows NT 4 (4.0.1381) Service Pack 6a", 6, false},
        {version(kNt, 5, 0, 2195, L"Service Pack 3"), 103, L"Windows 2000 (5.0.2195) Service Pack 3", 3, false},
        {version(kNt, 5, 0, 2195, L"Service Pack 4"), 103, L"Windows 2000 (5.0.2195) Service Pack 4", 4, true},
        {version(kNt, 5, 1, 2600, L""), 104, L"Windows XP (5.1.2600)", 0, false},
        {version(kNt, 5, 1, 2600, L"Service Pack 1"), 104, L"Windows XP (5.1.2600) Service Pack 1", 1, true},
        {version(kNt, 5, 2, 3790, L"Service Pack 2", kServer), 105, L"Windows Server 2003 (5.2.3790) Service Pack 2", 2,
         false},
        {version(kNt, 5, 2, 3790, L"Service Pack 4", kServer), 105, L"Windows Server 2003 (5.2.3790) Service Pack 4", 4,
         true},
        {version(kNt, 6, 0, 6000, L""), 106, L"Windows Vista/Longhorn (6.0.6000)", 0, true},
        {version(kNt, 6, 0, 6002, L"Service Pack 2"), 106, L"Windows Vista/Longhorn (6.0.6002) Service Pack 2", 2, true},
        {version(kNt, 6, 0, 6001, L"Service Pack 1", kServer), 151, L"Windows Server 2008 (6.0.6001) Service Pack 1", 1,
         true},
        {version(kNt, 6, 1, 7600, L""), 107, L"Windows 7 (6.1.7600)", 0, true},
        {version(kNt, 6, 1, 7601, L"Service Pack 1"), 107, L"Windows 7 (6.1.7601) Service Pack 1", 1, true},
        {version(kNt, 6, 1, 7601, L"Service Pack 1", kServer), 152, L"Windows Server 2008 R2 (6.1.7601) Service Pack 1",
         1, true},
        {version(kNt, 6, 2, 9200, L""), 108, L"Windows 8 (6.2.9200)", 0, true},
        {version(kNt, 6, 2, 9200, L"", VER_NT_DOMAIN_CONTROLLER), 153, L"Windows Server 2012 (6.2.9200)", 0, true},
        {version(kNt, 6, 3, 9600, L""), 109, L"Windows 8.1 (6.3.9600)", 0, true},
        {version(kNt, 6, 3, 9600, L"", kServer), 154, L"Windows Server 2012 R2 (6.3.9600)", 0, true},
        {version(kNt, 10, 0, 10240, L""), 110, L"Windows 10 (10.0.10240)", 0, true},
        {version(kNt, 10, 0, 19045, L""), 110, L"Windows 10 (10.0.19045)", 0, true},
        {version(kNt, 10, 0, 21999, L""), 110, L"Windows 10 (10.0.21999)", 0, true},
        {version(kNt, 10, 0, 22000, L""), 111, L"Windows 11 (10.0.22000)", 0, true},
        {version(kNt, 10, 0, 22631, L""), 111, L"Windows 11 (10.0.22631)", 0, true},
        {version(kNt, 10, 0, 26100, L""), 111, L"Windows 11 (10.0.26100)", 0, true},
        {version(kNt, 10, 0, 14393, L"", kServer), 155, L"Windows Server 2016 (10.0.14393)", 0, true},
        {version(kNt, 10, 0, 17763, L"", kServer), 156, L"Windows Server 2019 (10.0.17763)", 0, true},
        {version(kNt, 10, 0, 20348, L"", kServer), 157, L"Windows Server 2022 (10.0.20348)", 0, true},
        {version(kNt, 10, 0, 26100, L"", kServer), 158, L"Windows Server 2025 (10.0.26100)", 0, true},
        // A service-pack text on a Windows that has none still gives its number.
        {version(kNt, 10, 0, 19045, L"Update 12, rev 4"), 110, L"Windows 10 (10.0.19045) Update 12, rev 4", 12, true},
        // Versions to come: allowed, named by their numbers alone.
        {version(kNt, 10, 1, 30000, L""), 0, L"unknown Windows version (10.1.30000)", 0, true},
        {version(kNt, 11, 0, 30000, L""), 0, L"unknown Windows version (11.0.30000)", 0, true},
        {version(3, 5, 0, 0, L""), 201, L"Windows CE", 0, false},
    };
    for (const auto& c : cases) {
        // Major.minor.build plus the service-pack text, added to every failure so it names the row
        // that failed.
        const std::wstring label = std::to_wstring(c.info.dwMajorVersion) + L"." +
                                   std::to_wstring(c.info.dwMinorVersion) + L"." +
                                   std::to_wstring(c.info.dwBuildNumber) + L" " + c.info.szCSDVersion;
        EXPECT_EQ(c.number, WindowsVersion::Number(c.info)) << label.c_str();
        EXPECT_EQ(c.text, WindowsVersion::Text(c.info)) << label.c_str();
        EXPECT_EQ(c.servicePack, WindowsVersion::ServicePack(c.info)) << label.c_str();
        EXPECT_EQ(c.supported, WindowsVersion::Supported(c.info)) << label.c_str();
    }
}

TEST(WinUtils, BitnessFollowsThePrefix)
{
    CWinUtils utils;
    // The answer must match whether the tests run in the 64-bit prefix, whatever the build of this
    // program.
    EXPECT_EQ(testplatform::onWin64Prefix(), utils.isRunningOn64BitOS());
}

TEST(WinUtils, WineUserIsAnAdministrator)
{
    CWinUtils utils;
    // The test expects the account the tests run under to be an administrator.
    EXPECT_TRUE(utils.IsAdmin());
}

TEST(WinUtils, DiscSpaceMustBeStrictlyLessThanTheFreeSpace)
{
    // Another process may write meanwhile: repeat until the free space held still around the check.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // The third output, free bytes on the whole volume, is the figure the check is compared
        // against; the other two are only required outputs.
        ULARGE_INTEGER available, total, before, after;
        ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &available, &total, &before));
        CWinUtils utils;
        const int64_t free = static_cast<int64_t>(before.QuadPart);
        // The check is strict: free - 1 must pass, while exactly the free space or one byte more
        // must fail.
        const bool below = utils.IsDiscSpaceAvailable("C:\\", free - 1);
        const bool equal = utils.IsDiscSpaceAvailable("C:\\", free);
        const bool above = utils.IsDiscSpaceAvailable("C:\\", free + 1);
        GetDiskFreeSpaceExA("C:\\", &available, &total, &after);
        // If the free space changed during the three checks, their answers cannot be judged, so
        // the attempt is discarded.
        if (before.QuadPart != after.QuadPart) {
            continue;
        }
        EXPECT_TRUE(below);
        EXPECT_FALSE(equal);
        EXPECT_FALSE(above);
        return;
    }
    FAIL() << "free space never held still";
}

TEST(WinUtils, ADriveThatDoesNotExistIsNeverEnough)
{
    CWinUtils fresh;
    // A new object with no earlier successful query answers false for a drive that does not exist.
    EXPECT_FALSE(fresh.IsDiscSpaceAvailable("Q:\\", 0));

    // After a successful query the object keeps judging on its last result.
    CWinUtils used;
    // Asking for 1 byte makes the first query succeed on nearly any C: drive, so the test does not
    // depend on how full it is.
    ASSERT_TRUE(used.IsDiscSpaceAvailable("C:\\", 1));
    EXPECT_FALSE(used.SetDiscSpaceInformation("Q:\\"));
    EXPECT_TRUE(used.IsDiscSpaceAvailable("Q:\\", 1));
}

TEST(WinUtils, CurrentDirectoryAndProfile)
{
    testfiles::ScratchDir dir(L"cd");
    wchar_t before[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, before);
    CWinUtils utils;
    EXPECT_TRUE(utils.SetCurrentDir(dir.path()));
    wchar_t now[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, now);
    // The scratch path ends in a backslash and GetCurrentDirectoryW's result does not, so the
    // backslash is added before comparing.
    EXPECT_EQ(dir.path(), std::wstring(now) + L"\\");
    EXPECT_FALSE(utils.SetCurrentDir(dir / L"absent"));
    // Puts the original directory back so that later tests do not run inside the scratch
    // directory.
    SetCurrentDirectoryW(before);

    const std::wstring profile = utils.GetCurrentUserDir();
    EXPECT_FALSE(profile.empty());
    // The profile path must name something that exists, not merely be non-empty.
    EXPECT_TRUE(testfiles::exists(profile));
}

}  // namespace
