#pragma once
#include "base/RunEnding.h"

#include <cstddef>

// What Intune does with an exit code of an installer.
enum class IntuneReturn { Success, SoftReboot, HardReboot, Retry, Failed };

// What winget tells its user for an exit code (its ReturnResponse); Success: no entry, zero.
enum class WingetResponse {
    Success,
    RebootRequiredToFinish,
    RebootInitiated,
    CancelledByUser,
    ContactSupport,
    InstallInProgress,
    Downgrade,
    SystemNotSupported,
    MissingDependency,
    DiskFull,
    Custom,
};

// One exit code of an unattended run of Setup, and how deployment tools are to read it.
struct ExitCodeRow {
    RunEnding ending;
    bool itemsFailed;  // the row of the ending when items of the sequence failed
    int code;
    const char* meaning;  // a few words, for the descriptions SetupCheck writes
    IntuneReturn intune;
    WingetResponse winget;
};

// Every exit code an unattended run of Setup ends with: the Windows Installer codes deployment
// tools understand, and for the other refusals the Windows error that names them. An ending has
// a row without failed items, and a row of its own with failed items only where the code differs
// (a failed item is never success, nor success with a restart).
namespace ExitCodeTable {

const ExitCodeRow* begin();
const ExitCodeRow* end();
// The row of the ending: the one for failed items when there is one and they failed.
const ExitCodeRow& rowOf(RunEnding ending, bool itemsFailed);

}  // namespace ExitCodeTable
