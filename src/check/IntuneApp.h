#pragma once
#include "check/DeployFacts.h"

#include <string>

// Intune's description of a suite as a Win32 app, in the shape of Microsoft Graph's win32LobApp:
// Setup.exe run quietly as the system account, every exit code of Setup with what Intune does
// with it, detected by the DisplayVersion of the suite's entry in the list of installed programs.
namespace IntuneApp {

std::wstring fileName(const DeployFacts& facts);
std::wstring json(const DeployFacts& facts);

// The quiet uninstallation: the command Setup writes into the installed-programs entry.
std::wstring uninstallCommandLine(const DeployFacts& facts);

}  // namespace IntuneApp
