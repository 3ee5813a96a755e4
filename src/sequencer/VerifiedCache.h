#pragma once
#include "sys/SealGuard.h"

// What Setup reads of a sealed suite is what its seal guard checked and holds: the setup file and
// the resource libraries are read from the held files (the verified copies in the permanent folder
// when Setup started from the suite's medium), never looked up beside the program again.
namespace verifiedcache {

// Points the setup file's parser and the libraries' look-up at the held files.
void readHeldFiles(const SealGuard& guard);

// Puts the verified copies in place in the permanent folder, logs it, and reads from there from
// now on. False (logged) when a copy cannot be put in place.
bool place(SealGuard& guard);

}  // namespace verifiedcache
