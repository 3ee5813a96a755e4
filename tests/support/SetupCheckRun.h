#pragma once
#include <windows.h>

#include <string>

// SetupCheck.exe as a build pipeline runs it: a process, its exit code and its output.
struct SetupCheckRun {
    DWORD exitCode = 0;
    std::wstring output;  // standard output, UTF-8 decoded
    std::wstring errors;  // standard error, UTF-8 decoded

    // Runs the build's SetupCheck.exe in `folder` (with a trailing backslash) with the arguments;
    // its output goes to files in that folder.
    static SetupCheckRun in(const std::wstring& folder, const std::wstring& arguments);
};
