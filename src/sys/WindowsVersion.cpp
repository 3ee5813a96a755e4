/*
 * Maps an OSVERSIONINFOEXW to a number for each known Windows version, deciding by platform, then
 * by major and minor version, product type and build, and maps that number to a name. Text and
 * Supported build on Number and ServicePack. Current reads the running system's record once,
 * trying ntdll's RtlGetVersion before GetVersionExW.
 */
#include "sys/WindowsVersion.h"

#include "log/Format.h"

#include <algorithm>

namespace {

using GetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);

// ntdll's version query, which every NT process has loaded; null on Windows 9x.
GetVersionFunction ntdllGetVersion()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll == nullptr
        ? nullptr
        : reinterpret_cast<GetVersionFunction>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
}

int windows9xNumber(const OSVERSIONINFOEXW& info)
{
    // Only the low 16 bits of the build are compared.
    const DWORD build = info.dwBuildNumber & 0xFFFFu;
    if (info.dwMajorVersion != 4) {
        return 0;
    }
    // Minor versions below 10 count as Windows 95: build 950 gives 1, 951 to 1080 give 2, and 1111
    // gives 3. A build below 950 gives 0.
    if (info.dwMinorVersion < 10) {
        if (build == 950) return 1;
        if (build > 950 && build <= 1080) return 2;
        if (build > 1080) return 3;
        return 0;
    }
    // Minor 10 is Windows 98: 1998 gives 4 and 2222 gives 6 (Windows 98 SE). Minor 90 gives 7, and
    // any other minor gives 0.
    if (info.dwMinorVersion == 10) {
        if (build == 1998) return 4;
        if (build > 1998 && build <= 2182) return 5;
        if (build >= 2183) return 6;
        return 0;
    }
    return info.dwMinorVersion == 90 ? 7 : 0;
}

bool isServer(const OSVERSIONINFOEXW& info)
{
    return info.wProductType == VER_NT_SERVER || info.wProductType == VER_NT_DOMAIN_CONTROLLER;
}

// Windows 10 and 11, and the Server versions from 2016, share version 10.0: the build tells.
int ntTenNumber(const OSVERSIONINFOEXW& info)
{
    if (!isServer(info)) {
        // For workstations, build 22631 gives 111 (Windows 11) and 19045 gives 110 (Windows 10).
        return info.dwBuildNumber >= 22000 ? 111 : 110;
    }
    struct Entry {
        DWORD firstBuild;
        int number;
    };
    // Ordered newest first, so the first entry whose first build is reached wins. For example,
    // 20348 gives 157, 18000 gives 156, and a build below 17763 falls through to 155.
    static const Entry servers[] = {{26100, 158}, {20348, 157}, {17763, 156}};
    for (const auto& entry : servers) {
        if (info.dwBuildNumber >= entry.firstBuild) {
            return entry.number;
        }
    }
    return 155;
}

int ntNumber(const OSVERSIONINFOEXW& info)
{
    if (info.dwMajorVersion == 10 && info.dwMinorVersion == 0) {
        return ntTenNumber(info);
    }
    struct Entry {
        DWORD major;
        DWORD minor;
        int number;
        int serverNumber;
    };
    // Each row gives the workstation number and the Server number of one major.minor pair. For
    // example, 6.1 gives 152 on a server and 107 on a workstation, while 3.51 to 5.2 use one
    // number for both.
    static const Entry table[] = {{3, 51, 101, 101}, {4, 0, 102, 102}, {5, 0, 103, 103}, {5, 1, 104, 104},
                                  {5, 2, 105, 105},  {6, 0, 106, 151}, {6, 1, 107, 152}, {6, 2, 108, 153},
                                  {6, 3, 109, 154}};
    for (const auto& entry : table) {
        if (info.dwMajorVersion == entry.major && info.dwMinorVersion == entry.minor) {
            return isServer(info) ? entry.serverNumber : entry.number;
        }
    }
    // A pair not in the table, such as 6.4, gives 0.
    return 0;
}

}  // namespace

