#include "check/ProgramImage.h"

#include "base/ScopedHandle.h"
#include "log/Format.h"

#include <cstring>

namespace {

const DWORD kHeaderBytes = 4096;

template <typename T>
bool readAt(const std::vector<unsigned char>& bytes, size_t offset, T& value)
{
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) {
        return false;
    }
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return true;
}

std::vector<unsigned char> readHeaders(const std::wstring& path, DWORD& error)
{
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    std::vector<unsigned char> bytes(kHeaderBytes);
    DWORD read = 0;
    if (!file || !ReadFile(file.get(), bytes.data(), kHeaderBytes, &read, nullptr)) {
        error = GetLastError();
        return {};
    }
    bytes.resize(read);
    return bytes;
}

}  // namespace

namespace ProgramImage {

std::optional<bool> isSigned(const std::wstring& path, std::wstring& error)
{
    DWORD readError = ERROR_SUCCESS;
    const std::vector<unsigned char> bytes = readHeaders(path, readError);
    if (bytes.empty()) {
        error = Format(L"cannot read the file (Windows error %u)", static_cast<unsigned>(readError));
        return std::nullopt;
    }
    WORD dosMagic = 0;
    LONG ntOffset = 0;
    DWORD signature = 0;
    WORD optionalMagic = 0;
    if (!readAt(bytes, 0, dosMagic) || dosMagic != IMAGE_DOS_SIGNATURE || !readAt(bytes, 0x3C, ntOffset) ||
        ntOffset < 0 || !readAt(bytes, static_cast<size_t>(ntOffset), signature) || signature != IMAGE_NT_SIGNATURE) {
        error = L"it is not a Windows program";
        return std::nullopt;
    }
    const size_t optional = static_cast<size_t>(ntOffset) + 4 + sizeof(IMAGE_FILE_HEADER);
    if (!readAt(bytes, optional, optionalMagic) ||
        (optionalMagic != IMAGE_NT_OPTIONAL_HDR32_MAGIC && optionalMagic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)) {
        error = L"it is not a Windows program";
        return std::nullopt;
    }
    // The number of directories and the directories themselves follow the fixed fields, which
    // are 16 bytes longer in a 64-bit program.
    const size_t fixed = optionalMagic == IMAGE_NT_OPTIONAL_HDR32_MAGIC ? 92 : 108;
    DWORD directories = 0;
    IMAGE_DATA_DIRECTORY security{};
    if (!readAt(bytes, optional + fixed, directories)) {
        error = L"its headers are cut short";
        return std::nullopt;
    }
    if (directories <= IMAGE_DIRECTORY_ENTRY_SECURITY) {
        return false;
    }
    if (!readAt(bytes, optional + fixed + 4 + IMAGE_DIRECTORY_ENTRY_SECURITY * sizeof(IMAGE_DATA_DIRECTORY),
                security)) {
        error = L"its headers are cut short";
        return std::nullopt;
    }
    return security.VirtualAddress != 0 && security.Size != 0;
}

bool writeResource(const std::wstring& path, const wchar_t* type, unsigned short id,
                   const std::vector<unsigned char>& bytes)
{
    HANDLE update = BeginUpdateResourceW(path.c_str(), FALSE);
    if (update == nullptr) {
        return false;
    }
    const WORD neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    if (!UpdateResourceW(update, type, MAKEINTRESOURCEW(id), neutral, const_cast<unsigned char*>(bytes.data()),
                         static_cast<DWORD>(bytes.size()))) {
        const DWORD error = GetLastError();
        EndUpdateResourceW(update, TRUE);
        SetLastError(error);
        return false;
    }
    return EndUpdateResourceW(update, FALSE) != FALSE;
}

}  // namespace ProgramImage
