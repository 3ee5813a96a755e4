/*
 * Looks up the DLL-search functions of kernel32 at run time, so the program still starts on a
 * Windows that lacks them. restrictToSystemFolder prefers limiting every later load to the system
 * folder and falls back to taking the current folder out of the search. systemLibraryFlags picks
 * LoadLibraryExW flags from the same presence test.
 */
#include "sys/DllSearch.h"

#include "log/CLog.h"
#include "log/Format.h"

namespace {

using SetDefaultDirectories = BOOL(WINAPI*)(DWORD);
using SetDirectory = BOOL(WINAPI*)(LPCWSTR);

// A function of kernel32, which every process has loaded; null when this Windows lacks it.
FARPROC kernelFunction(const char* name)
{
    // GetModuleHandleW only finds a module that is already loaded; it neither loads kernel32 nor
    // adds a reference to it.
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel == nullptr ? nullptr : GetProcAddress(kernel, name);
}

template <typename Function>
Function kernelFunction(const char* name)
{
    // The cast goes through void* because FARPROC and the target are both function pointer types.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(kernelFunction(name)));
}

}  // namespace

namespace DllSearch {

bool restrictToSystemFolder()
{
    const auto setDefault = kernelFunction<SetDefaultDirectories>("SetDefaultDllDirectories");
    // The call's result is checked as well, so a function that exists but fails still falls
    // through to the next way.
    if (setDefault != nullptr && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        return true;
    }
    const auto setDirectory = kernelFunction<SetDirectory>("SetDllDirectoryW");
    // An empty string takes the current folder out of the search order.
    if (setDirectory != nullptr && setDirectory(L"")) {
        return true;
    }
    SETUP_LOGF(L"DllSearch::restrictToSystemFolder",
              L"ERROR: DLL search not restricted to the system folder, Windows error code: %u", GetLastError());
    return false;
}

DWORD systemLibraryFlags()
{
    // Only tests whether the function exists, not whether restrictToSystemFolder succeeded.
    return kernelFunction("SetDefaultDllDirectories") != nullptr ? LOAD_LIBRARY_SEARCH_SYSTEM32
                                                                  : LOAD_WITH_ALTERED_SEARCH_PATH;
}

}  // namespace DllSearch
