#include "app/UnattendedExitCode.h"

#include <windows.h>

int UnattendedExitCode(RunEnding ending)
{
    switch (ending) {
    case RunEnding::Finished: return ERROR_SUCCESS;
    case RunEnding::RestartNeeded: return ERROR_SUCCESS_REBOOT_REQUIRED;        // 3010
    case RunEnding::RestartStarted: return ERROR_SUCCESS_REBOOT_INITIATED;      // 1641
    case RunEnding::Cancelled: return ERROR_INSTALL_USEREXIT;                   // 1602
    case RunEnding::Failed: return ERROR_INSTALL_FAILURE;                       // 1603
    case RunEnding::AnotherInstance: return ERROR_INSTALL_ALREADY_RUNNING;      // 1618
    case RunEnding::NewerInstalled: return ERROR_PRODUCT_VERSION;               // 1638
    case RunEnding::WindowsUnsupported: return ERROR_OLD_WIN_VERSION;           // 1150
    case RunEnding::PrerequisitesMissing: return ERROR_INSTALL_PREREQUISITE_FAILED;  // 15613
    case RunEnding::NoDiscSpace: return ERROR_DISK_FULL;                        // 112
    case RunEnding::NoAdminRights: return ERROR_ACCESS_DENIED;                  // 5
    }
    return ERROR_INSTALL_FAILURE;
}
