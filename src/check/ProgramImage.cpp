#include "check/ProgramImage.h"

#include "base/ScopedHandle.h"
#include "check/ImageChecksum.h"
#include "log/Format.h"

#include <algorithm>
#include <cstddef>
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

// The file's first bytes, up to the limit; empty (error set) when it cannot be read.
std::vector<unsigned char> readBytes(HANDLE file, DWORD limit, DWORD& error)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        error = GetLastError();
        return {};
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(std::min<LONGLONG>(size.QuadPart, limit)));
    DWORD read = 0;
    if (!bytes.empty() && !ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) {
        error = GetLastError();
        return {};
    }
    bytes.resize(read);
    return bytes;
}

std::vector<unsigned char> readHeaders(const std::wstring& path, DWORD& error)
{
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        error = GetLastError();
        return {};
    }
    return readBytes(file.get(), kHeaderBytes, error);
}

// Where the optional header starts, and its magic (32 or 64 bits); nothing (error set) when the
// bytes are no Windows program.
std::optional<size_t> optionalHeaderOf(const std::vector<unsigned char>& bytes, WORD& magic, std::wstring& error)
{
    WORD dosMagic = 0;
    LONG ntOffset = 0;
    DWORD signature = 0;
    if (!readAt(bytes, 0, dosMagic) || dosMagic != IMAGE_DOS_SIGNATURE || !readAt(bytes, 0x3C, ntOffset) ||
        ntOffset < 0 || !readAt(bytes, static_cast<size_t>(ntOffset), signature) || signature != IMAGE_NT_SIGNATURE) {
        error = L"it is not a Windows program";
        return std::nullopt;
    }
    const size_t optional = static_cast<size_t>(ntOffset) + 4 + sizeof(IMAGE_FILE_HEADER);
    if (!readAt(bytes, optional, magic) ||
        (magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC && magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)) {
        error = L"it is not a Windows program";
        return std::nullopt;
    }
    return optional;
}

// Writes the checksum of the whole file into its header.
bool writeChecksum(const std::wstring& path)
{
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return false;
    }
    DWORD error = ERROR_SUCCESS;
    const std::vector<unsigned char> bytes = readBytes(file.get(), MAXDWORD, error);
    WORD magic = 0;
    std::wstring notProgram;
    const std::optional<size_t> optional = optionalHeaderOf(bytes, magic, notProgram);
    if (!optional) {
        SetLastError(bytes.empty() ? error : ERROR_BAD_EXE_FORMAT);
        return false;
    }
    // The checksum's place is the same in both optional headers.
    const size_t field = *optional + offsetof(IMAGE_OPTIONAL_HEADER32, CheckSum);
    const DWORD checksum = ImageChecksum::of(bytes, field);
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(field);
    DWORD written = 0;
    return SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) &&
           WriteFile(file.get(), &checksum, sizeof(checksum), &written, nullptr) && written == sizeof(checksum);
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
    WORD optionalMagic = 0;
    const std::optional<size_t> optionalAt = optionalHeaderOf(bytes, optionalMagic, error);
    if (!optionalAt) {
        return std::nullopt;
    }
    const size_t optional = *optionalAt;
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
    // The resource update leaves the header's checksum as it was (under Wine) or recomputes it (on
    // Windows): it is written here, so that the sealed file is the same bytes wherever it is sealed,
    // and removing a signature later (which recomputes it) gives them back.
    return EndUpdateResourceW(update, FALSE) != FALSE && writeChecksum(path);
}

}  // namespace ProgramImage
