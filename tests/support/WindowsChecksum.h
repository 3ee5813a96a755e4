#pragma once
#include <windows.h>

#include <string>

// Windows' own view of a program file's checksum (imagehlp's MapFileAndCheckSum): the value its
// header holds and the value computed over its bytes.
struct WindowsChecksum {
    DWORD header = 0;
    DWORD computed = 0;

    // Both zero when imagehlp cannot be loaded or the file cannot be read.
    static WindowsChecksum of(const std::wstring& path);
};
