// SetupCheck.exe: reports the mistakes of a setup description file before it ships.
//   SetupCheck.exe [path\Setup.ini] [--json]
#include "check/CheckCommand.h"

#include <cstdio>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv)
{
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    const std::optional<CheckCommand::Options> options = CheckCommand::parse(arguments);
    if (!options) {
        std::fputws(L"usage: SetupCheck.exe [path\\Setup.ini] [--json]\n", stderr);
        return CheckCommand::kUnreadable;
    }
    return CheckCommand::run(*options);
}
