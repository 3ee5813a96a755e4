/*
 * Derives each registry key, run-once value name and folder of one suite from its GUID, and reads
 * or removes them, reusing the setupstate helpers for the pending rename list. snapshot() turns
 * these traces into text lines in a fixed order, showing registry values by type and files by size
 * and checksum, so two snapshots compare line by line. clean() deletes the same traces in both
 * hives and both registry views.
 */
#include "support/SuiteTraces.h"

#include "base/ScopedHandle.h"
#include "support/RegTestKeys.h"
#include "support/SetupState.h"
#include "support/TestFiles.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>

namespace {

const wchar_t* const kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const wchar_t* const kBrennik = L"Software\\Brennik\\";
const wchar_t* const kRunOnce = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const wchar_t* const kMarks[] = {L".RestartAsked", L".StoppedBusy"};

std::wstring hex(const std::vector<BYTE>& data)
{
    std::wstring text;
    // Four characters hold two hex digits and the terminating NUL, so byte 0x0a becomes "0a".
    wchar_t pair[4] = {};
    for (BYTE b : data) {
        swprintf(pair, 4, L"%02x", b);
        text += pair;
    }
    return text;
}

std::wstring shown(const regtest::RawValue& value)
{
    if (value.type == REG_SZ || value.type == REG_EXPAND_SZ) {
        const std::wstring text(reinterpret_cast<const wchar_t*>(value.data.data()),
                                value.data.size() / sizeof(wchar_t));
        // Registry strings usually carry their own terminating NUL; cutting at the first NUL keeps
        // it out of the shown text.
        return L"\"" + text.substr(0, text.find(L'\0')) + L"\"";
    }
    // A DWORD is shown as a number only when it has exactly four bytes; any other size falls
    // through to the hex form.
    if (value.type == REG_DWORD && value.data.size() == sizeof(DWORD)) {
        DWORD number = 0;
        std::copy(value.data.begin(), value.data.end(), reinterpret_cast<BYTE*>(&number));
        return std::to_wstring(number);
    }
    // Other types appear as their type number followed by hex bytes; for example, a REG_BINARY
    // value 01 ff shows as "type 3: 01ff".
    return L"type " + std::to_wstring(value.type) + L": " + hex(value.data);
}

// One line per value of the key: "<where>: <name> = <value>".
void addValues(std::vector<std::wstring>& lines, const wchar_t* where, HKEY root, const std::wstring& path)
{
    for (const auto& name : regtest::valueNames(root, path)) {
        lines.push_back(std::wstring(where) + L": " + name + L" = " + shown(regtest::readValue(root, path, name)));
    }
}

// FNV-1a over the bytes: two different files of one size still tell apart.
uint32_t checksum(const std::string& bytes)
{
    // These are the 32-bit FNV offset basis and prime; empty input returns 2166136261.
    uint32_t hash = 2166136261u;
    for (unsigned char c : bytes) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

std::wstring windowsFolder()
{
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return windows;
}

}  // namespace

SuiteTraces::SuiteTraces(std::wstring guid) : guid_(std::move(guid)) {}

std::wstring SuiteTraces::entryKey() const
{
    return kUninstall + guid_;
}

std::wstring SuiteTraces::applicationKey() const
{
    return kBrennik + guid_;
}

std::wstring SuiteTraces::runValueName() const
{
    // Unlike the default suite's plain "Setup", this suite's run-once value carries the GUID in
    // its name.
    return L"Setup " + guid_;
}

std::wstring SuiteTraces::permanentFolder() const
{
    return windowsFolder() + L"\\Installer\\" + guid_;
}

std::wstring SuiteTraces::runCommand() const
{
    return L"\"" + permanentFolder() + L"\\Setup.exe\" /startup";
}

bool SuiteTraces::listed() const
{
    return !entryText(L"DisplayName").empty();
}

bool SuiteTraces::entryKeyExists() const
{
    return regtest::keyExists(HKEY_LOCAL_MACHINE, entryKey());
}

std::wstring SuiteTraces::entryText(const wchar_t* name) const
{
    return regtest::readString(HKEY_LOCAL_MACHINE, entryKey(), name);
}

bool SuiteTraces::applicationKeyExists() const
{
    return regtest::keyExists(HKEY_CURRENT_USER, applicationKey());
}

std::optional<DWORD> SuiteTraces::number(const wchar_t* name) const
{
    if (!regtest::valueExists(HKEY_CURRENT_USER, applicationKey(), name)) {
        return std::nullopt;
    }
    return regtest::readNumber(HKEY_CURRENT_USER, applicationKey(), name);
}

std::optional<std::wstring> SuiteTraces::runValue() const
{
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        // HKEY_LOCAL_MACHINE is read first and wins when both hives hold the value.
        if (regtest::valueExists(root, kRunOnce, runValueName())) {
            return regtest::readString(root, kRunOnce, runValueName());
        }
    }
    return std::nullopt;
}

