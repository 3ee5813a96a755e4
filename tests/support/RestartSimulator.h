#pragma once
#include <string>
#include <vector>

// Restarts of Windows, made deterministic for the tests.
//
// Wine answers ExitWindowsEx(EWX_REBOOT) by starting wineboot, which performs the pending file
// renames and runs the run-once commands at once, while the program that asked for the restart
// still runs: a resumed Setup would meet the single-instance mutex of the first one, and what
// each process did could not be told apart. So while a test lets Setup restart Windows, wineboot is
// disabled (`WinebootDisabled`: a DllOverrides entry of the prefix, which Wine honours for
// programs as for libraries; ExitWindowsEx then starts nothing and Setup ends as it would at a
// restart). The test plays the restart itself once Setup has ended: `simulateRestart` does what
// wineboot does at a restart, in its order — the pending file renames and deletions first, then
// the run-once entries, each taken out of the registry before its command runs — and hands the
// commands back, so that the test starts them itself (SetupRunner::startCommandLine) and sees
// their exit codes and dialogs.
//
// The override must live in the registry: WINEDLLOVERRIDES set in the environment that a Windows
// program hands to its children does not reach the Unix environment in which Wine decides a new
// program's load order, so ExitWindowsEx would still start wineboot.
namespace restart {

// Keeps wineboot from starting in this prefix for its lifetime (value "wineboot.exe" = "" in the
// key Software\Wine\DllOverrides of HKEY_CURRENT_USER); an entry that was there before comes back.
// The Wine session must stay up meanwhile (it does while the test program runs): a new session
// starts with wineboot.
class WinebootDisabled {
public:
    WinebootDisabled();
    ~WinebootDisabled();
    WinebootDisabled(const WinebootDisabled&) = delete;
    WinebootDisabled& operator=(const WinebootDisabled&) = delete;

private:
    bool hadEntry_ = false;
    std::wstring entry_;
};

struct Restart {
    size_t fileOperations = 0;          // pending renames and deletions performed
    std::vector<std::wstring> commands;  // the run-once commands of `runValueName`, in the order run
};

// Removes the volatile marks of every suite (the keys "Software\<GUID>.RestartAsked" and
// ".StoppedBusy" of HKEY_CURRENT_USER), performs the pending file operations (as wineboot does:
// "\??\" prefixes dropped, a "!" before the destination allows replacing it, an empty destination
// deletes the file or empty folder) and takes the run-once values named `runValueName` out of
// HKEY_LOCAL_MACHINE (both registry views, as wineboot reads them) and HKEY_CURRENT_USER (which
// Windows runs after the log-on).
Restart simulateRestart(const std::wstring& runValueName = L"Setup");
// The same restart with the run-once values of several suites: their commands in the order of
// `runValueNames`, each name looked up as above.
Restart simulateRestart(const std::vector<std::wstring>& runValueNames);

}  // namespace restart
