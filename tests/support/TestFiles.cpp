/*
 * Small file helpers over Win32 and C stdio that take wide paths and report failure by returning
 * empty or false rather than throwing. readLines is built on readBytes, and writeText on
 * writeBytes. ScratchDir creates a folder with a unique name when constructed, and removeTree
 * deletes it with all its contents when the object is destroyed.
 */
#include "support/TestFiles.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace testfiles {

std::wstring binDir()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir = path;
    // With no separator, npos + 1 wraps to 0 and the result is empty; for "C:\b\t.exe" it is
    // "C:\b\".
    return dir.substr(0, dir.find_last_of(L"\\/") + 1);
}

std::wstring programName()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name = path;
    name = name.substr(name.find_last_of(L"\\/") + 1);
    // For a name without a dot, npos keeps the whole name: "t.exe" gives "t", "t" stays "t".
    return name.substr(0, name.find_last_of(L'.'));
}

std::string readBytes(const std::wstring& path)
{
    std::string bytes;
    FILE* file = _wfopen(path.c_str(), L"rb");
    // A file that cannot be opened gives the same empty result as an empty file.
    if (file == nullptr) {
        return bytes;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, n);
    }
    fclose(file);
    return bytes;
}

std::vector<std::wstring> readLines(const std::wstring& path)
{
    const std::string bytes = readBytes(path);
    std::vector<std::wstring> lines;
    size_t start = 0;
    // Lines split only at CR LF, so a lone LF stays inside a line; "a\r\nb" and "a\r\nb\r\n" both
    // give "a" and "b".
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        const std::string line = bytes.substr(start, end - start);
        const int n = MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
        std::wstring wide(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), &wide[0], n);
        lines.push_back(wide);
        start = end + 2;
    }
    return lines;
}

void writeBytes(const std::wstring& path, const std::string& bytes)
{
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (file != nullptr) {
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
}

void writeText(const std::wstring& path, const std::wstring& text)
{
    // The FF FE mark is the little-endian UTF-16 BOM; the text follows in 2-byte wchar_t units
    // with no terminator.
    std::string bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    writeBytes(path, bytes);
}

bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool copy(const std::wstring& from, const std::wstring& to)
{
    return CopyFileW(from.c_str(), to.c_str(), FALSE) != FALSE;
}

void removeTree(const std::wstring& path)
{
    std::wstring dir = path;
    // The trailing backslash is dropped so that the search pattern becomes "dir\*" and not
    // "dir\\*".
    if (!dir.empty() && dir.back() == L'\\') {
        dir.pop_back();
    }
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring full = dir + L"\\" + name;
            // Clearing attributes such as read-only lets DeleteFileW and RemoveDirectoryW succeed.
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(full);
            } else {
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(dir.c_str());
}

ScratchDir::ScratchDir(const std::wstring& hint)
{
    // The counter is shared by every ScratchDir in the process, and the process id keeps names
    // apart between processes: "setup-ca-1234-0\", then "-1\".
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // While creating the folder fails, for example because the name already exists, the loop tries
    // again with the next number.
    for (;;) {
        path_ = std::wstring(temp) + L"setup-" + hint + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(counter++) + L"\\";
        if (CreateDirectoryW(path_.c_str(), nullptr)) {
            break;
        }
    }
}

ScratchDir::~ScratchDir()
{
    removeTree(path_);
}

}  // namespace testfiles
