/*
 * Reads the Windows directory into a string, and takes the program's file name from its first
 * command-line argument.
 */
#include "sys/InstallerFolder.h"

#include "base/CommandLine.h"

#include <windows.h>

namespace InstallerFolder {

std::wstring WindowsDirectory()
{
    wchar_t dir[261] = {};
    const UINT length = GetWindowsDirectoryW(dir, 261);
    // 0 is a failure, and a length of 261 or more means the buffer was too small; either gives an
    // empty string.
    if (length == 0 || length >= 261) {
        return std::wstring();
    }
    return std::wstring(dir, length);
}

std::wstring ProgramFileName()
{
    const std::vector<std::wstring> args = CommandLineArguments();
    const std::wstring program = args.empty() ? std::wstring() : args.front();
    // Both separators count, so "C:\\dir/setup.exe" gives "setup.exe"; a name with neither is
    // returned whole, and no arguments give an empty name.
    const size_t slash = program.find_last_of(L"\\/");
    return slash == std::wstring::npos ? program : program.substr(slash + 1);
}

}  // namespace InstallerFolder
