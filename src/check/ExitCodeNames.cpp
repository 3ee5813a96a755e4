/*
 * Turns the exit-code readings of Intune and winget into the names their descriptions use.
 */
#include "check/ExitCodeNames.h"

namespace ExitCodeNames {

std::wstring intune(IntuneReturn type)
{
    switch (type) {
    case IntuneReturn::Success: return L"success";
    case IntuneReturn::SoftReboot: return L"softReboot";
    case IntuneReturn::HardReboot: return L"hardReboot";
    case IntuneReturn::Retry: return L"retry";
    case IntuneReturn::Failed: return L"failed";
    }
    // A value outside the listed enumerators gives "failed".
    return L"failed";
}

std::wstring winget(WingetResponse response)
{
    switch (response) {
    // Success has no winget name. The empty text tells the caller to write no response entry.
    case WingetResponse::Success: return L"";
    case WingetResponse::RebootRequiredToFinish: return L"rebootRequiredToFinish";
    case WingetResponse::RebootInitiated: return L"rebootInitiated";
    case WingetResponse::CancelledByUser: return L"cancelledByUser";
    case WingetResponse::ContactSupport: return L"contactSupport";
    case WingetResponse::InstallInProgress: return L"installInProgress";
    case WingetResponse::Downgrade: return L"downgrade";
    case WingetResponse::SystemNotSupported: return L"systemNotSupported";
    case WingetResponse::MissingDependency: return L"missingDependency";
    case WingetResponse::DiskFull: return L"diskFull";
    case WingetResponse::Custom: return L"custom";
    }
    // A value outside the listed enumerators gives "custom".
    return L"custom";
}

}  // namespace ExitCodeNames
