/*
 * Manages the ".partial" file beside a download's target through two handles. open() creates or
 * reopens it with a writing handle and a reading handle, and records its size so the download can
 * resume. write() and truncate() serve the transfer, and read() serves the hasher. commit()
 * flushes, closes and renames the file over the target, then reopens the target; discard() and
 * keep() end it otherwise. Each operation reports a Windows error code.
 */
#include "sys/PartialFile.h"

namespace download {

namespace {

// Written bytes are flushed to the disc this often: what the file holds survives a power loss, and
// the flush before the rename has little left to do.
constexpr unsigned long long kFlushEvery = 16 * 1024 * 1024;

OVERLAPPED at(unsigned long long offset)
{
    OVERLAPPED position{};
    // Splits the 64-bit offset into two halves. Example: 0x100000005 gives Offset 5 and OffsetHigh
    // 1.
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

DWORD lastError()
{
    const DWORD error = GetLastError();
    // Keeps a failure from being reported as ERROR_SUCCESS when Windows left no error set.
    return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
}

}  // namespace

PartialFile::PartialFile(const std::wstring& target) : target_(target), path_(target + L".partial") {}

DWORD PartialFile::open()
{
    // A partial file is never read-only by Setup's doing; one that is was left by something else.
    SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    // OPEN_ALWAYS keeps what the file already holds, so an interrupted download can continue.
    // Sharing only for reading lets the reader below open it but no other writer.
    writer_.reset(CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!writer_) {
        return lastError();
    }
    // FILE_SHARE_WRITE is needed because the writer handle is already open with write access;
    // without it this open would fail.
    reader_.reset(CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    if (!reader_ || !GetFileSizeEx(writer_.get(), &size)) {
        const DWORD error = lastError();
        // When only one handle opened, both are closed, so the object is never left half open.
        close();
        return error;
    }
    sizeAtOpen_ = static_cast<unsigned long long>(size.QuadPart);
    return ERROR_SUCCESS;
}

DWORD PartialFile::write(unsigned long long offset, const char* data, DWORD size)
{
    // Each write carries its own offset instead of relying on the file pointer.
    OVERLAPPED position = at(offset);
    DWORD written = 0;
    if (!WriteFile(writer_.get(), data, size, &written, &position)) {
        return lastError();
    }
    // A short write is reported as an error, never as success.
    if (written != size) {
        return ERROR_WRITE_FAULT;
    }
    unflushed_ += size;
    // Example: with kFlushEvery at 16 MiB and 1 MiB writes, the 16th write flushes and the count
    // starts again.
    if (unflushed_ >= kFlushEvery) {
        unflushed_ = 0;
        if (!FlushFileBuffers(writer_.get())) {
            return lastError();
        }
    }
    return ERROR_SUCCESS;
}

DWORD PartialFile::truncate()
{
    LARGE_INTEGER start{};
    // Moves the writer's pointer to 0 and ends the file there; reads and writes pass explicit
    // offsets, so the moved pointer does not affect them.
    if (!SetFilePointerEx(writer_.get(), start, nullptr, FILE_BEGIN) || !SetEndOfFile(writer_.get())) {
        return lastError();
    }
    unflushed_ = 0;
    return ERROR_SUCCESS;
}

DWORD PartialFile::read(unsigned long long offset, char* data, DWORD size)
{
    // ReadFile may return fewer bytes than asked, so reading continues where it stopped; reaching
    // the end before `size` bytes gives ERROR_HANDLE_EOF.
    while (size > 0) {
        OVERLAPPED position = at(offset);
        DWORD got = 0;
        if (!ReadFile(reader_.get(), data, size, &got, &position)) {
            return lastError();
        }
        if (got == 0) {
            return ERROR_HANDLE_EOF;
        }
        offset += got;
        data += got;
        size -= got;
    }
    return ERROR_SUCCESS;
}

UniqueFile PartialFile::commit()
{
    const bool flushed = FlushFileBuffers(writer_.get()) != FALSE;
    // The error is taken before close(), which could change the thread's last error.
    DWORD error = flushed ? ERROR_SUCCESS : lastError();
    // Both handles must be closed before the file can be renamed.
    close();
    if (flushed) {
        // A file left read-only at the target is replaced all the same.
        SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (MoveFileExW(path_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            // Between closing and opening again, the file stands in a folder only administrators
            // may write.
            UniqueFile held(CreateFileW(target_.c_str(), GENERIC_READ | GENERIC_EXECUTE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!held) {
                error = lastError();
                // The target is deleted when it cannot be held; the error is then set again so
                // that GetLastError gives the failed open, not the delete.
                DeleteFileW(target_.c_str());
                SetLastError(error);
            }
            return held;
        }
        error = lastError();
    }
    // After a failed flush or rename the partial file is deleted, so the next download starts from
    // nothing.
    DeleteFileW(path_.c_str());
    SetLastError(error);
    return UniqueFile();
}

void PartialFile::discard()
{
    close();
    DeleteFileW(path_.c_str());
}

void PartialFile::keep()
{
    LARGE_INTEGER size{};
    // The size is read before the handles close; a writer that never opened counts as not empty,
    // so the file is left alone.
    const bool empty = writer_ && GetFileSizeEx(writer_.get(), &size) && size.QuadPart == 0;
    close();
    if (empty) {
        DeleteFileW(path_.c_str());
    }
}

void PartialFile::close()
{
    reader_.reset();
    writer_.reset();
}

}  // namespace download
