/*
 * Wraps three version.dll functions, each found by name on every call from one library object that
 * is loaded on first use. When a function cannot be found, its wrapper returns the failure value
 * of the call it stands for.
 */
#include "exec/VersionApi.h"

#include "sys/SystemLibrary.h"

namespace {

using SizeFunction = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
using InfoFunction = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
using QueryFunction = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);

// Loaded on first use and kept for the life of the process.
const SystemLibrary& version()
{
    // A static local, built once on the first call of version(), whether that comes from loaded()
    // or from any wrapper.
    static const SystemLibrary library(L"version.dll");
    return library;
}

}  // namespace

namespace VersionApi {

bool loaded()
{
    return version().loaded();
}

DWORD getFileVersionInfoSize(const wchar_t* fileName, DWORD* handle)
{
    const auto function = version().function<SizeFunction>("GetFileVersionInfoSizeW");
    return function != nullptr ? function(fileName, handle) : 0;
}

bool getFileVersionInfo(const wchar_t* fileName, DWORD size, void* data)
{
    const auto function = version().function<InfoFunction>("GetFileVersionInfoW");
    // The second argument, the handle, is ignored by GetFileVersionInfoW, so 0 is passed.
    return function != nullptr && function(fileName, 0, size, data);
}

bool verQueryValue(const void* block, const wchar_t* subBlock, void** value, UINT* length)
{
    const auto function = version().function<QueryFunction>("VerQueryValueW");
    return function != nullptr && function(block, subBlock, value, length);
}

}  // namespace VersionApi
