/*
 * Answers questions about this Windows system: whether the process token is in the Administrators
 * group, whether the OS is 64-bit, facts about the version (passed on to WindowsVersion), free
 * disc space, the current directory and the user's profile folder. Disc space passes through
 * members shared by two methods. SetDiscSpaceInformation fills either the 64-bit byte counts or
 * the cluster counts and records which in discInfoType, 0 for bytes and 1 for clusters.
 * IsDiscSpaceAvailable calls it and then reads the matching fields. Most steps log their outcome.
 */
#include "sys/CWinUtils.h"

#include "log/CLog.h"
#include "log/Format.h"
#include "base/ScopedHandle.h"
#include "sys/WindowsVersion.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

namespace {

bool tokenIsAdmin(const TOKEN_GROUPS& groups)
{
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    UniqueSid admins;
    // Builds the well-known BUILTIN\Administrators SID to compare each group against.
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                  0, 0, 0, 0, admins.put())) {
        SETUP_LOGF(L"CWinUtils::IsAdmin",
                  L"AllocateAndInitSid returns false (admin rights): %d", static_cast<int>(GetLastError()));
        return false;
    }
    bool result = false;
    // Membership counts whatever its attributes: a deny-only group still makes an administrator.
    for (DWORD i = 0; i < groups.GroupCount; ++i) {
        // The loop does not stop at a match, so every matching entry logs.
        if (EqualSid(groups.Groups[i].Sid, admins.get())) {
            SETUP_LOG(L"CWinUtils::IsAdmin", L"Administrator privileges confirmed!");
            result = true;
        }
    }
    SETUP_LOG(L"CWinUtils::IsAdmin", L"Free the descriptor");
    admins.reset();
    SETUP_LOG(L"CWinUtils::IsAdmin", L"Returning status");
    return result;
}

}  // namespace

bool CWinUtils::IsAdmin()
{
    const wchar_t* const fn = L"CWinUtils::IsAdmin";
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_READ, token.put())) {
        SETUP_LOGF(fn, L"OpenProcessToken failed: %d", static_cast<int>(GetLastError()));
        return false;
    }
    DWORD size = 0;
    // The first call is a size probe: with no buffer it is expected to fail with
    // ERROR_INSUFFICIENT_BUFFER and set size.
    BOOL success = GetTokenInformation(token.get(), TokenGroups, nullptr, 0, &size);
    // Taken at once, before logging can change the last error.
    const DWORD error = GetLastError();
    SETUP_LOGF(fn, L"Buffer size: %d", static_cast<int>(size));
    std::vector<BYTE> buffer(static_cast<size_t>(size) * 2 + sizeof(TOKEN_GROUPS));
    if (!success) {
        SETUP_LOGF(fn, L"bSuccess = false, (GetTokenInformation): %d", static_cast<int>(error));
    }
    // A probe that succeeds, or fails for any other reason, leaves no groups to read, and the
    // answer is "not an administrator".
    if (success || error != ERROR_INSUFFICIENT_BUFFER) {
        return false;
    }
    // The second call fills the buffer with exactly the size the probe reported.
    success = GetTokenInformation(token.get(), TokenGroups, buffer.data(), size, &size);
    SETUP_LOGF(fn, L"New buffer size: %d", static_cast<int>(size));
    if (!success) {
        SETUP_LOGF(fn, L"Last error: %d", static_cast<int>(GetLastError()));
        return false;
    }
    // The token can be closed here, because the groups now live in buffer.
    token.reset();
    // buffer starts with a TOKEN_GROUPS header, followed by the SIDs its entries point to.
    return tokenIsAdmin(*reinterpret_cast<const TOKEN_GROUPS*>(buffer.data()));
}

bool CWinUtils::isRunningOn64BitOS()
{
    using GetWow64Dir = UINT(WINAPI*)(LPWSTR, UINT);
    const HMODULE kernel = GetModuleHandleW(L"KERNEL32.DLL");
    // GetSystemWow64DirectoryW is looked up at run time, so a kernel32 without it simply counts as
    // 32-bit.
    const auto function = kernel == nullptr ? nullptr
        : reinterpret_cast<GetWow64Dir>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetSystemWow64DirectoryW")));
    // Called with no buffer, it answers the length needed where a WOW64 directory exists and 0 on
    // 32-bit Windows.
    if (function != nullptr && function(nullptr, 0) != 0) {
        SETUP_LOG(L"CWinUtils::isRunningOn64BitOS", L"Running on a 64 bit OS");
        return true;
    }
    SETUP_LOG(L"CWinUtils::isRunningOn64BitOS", L"Running on a 32 bit OS");
    return false;
}

int CWinUtils::GetWindowsVersion()
{
    return WindowsVersion::Number(WindowsVersion::Current());
}

std::wstring CWinUtils::GetWindowsVersionName()
{
    return WindowsVersion::Name(GetWindowsVersion());
}

std::wstring CWinUtils::GetWindowsVersionString()
{
    return WindowsVersion::Text(WindowsVersion::Current());
}

int CWinUtils::GetServicePackNumber()
{
    return WindowsVersion::ServicePack(WindowsVersion::Current());
}

bool CWinUtils::IsWindowsVersionSupported()
{
    return WindowsVersion::Supported(WindowsVersion::Current());
}

