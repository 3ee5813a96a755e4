/*
 * Turns file names into full paths with GetFullPathNameW, falling back to the name itself, and
 * makes folder paths end with a backslash.
 */
#include "base/FullPath.h"

#include <windows.h>

std::wstring FullPath(const std::wstring& fileName)
{
    const DWORD size = GetFullPathNameW(fileName.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return fileName;
    }
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(fileName.c_str(), size, &full[0], nullptr);
    // A result not below the buffer size means the buffer was too small; clearing it makes the
    // function return the name unchanged.
    full.resize(length < size ? length : 0);
    return full.empty() ? fileName : full;
}

std::wstring withBackslash(std::wstring folder)
{
    if (!folder.empty() && folder.back() != L'\\') {
        folder += L'\\';
    }
    return folder;
}
