// The demo suite's plain program item: records that the suite was set up, as a suite's own
// "first start" program would. Writes "<common program files>\Demo Suite\welcome.txt" (the suite's
// shared folder) with its command line and exits with 0.
#include <windows.h>

#include <string>

int wmain()
{
    wchar_t data[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"CommonProgramFiles", data, MAX_PATH) == 0) {
        GetWindowsDirectoryW(data, MAX_PATH);
    }
    const std::wstring folder = std::wstring(data) + L"\\Demo Suite";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring text = std::wstring(L"Demo Suite is set up.\r\nStarted as: ") + GetCommandLineW() + L"\r\n";
    HANDLE file = CreateFileW((folder + L"\\welcome.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
