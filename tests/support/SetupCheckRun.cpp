/*
 * Runs the build's SetupCheck.exe in a given folder with its standard output and error redirected
 * to output.txt and errors.txt there, waits for it to end and reads both files back as UTF-8 text
 * along with its exit code.
 */
#include "support/SetupCheckRun.h"

#include "log/Format.h"
#include "support/TestFiles.h"

namespace {

HANDLE inheritableFile(const std::wstring& path)
{
    // Inheritable handles, with bInheritHandles TRUE below, let the child write into them;
    // CREATE_ALWAYS empties files left by an earlier run.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

SetupCheckRun SetupCheckRun::in(const std::wstring& folder, const std::wstring& arguments)
{
    const std::wstring outputPath = folder + L"output.txt";
    const std::wstring errorPath = folder + L"errors.txt";
    HANDLE output = inheritableFile(outputPath);
    HANDLE errors = inheritableFile(errorPath);
    const std::wstring exe = testfiles::binDir() + L"SetupCheck.exe";
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION info{};
    // The exit code stays (DWORD)-1 when the process cannot be started; the empty files are still
    // read back.
    SetupCheckRun run{static_cast<DWORD>(-1), L"", L""};
    if (CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup,
                       &info)) {
        // No timeout: a hanging SetupCheck.exe blocks the test.
        WaitForSingleObject(info.hProcess, INFINITE);
        GetExitCodeProcess(info.hProcess, &run.exitCode);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    // The files are read only after the process has ended and both handles are closed.
    CloseHandle(output);
    CloseHandle(errors);
    run.output = Widen(testfiles::readBytes(outputPath).c_str(), CP_UTF8);
    run.errors = Widen(testfiles::readBytes(errorPath).c_str(), CP_UTF8);
    return run;
}
