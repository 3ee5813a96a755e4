#include "app/UnattendedExitCode.h"

#include <windows.h>

namespace {

// Not in every SDK's headers.
const int kFailRebootRequired = 3017;   // ERROR_FAIL_REBOOT_REQUIRED
const int kFailRebootInitiated = 3018;  // ERROR_FAIL_REBOOT_INITIATED
const int kInvalidImageHash = 577;      // ERROR_INVALID_IMAGE_HASH

}  // namespace

int UnattendedExitCode(RunEnding ending, bool itemsFailed)
{
    if (itemsFailed) {
        switch (ending) {
        case RunEnding::Finished: return ERROR_INSTALL_FAILURE;
        case RunEnding::RestartNeeded: return kFailRebootRequired;
        case RunEnding::RestartStarted: return kFailRebootInitiated;
        default: break;
        }
    }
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
    case RunEnding::InstallerBusy: return ERROR_INSTALL_ALREADY_RUNNING;        // 1618
    case RunEnding::SuiteChanged: return kInvalidImageHash;
    case RunEnding::SetupFileInvalid: return ERROR_BAD_CONFIGURATION;         // 1610
    }
    return ERROR_INSTALL_FAILURE;
}
