// SetupCheck.exe: reports the mistakes of a setup description file before it ships.
//   SetupCheck.exe [path\Setup.ini] [--json]
//   SetupCheck.exe [path\Setup.ini] --seal path\Setup.exe
//   SetupCheck.exe [path\Setup.ini] --deploy folder [--id Publisher.Product] ...
#include "check/CheckCommand.h"

#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv)
{
    return CheckCommand::main(std::vector<std::wstring>(argv + 1, argv + argc));
}
