/*
 * Checks the exit code table against a fixed list of expected codes for every run ending, with and
 * without failed items. everyEnding walks RunEnding up to Count, so each test covers every ending.
 * kDocumented gives the expected codes. The tests read the table both through rowOf and by walking
 * begin() to end(). They also hold the table's Intune and winget readings to two rules: failed
 * items never read as success, and rows that share a code read alike.
 */
#include "base/ExitCodeTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace {

// Relies on RunEnding running from zero without gaps up to Count; an ending placed after Count
// would not be covered by any test here.
std::vector<RunEnding> everyEnding()
{
    std::vector<RunEnding> endings;
    for (int i = 0; i < static_cast<int>(RunEnding::Count); ++i) {
        endings.push_back(static_cast<RunEnding>(i));
    }
    return endings;
}

// The codes the README documents, which deployment tools were configured with: they never change.
struct Documented {
    RunEnding ending;
    int code;
    int codeWithFailedItems;
};

// Some codes repeat: AnotherInstance and InstallerBusy both give 1618, and Cancelled gives 1602
// either way, so RowsSharingACodeAgree requires those rows to read alike.
const Documented kDocumented[] = {
    {RunEnding::Finished, 0, 1603},
    {RunEnding::RestartNeeded, 3010, 3017},
    {RunEnding::RestartStarted, 1641, 3018},
    {RunEnding::Cancelled, 1602, 1602},
    {RunEnding::Failed, 1603, 1603},
    {RunEnding::AnotherInstance, 1618, 1618},
    {RunEnding::NewerInstalled, 1638, 1638},
    {RunEnding::WindowsUnsupported, 1150, 1150},
    {RunEnding::PrerequisitesMissing, 15613, 15613},
    {RunEnding::NoDiscSpace, 112, 112},
    {RunEnding::NoAdminRights, 5, 5},
    {RunEnding::InstallerBusy, 1618, 1618},
    {RunEnding::SuiteChanged, 577, 577},
    {RunEnding::SetupFileInvalid, 1610, 1610},
};

TEST(ExitCodeTable, EveryEndingHasARowOfItsOwnAndItsDocumentedCode)
{
    std::map<RunEnding, const Documented*> documented;
    for (const Documented& d : kDocumented) {
        documented[d.ending] = &d;
    }
    for (const RunEnding ending : everyEnding()) {
        SCOPED_TRACE(static_cast<int>(ending));
        // Stops the case when kDocumented lacks the ending, because documented[ending] below would
        // otherwise insert a null pointer and dereference it.
        ASSERT_EQ(1u, documented.count(ending)) << "an ending without a documented exit code";
        for (const bool failed : {false, true}) {
            const ExitCodeRow& row = ExitCodeTable::rowOf(ending, failed);
            EXPECT_EQ(ending, row.ending) << "the table has no row for this ending";
            EXPECT_EQ(failed ? documented[ending]->codeWithFailedItems : documented[ending]->code, row.code);
        }
    }
}

TEST(ExitCodeTable, OneRowPerEndingAndFailure)
{
    std::set<std::pair<RunEnding, bool>> seen;
    for (const ExitCodeRow* row = ExitCodeTable::begin(); row != ExitCodeTable::end(); ++row) {
        // insert returns false for a pair already seen, so a second row for the same ending and
        // failure flag fails here, naming its code.
        EXPECT_TRUE(seen.insert({row->ending, row->itemsFailed}).second) << row->code;
        EXPECT_NE(RunEnding::Count, row->ending);
    }
}

// A failed item is never reported as success, nor as success with a restart, by any tool.
TEST(ExitCodeTable, FailedItemsAreNeverSuccessForAnyTool)
{
    for (const RunEnding ending : everyEnding()) {
        const ExitCodeRow& row = ExitCodeTable::rowOf(ending, true);
        SCOPED_TRACE(row.code);
        EXPECT_NE(0, row.code);
        EXPECT_TRUE(row.intune == IntuneReturn::Failed || row.intune == IntuneReturn::Retry);
        EXPECT_NE(WingetResponse::Success, row.winget);
        EXPECT_NE(WingetResponse::RebootRequiredToFinish, row.winget);
        EXPECT_NE(WingetResponse::RebootInitiated, row.winget);
    }
}

// Each tool lists a code once: the rows that share a code must tell the tools the same.
TEST(ExitCodeTable, RowsSharingACodeAgree)
{
    std::map<int, const ExitCodeRow*> byCode;
    for (const ExitCodeRow* row = ExitCodeTable::begin(); row != ExitCodeTable::end(); ++row) {
        // The first row of each code is kept, and every later row with that code, such as the
        // second 1618 row, is compared with it.
        const auto [at, fresh] = byCode.insert({row->code, row});
        if (!fresh) {
            EXPECT_EQ(at->second->intune, row->intune) << row->code;
            EXPECT_EQ(at->second->winget, row->winget) << row->code;
        }
        // Code 0 and each tool's success reading must go together both ways: no other code may
        // read as success, and code 0 must.
        EXPECT_EQ(row->code == 0, row->intune == IntuneReturn::Success) << row->code;
        EXPECT_EQ(row->code == 0, row->winget == WingetResponse::Success) << row->code;
    }
}

}  // namespace
