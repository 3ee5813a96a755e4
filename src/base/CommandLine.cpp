/*
 * Splits a line with CommandLineToArgvW and copies the array into strings before LocalFree
 * releases it.
 */
#include "base/CommandLine.h"

#include <windows.h>
#include <shellapi.h>

std::vector<std::wstring> CommandLineArguments()
{
    return SplitCommandLine(GetCommandLineW());
}

std::vector<std::wstring> SplitCommandLine(const std::wstring& line)
{
    int count = 0;
    // An empty line is not passed on, because CommandLineToArgvW would return the program's own
    // path for it.
    LPWSTR* const args = line.empty() ? nullptr : CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> result;
    if (args != nullptr) {
        result.assign(args, args + count);
        LocalFree(args);
    }
    return result;
}
