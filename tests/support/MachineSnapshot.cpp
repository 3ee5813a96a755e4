/*
 * Records registry keys and values and the files and folders of the system drive as path-to-state
 * lines in a sorted map, then compares two such maps. take() walks HKLM\SOFTWARE and HKCU in each
 * registry view, HKLM\SYSTEM once, and then the drive, skipping ignored paths. changesTo() reports
 * lines that are missing from, or differ in, either map.
 */
#include "support/MachineSnapshot.h"

#include "base/ScopedHandle.h"
#include "base/TextCase.h"

#include <cwchar>

namespace {

using Lines = std::map<std::wstring, std::wstring>;

// A short fingerprint of a value's bytes (FNV-1a).
unsigned long long fingerprint(const BYTE* data, DWORD size)
{
    // These are the 64-bit FNV-1a offset basis and prime; changed bytes almost surely give a
    // changed fingerprint and so a changed line.
    unsigned long long hash = 1469598103934665603ull;
    for (DWORD i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 1099511628211ull;
    }
    return hash;
}

std::wstring number(unsigned long long value)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"%llu", value);
    return text;
}

// The registered classes: HKEY_LOCAL_MACHINE\SOFTWARE\Classes and the view of them in the user's
// hive.
bool classes(const std::wstring& shown)
{
    const std::wstring upper = textcase::upper(shown);
    const size_t at = upper.find(L"\\SOFTWARE\\CLASSES");
    // 17 is the length of "\SOFTWARE\CLASSES". So "HKLM\SOFTWARE\Classes" matches (4 + 17 = 21
    // characters) but "HKLM\SOFTWARE\Classes\x" does not; the walk never reaches the latter
    // anyway, because the whole key is skipped.
    return at != std::wstring::npos && at + 17 == upper.size();
}

void walkKey(HKEY parent, const std::wstring& path, const std::wstring& shown, REGSAM view, Lines& lines)
{
    if (classes(shown)) {
        return;
    }
    UniqueKey key;
    if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ | view, key.put()) != ERROR_SUCCESS) {
        key.release();
        return;
    }
    lines[shown] = L"key";
    // One buffer serves every value of the key. A value larger than the buffer makes RegEnumValueW
    // report ERROR_MORE_DATA with the size needed; the buffer then grows to that size and the same
    // index is read again.
    std::vector<BYTE> data(4096);
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD nameChars = 16384;
        DWORD type = 0;
        DWORD size = static_cast<DWORD>(data.size());
        LONG status = RegEnumValueW(key.get(), index, name, &nameChars, nullptr, &type, data.data(), &size);
        if (status == ERROR_MORE_DATA) {
            data.resize(size);
            nameChars = 16384;
            status = RegEnumValueW(key.get(), index, name, &nameChars, nullptr, &type, data.data(), &size);
        }
        if (status != ERROR_SUCCESS) {
            break;
        }
        // A value's line is "<key> : <name>" followed by its type, size and fingerprint, so a
        // change to any of these changes the line.
        lines[shown + L" : " + std::wstring(name, nameChars)] =
            L"type " + number(type) + L", " + number(size) + L" bytes, " + number(fingerprint(data.data(), size));
    }
    std::vector<std::wstring> subkeys;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameChars = 256;
        if (RegEnumKeyExW(key.get(), index, name, &nameChars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        subkeys.emplace_back(name, nameChars);
    }
    for (const std::wstring& subkey : subkeys) {
        walkKey(key.get(), subkey, shown + L"\\" + subkey, view, lines);
    }
}

bool ignoredPath(const std::wstring& upperPath, const std::vector<std::wstring>& upperIgnored)
{
    for (const std::wstring& ignored : upperIgnored) {
        // A path matches an ignored entry when it equals it or lies below it: "C:\APP" covers
        // "C:\APP\A.TXT" but not "C:\APPDATA".
        if (upperPath == ignored || upperPath.compare(0, ignored.size() + 1, ignored + L"\\") == 0) {
            return true;
        }
    }
    return false;
}

void walkFolder(const std::wstring& folder, const std::vector<std::wstring>& upperIgnored, Lines& lines)
{
    WIN32_FIND_DATAW found{};
    UniqueFind find(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!find) {
        return;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        const std::wstring path = folder + L"\\" + name;
        if (ignoredPath(textcase::upper(path), upperIgnored)) {
            continue;
        }
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            // Folders get no size or time, so only their coming and going counts. Folders that are
            // reparse points are listed but not entered.
            lines[path] = L"folder";
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
                walkFolder(path, upperIgnored, lines);
            }
            continue;
        }
        const unsigned long long size = (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        const unsigned long long written =
            (static_cast<unsigned long long>(found.ftLastWriteTime.dwHighDateTime) << 32) |
            found.ftLastWriteTime.dwLowDateTime;
        lines[path] = number(size) + L" bytes, written " + number(written);
    } while (FindNextFileW(find.get(), &found));
}

bool windows64()
{
    if (sizeof(void*) == 8) {
        return true;
    }
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

}  // namespace

MachineSnapshot MachineSnapshot::take(const std::vector<std::wstring>& ignored)
{
    MachineSnapshot snapshot;
    std::vector<REGSAM> views = {0};
    // On 64-bit Windows both views are walked, and lines from the 32-bit view get the prefix "[32]
    // ". On 32-bit Windows the single view (0) is walked with no prefix.
    if (windows64()) {
        views = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};
    }
    for (REGSAM view : views) {
        const std::wstring shownView = view == KEY_WOW64_32KEY ? L"[32] " : L"";
        walkKey(HKEY_LOCAL_MACHINE, L"SOFTWARE", shownView + L"HKLM\\SOFTWARE", view, snapshot.lines_);
        // An empty subkey path opens HKEY_CURRENT_USER itself, so the whole user hive is walked.
        walkKey(HKEY_CURRENT_USER, L"", shownView + L"HKCU", view, snapshot.lines_);
    }
    walkKey(HKEY_LOCAL_MACHINE, L"SYSTEM", L"HKLM\\SYSTEM", 0, snapshot.lines_);
    std::vector<std::wstring> upperIgnored;
    for (const std::wstring& path : ignored) {
        std::wstring upper = textcase::upper(path);
        // Ignored paths are compared upper-cased and without trailing backslashes, so "C:\App\"
        // and "c:\app" both cover "C:\APP\...".
        while (!upper.empty() && upper.back() == L'\\') {
            upper.pop_back();
        }
        upperIgnored.push_back(upper);
    }
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    // The first two characters of the Windows folder name its drive, for example "C:", and the
    // walk starts at that drive's root.
    walkFolder(std::wstring(windows, 2), upperIgnored, snapshot.lines_);
    return snapshot;
}

std::vector<std::wstring> MachineSnapshot::changesTo(const MachineSnapshot& later) const
{
    std::vector<std::wstring> changes;
    for (const auto& line : lines_) {
        const auto found = later.lines_.find(line.first);
        // A changed line appears twice: once here as "- " with its old state, and once in the
        // second loop as "+ " with its new one.
        if (found == later.lines_.end() || found->second != line.second) {
            changes.push_back(L"- " + line.first + L" = " + line.second);
        }
    }
    for (const auto& line : later.lines_) {
        const auto found = lines_.find(line.first);
        if (found == lines_.end() || found->second != line.second) {
            changes.push_back(L"+ " + line.first + L" = " + line.second);
        }
    }
    return changes;
}