int WindowsVersion::Number(const OSVERSIONINFOEXW& info)
{
    switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32_WINDOWS:
        return windows9xNumber(info);
    case VER_PLATFORM_WIN32_NT:
        return ntNumber(info);
    case 3:  // VER_PLATFORM_WIN32_CE
        return 201;
    default:
        return 0;
    }
}

std::wstring WindowsVersion::Name(int number)
{
    switch (number) {
    case 1: return L"Windows 95";
    case 2: return L"Windows 95 SP1";
    case 3: return L"Windows 95 OSR2";
    case 4: return L"Windows 98";
    case 5: return L"Windows 98 SP1";
    case 6: return L"Windows 98 SE";
    case 7: return L"Windows ME";
    case 101: return L"Windows NT 3.51";
    case 102: return L"Windows NT 4";
    case 103: return L"Windows 2000";
    case 104: return L"Windows XP";
    case 105: return L"Windows Server 2003";
    case 106: return L"Windows Vista/Longhorn";
    case 107: return L"Windows 7";
    case 108: return L"Windows 8";
    case 109: return L"Windows 8.1";
    case 110: return L"Windows 10";
    case 111: return L"Windows 11";
    case 151: return L"Windows Server 2008";
    case 152: return L"Windows Server 2008 R2";
    case 153: return L"Windows Server 2012";
    case 154: return L"Windows Server 2012 R2";
    case 155: return L"Windows Server 2016";
    case 156: return L"Windows Server 2019";
    case 157: return L"Windows Server 2022";
    case 158: return L"Windows Server 2025";
    case 201: return L"Windows CE";
    default: return L"unknown Windows version";
    }
}

std::wstring WindowsVersion::Text(const OSVERSIONINFOEXW& info)
{
    std::wstring text = Name(Number(info));
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        text += Format(L" (%u.%u.%u)", static_cast<unsigned>(info.dwMajorVersion),
                       static_cast<unsigned>(info.dwMinorVersion), static_cast<unsigned>(info.dwBuildNumber));
    }
    if (info.szCSDVersion[0] != L'\0') {
        text += L" ";
        // The length is bounded by the array's 128 characters, so an unterminated field is not
        // read past its end.
        const size_t length = std::find(info.szCSDVersion, info.szCSDVersion + 128, L'\0') - info.szCSDVersion;
        text.append(info.szCSDVersion, length);
    }
    return text;
}

int WindowsVersion::ServicePack(const OSVERSIONINFOEXW& info)
{
    int number = 0;
    bool inDigits = false;
    // "Service Pack 3" gives 3, and "Service Pack 1a" gives 1, because the scan stops at the first
    // non-digit after digits.
    for (int i = 0; i < 128 && info.szCSDVersion[i] != L'\0'; ++i) {
        const wchar_t c = info.szCSDVersion[i];
        if (c >= L'0' && c <= L'9') {
            inDigits = true;
            number = number * 10 + (c - L'0');
        } else if (inDigits) {
            break;
        }
    }
    return number;
}

bool WindowsVersion::Supported(const OSVERSIONINFOEXW& info)
{
    const bool nt = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
    const int servicePack = ServicePack(info);
    // Examples: 5.0 with "Service Pack 4" passes by the second clause, XP with "Service Pack 2"
    // passes by the third, and 5.2 with "Service Pack 2" passes none.
    return (nt && info.dwMajorVersion >= 6) || (nt && info.dwMajorVersion >= 5 && servicePack >= 4) ||
           (Number(info) == 104 && servicePack >= 1);
}

const OSVERSIONINFOEXW& WindowsVersion::Current()
{
    static const OSVERSIONINFOEXW info = [] {
        OSVERSIONINFOEXW read{};
        read.dwOSVersionInfoSize = sizeof(read);
        if (const auto getVersion = ntdllGetVersion()) {
            // RtlGetVersion returns zero on success; any other value falls back to GetVersionExW.
            if (getVersion(reinterpret_cast<OSVERSIONINFOW*>(&read)) == 0) {
                return read;
            }
        }
        // Its result is not checked. When it fails, the record stays zeroed apart from its size,
        // and Number gives 0 for it.
        GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&read));
        return read;
    }();
    return info;
}
