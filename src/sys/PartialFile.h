#pragma once
#include "base/ScopedHandle.h"

#include <windows.h>

#include <string>

namespace download {

// The file a download is written to until it is verified: beside the target, under the target's
// name and ".partial", in the same folder (which only administrators may write). What an
// interrupted download left there (a cut, a cancel, Setup ended) is continued by the next one.
//
// The transfer thread writes it through one handle, the hashing thread reads it through another;
// no one else may write to it while it is open.
class PartialFile {
public:
    explicit PartialFile(const std::wstring& target);
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // Opens the file, creating it empty when there is none; ERROR_SUCCESS or the Windows error.
    DWORD open();
    // What the file held when it was opened.
    unsigned long long sizeAtOpen() const { return sizeAtOpen_; }
    const std::wstring& path() const { return path_; }

    // The transfer's side. Each returns ERROR_SUCCESS or the Windows error. What is written is
    // flushed to the disc every few megabytes.
    DWORD write(unsigned long long offset, const char* data, DWORD size);
    DWORD truncate();  // back to no bytes

    // The hasher's side: `size` bytes from `offset`, exactly; ERROR_SUCCESS or the Windows error.
    DWORD read(unsigned long long offset, char* data, DWORD size);

    // Puts the verified file in place: flushed, closed, renamed over the target, and opened again
    // for reading and executing, shared for reading only. An invalid handle on failure, with the
    // Windows error in GetLastError(); the file is then deleted (at the target too, when it could
    // not be held there).
    UniqueFile commit();
    // Closes and deletes the file.
    void discard();
    // Closes the file and leaves it for a later download to continue; deleted when empty.
    void keep();

private:
    void close();

    std::wstring target_;
    std::wstring path_;
    UniqueFile writer_;
    UniqueFile reader_;
    unsigned long long sizeAtOpen_ = 0;
    unsigned long long unflushed_ = 0;
};

}  // namespace download
