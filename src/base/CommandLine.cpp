#include "base/CommandLine.h"

#include <windows.h>
#include <shellapi.h>

std::vector<std::wstring> CommandLineArguments()
{
    int count = 0;
    LPWSTR* const args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> result;
    if (args != nullptr) {
        result.assign(args, args + count);
        LocalFree(args);
    }
    return result;
}
