#pragma once
#include "base/ScopedHandle.h"

#include <windows.h>

#include <string>

// The mutex that keeps a second Setup of the same suite from running: named after the suite, so
// that Setups of other suites are not kept from starting. Held while the object lives.
class SingleInstance {
public:
    explicit SingleInstance(const std::wstring& name);

    bool anotherInstanceRuns() const { return error_ == ERROR_ALREADY_EXISTS; }

private:
    UniqueHandle handle_;
    DWORD error_;
};
