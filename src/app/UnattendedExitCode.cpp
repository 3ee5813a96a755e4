/*
 * Looks the ending up in ExitCodeTable and returns that row's code.
 */
#include "app/UnattendedExitCode.h"

#include "base/ExitCodeTable.h"

int UnattendedExitCode(RunEnding ending, bool itemsFailed)
{
    return ExitCodeTable::rowOf(ending, itemsFailed).code;
}
