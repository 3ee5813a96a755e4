/*
 * Checks the prerequisite decisions that need no machine state, using plain values. It covers how
 * the suite's version compares with the installed one, which file a dependency entry names,
 * whether the sequence dialog is shown, which text a resumed run shows, the default disc root and
 * how a size setting is read. Each expectation is a direct input-to-output pair.
 */
#include "sequencer/PrereqDecisions.h"
#include "base/SequencerStates.h"

#include <gtest/gtest.h>

using namespace sequencer;

TEST(SuiteVersionOutcome, EdgeCases)
{
    struct Case {
        const wchar_t* current;
        const wchar_t* installed;
        VersionOutcome expected;
    };
    const Case cases[] = {
        {L"1,2,0,5", L"1.2.0.5", VersionOutcome::Equal},  // commas read as points
        {L"1,2,0,5", L"1.2", VersionOutcome::Newer},      // the extra 5 counts
        {L"1,2,0,5", L"1.3", VersionOutcome::Older},
        {L"1.0", L"1.0.0", VersionOutcome::Equal},        // missing parts are 0
        {L"1.0.0", L"1", VersionOutcome::Equal},
        {L"1.0", L"", VersionOutcome::Newer},             // nothing installed
        {L"", L"", VersionOutcome::Equal},                // no version on either side
        {L"", L"0.1", VersionOutcome::Older},
        {L"2.0", L"10.0", VersionOutcome::Older},         // numbers, not text
        {L"1.10", L"1.9", VersionOutcome::Newer},
    };
    for (const Case& c : cases) {
        // Both strings go through CVersion first, so commas, missing trailing parts and numeric
        // ordering are all handled by the parse and the comparison together.
        EXPECT_EQ(c.expected, compareSuiteVersions(CVersion(c.current), CVersion(c.installed)))
            << "current " << testing::PrintToString(std::wstring(c.current)) << " installed "
            << testing::PrintToString(std::wstring(c.installed));
    }
}

TEST(DependencyFileRule, BinaryDecidesWithOrWithoutPath)
{
    // A file comes back only when a binary is named. With a path, the two are joined with one
    // backslash; without one, the binary is taken as the full path.
    EXPECT_EQ(std::nullopt, dependencyFile(L"C:\\Tools", L""));  // a path alone is never enough
    EXPECT_EQ(std::nullopt, dependencyFile(L"", L""));
    EXPECT_EQ(std::optional<std::wstring>(L"C:\\Tools\\tool.exe"), dependencyFile(L"C:\\Tools", L"tool.exe"));
    EXPECT_EQ(std::optional<std::wstring>(L"C:\\Tools\\tool.exe"), dependencyFile(L"", L"C:\\Tools\\tool.exe"));
}

TEST(PrerequisiteSettings, BoxTypesDialogAndDisc)
{
    // The first value is matched as "true" ignoring case, and the second must not be empty; "yes"
    // is not accepted.
    EXPECT_TRUE(showsSequenceDialog(L"true", L"Suite"));
    EXPECT_TRUE(showsSequenceDialog(L"TRUE", L"Suite"));
    EXPECT_FALSE(showsSequenceDialog(L"TRUE", L""));
    EXPECT_FALSE(showsSequenceDialog(L"yes", L"Suite"));
    EXPECT_FALSE(showsSequenceDialog(L"", L"Suite"));

    // Each run state has its own text id. 0 means no text, both for no state and for STATE_CHECK.
    EXPECT_EQ(146u, resumedDialogText(STATE_INSTALL));
    EXPECT_EQ(148u, resumedDialogText(STATE_UNINSTALL));
    EXPECT_EQ(147u, resumedDialogText(STATE_REPAIR));
    EXPECT_EQ(0u, resumedDialogText(0));
    EXPECT_EQ(0u, resumedDialogText(STATE_CHECK));

    // An empty setting falls back to drive C.
    EXPECT_STREQ("C:\\", discRoot(L"").data());
    EXPECT_STREQ("D:\\", discRoot(L"D:\\").data());
    EXPECT_EQ(0, installationSize(L""));
    EXPECT_EQ(5000000000LL, installationSize(L"5000000000"));
    // Only the leading number is read: "12 MB" gives 12, not twelve million bytes. The result is
    // wide enough to hold 5000000000.
    EXPECT_EQ(12, installationSize(L"12 MB"));
}
