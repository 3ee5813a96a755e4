#pragma once
#include <string>

// Seals a suite: checks its setup file, then writes into Setup.exe the record of every file Setup
// will read, load or run from the suite's folder (name, size, SHA-256). Refuses a setup file with
// errors, a Setup.exe that is signed already (seal first, then sign) and names that leave the
// suite's folder. Sealing again replaces the record.
namespace SealCommand {

// The exit code: 0 sealed, 1 refused, 2 a file cannot be read or written.
int run(const std::wstring& setupExe, const std::wstring& setupFile);

}  // namespace SealCommand
