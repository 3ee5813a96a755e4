#pragma once
#include "sequencer/RunOutcome.h"

// The exit code an unattended run ends with: the Windows Installer codes that deployment tools
// understand, and for the other refusals the Windows error that names them. While items of the
// sequence have failed it never says success: 1603, or 3017/3018 where a restart is also needed.
int UnattendedExitCode(RunEnding ending, bool itemsFailed = false);
