// Marks that live until Windows restarts: volatile keys, which Windows does not keep across a restart.
#include "registry/CRegistryUtils.h"

#include "base/ScopedHandle.h"
#include "base/SuiteIdentity.h"
#include "log/Format.h"
#include "registry/RegistryLog.h"

namespace {

// Beside the suite's keys, not below them: a volatile key below "Software\\Brennik" would keep the
// final clean-up from removing it.
const wchar_t* const kRestartAskedKey = L"Software\\" SETUP_SUITE_GUID L".RestartAsked";
const wchar_t* const kStoppedBusyKey = L"Software\\" SETUP_SUITE_GUID L".StoppedBusy";

LONG createMark(const wchar_t* key)
{
    UniqueKey mark;
    return RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE, nullptr, mark.put(),
                           nullptr);
}

bool markExists(const wchar_t* key)
{
    UniqueKey mark;
    return RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, mark.put()) == ERROR_SUCCESS;
}

}  // namespace

bool CRegistryUtils::SetRestartAskedMark()
{
    const LONG status = createMark(kRestartAskedKey);
    REG_LOG(L"CRegistryUtils::SetRestartAskedMark",
            status == ERROR_SUCCESS ? std::wstring(L"Restart asked for, marked until Windows restarts")
                                    : Format(L"ERROR: The restart mark could not be written (error code %d)",
                                             static_cast<int>(status)));
    return status == ERROR_SUCCESS;
}

bool CRegistryUtils::RestartAskedMarkExists()
{
    return markExists(kRestartAskedKey);
}

bool CRegistryUtils::SetStoppedBusyMark()
{
    const LONG status = createMark(kStoppedBusyKey);
    REG_LOG(L"CRegistryUtils::SetStoppedBusyMark",
            status == ERROR_SUCCESS ? std::wstring(L"Stopped for a busy Windows Installer, marked until Windows restarts")
                                    : Format(L"ERROR: The busy-stop mark could not be written (error code %d)",
                                             static_cast<int>(status)));
    return status == ERROR_SUCCESS;
}

bool CRegistryUtils::TakeStoppedBusyMark()
{
    if (!markExists(kStoppedBusyKey)) {
        return false;
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, kStoppedBusyKey);
    return true;
}
