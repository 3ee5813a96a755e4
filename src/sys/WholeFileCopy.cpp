/*
 * Both overloads write the new contents to the destination's name plus ".partial" and then rename
 * that file over the destination with replaceWith. On any failure the partial file is deleted and
 * the failing call's error code is restored in GetLastError(). One overload copies by name with
 * CopyFileW; the other reads an open handle through copyContents.
 */
#include "sys/WholeFileCopy.h"

#include "base/ScopedHandle.h"

#include <vector>

namespace {

std::wstring partialName(const std::wstring& to)
{
    const std::wstring partial = to + L".partial";
    // A copy cut short by an earlier run may stand there, read-only as its source was.
    SetFileAttributesW(partial.c_str(), FILE_ATTRIBUTE_NORMAL);
    return partial;
}

bool replaceWith(const std::wstring& partial, const std::wstring& to)
{
    // MOVEFILE_WRITE_THROUGH makes the call return only once the rename is on disk. The error is
    // saved first because clearing attributes and deleting would overwrite it.
    if (!MoveFileExW(partial.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        SetFileAttributesW(partial.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(partial.c_str());
        SetLastError(error);
        return false;
    }
    return true;
}

bool copyContents(HANDLE from, HANDLE to)
{
    LARGE_INTEGER start{};
    // Rewinds first, because the handle's position may be anywhere after earlier reads.
    if (!SetFilePointerEx(from, start, nullptr, FILE_BEGIN)) {
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
            return false;
        }
        // A read of zero bytes is the end of the file. The data is flushed before the rename so
        // that the renamed file is complete on disk.
        if (read == 0) {
            return FlushFileBuffers(to) != FALSE;
        }
        DWORD written = 0;
        if (!WriteFile(to, buffer.data(), read, &written, nullptr) || written != read) {
            return false;
        }
    }
}

}  // namespace

bool CopyWholeFile(const std::wstring& from, const std::wstring& to)
{
    const std::wstring partial = partialName(to);
    if (!CopyFileW(from.c_str(), partial.c_str(), FALSE)) {
        return false;
    }
    return replaceWith(partial, to);
}

bool CopyWholeFile(HANDLE from, const std::wstring& to)
{
    const std::wstring partial = partialName(to);
    bool copied = false;
    {
        // Opened inside a block so that it is closed before the rename, since it shares nothing.
        UniqueFile out(CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                   nullptr));
        copied = out && copyContents(from, out.get());
    }
    if (!copied) {
        const DWORD error = GetLastError();
        DeleteFileW(partial.c_str());
        SetLastError(error);
        return false;
    }
    return replaceWith(partial, to);
}
