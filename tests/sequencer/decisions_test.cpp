/*
 * Unit tests for the sequencer's pure decision helpers, each fed literal inputs with no registry,
 * files or windows involved. They cover reading the reboot option, turning a stored state number
 * into a position in an item list (including a rerun of failed items only), adding the shared
 * folder to a path value, skipping items by bitness, reading the language switch, and editing the
 * run value's flags.
 */
#include "sequencer/RunValueFlags.h"
#include "sequencer/SequencerDecisions.h"
#include "base/SequencerStates.h"

#include <gtest/gtest.h>

using namespace sequencer;

// Only "auto" and "true" ask for a restart, whatever their letter case; "yes" does not.
TEST(RebootOption, AsksForARestartInAnyLetterCase)
{
    EXPECT_TRUE(rebootOptionAsksRestart(L"auto"));
    EXPECT_TRUE(rebootOptionAsksRestart(L"True"));
    EXPECT_FALSE(rebootOptionAsksRestart(L"yes"));
}

// Builds the item numbers 1 to count; numbers(3) gives {1, 2, 3} and numbers(0) an empty list.
std::vector<int> numbers(std::size_t count)
{
    std::vector<int> items;
    for (std::size_t n = 1; n <= count; ++n) {
        items.push_back(static_cast<int>(n));
    }
    return items;
}

TEST(ItemPosition, FromInternalState)
{
    struct Case {
        int state;
        std::size_t count, expected;
    };
    // The expected position is how many items have a number below the state: for {1, 2, 3}, state
    // 2 gives 1 and state 99 gives 3; state -5, or any state with no items, gives 0.
    const Case cases[] = {
        {0, 3, 0}, {1, 3, 0}, {2, 3, 1}, {3, 3, 2}, {4, 3, 3}, {99, 3, 3}, {-5, 3, 0}, {0, 0, 0}, {2, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, positionFromInternalState(c.state, numbers(c.count))) << c.state << " of " << c.count;
    }
}

// Running only the failed items again: the stored position is the number of the next item, and
// the items between are not there.
TEST(ItemPosition, AmongTheFailedItemsRunAgain)
{
    const std::vector<int> failed = {2, 5, 6};
    EXPECT_EQ(0u, positionFromInternalState(0, failed));
    EXPECT_EQ(0u, positionFromInternalState(2, failed));
    EXPECT_EQ(1u, positionFromInternalState(3, failed));
    EXPECT_EQ(2u, positionFromInternalState(6, failed));
    EXPECT_EQ(3u, positionFromInternalState(7, failed));
    // Item 5 is at index 1 in {2, 5, 6} and the internal state 6 is just past it, so 1 comes back;
    // value_or(99) makes a missing value fail the comparison. Item 4 is not in the list, so there
    // is no position.
    EXPECT_EQ(1u, rerunPosition(1001, 5, 1001, 6, failed).value_or(99));
    EXPECT_FALSE(rerunPosition(1001, 4, 1001, 5, failed).has_value());
}

// An item recorded as started is run again only where the record still describes the sequence:
// same section, "InternalState" just past it, an item of the section.
TEST(ItemPosition, UnjudgedItemRunsAgain)
{
    struct Case {
        int recordState, recordItem, state, internalState;
        std::size_t count;
        int expected;  // -1: not run again
    };
    // The result is the item's index in numbers(count), so item 2 gives 1; it exists only when the
    // sections match and the internal state is exactly one past the recorded item.
    const Case cases[] = {
        {1001, 2, 1001, 3, 4, 1},   // ended while item 2 ran
        {1001, 4, 1001, 5, 4, 3},   // ended while the last item ran
        {1001, 1, 1001, 2, 1, 0},   // the only item
        {1001, 2, 1002, 0, 4, -1},  // a roll-back switched the section before the record went
        {1001, 2, 1002, 3, 4, -1},  // same numbers, another section
        {1001, 2, 1001, 2, 4, -1},  // "InternalState" not advanced yet: item 2 runs anyway
        {1001, 2, 1001, 5, 4, -1},  // stale record
        {1001, 5, 1001, 6, 4, -1},  // no such item
        {1001, 0, 1001, 1, 4, -1},  // no item 0
    };
    for (const Case& c : cases) {
        const auto position = rerunPosition(c.recordState, c.recordItem, c.state, c.internalState, numbers(c.count));
        // -1 stands for an empty optional so one comparison covers both outcomes.
        EXPECT_EQ(c.expected, position ? static_cast<int>(*position) : -1)
            << c.recordState << ":" << c.recordItem << " state " << c.state << " internal " << c.internalState;
    }
}

