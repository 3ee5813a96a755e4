/*
 * Runs one setup item. Execute upper-cases the options, logs them, and dispatches on the item mode
 * to a plain process launch, an upgrade, or an MSI install, uninstall or repair. ExecuteProcess
 * builds the command line through ProcessLaunch, starts the program by the full application name
 * resolved from the exe as written, optionally waits, and returns either the exit code or a result
 * mapped from the start failure. The member flags inInstallState and overloadMode are read here,
 * and overloadMode turns waiting off. Process and thread handles are owned by UniqueHandle.
 */
#include "exec/CCommandExecuter.h"

#include "exec/ExecText.h"
#include "exec/ProcessLaunch.h"
#include "log/CLog.h"
#include "registry/CRegistryUtils.h"
#include "log/Format.h"
#include "base/ScopedHandle.h"
#include "base/TextCase.h"
#include "setupfile/ItemOptions.h"

#include <vector>

using ExecText::boolText;
using textcase::upper;

CCommandExecuter::CCommandExecuter()
    : registry_(&CRegistryUtils::getInstance())
{
    SETUP_LOG(L"CCommandExecuter::CCommandExecuter", L"CCommandExecuter()");
}

CCommandExecuter::~CCommandExecuter()
{
    SETUP_LOG(L"CCommandExecuter::~CCommandExecuter", L"~CCommandExecuter()");
}

DWORD CCommandExecuter::Execute(std::wstring strExe, std::wstring strWait, std::wstring strMode,
                                std::wstring strArgs, std::wstring strCheck, std::wstring strUpgrade,
                                std::wstring strFromVer, std::wstring strToVer)
{
    static const wchar_t* const kFunction = L"CCommandExecuter::Execute";
    // Options are upper-cased once here, so the called methods compare them without regard to
    // case. strExe and strArgs keep their case.
    strWait = upper(strWait);
    strMode = upper(strMode);
    strCheck = upper(strCheck);
    strUpgrade = upper(strUpgrade);
    strFromVer = upper(strFromVer);
    strToVer = upper(strToVer);
    SETUP_LOGF(kFunction, L"Execute(strExe=\"%s\", strWait=\"%s\", strMode=\"%s\", strArgs=\"%s\", "
                                L"strCheck=\"%s\", strUpgrade=\"%s\", strFromVer=\"%s\", strToVer=\"%s\")",
                                strExe.c_str(), strWait.c_str(), strMode.c_str(), strArgs.c_str(), strCheck.c_str(),
                                strUpgrade.c_str(), strFromVer.c_str(), strToVer.c_str());
    SETUP_LOGF(kFunction, L"inInstallState=\"%s\", overloadMode=\"%s\"", boolText(inInstallState),
                                boolText(overloadMode));
    SETUP_LOG(kFunction, L"Passing arguments down to correct method");
    switch (itemmode::parse(strMode)) {
    case ItemMode::Install:
        SETUP_LOG(kFunction, L"Install mode");
        // With an upgrade code, the install goes to ExecuteUpgrade, which is given no wait option.
        if (strUpgrade.empty()) {
            SETUP_LOG(kFunction, L"Upgrade code NOT found");
            return ExecuteProcess(strExe, strArgs, ItemOptions::waitsFor(strWait));
        }
        SETUP_LOG(kFunction, L"(Possible) upgrade code found");
        return ExecuteUpgrade(strExe, strArgs, strUpgrade);
    case ItemMode::InstallMsi: return InstallMSI(strExe, strArgs, strCheck, strUpgrade);
    case ItemMode::UninstallMsi: return UnInstallMSI(strArgs, strCheck, strUpgrade, strFromVer, strToVer);
    case ItemMode::RepairMsi:
    // RepairMsi and Msiexec share RepairMSI.
    case ItemMode::Msiexec: return RepairMSI(strArgs, strUpgrade);
    case ItemMode::None: break;
    }
    // A mode that does not parse ends here and returns 0, which the item counts as a success.
    return 0;
}

DWORD CCommandExecuter::ExecuteProcess(std::wstring strExe, std::wstring strArgs, bool bWaitFlag)
{
    static const wchar_t* const kFunction = L"CCommandExecuter::ExecuteProcess";
    // The exe as written is kept for the application name; the upper-cased copy goes only into the
    // command line and the log.
    const std::wstring written = strExe;
    strExe = upper(strExe);
    SETUP_LOGF(kFunction, L"ExecuteProcess(strExe=\"%s\", strArgs=\"%s\", bWaitFlag=\"%s\")", strExe.c_str(),
                                strArgs.c_str(), boolText(bWaitFlag));
    if (overloadMode) {
        SETUP_LOG(kFunction, L"Overriding value of bWaitFlag flag due that overloadMode is set. ");
        // overloadMode wins over the item's wait option, so the item returns 0 right after it
        // starts.
        bWaitFlag = false;
        SETUP_LOG(kFunction, std::wstring(L"bWaitFlag=") + boolText(bWaitFlag));
    }
    SETUP_LOG(kFunction, L"Launching process");
    const std::wstring line = ProcessLaunch::commandLine(strExe, strArgs);
    SETUP_LOGF(kFunction, L"Creating process: %s", line.c_str());

    // Named by its full path: Windows looks for no program of its own choosing.
    const std::wstring application = ProcessLaunch::applicationName(written);
    // CreateProcessW may write into its command-line argument, so it gets a writable
    // null-terminated copy instead of line.c_str().
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // An empty application name counts as file not found, and CreateProcessW is not called.
    if (application.empty() || !CreateProcessW(application.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0,
                                               nullptr, nullptr, &startup, &info)) {
        const DWORD error = application.empty() ? static_cast<DWORD>(ERROR_FILE_NOT_FOUND) : GetLastError();
        SETUP_LOG(kFunction, L"Launching process failed!");
        // ProcessLaunch maps the Windows error to the item's result.
        const DWORD result = ProcessLaunch::startFailureResult(error);
        SETUP_LOGF(kFunction, L"Windows error code: %u, result: %u", error, result);
        return result;
    }
    // The handles are closed on every return from here on, the no-wait path included.
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);

    if (!bWaitFlag) {
        SETUP_LOG(kFunction, L"Will not wait for this process to return");
        SETUP_LOG(kFunction, L"Closing process handles");
        // Without waiting, the result is 0 whatever the process does later.
        return 0;
    }
    SETUP_LOG(kFunction, L"Waiting for process to return...");
    WaitForSingleObject(process.get(), INFINITE);
    SETUP_LOG(kFunction, L"Process returned");
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    // The success test only changes the log wording; the raw exit code is returned either way.
    if (ProcessLaunch::isSuccessCode(exitCode)) {
        SETUP_LOGF(kFunction, L"Successfully exited with code: %u", exitCode);
    } else {
        SETUP_LOGF(kFunction, L"Returned with exit code: %u", exitCode);
    }
    SETUP_LOG(kFunction, L"Closing process handles");
    return exitCode;
}
