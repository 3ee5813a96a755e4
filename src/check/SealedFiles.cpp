/*
 * Opens the program named like the setup file but ending in ".exe", and lists the file names its
 * seal records. The program is loaded only as data and resources, so none of its code runs. Every
 * failure, and every seal not in the Sealed state, gives an empty list.
 */
#include "check/SealedFiles.h"

#include "base/ScopedHandle.h"
#include "sys/SuiteSeal.h"

#include <windows.h>

namespace SealedFiles {

std::vector<std::wstring> besideSetupFile(const std::wstring& setupFilePath)
{
    std::vector<std::wstring> names;
    // The text after the last dot is replaced: "D:\suite\Setup.ini" gives "D:\suite\Setup.exe".
    const size_t dot = setupFilePath.rfind(L'.');
    if (dot == std::wstring::npos) {
        return names;
    }
    const std::wstring program = setupFilePath.substr(0, dot) + L".exe";
    const UniqueLibrary image(
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!image) {
        return names;
    }
    const std::optional<std::vector<unsigned char>> bytes = SuiteSeal::recordBytes(image.get());
    if (!bytes) {
        return names;
    }
    const SuiteSeal seal = SuiteSeal::ofBytes(bytes->data(), bytes->size());
    if (seal.state() == SuiteSeal::State::Sealed) {
        for (const SealEntry& entry : seal.record().entries()) {
            names.push_back(entry.name);
        }
    }
    return names;
}

}  // namespace SealedFiles
