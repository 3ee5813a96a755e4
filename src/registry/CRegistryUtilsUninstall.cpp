// The suite's entry in the list of installed programs, and the readers of such entries.
#include "registry/CRegistryUtils.h"

#include "sys/CTranslator.h"
#include "registry/RegistryLog.h"
#include "log/Format.h"
#include "sys/InstallerFolder.h"
#include "registry/OperationGuard.h"
#include "regkey/Registry.h"
#include "regkey/RegistryPaths.h"

#include <shlwapi.h>

using namespace RegistryGuard;

namespace {

// Prefix used only to print full paths in log lines.
const wchar_t* const kHklm = L"HKEY_LOCAL_MACHINE\\";

// The first four values: icon, name, version and the command that removes the suite.
void writeDisplayValues(const std::wstring& entry, const std::wstring& folder, const std::wstring& name,
                        const std::wstring& version)
{
    // DisplayIcon points to Setup.ico in the folder when that file exists and to the program file
    // otherwise. Uninstallstring is the program file with /uninstall appended. Nothing here
    // catches, so a failure reaches the caller's guard.
    const std::wstring permanentPath = folder + L"\\" + InstallerFolder::ProgramFileName();
    const std::wstring iconPath = folder + L"\\Setup.ico";
    Registry::string_map values(HKEY_LOCAL_MACHINE, entry, Registry::default_access);
    values.at(L"DisplayIcon") = PathFileExistsW(iconPath.c_str()) ? iconPath : permanentPath;
    values.at(L"DisplayName") = name;
    values.at(L"DisplayVersion") = version;
    values.at(L"Uninstallstring") = permanentPath + L" /uninstall";
}

}  // namespace

// The steps run in order and stop at the first failure. The entry's subkey is created before the
// Windows directory is checked, and the display values are written before the upgrade code is
// translated, so a false result can leave a partly filled entry.
bool CRegistryUtils::WriteUnInstallValue(const std::wstring& strName, const std::wstring& strVersion,
                                         const std::wstring& strUpgrade, const std::wstring& strArgs, DWORD dwSize)
{
    const wchar_t* const fn = L"CRegistryUtils::WriteUnInstallValue";
    REG_LOG(fn, Format(L"WriteUnInstallValue(strName=%s, strVersion=%s, strUpgrade=%s, strArgs=%s, dwSize=%d)",
                         strName.c_str(), strVersion.c_str(), strUpgrade.c_str(), strArgs.c_str(),
                         static_cast<int>(dwSize)));
    return Guarded(fn, __LINE__, Standard(false), [&] {
        Registry::subkey_set(HKEY_LOCAL_MACHINE, RegistryPaths::kUninstallKey, Registry::default_access)
            .insert(suite().guid());
        const std::wstring windowsDir = InstallerFolder::WindowsDirectory();
        if (windowsDir.empty()) {
            return false;
        }
        REG_LOG(fn, L"Windows dir:");
        REG_LOG(fn, windowsDir);
        const std::wstring folder = suite().permanentFolderIn(windowsDir);
        const std::wstring entry = suite().uninstallKey();
        writeDisplayValues(entry, folder, strName, strVersion);

        std::wstring productCode;
        // Translation runs only for a non-empty upgrade code; any status other than ERROR_SUCCESS
        // returns false.
        if (!strUpgrade.empty()) {
            const UINT status = CTranslator::getInstance().TranslateUpgrade2ProductCode(strUpgrade, productCode);
            if (status != ERROR_SUCCESS) {
                REG_LOG(fn, Format(L"TranslateUpgrade2ProductCode() returned %i", static_cast<int>(status)));
                return false;
            }
            REG_LOG(fn, L"TranslateUpgrade2ProductCode() returned ERROR_SUCCESS");
        }
        Registry::string_map values(HKEY_LOCAL_MACHINE, entry, Registry::default_access);
        if (!productCode.empty()) {
            REG_LOG(fn, L"Using fetched product code");
            const std::wstring location =
                GetSZValue(RegistryPaths::kUninstallKey + productCode, L"InstallLocation");
            if (!location.empty()) {
                values.at(L"installLocation") = location;
            }
        }
        values.at(L"ModifyPath") = folder + L"\\" + InstallerFolder::ProgramFileName();
        Registry::number_map numbers(HKEY_LOCAL_MACHINE, entry, Registry::default_access);
        // NoRepair is always 1. EstimatedSize is written only for a nonzero size, so 0 leaves any
        // earlier value as it was.
        numbers.at(L"NoRepair") = 1;
        if (dwSize > 0) {
            numbers.at(L"EstimatedSize") = dwSize;
        }
        return true;
    });
}

