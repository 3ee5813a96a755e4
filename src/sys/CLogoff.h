#pragma once
#include "sys/SystemRestart.h"

#include <windows.h>

// Restarts Windows: the shutdown privilege is taken for the request and given back after it.
class CLogoff : public SystemRestart {
public:
    CLogoff();
    ~CLogoff() override = default;
    CLogoff(const CLogoff&) = delete;
    CLogoff& operator=(const CLogoff&) = delete;

    void Restart() override;
    void EnableShutdownPrivileges();
    void DisableShutdownPrivileges();

private:
    void adjustShutdownPrivilege(const wchar_t* fn, DWORD attributes);

    bool isWindowsNT;
};
