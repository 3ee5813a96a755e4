// Stands in for a component of a suite. Recognises, anywhere on its command line:
//   exit=N     the exit code (default 0)
//   delay=MS   sleep before exiting
//   hold       the first time (per record file and item=TAG), never exit: the test ends it
//   busy=N     the first N times (per record file and item=TAG), exit with 1618 (another
//              installation is in progress) instead
//   write=PATH (up to the next blank) opens PATH for writing and appends one byte to it; leaves
//              "<record file>.<tag>.write" holding the Windows error code of the attempt (0: written)
//   create=PATH (up to the next blank) creates PATH, as an installer puts its component in place
// and appends one line "<command line>|<current directory>" (UTF-8) to the record file named by
// the environment variable ITEM_RECORD, or to items.record beside the program.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

std::wstring recordFile()
{
    wchar_t value[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"ITEM_RECORD", value, MAX_PATH) > 0) {
        return value;
    }
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"items.record";
}

long numberAfter(const std::wstring& line, const wchar_t* key, long fallback)
{
    const size_t pos = line.find(key);
    return pos == std::wstring::npos ? fallback : std::wcstol(line.c_str() + pos + wcslen(key), nullptr, 10);
}

void record(const std::wstring& line)
{
    wchar_t dir[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, dir);
    const std::wstring text = line + L"|" + dir + L"\n";
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], n, nullptr, nullptr);
    FILE* file = _wfopen(recordFile().c_str(), L"ab");
    if (file != nullptr) {
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
}

std::wstring tagOf(const std::wstring& line)
{
    const size_t at = line.find(L"item=");
    return at == std::wstring::npos ? L"" : line.substr(at + 5, line.find(L' ', at) - at - 5);
}

// Whether this is the item's first run with "hold": a file beside the record remembers it.
bool firstHold(const std::wstring& line)
{
    const HANDLE marker = CreateFileW((recordFile() + L"." + tagOf(line) + L".held").c_str(), GENERIC_WRITE, 0,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(marker);
    return true;
}

// How often the item ran before: one byte per run in a file beside the record.
long earlierRuns(const std::wstring& line)
{
    FILE* file = _wfopen((recordFile() + L"." + tagOf(line) + L".runs").c_str(), L"a+b");
    if (file == nullptr) {
        return 0;
    }
    std::fseek(file, 0, SEEK_END);
    const long runs = std::ftell(file);
    std::fputc('.', file);
    std::fclose(file);
    return runs;
}

// write=PATH: whether another program may change a file while Setup runs.
void tryWrite(const std::wstring& line)
{
    const size_t at = line.find(L"write=");
    if (at == std::wstring::npos) {
        return;
    }
    const std::wstring path = line.substr(at + 6, line.find(L' ', at) - at - 6);
    DWORD error = ERROR_SUCCESS;
    const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (file == INVALID_HANDLE_VALUE || !WriteFile(file, "\n", 1, &written, nullptr)) {
        error = GetLastError();
    }
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    FILE* marker = _wfopen((recordFile() + L"." + tagOf(line) + L".write").c_str(), L"wb");
    if (marker != nullptr) {
        std::fprintf(marker, "%lu", static_cast<unsigned long>(error));
        std::fclose(marker);
    }
}

// create=PATH: the component the item installs.
void create(const std::wstring& line)
{
    const size_t at = line.find(L"create=");
    if (at == std::wstring::npos) {
        return;
    }
    const std::wstring path = line.substr(at + 7, line.find(L' ', at) - at - 7);
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
}

}  // namespace

int wmain()
{
    const std::wstring line = GetCommandLineW();
    record(line);
    tryWrite(line);
    create(line);
    if (line.find(L" hold") != std::wstring::npos && firstHold(line)) {
        Sleep(INFINITE);
    }
    if (line.find(L"busy=") != std::wstring::npos && earlierRuns(line) < numberAfter(line, L"busy=", 0)) {
        return 1618;
    }
    const long delay = numberAfter(line, L"delay=", 0);
    if (delay > 0) {
        Sleep(static_cast<DWORD>(delay));
    }
    return static_cast<int>(numberAfter(line, L"exit=", 0));
}