bool CRegistryUtils::DeleteUnInstallValue()
{
    const wchar_t* const fn = L"CRegistryUtils::DeleteUnInstallValue";
    REG_LOG(fn, L"Deleting Uninstall values...");
    // Removes the subkey named by the suite GUID. A refused removal logs kRemoveLine and any other
    // failure logs the unknown line; both return false.
    return Guarded(fn, __LINE__, Deleting(), [&] {
        Registry::subkey_set entries(HKEY_LOCAL_MACHINE, RegistryPaths::kUninstallKey, Registry::default_access);
        entries.erase(suite().guid());
        REG_LOG(fn, Format(L"Successfully deleted uninstall values from registry key %s%s", kHklm,
                           suite().uninstallKey().c_str()));
        return true;
    });
}

// The existence check and the read are each guarded on their own, so their failures arrive here as
// false or an empty string. The out value is cleared when the value is absent, and it is left
// empty when the read gives nothing.
bool CRegistryUtils::GetUnInstallValue(std::wstring& uninstallString)
{
    const wchar_t* const fn = L"CRegistryUtils::GetUnInstallValue";
    return Guarded(fn, __LINE__, Standard(false), [&] {
        const std::wstring entry = suite().uninstallKey();
        if (!SZValueExists(L"Uninstallstring", entry)) {
            REG_LOG(fn, L"Uninstallstring value does not exists...");
            uninstallString.clear();
            return false;
        }
        REG_LOG(fn, L"Uninstallstring value exists...");
        uninstallString = GetSZValue(entry, L"Uninstallstring");
        if (uninstallString.empty()) {
            REG_LOG(fn, L"WARNING: Failed to fetch value...");
            return false;
        }
        REG_LOG(fn, L"Value fetched...");
        return true;
    });
}

std::wstring CRegistryUtils::GetInstallLocationValue()
{
    const wchar_t* const fn = L"CRegistryUtils::GetInstallLocationValue";
    REG_LOG(fn, L"Getting InstallLocation");
    // Reads installLocation as WriteUnInstallValue writes it; every failure gives an empty string.
    return Guarded(fn, __LINE__, Standard(std::wstring()), [&] {
        const std::wstring entry = suite().uninstallKey();
        Registry::string_map values(HKEY_LOCAL_MACHINE, entry, Registry::default_access);
        const std::wstring location = values.at(L"installLocation");
        REG_LOG(fn, Format(L"Successfully get InstallLocation value %s from registry key %s%s\\installLocation",
                           location.c_str(), kHklm, entry.c_str()));
        return location;
    });
}

std::wstring CRegistryUtils::GetDisplayVersionValue(const std::wstring& productKey)
{
    const wchar_t* const fn = L"CRegistryUtils::GetDisplayVersionValue";
    return Guarded(fn, __LINE__, Standard(std::wstring()), [&] {
        // The product key is appended to kUninstallKey with nothing between them.
        const std::wstring entry = RegistryPaths::kUninstallKey + productKey;
        Registry::string_map values(HKEY_LOCAL_MACHINE, entry, Registry::default_access);
        const std::wstring version = values.at(L"DisplayVersion");
        REG_LOG(fn, Format(L"Successfully get DisplayVersion %s from registry key %s%s\\DisplayVersion",
                           version.c_str(), kHklm, entry.c_str()));
        return version;
    });
}

std::wstring CRegistryUtils::GetSZValue(const std::wstring& keyPath, const std::wstring& valueName)
{
    const wchar_t* const fn = L"CRegistryUtils::GetSZValue";
    // Reads under HKEY_LOCAL_MACHINE only; an empty result covers both an empty value and a
    // failure.
    return Guarded(fn, __LINE__, Standard(std::wstring()), [&] {
        Registry::string_map values(HKEY_LOCAL_MACHINE, keyPath, Registry::default_access);
        const std::wstring value = values.at(valueName);
        REG_LOG(fn, Format(L"Successfully get REG_SZ value %s from registry key %s%s\\%s", value.c_str(), kHklm,
                           keyPath.c_str(), valueName.c_str()));
        return value;
    });
}

bool CRegistryUtils::SZValueExists(const std::wstring& valueName, const std::wstring& keyPath)
{
    // A failure to open the key returns false, the same as an absent value.
    return Guarded(L"CRegistryUtils::SZValueExists", __LINE__, Standard(false), [&] {
        return Registry::string_map(HKEY_LOCAL_MACHINE, keyPath, Registry::default_access).find(valueName);
    });
}
