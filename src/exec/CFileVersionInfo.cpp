/*
 * Loads a file's version resource once, in the constructor, into a byte buffer and answers every
 * query from that buffer. An empty buffer means there is no usable resource: either the size
 * lookup or the read failed. In that case query returns null, and both getters return empty text.
 * getProductVersion reads one fixed string table, and getFileVersion reads the fixed binary block.
 */
#include "exec/CFileVersionInfo.h"

#include "exec/VersionApi.h"
#include "log/Format.h"

#include <winver.h>

CFileVersionInfo::CFileVersionInfo(const std::wstring& fileName) : fileName_(fileName)
{
    DWORD handle = 0;
    const DWORD size = VersionApi::getFileVersionInfoSize(fileName_.c_str(), &handle);
    // A size of 0 means the file has no version resource or could not be read; the buffer stays
    // empty.
    if (size == 0) {
        return;
    }
    buffer_.resize(size);
    if (!VersionApi::getFileVersionInfo(fileName_.c_str(), size, buffer_.data())) {
        // On a failed read the buffer is cleared, so hasVersionInfo turns false and the partly
        // filled bytes are never queried.
        buffer_.clear();
    }
}

const void* CFileVersionInfo::query(const wchar_t* path, unsigned& length) const
{
    void* value = nullptr;
    length = 0;
    if (buffer_.empty() || !VersionApi::verQueryValue(buffer_.data(), path, &value, &length)) {
        return nullptr;
    }
    return value;
}

std::wstring CFileVersionInfo::getProductVersion() const
{
    unsigned length = 0;
    const void* value = query(L"\\StringFileInfo\\040904B0\\ProductVersion", length);
    if (value == nullptr || length == 0) {
        return std::wstring();
    }
    // The length counts characters, the terminator included when the resource has one.
    std::wstring text(static_cast<const wchar_t*>(value), length);
    const size_t end = text.find(L'\0');
    return end == std::wstring::npos ? text : text.substr(0, end);
}

std::wstring CFileVersionInfo::getFileVersion() const
{
    unsigned length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(query(L"\\", length));
    if (fixed == nullptr || length < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != VS_FFI_SIGNATURE) {
        return std::wstring();
    }
    return Format(L"%u.%u.%u.%u", static_cast<unsigned>(HIWORD(fixed->dwFileVersionMS)),
                  static_cast<unsigned>(LOWORD(fixed->dwFileVersionMS)),
                  static_cast<unsigned>(HIWORD(fixed->dwFileVersionLS)),
                  static_cast<unsigned>(LOWORD(fixed->dwFileVersionLS)));
}
