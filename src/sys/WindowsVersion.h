#pragma once
#include <windows.h>

#include <string>

// Which Windows runs, decided from one OSVERSIONINFOEXW; pure functions of the record.
class WindowsVersion {
public:
    // The version number: 1-7 Windows 9x; 101-106 NT up to Vista, 107-111 the workstation
    // versions 7, 8, 8.1, 10 and 11; 151-158 the Server versions 2008 to 2025; 201 CE; 0 anything
    // else.
    static int Number(const OSVERSIONINFOEXW& info);
    static std::wstring Name(int number);
    // The name, on NT with major.minor.build in brackets, then the service-pack text when there
    // is one: "Windows 11 (10.0.22631)", "Windows XP (5.1.2600) Service Pack 3".
    static std::wstring Text(const OSVERSIONINFOEXW& info);
    // The first run of digits in the service-pack text; 0 without one.
    static int ServicePack(const OSVERSIONINFOEXW& info);
    // NT 6.0 and later; 2000 and Server 2003 with service pack 4; XP with service pack 1.
    static bool Supported(const OSVERSIONINFOEXW& info);

    // The record of the running system, read once, as ntdll tells it (Windows' compatibility
    // layer does not shim that call); GetVersionExW where ntdll lacks it.
    static const OSVERSIONINFOEXW& Current();
};
