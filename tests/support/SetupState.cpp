/*
 * Reads and resets the machine state that a run of Setup.exe leaves behind, using the regtest
 * helpers for the registry and Win32 file calls for the permanent folder. The pending file rename
 * list is handled as a flat REG_MULTI_SZ of source/destination pairs. It is parsed into pairs,
 * filtered by a case-insensitive substring test on the source, and written back whole, so other
 * programs' entries survive. clean() combines these: it removes keys, values and marks in both
 * hives and views, then empties and deletes the permanent folder.
 */
#include "support/SetupState.h"

#include "support/RegTestKeys.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace setupstate {

namespace {

const wchar_t* const kRunName = L"Setup";
const wchar_t* const kRenames = L"PendingFileRenameOperations";

std::wstring lower(std::wstring text)
{
    for (auto& c : text) {
        c = static_cast<wchar_t>(towlower(c));
    }
    return text;
}

// The strings of a REG_MULTI_SZ value, empty ones included (a deletion has an empty destination).
std::vector<std::wstring> multiStrings(const regtest::RawValue& value)
{
    std::vector<std::wstring> strings;
    const auto* text = reinterpret_cast<const wchar_t*>(value.data.data());
    const size_t length = value.data.size() / sizeof(wchar_t);
    // The loop splits at each NUL; text after the last NUL is not collected. For a single deletion
    // the data is "X\0\0\0": the loop yields "X", "", "", and the odd count with an empty last
    // string drops one, leaving the pair (X, "").
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == L'\0') {
            strings.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    // The list ends with an empty string of its own; drop it so that the pairs stay whole.
    if (strings.size() % 2 == 1 && strings.back().empty()) {
        strings.pop_back();
    }
    return strings;
}

std::vector<std::pair<std::wstring, std::wstring>> pendingOperations()
{
    const auto strings = multiStrings(regtest::readValue(HKEY_LOCAL_MACHINE, kSessionManager, kRenames));
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    // A leftover odd string without a partner is ignored by the i + 1 bound.
    for (size_t i = 0; i + 1 < strings.size(); i += 2) {
        pairs.emplace_back(strings[i], strings[i + 1]);
    }
    return pairs;
}

void writePendingOperations(const std::vector<std::pair<std::wstring, std::wstring>>& pairs)
{
    // An empty list deletes the value instead of writing an empty REG_MULTI_SZ.
    if (pairs.empty()) {
        regtest::deleteValue(HKEY_LOCAL_MACHINE, kSessionManager, kRenames);
        return;
    }
    std::wstring text;
    for (const auto& pair : pairs) {
        text += pair.first + L'\0' + pair.second + L'\0';
    }
    // Each string already ends in NUL; one more NUL closes the list, so the data ends in a double
    // NUL after the last destination.
    text += L'\0';
    const auto* bytes = reinterpret_cast<const BYTE*>(text.data());
    regtest::writeValue(HKEY_LOCAL_MACHINE, kSessionManager, kRenames, REG_MULTI_SZ,
                        std::vector<BYTE>(bytes, bytes + text.size() * sizeof(wchar_t)));
}

bool names(const std::wstring& path, const std::wstring& part)
{
    // Both sides are lowered, so a GUID matches whatever letter case the path uses.
    return lower(path).find(lower(part)) != std::wstring::npos;
}

void removePermanentFolder()
{
    const std::wstring folder = permanentFolder();
    for (const auto& name : permanentFiles()) {
        const std::wstring path = folder + L"\\" + name;
        // Clearing the attributes first lets read-only files be deleted. The folder is removed
        // only after its files, since RemoveDirectoryW needs it empty.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

std::optional<DWORD> number(const wchar_t* name)
{
    const regtest::RawValue value = regtest::readValue(HKEY_CURRENT_USER, kAppKey, name);
    // Existence is checked first, so a missing value gives nullopt rather than whatever readNumber
    // returns for it.
    if (!value.exists) {
        return std::nullopt;
    }
    return regtest::readNumber(HKEY_CURRENT_USER, kAppKey, name);
}

std::optional<std::wstring> text(const wchar_t* name)
{
    if (!regtest::valueExists(HKEY_CURRENT_USER, kAppKey, name)) {
        return std::nullopt;
    }
    return regtest::readString(HKEY_CURRENT_USER, kAppKey, name);
}

bool applicationKeyExists()
{
    return regtest::keyExists(HKEY_CURRENT_USER, kAppKey);
}

std::optional<std::wstring> runValue()
{
    // HKEY_LOCAL_MACHINE is checked first, so its value wins when both hives hold one.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        if (regtest::valueExists(root, kRunOnce, kRunName)) {
            return regtest::readString(root, kRunOnce, kRunName);
        }
    }
    return std::nullopt;
}

void writeRunValue(const std::wstring& command)
{
    regtest::writeString(HKEY_LOCAL_MACHINE, kRunOnce, kRunName, command);
}

bool uninstallEntryExists()
{
    return !regtest::readString(HKEY_LOCAL_MACHINE, kEntry, L"DisplayName").empty();
}

bool uninstallKeyExists()
{
    return regtest::keyExists(HKEY_LOCAL_MACHINE, kEntry);
}

std::wstring uninstallText(const wchar_t* name)
{
    return regtest::readString(HKEY_LOCAL_MACHINE, kEntry, name);
}

std::optional<DWORD> uninstallNumber(const wchar_t* name)
{
    if (!regtest::valueExists(HKEY_LOCAL_MACHINE, kEntry, name)) {
        return std::nullopt;
    }
    return regtest::readNumber(HKEY_LOCAL_MACHINE, kEntry, name);
}

void writeUninstallEntry(const std::wstring& version)
{
    regtest::writeString(HKEY_LOCAL_MACHINE, kEntry, L"DisplayName", L"Installed suite");
    regtest::writeString(HKEY_LOCAL_MACHINE, kEntry, L"DisplayVersion", version);
}

std::wstring machinePath()
{
    return regtest::readString(HKEY_LOCAL_MACHINE, kEnvironment, L"Path");
}

DWORD machinePathType()
{
    return regtest::readValue(HKEY_LOCAL_MACHINE, kEnvironment, L"Path").type;
}

void removeFromMachinePath(const std::wstring& folder)
{
    const std::wstring path = machinePath();
    std::vector<std::wstring> kept;
    bool removed = false;
    // Splits on ';' and keeps empty entries; the <= bound also visits the empty entry after a
    // trailing ';'. For "C:\a;D:\f;" and folder "d:\f", the entries "C:\a", "D:\f", "" leave
    // "C:\a" and "", which join to "C:\a;".
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find(L';', start), path.size());
        const std::wstring entry = path.substr(start, end - start);
        if (_wcsicmp(entry.c_str(), folder.c_str()) == 0) {
            removed = true;
        } else {
            kept.push_back(entry);
        }
        start = end + 1;
    }
    // When nothing matched, the value is not rewritten at all, so its stored bytes stay as they
    // were.
    if (!removed) {
        return;
    }
    std::wstring joined;
    for (size_t i = 0; i < kept.size(); ++i) {
        joined += (i == 0 ? L"" : L";") + kept[i];
    }
    // Passing the old type back keeps a REG_EXPAND_SZ Path expandable.
    regtest::writeString(HKEY_LOCAL_MACHINE, kEnvironment, L"Path", joined, machinePathType());
}