bool CWinUtils::SetDiscSpaceInformation(const char* drive)
{
    const wchar_t* const fn = L"CWinUtils::SetDiscSpaceInformation";
    // The drive is widened with the thread's ANSI code page only for the log.
    SETUP_LOGF(fn, L"==> SetDiscSpaceInformation(pszDrive=%s)", Widen(drive, CP_THREAD_ACP).c_str());
    using GetFreeSpaceEx = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto extended = kernel == nullptr ? nullptr
        : reinterpret_cast<GetFreeSpaceEx>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")));
    if (extended != nullptr) {
        ULARGE_INTEGER available, total, free;
        if (!extended(drive, &available, &total, &free)) {
            SETUP_LOGF(fn, L"<!= GetDiskFreeSpaceEX failed. Error code: %d", static_cast<int>(GetLastError()));
            return false;
        }
        // available is the free space this user may use, free is the whole volume's free space,
        // and used is total minus free: 500 GB total with 120 GB free gives 380 GB used.
        freeBytesAvailable = available.QuadPart;
        totalBytes = total.QuadPart;
        i64FreeBytes = free.QuadPart;
        usedBytes = totalBytes - i64FreeBytes;
        SETUP_LOGF(fn, L"<== GetDiskFreeSpaceEX successful. (Free bytes: %I64d (Bytes available for user: "
                             L"%I64d), Total bytes: %I64d, Used bytes: %I64d )",
                             i64FreeBytes, freeBytesAvailable, totalBytes, usedBytes);
        // Marks the 64-bit fields as the ones to read. The failure paths leave discInfoType
        // unchanged.
        discInfoType = 0;
        return true;
    }
    DWORD spc, bps, freeClusters, clusters;
    if (!GetDiskFreeSpaceA(drive, &spc, &bps, &freeClusters, &clusters)) {
        SETUP_LOGF(fn, L"<!= GetDiskFreeSpaceEX failed. Error code: %d", static_cast<int>(GetLastError()));
        return false;
    }
    sectorsPerCluster = spc;
    bytesPerSector = bps;
    numberOfFreeClusters = freeClusters;
    totalNumberOfClusters = clusters;
    // 8 sectors per cluster × 512 bytes × 1,000,000 free clusters gives 4,096,000,000 bytes.
    dwTotalFreeBytes = sectorsPerCluster * bytesPerSector * numberOfFreeClusters;
    SETUP_LOGF(fn, L"<== GetDiskFreeSpaceA successful. (Total free bytes = %I64d (SectPerCluster=%I64d, "
                         L"BytesPerSect=%I64d, FreeClusters=%I64d))",
                         static_cast<int64_t>(dwTotalFreeBytes), static_cast<int64_t>(sectorsPerCluster),
                         static_cast<int64_t>(bytesPerSector), static_cast<int64_t>(numberOfFreeClusters));
    // Marks the cluster-based fields as the ones to read.
    discInfoType = 1;
    return true;
}

bool CWinUtils::IsDiscSpaceAvailable(const char* drive, int64_t sizeOfInstallation)
{
    const wchar_t* const fn = L"CWinUtils::IsDiscSpaceAvailable";
    // Refreshes the fields first. Its result only goes into the log, so a failed refresh does not
    // stop the check: discInfoType and the fields keep what they held.
    const wchar_t* const outcome = SetDiscSpaceInformation(drive) ? L"OK" : L"FAILED";
    // Any other type, such as -1, ends with false.
    if (discInfoType != 0 && discInfoType != 1) {
        SETUP_LOG(fn, discInfoType == -1 ? L"ERROR: Disc information type not set." : L"ERROR: Unspecified error.");
        return false;
    }
    const bool extended = discInfoType == 0;
    const int64_t freeBytes = extended ? static_cast<int64_t>(i64FreeBytes) : static_cast<int64_t>(dwTotalFreeBytes);
    // Strictly less: 1000 bytes needed with 1000 free counts as not enough.
    const bool available = sizeOfInstallation < freeBytes;
    // The log text names the field that was used; outcome fills the first %s.
    const std::wstring format = std::wstring(L"SetDiscSpaceInformation %s, ") +
                                (extended ? L"i64FreeBytes" : L"dwTotalFreeBytes") +
                                L"=%I64d, sizeOfInstallation=%I64d   --- " +
                                (available ? L"Space available on disc" : L"Not enough space available on disc");
    SETUP_LOGF(fn, format.c_str(), outcome, freeBytes, sizeOfInstallation);
    return available;
}

bool CWinUtils::SetCurrentDir(const std::wstring& path)
{
    const bool ok = SetCurrentDirectoryW(path.c_str()) != FALSE;
    SETUP_LOG(L"CWinUtils::SetCurrentDir",
              (ok ? L"Current directory successfully set to " : L"Faile to set current directory to ") + path);
    return ok;
}

std::wstring CWinUtils::GetCurrentUserDir()
{
    wchar_t path[MAX_PATH] = {};
    // CSIDL_PROFILE with SHGFP_TYPE_CURRENT asks for the current user's profile folder as it is
    // now.
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, path))) {
        SETUP_LOG(L"CWinUtils::GetCurrentUserDir", std::wstring(L"Successfully fetched current user directory: ") + path);
        return path;
    }
    SETUP_LOG(L"CWinUtils::GetCurrentUserDir", L"WARNING: Failed to retrieve current user directory.");
    // Failure gives an empty path, which callers must expect.
    return std::wstring();
}
