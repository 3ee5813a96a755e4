#pragma once
#include "setupfile/SuiteIdSetting.h"
#include "sys/SealGuard.h"

#include <optional>

// The check of a sealed suite when Setup starts: every file the seal names, before the setup file
// is read for anything (the log's own settings included). When the setup file is not the one its
// author sealed, the log is written where "/log" says, or else to Setup.log in the temporary
// folder, never where the changed file says.
namespace SealStart {

// The suite's identity, read from the setup file before anything names the suite; for a sealed
// suite, from the file as its seal names it (nothing when it is not: the check refuses the suite).
std::optional<SuiteIdSetting> identity(const SealGuard& guard);

// Checks the suite and logs what was found; false when a file is missing or changed. Verified
// copies go to `suite`'s permanent folder; without a suite (none known, or a malformed identity,
// which nothing may name) the files are only checked.
bool check(SealGuard& guard, const SuiteIdentity* suite);

// Where the files of the running Setup are.
SealGuard::Places places(const SuiteIdentity* suite);

}  // namespace SealStart
