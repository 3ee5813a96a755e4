/*
 * Sets the install folder that the tests read from the setup entry key in HKLM. Each object clears
 * the key when it is made and again when it is destroyed, so no test sees a value left by another.
 */
#include "ui/InstallLocation.h"

#include "support/SetupKeys.h"

#include <windows.h>

InstallLocation::InstallLocation()
{
    remove();
}

InstallLocation::~InstallLocation()
{
    remove();
}

void InstallLocation::set(const std::wstring& folder)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, setupkeys::kEntry, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        RegSetValueExW(key, L"installLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
}

void InstallLocation::remove()
{
    // Neither result is checked, so a key that is already absent does not count as an error.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, setupkeys::kEntry);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, setupkeys::kEntry);
}
