#pragma once
#include <windows.h>
#include <msi.h>

#include <string>
#include <vector>

// The Windows Installer functions Setup calls, taken from msi.dll of the system folder on first
// use. Where the library or a function cannot be had, each answers as the call failing would.
namespace MsiApi {

// msi.dll could be loaded (loads it on first use).
bool available();

// MsiQueryProductStateW; INSTALLSTATE_UNKNOWN without Windows Installer.
INSTALLSTATE queryProductState(const wchar_t* productCode);

// MsiEnumRelatedProductsW; without Windows Installer the Windows error code of the failed load
// or look-up (never ERROR_SUCCESS).
UINT enumRelatedProducts(const wchar_t* upgradeCode, DWORD reserved, DWORD index, wchar_t* productCode);

// MsiGetProductInfoW: the property of an installed product (INSTALLPROPERTY_VERSIONSTRING ...) into
// `value`; the Windows Installer result (ERROR_UNKNOWN_PRODUCT, ERROR_UNKNOWN_PROPERTY ...), or
// without Windows Installer the Windows error code of the failed load or look-up.
UINT getProductInfo(const wchar_t* productCode, const wchar_t* property, std::wstring& value);

// The cabinets that a package takes from its own folder (the Media table's cabinets that are not
// stored inside it), as the table names them; none when the package cannot be read.
std::vector<std::wstring> externalCabinets(const std::wstring& package);
// The same for a package of a suite (`package` relative to `suiteFolder`, which ends with "\\"):
// the cabinets' names relative to the suite's folder.
std::vector<std::wstring> suiteCabinets(const std::wstring& suiteFolder, const std::wstring& package);

}  // namespace MsiApi
