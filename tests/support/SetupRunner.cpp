/*
 * Drives Setup.exe as a child process from a scratch folder that the constructor fills from the
 * build output. Each process is created suspended and put into one job object before it runs, so
 * the job counts Setup and every process it starts. wait() uses that count to hold until leftover
 * children end, and kill() ends the whole job at once. The destructor terminates a process still
 * running and resets the reported Windows version, so neither leaks into the next test.
 */
#include "support/SetupRunner.h"

#include "support/Deadline.h"
#include "support/ProcessRun.h"
#include "support/TestLog.h"

namespace {

void copyFromBuild(const std::wstring& name, const std::wstring& folder)
{
    const std::wstring source = testfiles::binDir() + name;
    // Files missing from the build are skipped, so a runner is still built when a library is
    // absent.
    if (testfiles::exists(source)) {
        testfiles::copy(source, folder + name);
    }
}

}  // namespace

SetupRunner::SetupRunner() : dir_(L"run")
{
    for (const wchar_t* name : {L"Setup.exe", L"Ombrisk.dll", L"Pictavo.dll"}) {
        copyFromBuild(name, dir_.path());
    }
    // If the job cannot be created, job_ stays null and the runner works without tracking
    // children.
    job_ = CreateJobObjectW(nullptr, nullptr);
}

SetupRunner::~SetupRunner()
{
    if (process_ != nullptr) {
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_, 1);
        }
        CloseHandle(process_);
    }
    if (job_ != nullptr) {
        CloseHandle(job_);
    }
    setWindowsVersion(L"");
}

void SetupRunner::writeIni(const std::wstring& settings, const std::wstring& sections)
{
    // The fixed logging lines come first, so every run writes setup.log in the runner folder; a
    // blank line separates the settings from the item sections.
    const std::wstring text = L"[Settings]\r\nlog_enabled=TRUE\r\nlog_filename=" + logPath() + L"\r\n" +
                              settings + L"\r\n" + sections + L"\r\n";
    testfiles::writeText(dir_.path() + L"Setup.ini", text);
}

void SetupRunner::setWindowsVersion(const std::wstring& version)
{
    setWineVersionFor(L"Setup.exe", version);
}

HANDLE SetupRunner::start(const std::wstring& arguments)
{
    return startCommandLine(L"\"" + setupPath() + L"\"" + (arguments.empty() ? L"" : L" " + arguments));
}

HANDLE SetupRunner::startCommandLine(const std::wstring& commandLine, const std::wstring& currentDir)
{
    // Only one process is tracked; the handle of an earlier one is closed, not terminated.
    if (process_ != nullptr) {
        CloseHandle(process_);
        process_ = nullptr;
    }
    std::wstring line = commandLine;
    const std::wstring directory = currentDir.empty() ? dir_.path() : currentDir;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // CreateProcessW may modify the command-line buffer, so a mutable copy is passed. Starting
    // suspended lets the job take the process before it can start children of its own.
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        directory.c_str(), &startup, &info)) {
        return nullptr;
    }
    if (job_ != nullptr) {
        AssignProcessToJobObject(job_, info.hProcess);
    }
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    return process_;
}

DWORD SetupRunner::wait(DWORD timeoutMs)
{
    if (process_ == nullptr) {
        // -1 means nothing was started.
        return static_cast<DWORD>(-1);
    }
    const Deadline deadline(timeoutMs);
    if (WaitForSingleObject(process_, timeoutMs) == WAIT_TIMEOUT) {
        // On timeout only Setup itself is terminated, and its exit code is not read.
        TerminateProcess(process_, 1);
        return WAIT_TIMEOUT;
    }
    // Children that Setup left running (programs not waited for) end before the test reads results.
    deadline.waitUntil([this] { return !childrenRunning(); });
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

std::vector<std::wstring> SetupRunner::logMessages() const
{
    return TestLog::wholeFile(logPath()).messages();
}

bool SetupRunner::logContains(const std::wstring& message) const
{
    return TestLog::wholeFile(logPath()).contains(message);
}

bool SetupRunner::childrenRunning() const
{
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    return job_ != nullptr &&
           QueryInformationJobObject(job_, JobObjectBasicAccountingInformation, &accounting, sizeof(accounting),
                                     nullptr) &&
           accounting.ActiveProcesses > 0;
}

bool SetupRunner::running() const
{
    return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

void SetupRunner::kill()
{
    if (job_ != nullptr) {
        TerminateJobObject(job_, 1);
    }
    if (process_ != nullptr) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 30000);
    }
}
