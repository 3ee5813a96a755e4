#pragma once
#include <string>
#include <vector>

// How a run of Setup is attended: by a person at the screen, or by a deployment tool that starts
// it and reads its exit code ("/passive": progress shown, nothing asked; "/quiet": no window).
enum class Attendance { Interactive, Passive, Quiet };

// The switches of an unattended run, accepted anywhere on the command line with "/" or "-" in
// any letter case: "/quiet", "/passive", "/norestart", "/log <file>"; and "/plan <file>", which
// writes what a run of the same command line would do into the file and does none of it; and
// "/layout <folder>", which writes a complete medium of the suite into the folder.
struct RunSwitches {
    Attendance attendance = Attendance::Interactive;
    bool noRestart = false;
    std::wstring logFile;  // empty: the setup file's own log settings hold
    std::wstring planFile;  // empty: the run carries out what it decides
    std::wstring layoutFolder;  // not empty: a medium of the suite is written there, and nothing else
    // The arguments without the switches, the program first: what mode and language are read from.
    std::vector<std::wstring> arguments;

    bool unattended() const { return attendance != Attendance::Interactive; }
    bool planning() const { return !planFile.empty(); }
    bool layingOut() const { return !layoutFolder.empty(); }
    // The switches again, each with a leading blank, for a command line that must run the same way.
    std::wstring asCommandLine() const;
};

RunSwitches ParseRunSwitches(const std::vector<std::wstring>& arguments);

// The switches of this process, read from its command line once.
const RunSwitches& ProcessSwitches();
