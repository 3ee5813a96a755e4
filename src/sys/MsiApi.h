#pragma once
#include <windows.h>
#include <msi.h>

// The Windows Installer functions Setup calls, taken from msi.dll of the system folder on first
// use. Where the library or a function cannot be had, each answers as the call failing would.
namespace MsiApi {

// MsiQueryProductStateW; INSTALLSTATE_UNKNOWN without Windows Installer.
INSTALLSTATE queryProductState(const wchar_t* productCode);

// MsiEnumRelatedProductsW; without Windows Installer the Windows error code of the failed load
// or look-up (never ERROR_SUCCESS).
UINT enumRelatedProducts(const wchar_t* upgradeCode, DWORD reserved, DWORD index, wchar_t* productCode);

}  // namespace MsiApi
