#pragma once
#include "base/ExitCodeTable.h"

#include <string>

// The names deployment tools give the readings of an exit code, as their descriptions spell them.
namespace ExitCodeNames {

// Microsoft Graph's win32LobAppReturnCodeType: "success", "softReboot", "hardReboot", "retry", "failed".
std::wstring intune(IntuneReturn type);
// winget's ReturnResponse ("installInProgress", "contactSupport", ...); empty for success.
std::wstring winget(WingetResponse response);

}  // namespace ExitCodeNames
