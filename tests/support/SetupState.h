#pragma once
#include "support/SetupKeys.h"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a run of the real Setup.exe leaves on the machine, read the way the tests look at it: the
// state values of its application key, its run-once entry, its entry in the list of installed
// programs, the machine-wide Path and its permanent folder. Values under HKEY_LOCAL_MACHINE\Software
// are read in this program's own registry view, which is the view of a Setup.exe of the same build.
namespace setupstate {

using setupkeys::kAppKey;
using setupkeys::kEntry;
using setupkeys::kEnvironment;
using setupkeys::kGuid;
using setupkeys::kRunOnce;
using setupkeys::kSessionManager;

// A number value of the application key ("State", "InternalState", "PendingReboot" ...);
// nothing when the key or the value is missing.
std::optional<DWORD> number(const wchar_t* name);
// A text value of the application key ("ItemStarted" ...); nothing when it is missing.
std::optional<std::wstring> text(const wchar_t* name);
bool applicationKeyExists();

// The run-once command of Setup ("Setup"), under HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER;
// nothing when there is none.
std::optional<std::wstring> runValue();
// Writes the run-once command where Setup on Windows 6.x keeps it (HKEY_LOCAL_MACHINE).
void writeRunValue(const std::wstring& command);

// The suite is in the list of installed programs: its entry has a name. (Setup leaves an empty
// entry key behind when it merely looks up the installed version.)
bool uninstallEntryExists();
bool uninstallKeyExists();
std::wstring uninstallText(const wchar_t* name);
std::optional<DWORD> uninstallNumber(const wchar_t* name);
// Writes an entry as an installed suite of `version` would have it.
void writeUninstallEntry(const std::wstring& version);

// The machine-wide "Path" as stored, and its value type.
std::wstring machinePath();
DWORD machinePathType();
// Takes every entry `folder` out of the machine-wide "Path" (a run cut off before its clean-up
// leaves the folder it added there); the value keeps its type.
void removeFromMachinePath(const std::wstring& folder);

// The permanent folder: the Windows folder + "\Installer\" + the suite's GUID (no final backslash).
std::wstring permanentFolder();
bool permanentFolderExists();
// The names of the files in it, sorted.
std::vector<std::wstring> permanentFiles();
// The pending file operations (source, destination) that name the permanent folder.
std::vector<std::pair<std::wstring, std::wstring>> pendingOperationsOnPermanentFolder();
// The pending file operations whose source names `part` (a suite's GUID), in any letter case.
std::vector<std::pair<std::wstring, std::wstring>> pendingOperationsNaming(const std::wstring& part);
// Takes those operations out of the list; the others stay, in order.
void dropPendingOperationsNaming(const std::wstring& part);
// The command line the run-once entry starts by default: "<permanent folder>\Setup.exe" /startup.
std::wstring defaultRunCommand();

// Removes every trace of Setup: both hives and both registry views, the permanent folder and the
// pending file operations on it.
void clean();

}  // namespace setupstate
