// A copy into the permanent folder is all or nothing: the destination is the old file or the
// whole new one, and nothing of a failed copy stays beside it.
#include "sys/WholeFileCopy.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(WholeFileCopy, ReplacesTheDestinationAndLeavesNoPartBeside)
{
    testfiles::ScratchDir dir(L"wholecopy");
    testfiles::writeText(dir / L"new.exe", L"the new program");
    testfiles::writeText(dir / L"Setup.exe", L"the old one");
    // A copy an earlier run left cut short, read-only as a file from a disc is.
    testfiles::writeText(dir / L"Setup.exe.partial", L"the n");
    SetFileAttributesW((dir / L"Setup.exe.partial").c_str(), FILE_ATTRIBUTE_READONLY);

    ASSERT_TRUE(CopyWholeFile(dir / L"new.exe", dir / L"Setup.exe")) << GetLastError();
    EXPECT_EQ(testfiles::readBytes(dir / L"new.exe"), testfiles::readBytes(dir / L"Setup.exe"));
    EXPECT_FALSE(testfiles::exists(dir / L"Setup.exe.partial"));
}

TEST(WholeFileCopy, FailureLeavesTheDestinationAsItWas)
{
    testfiles::ScratchDir dir(L"wholecopy");
    testfiles::writeText(dir / L"Setup.exe", L"the old one");
    const std::string before = testfiles::readBytes(dir / L"Setup.exe");

    EXPECT_FALSE(CopyWholeFile(dir / L"missing.exe", dir / L"Setup.exe"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_EQ(before, testfiles::readBytes(dir / L"Setup.exe"));
    EXPECT_FALSE(testfiles::exists(dir / L"Setup.exe.partial"));
}

}  // namespace
