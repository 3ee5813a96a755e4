// The queue of file operations for the next restart, read and written back without changing what
// is not taken out.
#include "sys/PendingFileOperations.h"

#include <gtest/gtest.h>

namespace {

using namespace PendingFileOperations;

// The folder every path case is compared with; the cases spell it with other prefixes, marks and
// letter case.
const wchar_t kFolder[] = L"C:\\Windows\\Installer\\{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}";

// One path case: name becomes the test's name, entry is a path as the queue stores it, and below
// is whether isBelow must find it inside kFolder.
struct Case {
    const char* name;
    const wchar_t* entry;
    bool below;
};

// Lets gtest print a case by its name instead of by its raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class OperationPaths : public testing::TestWithParam<Case> {};

TEST_P(OperationPaths, AreBelowTheFolderOrNot)
{
    EXPECT_EQ(GetParam().below, isBelow(plainPath(GetParam().entry), kFolder));
}

// The folder itself counts as below it, while a sibling whose name only begins alike (the trailing
// "2") and the parent folder do not.
const Case kCases[] = {
    {"TheFolderItself", L"\\??\\C:\\Windows\\Installer\\{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}", true},
    {"AFileInIt", L"\\??\\C:\\Windows\\Installer\\{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}\\Setup.exe", true},
    {"OtherLetterCase", L"\\??\\c:\\windows\\installer\\{4f1d8a20-73c6-4b59-a2e7-91c0d35b6e84}\\sub\\x", true},
    {"LongPathPrefix", L"\\\\?\\C:\\Windows\\Installer\\{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}\\a", true},
    {"ReplaceMark", L"!\\??\\C:\\Windows\\Installer\\{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}\\a", true},
    {"AFolderWhoseNameBeginsAlike", L"\\??\\C:\\Windows\\Installer\\{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}2\\a",
     false},
    {"TheFolderAbove", L"\\??\\C:\\Windows\\Installer", false},
    {"Elsewhere", L"\\??\\C:\\Temp\\x.tmp", false},
    {"Empty", L"", false},
};

// Each instance is named from the case's name field, so every name must be a valid test
// identifier.
INSTANTIATE_TEST_SUITE_P(Forms, OperationPaths, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Builds a list of NUL-terminated strings, ending it with one more NUL when closed; {L"a", L""}
// gives "a\0\0", and closed gives "a\0\0\0".
std::wstring data(std::initializer_list<const wchar_t*> strings, bool closed = true)
{
    std::wstring text;
    for (const wchar_t* string : strings) {
        text += string;
        text += L'\0';
    }
    return closed ? text + L'\0' : text;
}

TEST(PendingQueue, IsWrittenBackAsItWasRead)
{
    // An empty string is a destination that stays, and the leading "!" survives unchanged.
    const std::wstring closed = data({L"\\??\\C:\\a", L"", L"\\??\\C:\\b", L"!\\??\\C:\\c"});
    EXPECT_EQ(closed, text(parse(closed)));
    // A list without its closing NUL gets one.
    EXPECT_EQ(data({L"\\??\\C:\\a", L""}), text(parse(data({L"\\??\\C:\\a", L""}, false))));
}

TEST(PendingQueue, TakesOutTheFolderAndKeepsTheRestInOrder)
{
    const std::wstring folder = kFolder;
    // Four source and destination pairs: the second and the fourth have their sources in the
    // folder.
    Queue queue = parse(data({L"\\??\\C:\\a", L"", (L"\\??\\" + folder + L"\\Setup.exe").c_str(), L"",
                              L"\\??\\C:\\new", L"!\\??\\C:\\old", (L"\\??\\" + folder).c_str(), L""}));
    // The removed entries come back as plain paths in queue order, and both pairs leave the queue.
    EXPECT_EQ((std::vector<std::wstring>{folder + L"\\Setup.exe", folder}), takeOutFolder(queue, folder));
    EXPECT_EQ(data({L"\\??\\C:\\a", L"", L"\\??\\C:\\new", L"!\\??\\C:\\old"}), text(queue));
}

}  // namespace
