#include "exec/CFileVersionInfo.h"

#include "exec/VersionApi.h"
#include "log/Format.h"

#include <winver.h>

CFileVersionInfo::CFileVersionInfo(const std::wstring& fileName) : fileName_(fileName)
{
    DWORD handle = 0;
    const DWORD size = VersionApi::getFileVersionInfoSize(fileName_.c_str(), &handle);
    if (size == 0) {
        return;
    }
    buffer_.resize(size);
    if (!VersionApi::getFileVersionInfo(fileName_.c_str(), size, buffer_.data())) {
        buffer_.clear();
    }
}

std::wstring CFileVersionInfo::getProductVersion() const
{
    if (buffer_.empty()) {
        return std::wstring();
    }
    void* value = nullptr;
    UINT length = 0;
    wchar_t path[] = L"\\StringFileInfo\\040904B0\\ProductVersion";
    if (!VersionApi::verQueryValue(buffer_.data(), path, &value, &length) || value == nullptr || length == 0) {
        return std::wstring();
    }
    // The length counts characters, the terminator included when the resource has one.
    std::wstring text(static_cast<const wchar_t*>(value), length);
    const size_t end = text.find(L'\0');
    return end == std::wstring::npos ? text : text.substr(0, end);
}

std::wstring CFileVersionInfo::getFileVersion() const
{
    if (buffer_.empty()) {
        return std::wstring();
    }
    void* value = nullptr;
    UINT length = 0;
    wchar_t root[] = L"\\";
    if (!VersionApi::verQueryValue(buffer_.data(), root, &value, &length) || value == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO)) {
        return std::wstring();
    }
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    if (fixed->dwSignature != VS_FFI_SIGNATURE) {
        return std::wstring();
    }
    return Format(L"%u.%u.%u.%u", static_cast<unsigned>(HIWORD(fixed->dwFileVersionMS)),
                  static_cast<unsigned>(LOWORD(fixed->dwFileVersionMS)),
                  static_cast<unsigned>(HIWORD(fixed->dwFileVersionLS)),
                  static_cast<unsigned>(LOWORD(fixed->dwFileVersionLS)));
}
