// The running program's own file, held from the start: it is recognised as the image that runs,
// another program is not, and its copy is made from the held file, whatever its name leads to.
#include "sys/RunningImage.h"
#include "sys/SealedFile.h"
#include "sys/WholeFileCopy.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

std::wstring ownPath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

TEST(RunningImage, OnlyTheRunningProgramsFileIsItsImage)
{
    struct Case {
        std::wstring file;
        bool same;
    };
    for (const Case& c : {Case{ownPath(), true}, Case{testfiles::binDir() + L"itemprog.exe", false},
                          Case{testfiles::binDir() + L"Setup.exe", false}}) {
        SCOPED_TRACE(testing::PrintToString(c.file));
        const UniqueFile file = SealedFile::openHeld(c.file);
        ASSERT_TRUE(file.valid());
        std::wstring why;
        EXPECT_EQ(c.same, RunningImage::sameImage(file.get(), GetModuleHandleW(nullptr), why));
        EXPECT_EQ(c.same, why.empty()) << testing::PrintToString(why);
    }
}

// Held, the file can be neither renamed nor written; its copy is its bytes.
TEST(RunningImage, TheHeldFileStaysAndIsWhatIsCopied)
{
    RunningImage image;
    ASSERT_TRUE(image.hold()) << testing::PrintToString(image.lines());
    EXPECT_EQ(ownPath(), image.path());
    EXPECT_FALSE(MoveFileW(image.path().c_str(), (image.path() + L".old").c_str()));
    UniqueFile writer(CreateFileW(image.path().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(writer.valid());

    testfiles::ScratchDir dir(L"imagecopy");
    testfiles::writeText(dir / L"Setup.exe", L"another program");
    ASSERT_TRUE(CopyWholeFile(image.handle(), dir / L"Setup.exe")) << GetLastError();
    EXPECT_EQ(testfiles::readBytes(image.path()), testfiles::readBytes(dir / L"Setup.exe"));
    EXPECT_FALSE(testfiles::exists(dir / L"Setup.exe.partial"));
}

}  // namespace
