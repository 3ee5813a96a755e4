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

// Creates the mark and logs `written`, or why the `what` could not be.
bool createMark(const wchar_t* fn, const wchar_t* key, const wchar_t* what, const wchar_t* written)
{
    UniqueKey mark;
    const LONG status = RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE, nullptr,
                                        mark.put(), nullptr);
    REG_LOG(fn, status == ERROR_SUCCESS
                    ? std::wstring(written)
                    : Format(L"ERROR: The %s could not be written (error code %d)", what, static_cast<int>(status)));
    return status == ERROR_SUCCESS;
}

bool markExists(const wchar_t* key)
{
    UniqueKey mark;
    return RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, mark.put()) == ERROR_SUCCESS;
}

}  // namespace

bool CRegistryUtils::SetRestartAskedMark()
{
    return createMark(L"CRegistryUtils::SetRestartAskedMark", kRestartAskedKey, L"restart mark",
                      L"Restart asked for, marked until Windows restarts");
}

bool CRegistryUtils::RestartAskedMarkExists()
{
    return markExists(kRestartAskedKey);
}

bool CRegistryUtils::SetStoppedBusyMark()
{
    return createMark(L"CRegistryUtils::SetStoppedBusyMark", kStoppedBusyKey, L"busy-stop mark",
                      L"Stopped before an item (a busy Windows Installer, a changed file), marked until Windows restarts");
}

bool CRegistryUtils::TakeStoppedBusyMark()
{
    if (!markExists(kStoppedBusyKey)) {
        return false;
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, kStoppedBusyKey);
    return true;
}
