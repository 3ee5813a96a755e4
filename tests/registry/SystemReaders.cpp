/*
 * Runs the system's own uninstaller with --list and returns its output as lines, and asks Windows
 * to restart. The uninstaller's stdout and stderr both go into an inheritable file in a scratch
 * folder. That file is read back and split into lines once the child ends or a minute has passed.
 * The uninstaller's path uses sysnative under WOW64, so a 32-bit test still reaches the 64-bit
 * program.
 */
#include "SystemReaders.h"

#include "support/RegTestKeys.h"
#include "support/TestFiles.h"

#include <windows.h>

namespace systemreaders {

namespace {

std::wstring uninstallerPath()
{
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    // "sysnative" is the 64-bit system folder as a 32-bit program on a 64-bit Windows names it.
    return std::wstring(windows) + (regtest::runsUnderWow64() ? L"\\sysnative" : L"\\system32") +
           L"\\uninstaller.exe";
}

}  // namespace

std::vector<std::wstring> installedPrograms()
{
    testfiles::ScratchDir dir(L"list");
    const std::wstring outputPath = dir / L"list.txt";
    // The handle must be inheritable because the child is created with bInheritHandles TRUE and
    // writes its output straight into this file.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE output = CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::wstring program = uninstallerPath();
    std::wstring commandLine = L"\"" + program + L"\" --list";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // STARTF_USESTDHANDLES makes the child take hStdOutput and hStdError from this structure;
    // stdout and stderr share the one file.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION info{};
    if (CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &info)) {
        // The wait is capped at 60 seconds; whatever the child has written by then is what gets
        // read. The handles are closed either way.
        WaitForSingleObject(info.hProcess, 60000);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    CloseHandle(output);
    std::vector<std::wstring> lines;
    const std::string bytes = testfiles::readBytes(outputPath);
    size_t start = 0;
    // Splits on '\n' and drops one trailing '\r'. For example, "a\r\n\nb" gives "a", "", "b": an
    // empty line in the middle is kept. A final newline adds no empty last line, because start
    // then equals the size.
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end;
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Each byte widens to one wchar_t, with no code-page conversion.
        lines.emplace_back(line.begin(), line.end());  // keys and names of the tests are ASCII
        start = end + 1;
    }
    return lines;
}

bool restartWindows()
{
    // ExitWindowsEx only starts the restart; nonzero means the request was accepted.
    return ExitWindowsEx(EWX_REBOOT, 0) != FALSE;
}

}  // namespace systemreaders
