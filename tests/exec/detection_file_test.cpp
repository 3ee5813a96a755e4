// File conditions against real files: existence, the file version of the version resource with
// every operator, paths with blanks and environment variables, and the real system folder for an
// item that is 64-bit only.
#include "DetectionCases.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace detectcases;

namespace {

// {B} in a condition stands for the build's folder of programs.
std::vector<Case> inBinDir(std::vector<Case> cases)
{
    return replaced(std::move(cases), L"{B}", testfiles::binDir());
}

TEST(DetectFile, TheFileVersionComparesWithEveryOperator)
{
    // suitesetup.exe has the version 1.0.0.31; ExecGermanVersion.exe 3.1.0.0 with a German string
    // table only; itemprog.exe has no version resource.
    expectAll(inBinDir({
        {L"file {B}suitesetup.exe", Presence::Present, L"file exists"},
        {L"file {B}suitesetup.exe = 1.0.0.31", Presence::Present, L"1.0.0.31"},
        {L"file {B}suitesetup.exe <> 1.0.0.31.0", Presence::Absent, L"1.0.0.31"},
        {L"file {B}suitesetup.exe <> 1.0.0.30", Presence::Present, L"1.0.0.31"},
        {L"file {B}suitesetup.exe < 1.0.1", Presence::Present, L"1.0.0.31"},
        {L"file {B}suitesetup.exe < 1.0.0.31", Presence::Absent, L"1.0.0.31"},
        {L"file {B}suitesetup.exe <= 1", Presence::Absent, L"1.0.0.31"},
        {L"file {B}suitesetup.exe > 1.0.0.30", Presence::Present, L"1.0.0.31"},
        {L"file {B}suitesetup.exe > 1.0.0.31", Presence::Absent, L"1.0.0.31"},
        {L"file {B}suitesetup.exe >= v1.0", Presence::Present, L"1.0.0.31"},
        {L"file {B}suitesetup.exe >= 2", Presence::Absent, L"1.0.0.31"},
        {L"FILE {B}SuiteSetup.EXE >= 1.0.0.31", Presence::Present, L"1.0.0.31"},
        {L"file {B}ExecGermanVersion.exe = 3.1", Presence::Present, L"3.1.0.0"},
        {L"file {B}itemprog.exe", Presence::Present, L"file exists"},
        {L"file {B}itemprog.exe >= 1.0", Presence::Undecidable, L"exists, without a version", L"no version resource"},
        {L"file {B}absent.exe", Presence::Absent, L"no such file"},
        {L"file {B}absent\\absent.exe >= 1", Presence::Absent, L"no such file"},
        {L"file {B}", Presence::Present, L"folder exists"},
        {L"file {B} >= 1", Presence::Undecidable, L"folder exists", L"a folder has no version"},
    }));
}

// The environment variable SETUP_DETECT_DIR names a scratch folder for one test.
class DetectFileFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateDirectoryW((dir_ / L"Vendor Folder").c_str(), nullptr);
        testfiles::writeText(dir_ / L"Vendor Folder\\payload file.txt", L"payload");
        SetEnvironmentVariableW(L"SETUP_DETECT_DIR", dir_.path().c_str());
        SetEnvironmentVariableW(L"SETUP_DETECT_UNSET", nullptr);
    }
    void TearDown() override { SetEnvironmentVariableW(L"SETUP_DETECT_DIR", nullptr); }

    testfiles::ScratchDir dir_{L"detect files"};
};

TEST_F(DetectFileFolder, PathsWithBlanksAndEnvironmentVariables)
{
    expectAll({
        {L"file " + dir_.path() + L"Vendor Folder\\payload file.txt", Presence::Present, L"file exists"},
        {L"file " + dir_.path() + L"Vendor Folder\\", Presence::Present, L"folder exists"},
        {L"file " + dir_.path() + L"Vendor Folder\\other file.txt", Presence::Absent, L"no such file"},
        {L"file %SETUP_DETECT_DIR%Vendor Folder\\payload file.txt", Presence::Present, L"file exists"},
        {L"file %SETUP_DETECT_UNSET%\\payload file.txt", Presence::Undecidable, L"", L"not a full path"},
    });
}

// One file in the real system folder (System32 of 64-bit Windows), one in the folder a 32-bit
// program sees under that name (SysWOW64 there; on 32-bit Windows, System32 itself).
class DetectSystemFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        clean();
        PVOID saved = nullptr;
        const BOOL off = Wow64DisableWow64FsRedirection(&saved);
        copied64_ = CopyFileW((testfiles::binDir() + L"suitesetup.exe").c_str(), realFile().c_str(), FALSE);
        if (off) {
            Wow64RevertWow64FsRedirection(saved);
        }
        copied32_ = CopyFileW((testfiles::binDir() + L"suitesetup.exe").c_str(), file32().c_str(), FALSE);
    }
    void TearDown() override { clean(); }

    static void clean()
    {
        PVOID saved = nullptr;
        const BOOL off = Wow64DisableWow64FsRedirection(&saved);
        DeleteFileW(realFile().c_str());
        if (off) {
            Wow64RevertWow64FsRedirection(saved);
        }
        DeleteFileW(file32().c_str());
    }

    static std::wstring windowsFolder()
    {
        wchar_t path[MAX_PATH] = {};
        GetSystemWindowsDirectoryW(path, MAX_PATH);
        return path;
    }
    static std::wstring realFile() { return windowsFolder() + L"\\System32\\setup-detect-64.exe"; }
    static std::wstring file32()
    {
        wchar_t path[MAX_PATH] = {};
        const bool wow64Folder = GetSystemWow64DirectoryW(path, MAX_PATH) != 0;
        return (wow64Folder ? std::wstring(path) : windowsFolder() + L"\\System32") + L"\\setup-detect-32.exe";
    }

    BOOL copied64_ = FALSE;
    BOOL copied32_ = FALSE;
};

TEST_F(DetectSystemFolder, AnItemThatIs64BitOnlyLooksInTheRealSystemFolder)
{
    ASSERT_TRUE(copied64_ && copied32_);
    // Only the 32-bit build on 64-bit Windows is redirected.
    const bool redirected = sizeof(void*) == 4 && windows64Bit();
    for (const bool item64Bit : {false, true}) {
        const bool sees64 = item64Bit || !redirected;
        const bool sees32 = redirected ? !item64Bit : !windows64Bit();
        expectAll({{L"file %SystemRoot%\\System32\\setup-detect-64.exe >= 1.0.0.31",
                    sees64 ? Presence::Present : Presence::Absent, sees64 ? L"1.0.0.31" : L"no such file"},
                   {L"file %SystemRoot%\\System32\\setup-detect-32.exe", sees32 ? Presence::Present : Presence::Absent,
                    sees32 ? L"file exists" : L"no such file"}},
                  item64Bit);
    }
}

}  // namespace
