/*
 * Checks one file against its seal entry: opens it sharing only reading, hashes it with
 * Sha256::ofFile and compares the size and digest found with the entry's. Only an intact file
 * keeps its handle, so a held handle means the content matched. checkCopying writes a copy during
 * the same read and then keeps a handle on the copy instead. describe() turns the result into a
 * log line.
 */
#include "sys/SealedFile.h"

#include "log/Format.h"

SealedFile SealedFile::check(const std::wstring& path, const SealEntry& entry)
{
    SealedFile file(path, entry);
    // No copy target is given here; checkCopying passes its copy's handle in the same place.
    file.readAndCompare(INVALID_HANDLE_VALUE);
    return file;
}

SealedFile SealedFile::checkCopying(const std::wstring& path, const SealEntry& entry, const std::wstring& copyPath)
{
    SealedFile file(path, entry);
    file.copyPath_ = copyPath;
    // A copy left by a run that ended early may stand there, read-only as its source was.
    SetFileAttributesW(copyPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    // CREATE_ALWAYS empties any stale copy, and while it is written others may only read it.
    UniqueFile copy(CreateFileW(copyPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!copy) {
        file.error_ = GetLastError();
        file.result_ = Result::Unreadable;
        return file;
    }
    file.readAndCompare(copy.get());
    // A mismatch, a failed flush or a failed reopen all end below: the copy is deleted, and a file
    // that was intact is reported Unreadable with the error of the failing call.
    if (file.intact() && FlushFileBuffers(copy.get())) {
        // Held for reading only, as every checked file: whoever maps or runs it may read it too.
        // Between the two handles the copy stands in the permanent folder, which only
        // administrators may write.
        copy.reset();
        file.handle_ = openHeld(copyPath);
        if (file.handle_) {
            return file;
        }
    }
    if (file.intact()) {
        file.error_ = GetLastError();
        file.result_ = Result::Unreadable;
        file.handle_.reset();
    }
    copy.reset();
    DeleteFileW(copyPath.c_str());
    return file;
}

void SealedFile::readAndCompare(HANDLE copyTo)
{
    handle_ = openHeld(path_);
    if (!handle_) {
        error_ = GetLastError();
        // Only a missing file or folder counts as Missing, which callers may excuse; any other
        // failure, such as a sharing violation, is Unreadable.
        const bool absent = error_ == ERROR_FILE_NOT_FOUND || error_ == ERROR_PATH_NOT_FOUND;
        result_ = absent ? Result::Missing : Result::Unreadable;
        return;
    }
    const auto digest = Sha256::ofFile(handle_.get(), foundSize_, copyTo);
    if (!digest) {
        error_ = GetLastError();
        result_ = Result::Unreadable;
        handle_.reset();
        return;
    }
    foundDigest_ = *digest;
    // Both must match: equal digests with another recorded size still count as Changed.
    result_ = foundSize_ == entry_.size && *digest == entry_.digest ? Result::Intact : Result::Changed;
    if (result_ != Result::Intact) {
        // Dropped so that a changed file is never held.
        handle_.reset();
    }
}

UniqueFile SealedFile::openHeld(const std::wstring& path)
{
    // FILE_SHARE_READ without write or delete sharing lets others read the file while this handle
    // is open, but not write, rename or delete it.
    return UniqueFile(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

std::wstring SealedFile::describe() const
{
    const std::wstring expected = Format(L"expected %I64u bytes, SHA-256 %s", entry_.size,
                                         Sha256::hex(entry_.digest).c_str());
    switch (result_) {
    case Result::Intact:
        return Format(L"Sealed file intact: %s (%s), %I64u bytes, SHA-256 %s%s%s", entry_.name.c_str(), path_.c_str(),
                      foundSize_, Sha256::hex(foundDigest_).c_str(), copyPath_.empty() ? L"" : L"; copied to ",
                      copyPath_.c_str());
    case Result::Missing:
        return Format(L"ERROR: Sealed file missing: %s (%s): %s; found no file", entry_.name.c_str(), path_.c_str(),
                      expected.c_str());
    case Result::Changed:
        return Format(L"ERROR: Sealed file changed: %s (%s): %s; found %I64u bytes, SHA-256 %s", entry_.name.c_str(),
                      path_.c_str(), expected.c_str(), foundSize_, Sha256::hex(foundDigest_).c_str());
    case Result::Unreadable:
        // Unreadable falls through to the line after the switch, which adds the Windows error.
        break;
    }
    return Format(L"ERROR: Sealed file unreadable: %s (%s): %s; Windows error code %u", entry_.name.c_str(),
                  path_.c_str(), expected.c_str(), static_cast<unsigned>(error_));
}
