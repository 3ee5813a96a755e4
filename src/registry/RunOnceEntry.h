#pragma once
#include "base/SuiteIdentity.h"

#include <windows.h>

#include <string>

// Where the run-once entry lives and what it is called.
namespace RunOnceEntry {

// HKEY_LOCAL_MACHINE on an NT system of major version 6 or later (Vista, 7, 8, 8.1, 10, 11),
// where Windows runs the entry with the rights it was written with; HKEY_CURRENT_USER before.
HKEY HiveFor(const OSVERSIONINFOEXW& version);
// The hive for the running system.
HKEY Hive();

// The entry's name: the file name of `modulePath` without its extension.
std::wstring ValueNameFor(const std::wstring& modulePath);
// The entry's name for the running program and `suite` ("Setup" for Setup.exe of the default suite).
std::wstring ValueName(const SuiteIdentity& suite);

}  // namespace RunOnceEntry
