// Marks that live until Windows restarts: volatile keys, which Windows does not keep across a restart.
#include "registry/CRegistryUtils.h"

#include "base/ScopedHandle.h"
#include "log/Format.h"
#include "registry/RegistryLog.h"
#include "regkey/RegistryApi.h"

namespace {

// Creates the mark and logs `written`, or why the `what` could not be.
bool createMark(const wchar_t* fn, const std::wstring& key, const wchar_t* what, const wchar_t* written)
{
    if (Registry::api::read_only()) {
        return true;
    }
    UniqueKey mark;
    const LONG status = RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE, nullptr,
                                        mark.put(), nullptr);
    REG_LOG(fn, status == ERROR_SUCCESS
                    ? std::wstring(written)
                    : Format(L"ERROR: The %s could not be written (error code %d)", what, static_cast<int>(status)));
    return status == ERROR_SUCCESS;
}

bool markExists(const std::wstring& key)
{
    UniqueKey mark;
    return RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, mark.put()) == ERROR_SUCCESS;
}

}  // namespace

bool CRegistryUtils::SetRestartAskedMark()
{
    return createMark(L"CRegistryUtils::SetRestartAskedMark", suite().restartAskedKey(), L"restart mark",
                      L"Restart asked for, marked until Windows restarts");
}

bool CRegistryUtils::RestartAskedMarkExists()
{
    return markExists(suite().restartAskedKey());
}

bool CRegistryUtils::DeleteRestartAskedMark()
{
    if (Registry::api::read_only()) {
        return true;
    }
    const LONG status = RegDeleteKeyW(HKEY_CURRENT_USER, suite().restartAskedKey().c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool CRegistryUtils::SetStoppedBusyMark()
{
    return createMark(L"CRegistryUtils::SetStoppedBusyMark", suite().stoppedBusyKey(), L"busy-stop mark",
                      L"Stopped before an item (a busy Windows Installer, a changed file), marked until Windows restarts");
}

bool CRegistryUtils::StoppedBusyMarkExists()
{
    return markExists(suite().stoppedBusyKey());
}

bool CRegistryUtils::TakeStoppedBusyMark()
{
    if (!markExists(suite().stoppedBusyKey())) {
        return false;
    }
    if (Registry::api::read_only()) {
        return true;
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, suite().stoppedBusyKey().c_str());
    return true;
}
