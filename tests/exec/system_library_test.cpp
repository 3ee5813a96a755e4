// Windows' libraries that Setup loads itself (Windows Installer, the version functions): taken from
// the system folder by their full path, never found by a search that could reach the program's
// folder or the current folder.
#include "support/TestLog.h"
#include "sys/SystemLibrary.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// The file of the module that holds `address`.
std::wstring moduleFileOf(FARPROC address)
{
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH] = {};
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(address), &module)) {
        GetModuleFileNameW(module, path, MAX_PATH);
    }
    return path;
}

std::wstring systemFile(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\" + name;
}

TEST(SystemLibrary, FunctionsComeFromTheLibraryOfTheSystemFolder)
{
    for (const auto& [library, function] : {std::pair{L"msi.dll", "MsiEnumRelatedProductsW"},
                                            std::pair{L"version.dll", "GetFileVersionInfoW"}}) {
        const SystemLibrary loaded(library);
        ASSERT_TRUE(loaded.loaded()) << library;
        const FARPROC address = loaded.function<FARPROC>(function);
        ASSERT_NE(nullptr, address) << function;
        EXPECT_EQ(0, _wcsicmp(systemFile(library).c_str(), moduleFileOf(address).c_str())) << moduleFileOf(address);
    }
}

// The marker library lies beside the test program, which is also the current folder, and nowhere
// in the system folder: a search would find it, the system folder's path does not.
TEST(SystemLibrary, ALibraryOnlyBesideTheProgramIsNotLoaded)
{
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(systemFile(L"PlantedLibrary.dll").c_str()));
    TestLog log;
    const SystemLibrary planted(L"PlantedLibrary.dll");

    EXPECT_FALSE(planted.loaded());
    EXPECT_EQ(nullptr, GetModuleHandleW(L"PlantedLibrary.dll"));
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(nullptr, planted.function<FARPROC>("DllMain"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
    EXPECT_EQ(std::vector<std::wstring>{L"ERROR: Failed to load PlantedLibrary.dll, Windows error code: 126"},
              log.messages(L"SystemLibrary::SystemLibrary"));
}

TEST(SystemLibrary, AMissingFunctionIsNullWithItsErrorLogged)
{
    const SystemLibrary version(L"version.dll");
    TestLog log;
    EXPECT_EQ(nullptr, version.function<FARPROC>("GetFileVersionInfoNowhere"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), GetLastError());
    EXPECT_EQ(std::vector<std::wstring>{L"ERROR: version.dll has no function GetFileVersionInfoNowhere, Windows "
                                        L"error code: 127"},
              log.messages(L"SystemLibrary::function"));
}

}  // namespace
