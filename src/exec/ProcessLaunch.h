#pragma once
#include <windows.h>

#include <string>

// The rules by which an item's program is started and its exit code read.
//
// Setup runs with administrator rights from wherever it was started: an installation medium, a
// share, a download folder, which others may be able to write. So the program of an item is never
// looked up there: it is named to Windows by its full path, and only where Setup chose it.
namespace ProcessLaunch {

// The program as an item names it: surrounding quotation marks removed.
std::wstring unquoted(const std::wstring& exe);

// The program CreateProcessW is told to start (its full path); empty when there is none.
// - The Windows Installer tool ("MSIEXEC" or "MSIEXEC.EXE", upper case): the system's
//   msiexec.exe, so that no file of the same name elsewhere is run in its place.
// - A path (a drive, a share, or a folder in it; quoted or not): that file, relative paths taken
//   from the current folder (the permanent folder, where the items' files were copied).
// - A bare name ("cmd.exe", "regsvr32"): looked up in the system folder, the Windows folder and
//   the folders of PATH, in that order, ".exe" added when it has no extension; never in the
//   folder Setup was started from, nor in the current folder.
// The name is taken in any letter case; the file is named as the item writes it, which spares a
// file system that tells letter cases apart (Wine's) a search of every folder on the way.
std::wstring applicationName(const std::wstring& exe);

// The command line: the program, one space, the arguments. A program named by a path stands in
// quotation marks, so that Windows cannot take the start of a path with blanks for a program
// ("My Tool.exe" is not "My.exe"); the arguments are passed as they are.
std::wstring commandLine(const std::wstring& exe, const std::wstring& args);

// The result for a program that could not be started: the Windows error code of the failed start.
// Codes that the sequencer reads as something other than a failure (0, 5 = cancelled, 1641,
// 3010, -1) are reported in their HRESULT form, so that they still count as failures.
DWORD startFailureResult(DWORD error);

// 0, 3010 and 1641: success, success with restart required, success with restart started.
bool isSuccessCode(DWORD exitCode);

}  // namespace ProcessLaunch
