/*
 * Loads imagehlp at run time and asks MapFileAndCheckSumW for both checksums of a file.
 */
#include "support/WindowsChecksum.h"

WindowsChecksum WindowsChecksum::of(const std::wstring& path)
{
    using MapFileAndCheckSum = DWORD(WINAPI*)(PCWSTR, PDWORD, PDWORD);
    WindowsChecksum sums;
    HMODULE imagehlp = LoadLibraryW(L"imagehlp.dll");
    const auto map = imagehlp == nullptr ? nullptr
                                         : reinterpret_cast<MapFileAndCheckSum>(reinterpret_cast<void*>(
                                               GetProcAddress(imagehlp, "MapFileAndCheckSumW")));
    // Any nonzero result from MapFileAndCheckSumW, like a missing function, resets both values to
    // zero.
    if (map == nullptr || map(path.c_str(), &sums.header, &sums.computed) != 0) {
        sums = WindowsChecksum{};
    }
    if (imagehlp != nullptr) {
        FreeLibrary(imagehlp);
    }
    return sums;
}
