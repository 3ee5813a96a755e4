#pragma once
#include "sequencer/RunOutcome.h"

// The exit code an unattended run ends with: the Windows Installer codes that deployment tools
// understand, and for the other refusals the Windows error that names them.
int UnattendedExitCode(RunEnding ending);
