#pragma once
#include "base/ScopedHandle.h"
#include "base/SealRecord.h"

#include <string>

// One file of a sealed suite as found on the disc, compared with what the seal records. The file
// is read through a handle that lets no one write, delete or rename it: kept open, it stays the
// file that was checked.
class SealedFile {
public:
    enum class Result { Intact, Missing, Changed, Unreadable };

    // Opens `path` and compares its size and SHA-256 with `entry`.
    static SealedFile check(const std::wstring& path, const SealEntry& entry);
    // The same, writing what is read into a new file at `copyPath` in the same pass. When intact,
    // the handle held is the copy's (sharing nothing but reading); otherwise the copy is deleted.
    static SealedFile checkCopying(const std::wstring& path, const SealEntry& entry, const std::wstring& copyPath);
    // Opens a file for reading, sharing nothing but reading; an invalid handle when it fails.
    static UniqueFile openHeld(const std::wstring& path);

    Result result() const { return result_; }
    bool intact() const { return result_ == Result::Intact; }
    const std::wstring& name() const { return entry_.name; }
    const std::wstring& path() const { return path_; }
    // The file that the handle holds: the copy when one was made, else the file checked.
    const std::wstring& heldPath() const { return copyPath_.empty() ? path_ : copyPath_; }
    // The open file (when intact); whoever takes it keeps the file from changing.
    UniqueFile takeHandle() { return std::move(handle_); }

    // The log line that tells what was found: the expected and the found size and SHA-256.
    std::wstring describe() const;

private:
    SealedFile(const std::wstring& path, const SealEntry& entry) : path_(path), entry_(entry) {}

    void readAndCompare(HANDLE copyTo);

    std::wstring path_;
    std::wstring copyPath_;
    SealEntry entry_;
    Result result_ = Result::Missing;
    unsigned long long foundSize_ = 0;
    Sha256::Digest foundDigest_{};
    DWORD error_ = ERROR_SUCCESS;
    UniqueFile handle_;
};
