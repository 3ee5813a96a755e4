#include "sys/SealedFile.h"

#include "log/Format.h"

SealedFile SealedFile::check(const std::wstring& path, const SealEntry& entry)
{
    SealedFile file(path, entry);
    file.handle_ = openHeld(path);
    if (!file.handle_) {
        file.error_ = GetLastError();
        const bool absent = file.error_ == ERROR_FILE_NOT_FOUND || file.error_ == ERROR_PATH_NOT_FOUND;
        file.result_ = absent ? Result::Missing : Result::Unreadable;
        return file;
    }
    const auto digest = Sha256::ofFile(file.handle_.get(), file.foundSize_);
    if (!digest) {
        file.error_ = GetLastError();
        file.result_ = Result::Unreadable;
        file.handle_.reset();
        return file;
    }
    file.foundDigest_ = *digest;
    file.result_ = file.foundSize_ == entry.size && *digest == entry.digest ? Result::Intact : Result::Changed;
    if (file.result_ != Result::Intact) {
        file.handle_.reset();
    }
    return file;
}

UniqueFile SealedFile::openHeld(const std::wstring& path)
{
    return UniqueFile(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

std::wstring SealedFile::describe() const
{
    const std::wstring expected = Format(L"expected %I64u bytes, SHA-256 %s", entry_.size,
                                         Sha256::hex(entry_.digest).c_str());
    switch (result_) {
    case Result::Intact:
        return Format(L"Sealed file intact: %s (%s), %I64u bytes, SHA-256 %s", entry_.name.c_str(), path_.c_str(),
                      foundSize_, Sha256::hex(foundDigest_).c_str());
    case Result::Missing:
        return Format(L"ERROR: Sealed file missing: %s (%s): %s; found no file", entry_.name.c_str(), path_.c_str(),
                      expected.c_str());
    case Result::Changed:
        return Format(L"ERROR: Sealed file changed: %s (%s): %s; found %I64u bytes, SHA-256 %s", entry_.name.c_str(),
                      path_.c_str(), expected.c_str(), foundSize_, Sha256::hex(foundDigest_).c_str());
    case Result::Unreadable:
        break;
    }
    return Format(L"ERROR: Sealed file unreadable: %s (%s): %s; Windows error code %u", entry_.name.c_str(),
                  path_.c_str(), expected.c_str(), static_cast<unsigned>(error_));
}
