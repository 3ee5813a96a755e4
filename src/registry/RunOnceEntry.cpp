/*
 * Decides which hive holds the run-once entry and what the entry is called. Hive() picks the hive
 * from the running system's version through HiveFor. ValueName takes the running module's path,
 * cuts it to its stem through ValueNameFor, and hands that stem to the suite, which forms the
 * final name.
 */
#include "registry/RunOnceEntry.h"

#include "sys/WindowsVersion.h"

#include <vector>

namespace RunOnceEntry {

HKEY HiveFor(const OSVERSIONINFOEXW& version)
{
    // An NT system of major version 5 gets HKEY_CURRENT_USER, while major version 6 or later gets
    // HKEY_LOCAL_MACHINE.
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 6 ? HKEY_LOCAL_MACHINE
                                                                                          : HKEY_CURRENT_USER;
}

HKEY Hive()
{
    return HiveFor(WindowsVersion::Current());
}

std::wstring ValueNameFor(const std::wstring& modulePath)
{
    // Both separators count, so "C:\dir/Setup.exe" gives "Setup.exe". A path with neither
    // separator is taken whole.
    const size_t slash = modulePath.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? modulePath : modulePath.substr(slash + 1);
    // Only the last dot is cut, so "Setup.v2.exe" gives "Setup.v2". A name without a dot is kept
    // as it is.
    const size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::wstring ValueName(const SuiteIdentity& suite)
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // When the path is truncated, GetModuleFileNameW returns the full buffer size, so a length
        // below the size means the path fit. Otherwise the buffer doubles (260, 520, ...) and the
        // call repeats.
        if (length < path.size()) {
            return suite.runOnceValueName(ValueNameFor(std::wstring(path.data(), length)));
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace RunOnceEntry
