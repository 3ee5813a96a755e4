#pragma once
#include <windows.h>

// Where the process looks for the libraries it loads by name. Setup runs elevated from whatever
// folder it was downloaded to: a library of Windows' name planted beside it or in the current
// folder must never be loaded in place of Windows' own.
namespace DllSearch {

// Restricts the search of every later load to the system folder (SetDefaultDllDirectories), or
// where Windows cannot do that (before Windows 8, without update KB2533623) at least removes the
// current folder from it (SetDllDirectoryW). Both are taken at run time; false when neither could
// be done (logged).
bool restrictToSystemFolder();

// The LoadLibraryExW flags for a library named by its full path in the system folder: its own
// dependencies come from the system folder alone where Windows can restrict that, otherwise from
// the library's own folder first, never from the program's folder.
DWORD systemLibraryFlags();

}  // namespace DllSearch
