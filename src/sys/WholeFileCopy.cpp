#include "sys/WholeFileCopy.h"

#include <windows.h>

bool CopyWholeFile(const std::wstring& from, const std::wstring& to)
{
    const std::wstring partial = to + L".partial";
    // A copy cut short by an earlier run may stand there, read-only as its source was.
    SetFileAttributesW(partial.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!CopyFileW(from.c_str(), partial.c_str(), FALSE)) {
        return false;
    }
    if (!MoveFileExW(partial.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        SetFileAttributesW(partial.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(partial.c_str());
        SetLastError(error);
        return false;
    }
    return true;
}
