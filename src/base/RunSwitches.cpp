/*
 * Splits a process's arguments into the unattended-run switches and everything else, which keeps
 * its order for reading mode and language. asCommandLine writes the attendance, restart and log
 * switches back for a second command line. ProcessSwitches parses the process's own command line
 * on its first call and returns that same result on every later call.
 */
#include "base/RunSwitches.h"

#include "base/CommandLine.h"
#include "base/TextCase.h"

namespace {

// The switch's name in upper case without its "/" or "-"; empty for any other argument.
std::wstring switchName(const std::wstring& argument)
{
    if (argument.size() < 2 || (argument[0] != L'/' && argument[0] != L'-')) {
        return std::wstring();
    }
    return textcase::upper(argument.substr(1));
}

}  // namespace

RunSwitches ParseRunSwitches(const std::vector<std::wstring>& arguments)
{
    RunSwitches switches;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // Index 0 is the program itself and is never taken as a switch, even if it begins with
        // "/".
        const std::wstring name = i == 0 ? std::wstring() : switchName(arguments[i]);
        if (name == L"QUIET") {
            switches.attendance = Attendance::Quiet;
        } else if (name == L"PASSIVE") {
            // /quiet wins over /passive whichever comes first.
            if (switches.attendance != Attendance::Quiet) {
                switches.attendance = Attendance::Passive;
            }
        } else if (name == L"NORESTART") {
            switches.noRestart = true;
        } else if (name == L"LOG" && i + 1 < arguments.size()) {
            switches.logFile = arguments[++i];
        } else if (name == L"PLAN" && i + 1 < arguments.size()) {
            switches.planFile = arguments[++i];
        } else if (name == L"LAYOUT" && i + 1 < arguments.size()) {
            switches.layoutFolder = arguments[++i];
        } else {
            switches.arguments.push_back(arguments[i]);
        }
    }
    return switches;
}

std::wstring RunSwitches::asCommandLine() const
{
    // The plan and layout switches are not written back.
    std::wstring line;
    if (attendance == Attendance::Quiet) {
        line += L" /quiet";
    } else if (attendance == Attendance::Passive) {
        line += L" /passive";
    }
    if (noRestart) {
        line += L" /norestart";
    }
    if (!logFile.empty()) {
        line += L" /log \"" + logFile + L"\"";
    }
    return line;
}

const RunSwitches& ProcessSwitches()
{
    static const RunSwitches switches = ParseRunSwitches(CommandLineArguments());
    return switches;
}
