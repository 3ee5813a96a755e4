#pragma once
#include <windows.h>

// What a 32-bit program on 64-bit Windows (WOW64) must do to see the 64-bit side of the system.
namespace Wow64 {

// Windows is 64-bit: always for a 64-bit program; for a 32-bit one, when it runs under WOW64
// (IsWow64Process, taken by name: Windows 2000 lacks it). Asked once.
bool windowsIs64Bit();

// File-system redirection turned off for the calling thread while the object lives (when
// `turnOff`), so that the 32-bit program sees the real system folder instead of SysWOW64. Nothing
// happens for a 64-bit program, on 32-bit Windows, or where Windows lacks the functions. Nothing that loads a library
// from the system folder may run meanwhile: it would find the 64-bit one.
class FileRedirectionOff {
public:
    explicit FileRedirectionOff(bool turnOff);
    ~FileRedirectionOff();
    FileRedirectionOff(const FileRedirectionOff&) = delete;
    FileRedirectionOff& operator=(const FileRedirectionOff&) = delete;

private:
    void* saved_ = nullptr;
    bool off_ = false;
};

}  // namespace Wow64
