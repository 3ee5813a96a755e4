#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// A program file on the disc, as a suite author's tools see it: whether it carries an Authenticode
// signature, and the resources written into it.
namespace ProgramImage {

// Whether the program's certificate table holds anything (a signature); nothing when the file
// cannot be read or is no Windows program (`error` then tells why).
std::optional<bool> isSigned(const std::wstring& path, std::wstring& error);

// Writes (or replaces) one resource of the program, language neutral, and the header's checksum
// of the file so changed; false with the Windows error code in GetLastError() when it fails. The
// same program and resource give the same bytes: nothing of the time or place is written.
bool writeResource(const std::wstring& path, const wchar_t* type, unsigned short id,
                   const std::vector<unsigned char>& bytes);

}  // namespace ProgramImage
