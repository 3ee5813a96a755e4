/*
 * Calls into msi.dll without linking to it. msi() loads the library once, and each wrapper looks
 * up its function by name on every call, giving a failure result when it cannot be found.
 * MsiHandle closes installer handles through the same library. externalCabinets uses it to run a
 * query on a package's Media table, and suiteCabinets puts those names below a suite's folder.
 */
#include "sys/MsiApi.h"

#include "sys/SystemLibrary.h"

#include <msiquery.h>

namespace {

using QueryProductState = INSTALLSTATE(WINAPI*)(LPCWSTR);
using EnumRelatedProducts = UINT(WINAPI*)(LPCWSTR, DWORD, DWORD, LPWSTR);
using ProductInfo = UINT(WINAPI*)(LPCWSTR, LPCWSTR, LPWSTR, DWORD*);
using OpenDatabase = UINT(WINAPI*)(LPCWSTR, LPCWSTR, MSIHANDLE*);
using OpenView = UINT(WINAPI*)(MSIHANDLE, LPCWSTR, MSIHANDLE*);
using ViewExecute = UINT(WINAPI*)(MSIHANDLE, MSIHANDLE);
using ViewFetch = UINT(WINAPI*)(MSIHANDLE, MSIHANDLE*);
using RecordGetString = UINT(WINAPI*)(MSIHANDLE, UINT, LPWSTR, DWORD*);
using CloseHandleFunction = UINT(WINAPI*)(MSIHANDLE);

// Loaded on first use and kept for the life of the process.
const SystemLibrary& msi()
{
    // A function-local static is initialized once, even when the first calls come from several
    // threads at once.
    static const SystemLibrary library(L"msi.dll");
    return library;
}

// One handle of the Windows Installer API, closed when it goes.
class MsiHandle {
public:
    MsiHandle() = default;
    ~MsiHandle()
    {
        const auto close = msi().function<CloseHandleFunction>("MsiCloseHandle");
        // A handle that was never filled is still 0 and is not closed.
        if (handle_ != 0 && close != nullptr) {
            close(handle_);
        }
    }
    MsiHandle(const MsiHandle&) = delete;
    MsiHandle& operator=(const MsiHandle&) = delete;
    MSIHANDLE* put() { return &handle_; }
    MSIHANDLE get() const { return handle_; }

private:
    MSIHANDLE handle_ = 0;
};

}  // namespace

namespace MsiApi {

bool available()
{
    return msi().loaded();
}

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

UINT getProductInfo(const wchar_t* productCode, const wchar_t* property, std::wstring& value)
{
    const auto function = msi().function<ProductInfo>("MsiGetProductInfoW");
    if (function == nullptr) {
        return GetLastError();
    }
    // Long enough for a version; a longer value is asked again with the length it needs.
    value.assign(40, L'\0');
    for (;;) {
        DWORD length = static_cast<DWORD>(value.size());
        const UINT result = function(productCode, property, &value[0], &length);
        if (result != ERROR_MORE_DATA) {
            // On success length holds the characters written, so the string is cut to the value;
            // any other result leaves it empty.
            value.resize(result == ERROR_SUCCESS ? length : 0);
            return result;
        }
        // The needed length leaves out the terminating null, hence one more. Example: a
        // 50-character value makes the buffer 51 long, and the next call succeeds.
        value.assign(length + 1, L'\0');
    }
}

std::vector<std::wstring> externalCabinets(const std::wstring& package)
{
    std::vector<std::wstring> cabinets;
    const auto open = msi().function<OpenDatabase>("MsiOpenDatabaseW");
    const auto view = msi().function<OpenView>("MsiDatabaseOpenViewW");
    const auto execute = msi().function<ViewExecute>("MsiViewExecute");
    const auto fetch = msi().function<ViewFetch>("MsiViewFetch");
    const auto text = msi().function<RecordGetString>("MsiRecordGetStringW");
    MsiHandle database;
    MsiHandle query;
    // Any missing function or failing step returns the empty list; the handles opened so far close
    // as their MsiHandle objects go.
    if (open == nullptr || view == nullptr || execute == nullptr || fetch == nullptr || text == nullptr ||
        open(package.c_str(), MSIDBOPEN_READONLY, database.put()) != ERROR_SUCCESS ||
        view(database.get(), L"SELECT `Cabinet` FROM `Media`", query.put()) != ERROR_SUCCESS ||
        execute(query.get(), 0) != ERROR_SUCCESS) {
        return cabinets;
    }
    // Each fetch fills a new record, which closes at the end of its iteration; any fetch result
    // other than ERROR_SUCCESS ends the list, including the one after the last row.
    for (;;) {
        MsiHandle record;
        if (fetch(query.get(), record.put()) != ERROR_SUCCESS) {
            return cabinets;
        }
        wchar_t name[MAX_PATH] = {};
        DWORD length = MAX_PATH;
        // "#name": a stream inside the package.
        if (text(record.get(), 1, name, &length) == ERROR_SUCCESS && name[0] != L'\0' && name[0] != L'#') {
            cabinets.emplace_back(name, length);
        }
    }
}

std::vector<std::wstring> suiteCabinets(const std::wstring& suiteFolder, const std::wstring& package)
{
    // The package's folder part with its trailing backslash. Example: "pkgs\\a.msi" gives
    // "pkgs\\"; a package with no backslash gives "", because npos + 1 wraps to 0.
    const std::wstring folder = package.substr(0, package.find_last_of(L'\\') + 1);
    std::vector<std::wstring> cabinets = externalCabinets(suiteFolder + package);
    for (std::wstring& cabinet : cabinets) {
        // Example: cabinet "data1.cab" of package "pkgs\\a.msi" becomes "pkgs\\data1.cab".
        cabinet.insert(0, folder);
    }
    return cabinets;
}

}  // namespace MsiApi
