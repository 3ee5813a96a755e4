#include "sys/SystemLibrary.h"

#include "log/CLog.h"
#include "log/Format.h"
#include "sys/DllSearch.h"

namespace {

HMODULE load(const wchar_t* fileName, SystemLibrary::Source source)
{
    if (source == SystemLibrary::Source::Assembly) {
        return LoadLibraryExW(fileName, nullptr, 0);
    }
    // The system folder, a backslash and the name: never a bare name, whatever the folder's length.
    wchar_t path[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + 1 + lstrlenW(fileName) >= MAX_PATH) {
        return nullptr;
    }
    path[length] = L'\\';
    lstrcpyW(path + length + 1, fileName);
    return LoadLibraryExW(path, nullptr, DllSearch::systemLibraryFlags());
}

// The error of a failed call, never ERROR_SUCCESS: callers hand it on as the failure's code.
DWORD failureCode(DWORD fallback)
{
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : fallback;
}

}  // namespace

SystemLibrary::SystemLibrary(const wchar_t* fileName, Source source)
    : fileName_(fileName), library_(load(fileName, source))
{
    if (!library_) {
        loadError_ = failureCode(ERROR_MOD_NOT_FOUND);
        SETUP_LOGF(L"SystemLibrary::SystemLibrary",
                  L"ERROR: Failed to load %s, Windows error code: %u", fileName_, loadError_);
    }
}

FARPROC SystemLibrary::address(const char* name) const
{
    if (!library_) {
        SetLastError(loadError_);
        return nullptr;
    }
    const FARPROC function = GetProcAddress(library_.get(), name);
    if (function == nullptr) {
        const DWORD error = failureCode(ERROR_PROC_NOT_FOUND);
        // "%S": the function's name is narrow text.
        SETUP_LOGF(L"SystemLibrary::function",
                  L"ERROR: %s has no function %S, Windows error code: %u", fileName_, name, error);
        SetLastError(error);
    }
    return function;
}
