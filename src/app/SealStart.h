#pragma once
#include "sys/SealGuard.h"

// The check of a sealed suite when Setup starts: every file the seal names, before the setup file
// is read for anything (the log's own settings included). When the setup file is not the one its
// author sealed, the log is written where "/log" says, or else to Setup.log in the temporary
// folder, never where the changed file says.
namespace SealStart {

// Checks the suite and logs what was found; false when a file is missing or changed.
bool check(SealGuard& guard);

// Where the files of the running Setup are.
SealGuard::Places places();

}  // namespace SealStart
