#pragma once
#include "base/SuiteIdentity.h"

#include <windows.h>

// The mutex that keeps a second Setup from running, created before the application starts.
class SingleInstance {
public:
    static constexpr const wchar_t* kMutexName = SETUP_SUITE_GUID;

    // The error GetLastError() gave right after the mutex was created.
    static DWORD creationError();
    static bool anotherInstanceRuns() { return creationError() == ERROR_ALREADY_EXISTS; }
};