std::wstring permanentFolder()
{
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\Installer\\" + kGuid;
}

bool permanentFolderExists()
{
    const DWORD attributes = GetFileAttributesW(permanentFolder().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<std::wstring> permanentFiles()
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((permanentFolder() + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        // Skips subfolders, including the "." and ".." entries.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            names.push_back(found.cFileName);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Sorting makes the list independent of the order in which FindNextFileW returns entries.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::pair<std::wstring, std::wstring>> pendingOperationsOnPermanentFolder()
{
    return pendingOperationsNaming(kGuid);
}

std::vector<std::pair<std::wstring, std::wstring>> pendingOperationsNaming(const std::wstring& part)
{
    std::vector<std::pair<std::wstring, std::wstring>> found;
    for (const auto& pair : pendingOperations()) {
        if (names(pair.first, part)) {
            found.push_back(pair);
        }
    }
    return found;
}

void dropPendingOperationsNaming(const std::wstring& part)
{
    std::vector<std::pair<std::wstring, std::wstring>> others;
    for (const auto& pair : pendingOperations()) {
        if (!names(pair.first, part)) {
            others.push_back(pair);
        }
    }
    writePendingOperations(others);
}

std::wstring defaultRunCommand()
{
    return L"\"" + permanentFolder() + L"\\Setup.exe\" /startup";
}

void clean()
{
    regtest::deleteTree(HKEY_CURRENT_USER, setupkeys::kBrennik);
    for (const wchar_t* mark : {setupkeys::kRestartMark, setupkeys::kStoppedBusyMark}) {
        RegDeleteKeyW(HKEY_CURRENT_USER, mark);
    }
    regtest::deleteValue(HKEY_CURRENT_USER, kRunOnce, kRunName);
    // Both the 32-bit and 64-bit views are cleared, so traces written under either view are
    // removed whichever view this program reads by default.
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        regtest::deleteValue(HKEY_LOCAL_MACHINE, kRunOnce, kRunName, view);
        regtest::deleteTree(HKEY_LOCAL_MACHINE, kEntry, view);
        regtest::deleteTree(HKEY_LOCAL_MACHINE, setupkeys::kVellacor, view);
    }
    // Only rename operations whose source names the suite GUID are dropped; the rest of the list
    // is written back unchanged.
    dropPendingOperationsNaming(kGuid);
    removePermanentFolder();
}

}  // namespace setupstate
