// The pending-file-rename check: control set, multi-string reader, ignore patterns.
#include "SetupTraces.h"
#include "registry/CRegistryUtils.h"
#include "registry/PendingRenameRules.h"
#include "support/TestFiles.h"
#include "support/TestLog.h"

#include <gtest/gtest.h>

using namespace PendingRenameRules;
using Lines = std::vector<std::wstring>;

namespace {

// The key as the test writes and reads it directly.
const std::wstring kSessionManager = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
// The same key as the code under test reaches it once CurrentControlSet is replaced by the
// numbered set 1.
const std::wstring kThroughSet1 = L"SYSTEM\\ControlSet001\\Control\\Session Manager";
const wchar_t* const kRenames = L"PendingFileRenameOperations";
// Last log line of GetPendingFileRenames when the value could not be read.
const wchar_t* const kWarning = L"WARNING: Failed to get PendingFileRenameOperations status.";
// Last log line of GetPendingFileRenames when every non-empty operation matched a pattern, or
// there was none.
const wchar_t* const kNoneFound = L"No PendingFileRenameOperations (not in exception list) found.";

TEST(Wildcard, MatchesTheWholeSubjectCaseSensitively)
{
    struct Case {
        const wchar_t* subject;
        const wchar_t* pattern;
        bool matches;
    };
    const Case cases[] = {
        {L"abc", L"abc", true},
        {L"abc", L"abd", false},
        {L"abcd", L"abc", false},
        {L"abc", L"abcd", false},
        {L"abc", L"a?c", true},
        {L"ac", L"a?c", false},
        {L"abc", L"*", true},
        {L"", L"*", true},
        {L"", L"", true},
        {L"abc", L"", false},
        {L"", L"?", false},
        {L"abc", L"a*", true},
        {L"abc", L"*c", true},
        {L"abc", L"*b", false},
        {L"abc", L"abc*", true},
        {L"ab", L"a**b", true},
        {L"abcbd", L"*b?", true},
        {L"mississippi", L"m*iss*ppi", true},
        {L"mississippi", L"m*iss*ppx", false},
        {L"\\??\\C:\\dir\\file.txt", L"*file.txt", true},
        {L"\\??\\C:\\dir\\file.txt", L"*file.TXT", false},
        {L"\\??\\C:\\dir\\FILE.txt", L"*file.txt", false},
        {L"!\\??\\C:\\dir\\new.dll", L"*\\new.dll", true},
        {L"\\??\\C:\\dir\\file.txt", L"\\??\\C:\\*\\file.txt", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.matches, WildcardMatch(c.subject, c.pattern)) << c.subject << " ~ " << c.pattern;
    }
}

// Empty input gives no pieces; otherwise n bars give n+1 pieces, empty ones included, so "||"
// gives three empty strings.
TEST(ExceptionList, SplitsAtEveryBarKeepingEmptyPieces)
{
    EXPECT_EQ(Lines{}, SplitExceptionList(L""));
    EXPECT_EQ((Lines{L"*a.dll"}), SplitExceptionList(L"*a.dll"));
    EXPECT_EQ((Lines{L"*a.dll", L"*b.sys"}), SplitExceptionList(L"*a.dll|*b.sys"));
    EXPECT_EQ((Lines{L"", L"*a.dll", L""}), SplitExceptionList(L"|*a.dll|"));
    EXPECT_EQ((Lines{L"", L"", L""}), SplitExceptionList(L"||"));
}

// Unlike storedBytesOf, this adds no terminator. The callers' std::wstring(text, length)
// constructions keep embedded NULs.
std::vector<BYTE> utf16(const std::wstring& text)
{
    const BYTE* data = reinterpret_cast<const BYTE*>(text.data());
    return std::vector<BYTE>(data, data + text.size() * sizeof(wchar_t));
}

// SplitMultiString skips empty strings rather than stopping at them, keeps a last string that has
// no NUL, and ignores an odd trailing byte. For example, "\0\0a\0\0\0b\0" gives "a", "b".
TEST(MultiString, YieldsTheNonEmptyStringsWithinTheDataSize)
{
    struct Case {
        std::vector<BYTE> data;
        Lines strings;
    };
    // Two characters and a NUL (6 bytes), followed by one extra byte.
    std::vector<BYTE> odd = utf16(std::wstring(L"ab\0", 3));
    odd.push_back('c');
    const Case cases[] = {
        {utf16(std::wstring(L"\\??\\C:\\a\0\0\\??\\C:\\b\0!\\??\\C:\\c\0\0", 29)), {L"\\??\\C:\\a", L"\\??\\C:\\b", L"!\\??\\C:\\c"}},
        {utf16(std::wstring(L"\0\0a\0\0\0b\0", 8)), {L"a", L"b"}},
        {utf16(std::wstring(L"a\0b", 3)), {L"a", L"b"}},  // the last string lacks its NUL
        {odd, {L"ab"}},                                     // an odd last byte is no character
        {utf16(std::wstring(L"\0\0", 2)), {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.strings, SplitMultiString(c.data.data(), c.data.size()));
    }
}

// Every occurrence is replaced and true is returned; without one, the path is left as it was and
// false is returned.
TEST(ControlSetPath, ReplacesEveryCurrentControlSet)
{
    std::wstring path = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    EXPECT_TRUE(ReplaceControlSet(path, L"ControlSet001"));
    EXPECT_EQ(L"SYSTEM\\ControlSet001\\Control\\Session Manager", path);
    std::wstring twice = L"CurrentControlSet\\CurrentControlSet";
    EXPECT_TRUE(ReplaceControlSet(twice, L"ControlSet002"));
    EXPECT_EQ(L"ControlSet002\\ControlSet002", twice);
    std::wstring none = L"SYSTEM\\Select";
    EXPECT_FALSE(ReplaceControlSet(none, L"ControlSet001"));
    EXPECT_EQ(L"SYSTEM\\Select", none);
}

// The set number is padded to at least three digits: 1 gives 001, 12 gives 012, and 1234 stays
// 1234. Zero gives an empty string and a failure log line.
TEST(ControlSetName, IsThreeDigitsOrEmptyForZero)
{
    CRegistryUtils& utils = CRegistryUtils::getInstance();
    const wchar_t* const fn = L"CRegistryUtils::AssembleCurrentControlSetString";
    TestLog log;
    EXPECT_EQ(L"ControlSet001", utils.AssembleCurrentControlSetString(1));
    EXPECT_EQ(L"ControlSet012", utils.AssembleCurrentControlSetString(12));
    EXPECT_EQ(L"ControlSet1234", utils.AssembleCurrentControlSetString(1234));
    EXPECT_EQ(L"", utils.AssembleCurrentControlSetString(0));
    EXPECT_EQ((Lines{L"Assembled string: ControlSet001", L"Assembled string: ControlSet012",
                     L"Assembled string: ControlSet1234",
                     L"Failed to assemble current control set string, returning an empty string."}),
              log.messages(fn));
}

// On the real PendingFileRenameOperations of the prefix, kept and put back around each test.
// Windows reaches the current control set as ControlSet001 (SYSTEM\Select\Current = 1); Wine 8
// has only CurrentControlSet, so the test gives the prefix Windows' link.
class PendingRenamesTest : public ::testing::Test {
protected:
    // The members, declared earlier, are built first, so current_ and renames_ capture the
    // prefix's own values before this body deletes the rename list. Their destructors put the
    // values back afterward.
    PendingRenamesTest() { regtest::deleteValue(HKEY_LOCAL_MACHINE, kSessionManager, kRenames); }

    // Asks Windows to delete a new file of that name at the next start; the file's own name.
    std::wstring deleteAtRestart(const std::wstring& name)
    {
        const std::wstring file = dir_ / name;
        testfiles::writeBytes(file, "x");
        EXPECT_TRUE(MoveFileExW(file.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
        return L"\\??\\" + file;
    }

    regtest::SavedValue current_{HKEY_LOCAL_MACHINE, L"SYSTEM\\Select", L"Current"};
    regtest::SavedValue renames_{HKEY_LOCAL_MACHINE, kSessionManager, kRenames};
    // Makes SYSTEM\ControlSet001 a link to the current set, so reading through kThroughSet1 sees
    // what is written through kSessionManager.
    regtest::KeyLink controlSet_{L"SYSTEM\\ControlSet001", L"\\Registry\\Machine\\System\\CurrentControlSet"};
    testfiles::ScratchDir dir_{L"renames"};
    CRegistryUtils& utils_ = CRegistryUtils::getInstance();
};

TEST_F(PendingRenamesTest, ARealDelayedDeletionIsFoundThroughTheNumberedControlSet)
{
    // Current = 1 makes the code under test read through ControlSet001.
    regtest::writeNumber(HKEY_LOCAL_MACHINE, L"SYSTEM\\Select", L"Current", 1);
    const std::wstring operation = deleteAtRestart(L"doomed.txt");
    TestLog log;
    EXPECT_TRUE(utils_.GetPendingFileRenames(L""));
    EXPECT_EQ((Lines{L"Getting PendingFileRenames status (PendingFileRenameOperations)...",
                     L"Path after replacement: " + kThroughSet1,
                     L"PendingFileRenameOperations found (not in exception list): " + operation}),
              log.messages(L"CRegistryUtils::GetPendingFileRenames"));
    EXPECT_EQ((Lines{L"Getting current control set number",
                     L"Getting current control set number 1 from registry key HKEY_LOCAL_MACHINE\\SYSTEM\\Select\\Current"}),
              log.messages(L"CRegistryUtils::GetCurrentControlSetNr"));
    // The raw byte size of the stored list, used to build the expected size line.
    const auto size = regtest::readValue(HKEY_LOCAL_MACHINE, kSessionManager, kRenames).data.size();
    EXPECT_EQ((Lines{L"Openning the following key: " + kThroughSet1,
                     L"Got the PendingFileRenameOperations key value size: " + std::to_wstring(size),
                     L"Got the PendingFileRenameOperations key value",
                     L"PendingFileRenameOperations found: " + operation}),
              log.messages(L"CRegistryUtils::ReadRegMultiKey"))
        << "the empty destination of the deletion is skipped";
}

// The list holds a deletion (doomed.txt with an empty target) and a rename of old.dll to new.dll.
// A rename is pending when any non-empty string matches none of the patterns.
TEST_F(PendingRenamesTest, IgnorePatternsDecide)
{
    const std::wstring doomed = deleteAtRestart(L"doomed.txt");
    const std::wstring source = dir_ / L"old.dll";
    const std::wstring target = dir_ / L"new.dll";
    testfiles::writeBytes(source, "x");
    ASSERT_TRUE(MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT));
    struct Case {
        const wchar_t* ignore;
        bool pending;
    };
    const Case cases[] = {
        {L"", true},
        {L"*doomed.txt", true},                          // the replacement is left
        {L"*doomed.txt|*old.dll|*new.dll", false},
        {L"*doomed.txt|*.dll", false},
        {L"*DOOMED.TXT|*.dll", true},                     // letter case matters
        {L"*doom??.txt|*\\???.dll", false},
        {L"doomed.txt|*.dll", true},                      // stored paths start with a prefix
        {L"|*doomed.txt||*.dll|", false},                 // empty pieces match nothing
        {L"||", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.pending, utils_.GetPendingFileRenames(c.ignore)) << c.ignore;
    }
    const std::wstring moved = L"\\??\\" + source;
    const std::wstring replacing = L"\\??\\" + target;
    auto compare = [](const std::wstring& pattern, const std::wstring& operation) {
        return L"Comparing Exception = Operation: " + pattern + L" = " + operation;
    };
    // The log shows that patterns are tried in order for each operation string and stop at the
    // first match. doomed matches the first pattern, while old.dll and new.dll try both; the empty
    // target is never compared.
    TestLog log;
    EXPECT_FALSE(utils_.GetPendingFileRenames(L"*doomed.txt|*.dll"));
    EXPECT_EQ((Lines{L"Getting PendingFileRenames status (PendingFileRenameOperations)...",
                     L"Path after replacement: " + kThroughSet1, compare(L"*doomed.txt", doomed),
                     compare(L"*doomed.txt", moved), compare(L"*.dll", moved), compare(L"*doomed.txt", replacing),
                     compare(L"*.dll", replacing), kNoneFound}),
              log.messages(L"CRegistryUtils::GetPendingFileRenames"));
}

TEST_F(PendingRenamesTest, WithoutAnyValueTheCheckWarnsAndSaysNo)
{
    TestLog log;
    std::vector<std::wstring> operations;
    // The rename list was deleted in the constructor, so the reader returns -1 and fills nothing.
    EXPECT_EQ(-1, utils_.ReadRegMultiKey(kRenames, HKEY_LOCAL_MACHINE, kThroughSet1, operations));
    EXPECT_TRUE(operations.empty());
    EXPECT_EQ((Lines{L"Openning the following key: " + kThroughSet1,
                     L"Can't get size of the PendingFileRenameOperations key value",
                     L"The key is absent in the registry, not REG_MULTI_SZ type or an error has occured."}),
              log.messages(L"CRegistryUtils::ReadRegMultiKey"));
    EXPECT_FALSE(utils_.GetPendingFileRenames(L""));
    EXPECT_EQ(kWarning, log.messages(L"CRegistryUtils::GetPendingFileRenames").back());
}

// Each case sets Current and a rename value; none of them counts as a pending rename. Set 0 gives
// an empty set name, so the reader is never called. Set 2 has no link, so the open fails. A REG_SZ
// value fails the read. Empty data reports the value as absent. Only empty strings read fine but
// leave nothing to match.
TEST_F(PendingRenamesTest, UnusableValuesAndControlSetsAreNoPendingRenames)
{
    struct Case {
        const char* what;
        DWORD current;
        DWORD type;
        std::vector<BYTE> data;
        const wchar_t* readerLine;  // the last line of ReadRegMultiKey; nullptr: not called
        const wchar_t* checkLine;
    };
    // One deletion: a 9-character path and its empty target.
    const std::vector<BYTE> operation = utf16(std::wstring(L"\\??\\C:\\x\0\0", 10));
    const Case cases[] = {
        {"control set 0", 0, REG_MULTI_SZ, operation, nullptr, kWarning},
        {"control set 2 is missing", 2, REG_MULTI_SZ, operation,
         L"ERROR: Openning the following key: SYSTEM\\ControlSet002\\Control\\Session Manager", kWarning},
        {"a string, not a multi-string", 1, REG_SZ, operation, L"ERROR: Failed to get the key value", kWarning},
        {"no data", 1, REG_MULTI_SZ, {}, L"The key is absent in the registry, not REG_MULTI_SZ type or an error has occured.", kWarning},
        {"only empty strings", 1, REG_MULTI_SZ, {0, 0, 0, 0}, L"Got the PendingFileRenameOperations key value", kNoneFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        regtest::writeNumber(HKEY_LOCAL_MACHINE, L"SYSTEM\\Select", L"Current", c.current);
        regtest::writeValue(HKEY_LOCAL_MACHINE, kSessionManager, kRenames, c.type, c.data);
        TestLog log;
        EXPECT_FALSE(utils_.GetPendingFileRenames(L""));
        EXPECT_EQ(c.checkLine, log.messages(L"CRegistryUtils::GetPendingFileRenames").back());
        const Lines reader = log.messages(L"CRegistryUtils::ReadRegMultiKey");
        // A null readerLine means ReadRegMultiKey logged nothing at all.
        if (c.readerLine == nullptr) {
            EXPECT_TRUE(reader.empty());
        } else {
            ASSERT_FALSE(reader.empty());
            EXPECT_EQ(c.readerLine, reader.back());
        }
    }
}

}  // namespace