TEST(SharedFolderOnPath, AppendedOnceWithOneSeparator)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* expected;  // null: unchanged
    };
    // A trailing separator is not doubled, an empty path becomes the folder alone, and a folder
    // already present in any letter case, or an empty folder, leaves the path unchanged.
    const Case cases[] = {
        {L"%SystemRoot%\\system32;%SystemRoot%", L"C:\\Shared", L"%SystemRoot%\\system32;%SystemRoot%;C:\\Shared"},
        {L"C:\\a;", L"C:\\Shared", L"C:\\a;C:\\Shared"},
        {L"", L"C:\\Shared", L"C:\\Shared"},
        {L"C:\\a;c:\\SHARED;C:\\b", L"C:\\Shared", nullptr},
        {L"C:\\a", L"", nullptr},
    };
    for (const Case& c : cases) {
        const auto result = appendSharedFolder(c.path, c.folder);
        if (c.expected) {
            ASSERT_TRUE(result.has_value()) << testing::PrintToString(std::wstring(c.path));
            EXPECT_EQ(c.expected, *result);
        } else {
            EXPECT_FALSE(result.has_value()) << testing::PrintToString(std::wstring(c.path));
        }
    }
}

TEST(BitnessSkip, ByAttributesAndSystem)
{
    // The third argument is true for a 64-bit system: a true first attribute skips on 32-bit, a
    // true second attribute skips on 64-bit, and when both are true the system picks which
    // applies. Only "true" in any case counts.
    EXPECT_EQ(BitnessSkip::Skip64OnX86, bitnessSkip(L"true", L"", false));
    EXPECT_EQ(BitnessSkip::None, bitnessSkip(L"TRUE", L"", true));
    EXPECT_EQ(BitnessSkip::Skip32OnX64, bitnessSkip(L"", L"True", true));
    EXPECT_EQ(BitnessSkip::None, bitnessSkip(L"", L"TRUE", false));
    EXPECT_EQ(BitnessSkip::Skip64OnX86, bitnessSkip(L"TRUE", L"TRUE", false));
    EXPECT_EQ(BitnessSkip::Skip32OnX64, bitnessSkip(L"TRUE", L"TRUE", true));
    EXPECT_EQ(BitnessSkip::None, bitnessSkip(L"yes", L"1", true));
}

TEST(LanguageArgument, SwitchAndCode)
{
    // The switch is accepted as "-l" or "/L". At least three characters must follow it and at most
    // four are read, so "-l10259" gives 1025; the number is read from their start, so letters give
    // 0 and "-1x" gives -1.
    EXPECT_EQ(1033, languageFromArgument(L"-l1033"));
    EXPECT_EQ(1031, languageFromArgument(L"/L1031"));
    EXPECT_EQ(103, languageFromArgument(L"-l103"));
    EXPECT_EQ(1025, languageFromArgument(L"-l10259"));
    EXPECT_EQ(0, languageFromArgument(L"-lxyzw"));
    EXPECT_EQ(-1, languageFromArgument(L"-l-1x"));
    EXPECT_FALSE(languageFromArgument(L"-l10").has_value());
    EXPECT_FALSE(languageFromArgument(L"/repair").has_value());
    EXPECT_FALSE(languageFromArgument(L"").has_value());
}

TEST(RunValueFlags, RemoveEveryOccurrenceAndFlagPerState)
{
    // Every occurrence goes, including its leading space; a second call finds none and returns
    // false.
    std::wstring value = L"\"C:\\p\\Setup.exe\" /startup /restart_rejected /fInst /restart_rejected";
    EXPECT_TRUE(removeFlag(value, L" /restart_rejected"));
    EXPECT_EQ(L"\"C:\\p\\Setup.exe\" /startup /fInst", value);
    EXPECT_FALSE(removeFlag(value, L" /restart_rejected"));
    // Only install, uninstall and repair have a finish flag; the check state and 0 get null.
    EXPECT_STREQ(L"/fInst", finishFlagFor(STATE_INSTALL));
    EXPECT_STREQ(L"/fUnInst", finishFlagFor(STATE_UNINSTALL));
    EXPECT_STREQ(L"/fRep", finishFlagFor(STATE_REPAIR));
    EXPECT_EQ(nullptr, finishFlagFor(0));
    EXPECT_EQ(nullptr, finishFlagFor(STATE_CHECK));
}