bool SuiteTraces::restartMarked() const
{
    // kMarks[0] is the ".RestartAsked" suffix.
    return regtest::keyExists(HKEY_CURRENT_USER, L"Software\\" + guid_ + kMarks[0]);
}

bool SuiteTraces::permanentFolderExists() const
{
    const DWORD attributes = GetFileAttributesW(permanentFolder().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<std::wstring> SuiteTraces::permanentFiles() const
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const UniqueFind search(FindFirstFileW((permanentFolder() + L"\\*").c_str(), &found));
    // The loop body runs only when the search handle is valid; each later pass fetches the next
    // entry.
    for (bool more = search.valid(); more; more = FindNextFileW(search.get(), &found) != FALSE) {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            names.push_back(found.cFileName);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string SuiteTraces::permanentFileBytes(const std::wstring& name) const
{
    return testfiles::readBytes(permanentFolder() + L"\\" + name);
}

size_t SuiteTraces::pendingOperations() const
{
    return setupstate::pendingOperationsNaming(guid_).size();
}

std::vector<std::wstring> SuiteTraces::snapshot() const
{
    std::vector<std::wstring> lines;
    addValues(lines, L"entry", HKEY_LOCAL_MACHINE, entryKey());
    addValues(lines, L"application key", HKEY_CURRENT_USER, applicationKey());
    // A missing run-once value still gives a line, "(none)", so its absence shows up in a
    // comparison.
    lines.push_back(L"run-once: " + runValue().value_or(L"(none)"));
    for (const wchar_t* mark : kMarks) {
        const bool present = regtest::keyExists(HKEY_CURRENT_USER, L"Software\\" + guid_ + mark);
        lines.push_back(std::wstring(L"mark ") + mark + (present ? L": present" : L": absent"));
    }
    // Files come in sorted order, so snapshots of the same folder line up.
    for (const auto& name : permanentFiles()) {
        const std::string bytes = permanentFileBytes(name);
        lines.push_back(L"file: " + name + L", " + std::to_wstring(bytes.size()) + L" bytes, checksum " +
                        std::to_wstring(checksum(bytes)));
    }
    lines.push_back(L"pending file operations: " + std::to_wstring(pendingOperations()));
    return lines;
}

void SuiteTraces::clean() const
{
    regtest::deleteTree(HKEY_CURRENT_USER, applicationKey());
    for (const wchar_t* mark : kMarks) {
        RegDeleteKeyW(HKEY_CURRENT_USER, (L"Software\\" + guid_ + mark).c_str());
    }
    regtest::deleteValue(HKEY_CURRENT_USER, kRunOnce, runValueName());
    // Both registry views of HKEY_LOCAL_MACHINE are cleared, while the HKEY_CURRENT_USER run-once
    // value is deleted once, without a view.
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        regtest::deleteValue(HKEY_LOCAL_MACHINE, kRunOnce, runValueName(), view);
        regtest::deleteTree(HKEY_LOCAL_MACHINE, entryKey(), view);
    }
    setupstate::dropPendingOperationsNaming(guid_);
    // The folder is removed through testfiles::removeTree after the rename entries that name it
    // have been dropped.
    testfiles::removeTree(permanentFolder());
}
