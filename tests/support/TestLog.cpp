#include "support/TestLog.h"

#include "log/CLog.h"
#include "support/TestFiles.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <utility>

namespace {

// Where the function name of an entry starts: after "yyyymmdd hh:mm:ss.mmm ".
const size_t kFunctionColumn = 22;
const wchar_t kLineMarker[] = L" (L:";

std::string unicodeFile(const std::wstring& text)
{
    return std::string("\xFF\xFE", 2) +
           std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// The file is written beside `path` under a name no other process uses, then renamed over it:
// a reader sees the old or the new file whole.
void replaceIfChanged(const std::wstring& path, const std::wstring& text)
{
    const std::string bytes = unicodeFile(text);
    if (testfiles::readBytes(path) == bytes) {
        return;
    }
    wchar_t temporary[MAX_PATH] = {};
    if (GetTempFileNameW(testfiles::binDir().c_str(), L"ini", 0, temporary) == 0) {
        return;
    }
    testfiles::writeBytes(temporary, bytes);
    if (!MoveFileExW(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary);
    }
}

// The function-name field of an entry whose line number starts at `marker`, without its fill.
std::wstring functionAt(const std::wstring& line, size_t marker)
{
    if (marker < kFunctionColumn) {
        return std::wstring();
    }
    std::wstring function = line.substr(kFunctionColumn, marker - kFunctionColumn);
    function.erase(function.find_last_not_of(L' ') + 1);
    return function;
}

// The message of an entry whose line number starts at `marker`: the text after "[pid][tid] ".
std::wstring messageAt(const std::wstring& line, size_t marker)
{
    const size_t ids = line.find(L"] ", marker);
    return ids == std::wstring::npos ? std::wstring() : line.substr(ids + 2);
}

// Whether the entry on `line` was written by `function` (any function matches the empty name).
bool writtenBy(const std::wstring& line, size_t marker, const std::wstring& function)
{
    return function.empty() || (marker != std::wstring::npos && functionAt(line, marker) == function);
}

bool startsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void TestLog::writeSetupFile(const std::wstring& settings)
{
    const std::wstring text =
        L"[Settings]\r\nlog_enabled=TRUE\r\nlog_append=FALSE\r\nlog_filename=" + path() + L"\r\n" + settings;
    replaceIfChanged(testfiles::binDir() + testfiles::programName() + L".ini", text);
}

bool TestLog::enable(const std::wstring& settings)
{
    writeSetupFile(settings);
    return enabled();
}

bool TestLog::enabled()
{
    return CLog::getInstance().isEnabled();
}

std::wstring TestLog::path()
{
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\Temp\\" + testfiles::programName() + L".log";
}

TestLog::Entry TestLog::entryOf(const std::wstring& line)
{
    Entry entry;
    const size_t marker = line.find(kLineMarker);
    if (marker == std::wstring::npos) {
        return entry;
    }
    entry.function = functionAt(line, marker);
    entry.line = static_cast<int>(std::wcstol(line.c_str() + marker + std::wcslen(kLineMarker), nullptr, 10));
    entry.message = messageAt(line, marker);
    return entry;
}

TestLog::TestLog() : TestLog(path(), testfiles::readLines(path()).size()) {}

TestLog::TestLog(std::wstring path, size_t mark) : path_(std::move(path)), mark_(mark) {}

TestLog TestLog::wholeFile(const std::wstring& path)
{
    return TestLog(path, 0);
}

std::vector<std::wstring> TestLog::lines() const
{
    std::vector<std::wstring> all = testfiles::readLines(path_);
    all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(mark_, all.size())));
    return all;
}

std::vector<TestLog::Entry> TestLog::entries() const
{
    std::vector<Entry> result;
    for (const std::wstring& line : lines()) {
        result.push_back(entryOf(line));
    }
    return result;
}

// Polled by tests that wait for an entry, so it reads no more of each line than it needs.
std::vector<std::wstring> TestLog::messages(const std::wstring& function) const
{
    std::vector<std::wstring> result;
    for (const std::wstring& line : lines()) {
        const size_t marker = line.find(kLineMarker);
        if (writtenBy(line, marker, function)) {
            result.push_back(marker == std::wstring::npos ? std::wstring() : messageAt(line, marker));
        }
    }
    return result;
}

bool TestLog::contains(const std::wstring& message, const std::wstring& function) const
{
    const std::vector<std::wstring> found = messages(function);
    return std::find(found.begin(), found.end(), message) != found.end();
}

size_t TestLog::count(const std::wstring& prefix, const std::wstring& function) const
{
    return after(prefix, function).size();
}

std::vector<std::wstring> TestLog::after(const std::wstring& prefix, const std::wstring& function) const
{
    std::vector<std::wstring> result;
    for (const std::wstring& message : messages(function)) {
        if (startsWith(message, prefix)) {
            result.push_back(message.substr(prefix.size()));
        }
    }
    return result;
}
