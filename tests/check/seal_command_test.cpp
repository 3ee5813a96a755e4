// SetupCheck.exe --seal: the record of the suite's files that it writes into Setup.exe, and what
// it refuses to seal.
#include "CheckFixture.h"

#include "base/ScopedHandle.h"
#include "support/SetupCheckRun.h"
#include "support/TestFiles.h"
#include "support/WindowsChecksum.h"
#include "sys/SuiteSeal.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// A suite folder: Setup.exe and its libraries from the build, an item file and a setup file.
class SealCommand : public testing::Test {
protected:
    void SetUp() override
    {
        for (const wchar_t* name : {L"Setup.exe", L"Ombrisk.dll", L"Pictavo.dll"}) {
            ASSERT_TRUE(testfiles::copy(testfiles::binDir() + name, suite_.dir / name));
        }
        testfiles::writeBytes(suite_.dir / L"a.exe", "the item");
        suite_.write(CheckFixture::cleanSuite());
    }

    SetupCheckRun seal(const std::wstring& arguments = L"--seal Setup.exe")
    {
        return SetupCheckRun::in(suite_.dir.path(), arguments);
    }

    // The seal the program carries, and how many seal resources it holds (any name, any language).
    static SuiteSeal sealOf(const std::wstring& program, int* resources = nullptr)
    {
        UniqueLibrary module(LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        EXPECT_TRUE(module.valid());
        if (resources != nullptr) {
            *resources = 0;
            EnumResourceNamesW(module.get(), SealRecord::kResourceType, countLanguages,
                               reinterpret_cast<LONG_PTR>(resources));
        }
        return SuiteSeal::ofModule(module.get());
    }

    static BOOL CALLBACK countLanguages(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR count)
    {
        EnumResourceLanguagesW(module, type, name, countOne, count);
        return TRUE;
    }
    static BOOL CALLBACK countOne(HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR count)
    {
        ++*reinterpret_cast<int*>(count);
        return TRUE;
    }

    static Sha256::Digest digestOf(const std::wstring& path)
    {
        const std::string bytes = testfiles::readBytes(path);
        return *Sha256::of(bytes.data(), bytes.size());
    }

    CheckFixture suite_;
};

TEST_F(SealCommand, RecordsEveryFileSetupReadsLoadsOrRunsAndSealingAgainReplacesTheRecord)
{
    // The item file of every section, once; one that is not beside the setup file is not recorded.
    // A package's transforms and patches too (one stored inside the package is no file).
    suite_.write(CheckFixture::cleanSuite() +
                 L"[Repair]\r\nname_1=B\r\nmode_1=INSTALL\r\nexec_1=sub\\b.exe\r\nname_2=A again\r\nmode_2=INSTALL\r\n"
                 L"exec_2=A.EXE\r\nname_3=P\r\nmode_3=INSTALLMSI\r\nexec_3=p.msi\r\n"
                 L"args_3=/qn TRANSFORMS=\"custom.mst;:inside.mst\" PATCH=fix.msp\r\n");
    CreateDirectoryW((suite_.dir / L"sub").c_str(), nullptr);
    testfiles::writeBytes(suite_.dir / L"sub\\b.exe", "repair");
    for (const wchar_t* name : {L"p.msi", L"custom.mst", L"fix.msp"}) {
        testfiles::writeBytes(suite_.dir / name, "package data");
    }
    const SetupCheckRun first = seal();
    ASSERT_EQ(0u, first.exitCode) << first.output << first.errors;
    EXPECT_NE(std::wstring::npos, first.output.find(L": 8 files")) << first.output;

    testfiles::writeBytes(suite_.dir / L"a.exe", "the item, rebuilt");
    const SetupCheckRun again = SetupCheckRun::in(testfiles::binDir(), L"\"" + suite_.path + L"\" --seal \"" +
                                                                           (suite_.dir / L"Setup.exe") + L"\"");
    ASSERT_EQ(0u, again.exitCode) << again.output << again.errors;

    int resources = 0;
    const SuiteSeal sealed = sealOf(suite_.dir / L"Setup.exe", &resources);
    EXPECT_EQ(1, resources);
    ASSERT_EQ(SuiteSeal::State::Sealed, sealed.state());
    std::vector<std::wstring> names;
    for (const SealEntry& entry : sealed.record().entries()) {
        names.push_back(entry.name);
        EXPECT_EQ(digestOf(suite_.dir / entry.name), entry.digest) << testing::PrintToString(entry.name);
        EXPECT_EQ(testfiles::readBytes(suite_.dir / entry.name).size(), entry.size);
    }
    EXPECT_EQ((std::vector<std::wstring>{L"Setup.ini", L"Ombrisk.dll", L"Pictavo.dll", L"a.exe", L"sub\\b.exe", L"p.msi",
                                         L"custom.mst", L"fix.msp"}),
              names);
}

TEST_F(SealCommand, SealingTheSameFilesAgainGivesTheSameBytesWithTheirChecksumInTheHeader)
{
    // The same program sealed twice, a second apart: the seal records no time. The header's
    // checksum is that of the sealed file, as Windows computes it: signing tools recompute it, and
    // removing the signature then gives these very bytes back.
    const std::string unsealed = testfiles::readBytes(suite_.dir / L"Setup.exe");
    std::string sealed[2];
    for (std::string& bytes : sealed) {
        if (&bytes != &sealed[0]) {
            Sleep(1100);
        }
        testfiles::writeBytes(suite_.dir / L"Setup.exe", unsealed);
        const SetupCheckRun run = seal();
        ASSERT_EQ(0u, run.exitCode) << run.output << run.errors;
        bytes = testfiles::readBytes(suite_.dir / L"Setup.exe");
    }
    EXPECT_NE(unsealed, sealed[0]);
    EXPECT_TRUE(sealed[0] == sealed[1]) << "sealing again gave other bytes";
    const WindowsChecksum sums = WindowsChecksum::of(suite_.dir / L"Setup.exe");
    EXPECT_NE(0u, sums.computed);
    EXPECT_EQ(sums.computed, sums.header);
}

TEST_F(SealCommand, RefusesWhatItCannotSealAndLeavesSetupUntouched)
{
    struct Case {
        const char* what;
        std::wstring extraLines;  // appended to [Settings] of the clean suite
        std::wstring arguments;
        DWORD exitCode;
        std::wstring message;
    };
    CreateDirectoryW((suite_.dir / L"sub").c_str(), nullptr);
    const Case cases[] = {
        {"a setup file with errors", L"verbose=yes\r\n", L"--seal Setup.exe", 1, L"the setup file has errors"},
        {"a name that leaves the folder", L"[Repair]\r\nname_1=B\r\nmode_1=INSTALL\r\nexec_1=sub\\..\\a.exe\r\n",
         L"--seal Setup.exe", 1, L"leaves the suite's folder"},
        {"a program that reads another setup file", L"", L"--seal Install.exe", 1, L"it reads Install.ini"},
        // Anyone who can write there would change what the package installs.
        {"a transform outside the suite's folder",
         L"[Repair]\r\nname_1=P\r\nmode_1=INSTALLMSI\r\nexec_1=p.msi\r\nargs_1=/qn TRANSFORMS=%TEMP%\\custom.mst\r\n",
         L"--seal Setup.exe", 1, L"custom.mst\" is not a file in the suite's folder"},
        {"a patch on a share", L"[Repair]\r\nname_1=P\r\nmode_1=INSTALLMSI\r\nexec_1=p.msi\r\nargs_1=/p \\\\server\\fix.msp\r\n",
         L"--seal Setup.exe", 1, L"item 1 of [Repair] (P): \"\\\\server\\fix.msp\" is not a file in the suite's folder"},
        {"no such program", L"", L"Install.ini --seal Install.exe", 2, L""},
    };
    testfiles::writeBytes(suite_.dir / L"p.msi", "package");
    const std::string unsealed = testfiles::readBytes(suite_.dir / L"Setup.exe");
    testfiles::copy(suite_.dir / L"Setup.exe", suite_.dir / L"Install.exe");
    for (const Case& c : cases) {
        suite_.write(CheckFixture::cleanSuite() + c.extraLines);
        if (c.exitCode == 2) {
            DeleteFileW((suite_.dir / L"Install.exe").c_str());
            testfiles::copy(suite_.path, suite_.dir / L"Install.ini");
        }
        const SetupCheckRun run = seal(c.arguments);
        EXPECT_EQ(c.exitCode, run.exitCode) << c.what << "\n" << testing::PrintToString(run.errors);
        EXPECT_NE(std::wstring::npos, run.errors.find(c.message)) << c.what << "\n" << testing::PrintToString(run.errors);
        EXPECT_EQ(unsealed, testfiles::readBytes(suite_.dir / L"Setup.exe")) << c.what;
    }
}

// A file its item fetches from the web needs a hash known before the download: sealing records
// the author's copy, after which the medium may leave the file out; before the seal, and without
// one, the check asks for sha256.
TEST_F(SealCommand, AFetchedFileIsKnownByItsSealAlone)
{
    suite_.write(CheckFixture::cleanSuite() +
                 L"[Repair]\r\nname_1=R\r\nmode_1=INSTALL\r\nexec_1=b.exe\r\nurl_1=https://example.com/b.exe\r\n");
    testfiles::writeBytes(suite_.dir / L"b.exe", "the fetched item");
    const SetupCheckRun unsealed = SetupCheckRun::in(suite_.dir.path(), L"Setup.ini");
    EXPECT_EQ(1u, unsealed.exitCode);
    EXPECT_NE(std::wstring::npos, unsealed.output.find(L"error: url_1 without sha256")) << testing::PrintToString(unsealed.output);

    ASSERT_EQ(0u, seal().exitCode);
    DeleteFileW((suite_.dir / L"b.exe").c_str());
    const SetupCheckRun sealed = SetupCheckRun::in(suite_.dir.path(), L"Setup.ini");
    EXPECT_EQ(0u, sealed.exitCode) << testing::PrintToString(sealed.output);
}

}  // namespace
