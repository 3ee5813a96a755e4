/*
 * Locates files beside the running program, with a table of per-file overrides that useFile fills
 * and fileBeside consults first, names matched case-insensitively by upper-casing.
 */
#include "lang/ProgramFolder.h"

#include "lang/ResourceLookup.h"

#include "base/TextCase.h"

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<std::wstring, std::wstring>>& placedFiles()
{
    static std::vector<std::pair<std::wstring, std::wstring>> files;
    return files;
}

}  // namespace

namespace ProgramFolder {

std::wstring path()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        // GetModuleFileNameW returns the full buffer size when it truncates, so the buffer doubles
        // (260, 520, ...) until the length falls short of it.
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return std::wstring();
        }
        if (length < buffer.size()) {
            std::wstring program(buffer.data(), length);
            // Without a separator find_last_of gives npos, and npos + 1 is 0, so the result is
            // then empty.
            return program.substr(0, program.find_last_of(L"\\/") + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

void useFile(const std::wstring& fileName, const std::wstring& path)
{
    const std::wstring name = textcase::upper(fileName);
    for (auto& placed : placedFiles()) {
        if (placed.first == name) {
            placed.second = path;
            return;
        }
    }
    placedFiles().emplace_back(name, path);
}

std::wstring fileBeside(const std::wstring& fileName)
{
    const std::wstring name = textcase::upper(fileName);
    for (const auto& placed : placedFiles()) {
        if (placed.first == name) {
            return placed.second;
        }
    }
    const std::wstring folder = path();
    // An unknown folder yields an empty path rather than the bare name.
    return folder.empty() ? std::wstring() : folder + fileName;
}

UniqueLibrary loadResourceLibrary(const std::wstring& fileName)
{
    const std::wstring file = fileBeside(fileName);
    return UniqueLibrary(file.empty() ? nullptr : ResourceLookup::loadResourcesOnly(file.c_str()));
}

}  // namespace ProgramFolder
