#pragma once
#include <windows.h>

// The version resource functions, taken from version.dll of the system folder on first use.
// Where the library or a function cannot be had, each answers as the call failing would, with
// the Windows error code in GetLastError().
namespace VersionApi {

// version.dll could be loaded (loads it on first use): a caller that turns file-system
// redirection off loads it before.
bool loaded();
// GetFileVersionInfoSizeW; 0 on failure.
DWORD getFileVersionInfoSize(const wchar_t* fileName, DWORD* handle);
// GetFileVersionInfoW; false on failure.
bool getFileVersionInfo(const wchar_t* fileName, DWORD size, void* data);
// VerQueryValueW; false on failure.
bool verQueryValue(const void* block, const wchar_t* subBlock, void** value, UINT* length);

}  // namespace VersionApi
