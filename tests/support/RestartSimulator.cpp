/*
 * Plays a Windows restart for the tests: the volatile mark keys under HKEY_CURRENT_USER\Software
 * go, the pending file operations of the Session Manager key are carried out and their value
 * removed, then the named RunOnce values are read and deleted from both HKEY_LOCAL_MACHINE views
 * and from HKEY_CURRENT_USER, their commands handed back in order. WinebootDisabled sets an empty
 * DllOverrides entry for its lifetime and afterwards puts the earlier entry back or removes the
 * value.
 */
#include "support/RestartSimulator.h"

#include "support/RegTestKeys.h"

#include <windows.h>

#include <cwchar>

namespace restart {

namespace {

const wchar_t* const kSessionManager = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const wchar_t* const kRenames = L"PendingFileRenameOperations";
const wchar_t* const kRunOnce = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const wchar_t* const kDllOverrides = L"Software\\Wine\\DllOverrides";
const wchar_t* const kWineboot = L"wineboot.exe";
const wchar_t* const kSoftware = L"Software";
const wchar_t* const kRestartMarkEnd = L".RestartAsked";
const wchar_t* const kStoppedBusyMarkEnd = L".StoppedBusy";

std::wstring withoutNtPrefix(const std::wstring& path)
{
    return path.compare(0, 4, L"\\??\\") == 0 ? path.substr(4) : path;
}

void performOperation(const std::wstring& source, std::wstring destination)
{
    DWORD flags = 0;
    // A destination "!C:\b.txt" sets MOVEFILE_REPLACE_EXISTING and moves to "C:\b.txt".
    if (!destination.empty() && destination[0] == L'!') {
        flags |= MOVEFILE_REPLACE_EXISTING;
        destination.erase(0, 1);
    }
    const std::wstring from = withoutNtPrefix(source);
    const std::wstring to = withoutNtPrefix(destination);
    if (!to.empty()) {
        MoveFileExW(from.c_str(), to.c_str(), flags);
    } else if (!RemoveDirectoryW(from.c_str()) && GetLastError() == ERROR_DIRECTORY) {
        DeleteFileW(from.c_str());
    }
}

size_t performPendingOperations()
{
    const regtest::RawValue value = regtest::readValue(HKEY_LOCAL_MACHINE, kSessionManager, kRenames);
    if (!value.exists) {
        return 0;
    }
    const auto* text = reinterpret_cast<const wchar_t*>(value.data.data());
    const size_t length = value.data.size() / sizeof(wchar_t);
    size_t count = 0;
    size_t position = 0;
    // The value holds NUL-terminated source/destination pairs and ends at an empty source.
    // "a\0\0b\0!c\0\0" gives (a, "") at positions 0 and 2, then (b, "!c") at 3 and 5, stops at
    // position 8: two operations.
    while (position < length && text[position] != L'\0') {
        const std::wstring source = text + position;
        position += source.size() + 1;
        // Data that ends right after a source gives it an empty destination, which deletes it.
        const std::wstring destination = position < length ? std::wstring(text + position) : std::wstring();
        position += destination.size() + 1;
        performOperation(source, destination);
        ++count;
    }
    // Removed after all operations, so a second simulated restart finds none to perform.
    regtest::deleteValue(HKEY_LOCAL_MACHINE, kSessionManager, kRenames);
    return count;
}

void takeRunOnce(HKEY root, REGSAM view, const std::wstring& name, std::vector<std::wstring>& commands)
{
    if (!regtest::valueExists(root, kRunOnce, name, view)) {
        return;
    }
    // Only existing values add a command, so names without an entry add nothing.
    commands.push_back(regtest::readString(root, kRunOnce, name, view));
    regtest::deleteValue(root, kRunOnce, name, view);
}

bool endsWith(const std::wstring& text, const std::wstring& end)
{
    // Case-insensitive suffix test; a text shorter than the ending never matches.
    return text.size() >= end.size() && _wcsicmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

// Volatile keys do not outlive Windows: every suite's marks of a restart asked for and of a stop
// before an item go.
void removeVolatileMarks()
{
    for (const auto& name : regtest::subkeyNames(HKEY_CURRENT_USER, kSoftware)) {
        if (endsWith(name, kRestartMarkEnd) || endsWith(name, kStoppedBusyMarkEnd)) {
            // Deleted by its full path below HKEY_CURRENT_USER\Software, through the program's own
            // registry view.
            RegDeleteKeyW(HKEY_CURRENT_USER, (std::wstring(kSoftware) + L"\\" + name).c_str());
        }
    }
}

}  // namespace

WinebootDisabled::WinebootDisabled()
{
    // An empty entry can only be the leftover of a test run that was cut off: it is not kept.
    entry_ = regtest::readString(HKEY_CURRENT_USER, kDllOverrides, kWineboot);
    // A missing value reads as empty as well, so the destructor then deletes the value instead of
    // writing one back.
    hadEntry_ = !entry_.empty();
    regtest::writeString(HKEY_CURRENT_USER, kDllOverrides, kWineboot, L"");
}

WinebootDisabled::~WinebootDisabled()
{
    if (hadEntry_) {
        regtest::writeString(HKEY_CURRENT_USER, kDllOverrides, kWineboot, entry_);
    } else {
        regtest::deleteValue(HKEY_CURRENT_USER, kDllOverrides, kWineboot);
    }
}

Restart simulateRestart(const std::wstring& runValueName)
{
    return simulateRestart(std::vector<std::wstring>{runValueName});
}

Restart simulateRestart(const std::vector<std::wstring>& runValueNames)
{
    Restart done;
    // Marks go before anything else, as volatile keys would be gone before the restart's work.
    removeVolatileMarks();
    done.fileOperations = performPendingOperations();
    for (const auto& name : runValueNames) {
        // A 32-bit Windows has one view only: the second look then finds the value gone.
        takeRunOnce(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, name, done.commands);
        takeRunOnce(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, name, done.commands);
        takeRunOnce(HKEY_CURRENT_USER, 0, name, done.commands);
    }
    return done;
}

}  // namespace restart
