#include "sys/MsiApi.h"

#include "sys/SystemLibrary.h"

namespace {

using QueryProductState = INSTALLSTATE(WINAPI*)(LPCWSTR);
using EnumRelatedProducts = UINT(WINAPI*)(LPCWSTR, DWORD, DWORD, LPWSTR);

// Loaded on first use and kept for the life of the process.
const SystemLibrary& msi()
{
    static const SystemLibrary library(L"msi.dll");
    return library;
}

}  // namespace

namespace MsiApi {

INSTALLSTATE queryProductState(const wchar_t* productCode)
{
    const auto function = msi().function<QueryProductState>("MsiQueryProductStateW");
    return function != nullptr ? function(productCode) : INSTALLSTATE_UNKNOWN;
}

UINT enumRelatedProducts(const wchar_t* upgradeCode, DWORD reserved, DWORD index, wchar_t* productCode)
{
    const auto function = msi().function<EnumRelatedProducts>("MsiEnumRelatedProductsW");
    return function != nullptr ? function(upgradeCode, reserved, index, productCode) : GetLastError();
}

}  // namespace MsiApi
