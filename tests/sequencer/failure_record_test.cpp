// The record of failed items as the application key keeps it, and an item's own success codes as
// the setup file gives them.
#include "base/ExitCodeList.h"
#include "sequencer/FailedItems.h"

#include <gtest/gtest.h>

namespace {

TEST(FailedItemsRecord, ReadWrittenAndKeptInItemOrder)
{
    // Entries are added out of order; text() lists them by state, then item.
    FailedItems record;
    record.add(1001, 3, 1603);
    record.add(1003, 1, 2);
    record.add(1001, 1, 1620);
    // The same state and item added again replaces the code, so 1603 gives way to 1625.
    record.add(1001, 3, 1625);  // the item's latest failure counts
    EXPECT_EQ(L"1001:1:1620;1001:3:1625;1003:1:2", record.text());
    // Parsing the written text gives back the same record.
    EXPECT_EQ(record.text(), FailedItems::parse(record.text()).text());
    ASSERT_EQ(2u, record.of(1001).size());
    EXPECT_EQ(3, record.of(1001)[1].item);
    EXPECT_EQ(1625u, record.of(1001)[1].code);
    // Removing returns true only while the entry exists; removeState then drops every entry of
    // 1001.
    EXPECT_TRUE(record.remove(1001, 1));
    EXPECT_FALSE(record.remove(1001, 1));
    record.removeState(1001);
    EXPECT_EQ(L"1003:1:2", record.text());
}

// A value changed by hand or cut short never names an item that did not fail.
TEST(FailedItemsRecord, UnreadableEntriesAreLeftOut)
{
    struct Case {
        const wchar_t* stored;
        const wchar_t* read;
    };
    // 4294967295 is the largest code that fits and is kept; 4294967296 overflows and is dropped.
    // Empty entries, item 0, a missing code, a negative item, trailing letters and inner spaces
    // are each left out, and of two entries for one item the last is kept.
    const Case cases[] = {
        {L"", L""},
        {L"1001:2:4294967295", L"1001:2:4294967295"},
        {L"1001:2:1603;;garbage;1001:0:1;1001:3", L"1001:2:1603"},
        {L"1001:2:4294967296", L""},
        {L"1001:-2:5;1001:2:1603x;1001: 2:1", L""},
        {L"1001:2:1603;", L"1001:2:1603"},
        {L"1001:4:1;1001:4:2", L"1001:4:2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::wstring(c.read), FailedItems::parse(c.stored).text()) << testing::PrintToString(c.stored);
    }
}

TEST(ExitCodeList, DecimalCodesSeparatedByCommas)
{
    struct Case {
        const wchar_t* written;
        std::vector<std::uint32_t> codes;
        std::vector<std::wstring> unreadable;
    };
    // Negative decimals are taken as their 32-bit two's complement, so -1 gives 0xFFFFFFFF and
    // -2147024891 gives 0x80070005. Values beyond 32 bits either way, hex, letters and inner
    // spaces go to unreadable, and a trailing comma adds an empty unreadable entry; blank input
    // gives no entries at all.
    const Case cases[] = {
        {L"", {}, {}},
        {L"  ", {}, {}},
        {L"1638", {1638}, {}},
        {L" 1, 1638 ,3", {1, 1638, 3}, {}},
        {L"-1,-2147024891", {0xFFFFFFFFu, 0x80070005u}, {}},
        {L"4294967295", {0xFFFFFFFFu}, {}},
        {L"4294967296,-2147483649", {}, {L"4294967296", L"-2147483649"}},
        {L"1638,", {1638}, {L""}},
        {L"0x10, 16a, 1 2, -", {}, {L"0x10", L"16a", L"1 2", L"-"}},
    };
    for (const Case& c : cases) {
        const ExitCodeList list = ParseExitCodeList(c.written);
        EXPECT_EQ(c.codes, list.codes) << testing::PrintToString(c.written);
        EXPECT_EQ(c.unreadable, list.unreadable) << testing::PrintToString(c.written);
    }
    // Matches whole codes only: 16 is not found in "1,1638".
    EXPECT_TRUE(ParseExitCodeList(L"1,1638").contains(1638));
    EXPECT_FALSE(ParseExitCodeList(L"1,1638").contains(16));
}

}  // namespace
