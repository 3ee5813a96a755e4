/*
 * Turns the program an item names into the full path to start, builds its command line, and reads
 * start failures and exit codes. applicationName removes the quotes and pins msiexec to the system
 * folder. It resolves a path through FullPath and searches a bare name only in the system folder,
 * the Windows folder and PATH's folders. commandLine quotes a program named by a path.
 * startFailureResult and isSuccessCode map the results.
 */
#include "exec/ProcessLaunch.h"

#include "base/FullPath.h"
#include "base/TextCase.h"

#include <vector>

namespace ProcessLaunch {

namespace {

std::wstring systemFolder()
{
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    // 0 means failure, and a length of MAX_PATH or more is the size needed, so a path that does
    // not fit becomes empty instead of cut.
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(system, length);
}

std::wstring windowsFolder()
{
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(windows, length);
}

std::wstring environmentPath()
{
    // With no buffer, the size returned counts the NUL. The second call returns the length without
    // it, so length >= size means PATH grew in between.
    const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size == 0) {
        return std::wstring();
    }
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetEnvironmentVariableW(L"PATH", buffer.data(), size);
    return length == 0 || length >= size ? std::wstring() : std::wstring(buffer.data(), length);
}

bool isPath(const std::wstring& exe)
{
    // Any backslash, slash or colon makes it a path, as in "tools\a.exe" or "C:a.exe".
    return exe.find_first_of(L"\\/:") != std::wstring::npos;
}

// The first file of that name in Windows' folders and PATH's.
std::wstring searchWindowsFolders(const std::wstring& name)
{
    const std::wstring folders = systemFolder() + L";" + windowsFolder() + L";" + environmentPath();
    // The first call, without a buffer, returns the size needed including the NUL; the second
    // fills the buffer.
    const DWORD size = SearchPathW(folders.c_str(), name.c_str(), L".exe", 0, nullptr, nullptr);
    if (size == 0) {
        return std::wstring();
    }
    std::vector<wchar_t> buffer(size);
    const DWORD length = SearchPathW(folders.c_str(), name.c_str(), L".exe", size, buffer.data(), nullptr);
    return length == 0 || length >= size ? std::wstring() : std::wstring(buffer.data(), length);
}

}  // namespace

std::wstring unquoted(const std::wstring& exe)
{
    if (exe.size() >= 2 && exe.front() == L'"' && exe.back() == L'"') {
        return exe.substr(1, exe.size() - 2);
    }
    return exe;
}

std::wstring applicationName(const std::wstring& written)
{
    const std::wstring exe = unquoted(written);
    if (exe.empty()) {
        return std::wstring();
    }
    const std::wstring upper = textcase::upper(exe);
    if (upper == L"MSIEXEC" || upper == L"MSIEXEC.EXE") {
        const std::wstring system = systemFolder();
        // Empty when the system folder cannot be read, so nothing is started in its place.
        return system.empty() ? std::wstring() : withBackslash(system) + L"msiexec.exe";
    }
    return isPath(exe) ? FullPath(exe) : searchWindowsFolders(exe);
}

std::wstring commandLine(const std::wstring& exe, const std::wstring& args)
{
    const std::wstring program = unquoted(exe);
    if (isPath(program)) {
        // The unquoted path is quoted again; a bare name passes as written, with any quotes it
        // had.
        return L"\"" + program + L"\" " + args;
    }
    return exe + L" " + args;
}

DWORD startFailureResult(DWORD error)
{
    switch (error) {
    case ERROR_SUCCESS:
        // A start that failed without an error code still reports a failure rather than 0.
        return ERROR_GEN_FAILURE;
    case ERROR_ACCESS_DENIED:
    case ERROR_SUCCESS_REBOOT_INITIATED:
    case ERROR_SUCCESS_REBOOT_REQUIRED:
        // For example, 3010 becomes 0x80070BC2 and 5 becomes 0x80070005.
        return static_cast<DWORD>(HRESULT_FROM_WIN32(error));
    default:
        return error;
    }
}

bool isSuccessCode(DWORD exitCode)
{
    return exitCode == ERROR_SUCCESS || exitCode == ERROR_SUCCESS_REBOOT_REQUIRED ||
           exitCode == ERROR_SUCCESS_REBOOT_INITIATED;
}

}  // namespace ProcessLaunch
