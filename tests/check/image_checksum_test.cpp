// The checksum SetupCheck writes into a sealed program's header: the one the linker writes and
// Windows computes (imagehlp), for every program and library of the build and a file of odd length.
#include "check/ImageChecksum.h"
#include "support/TestFiles.h"
#include "support/WindowsChecksum.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

size_t checksumFieldOf(const std::string& bytes)
{
    LONG ntOffset = 0;
    std::memcpy(&ntOffset, bytes.data() + 0x3C, sizeof(ntOffset));
    return static_cast<size_t>(ntOffset) + 4 + sizeof(IMAGE_FILE_HEADER) + offsetof(IMAGE_OPTIONAL_HEADER32, CheckSum);
}

TEST(ImageChecksum, IsTheLinkersAndWindowsOwn)
{
    testfiles::ScratchDir dir(L"sum");
    const std::string setup = testfiles::readBytes(testfiles::binDir() + L"Setup.exe");
    testfiles::writeBytes(dir / L"Odd.exe", setup + "x");
    const struct {
        std::wstring path;
        bool linked;  // the header holds the linker's checksum of the file
    } cases[] = {
        {testfiles::binDir() + L"Setup.exe", true},      {testfiles::binDir() + L"SetupCheck.exe", true},
        {testfiles::binDir() + L"Ombrisk.dll", true},    {testfiles::binDir() + L"Pictavo.dll", true},
        {dir / L"Odd.exe", false},
    };
    for (const auto& c : cases) {
        const std::string bytes = testfiles::readBytes(c.path);
        ASSERT_GT(bytes.size(), 0x40u) << testing::PrintToString(c.path);
        const uint32_t ours = ImageChecksum::of(std::vector<unsigned char>(bytes.begin(), bytes.end()),
                                                checksumFieldOf(bytes));
        const WindowsChecksum windows = WindowsChecksum::of(c.path);
        ASSERT_NE(0u, windows.computed) << testing::PrintToString(c.path);
        EXPECT_EQ(windows.computed, ours) << testing::PrintToString(c.path);
        if (c.linked) {
            EXPECT_EQ(windows.header, ours) << "the linker's, " << testing::PrintToString(c.path);
        }
    }
}

}  // namespace
