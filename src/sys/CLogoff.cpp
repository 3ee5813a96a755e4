/*
 * Requests a Windows restart. The constructor checks once whether the OS environment variable
 * reads Windows_NT. Only when it does, Restart enables the shutdown privilege on the process token
 * before calling ExitWindowsEx and disables it afterwards. Both changes go through
 * adjustShutdownPrivilege and differ only in the attribute passed.
 */
#include "sys/CLogoff.h"

#include "log/CLog.h"
#include "base/ScopedHandle.h"

#include <string>
#include <vector>

namespace {

bool osIsWindowsNT()
{
    // With no buffer and size 0 the call answers the length needed, terminator included; 0 means
    // the variable is absent.
    const DWORD needed = GetEnvironmentVariableW(L"OS", nullptr, 0);
    if (needed == 0) {
        return false;
    }
    std::vector<wchar_t> buffer(needed, L'\0');
    GetEnvironmentVariableW(L"OS", buffer.data(), needed);
    return std::wstring(buffer.data()) == L"Windows_NT";
}

}  // namespace

CLogoff::CLogoff() : isWindowsNT(osIsWindowsNT())
{
    SETUP_LOG(L"CLogoff::CLogoff", isWindowsNT ? L"Computer is Windows_NT" : L"Computer is not Windows_NT");
}

void CLogoff::Restart()
{
    if (isWindowsNT) {
        // On NT, ExitWindowsEx refuses a reboot unless the caller's token has SeShutdownPrivilege
        // enabled.
        EnableShutdownPrivileges();
    }
    SETUP_LOG(L"CLogoff::Restart", L"User confirmed restart, restarting...");
    ExitWindowsEx(EWX_REBOOT, 0);
    if (isWindowsNT) {
        DisableShutdownPrivileges();
    }
}

void CLogoff::EnableShutdownPrivileges()
{
    adjustShutdownPrivilege(L"CLogoff::EnableShutdownPrivileges", SE_PRIVILEGE_ENABLED);
}

void CLogoff::DisableShutdownPrivileges()
{
    // An attribute of 0 removes the enabled state and leaves the privilege held.
    adjustShutdownPrivilege(L"CLogoff::DisableShutdownPrivileges", 0);
}

void CLogoff::adjustShutdownPrivilege(const wchar_t* fn, DWORD attributes)
{
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.put())) {
        SETUP_LOG(fn, L"ERROR: Unable to open process token.");
        return;
    }
    TOKEN_PRIVILEGES privileges{};
    LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid);
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = attributes;
    AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr);
    // AdjustTokenPrivileges can report success without assigning the privilege, so the last error
    // is checked instead of the return value.
    if (GetLastError() != ERROR_SUCCESS) {
        SETUP_LOG(fn, L"ERROR: Unable to adjust token privileges.");
    }
}
