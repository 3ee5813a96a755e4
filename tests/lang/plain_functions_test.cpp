// The decisions behind the localised strings, as plain functions: the walk over a string block,
// the placeholders and the reading direction.
#include "base/TextReplace.h"
#include "lang/Placeholders.h"
#include "lang/ReadingDirection.h"
#include "lang/StringBlock.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A block from its entries (missing trailing entries are left out, as resource compilers may).
std::vector<wchar_t> block(const std::vector<std::wstring>& entries)
{
    // Each entry is a length unit followed by its characters, with no terminator. {L"ab", L""}
    // gives {2, 'a', 'b', 0}.
    std::vector<wchar_t> units;
    for (const std::wstring& text : entries) {
        units.push_back(static_cast<wchar_t>(text.size()));
        units.insert(units.end(), text.begin(), text.end());
    }
    return units;
}

std::optional<std::wstring> entryOf(const std::vector<wchar_t>& units, unsigned index, size_t cut = 0)
{
    // The size passed is in bytes, so cut can shorten the data by single bytes.
    return StringBlock::entry(units.data(), units.size() * sizeof(wchar_t) - cut, index);
}

TEST(StringBlock, IdentifierSelectsBlockAndEntry)
{
    // 163/16+1 = 11 and 163%16 = 3. Ids 0 to 15 share block 1, and 16 starts block 2.
    EXPECT_EQ(StringBlock::blockOf(163), 11u);
    EXPECT_EQ(StringBlock::indexOf(163), 3u);
    EXPECT_EQ(StringBlock::blockOf(0), 1u);
    EXPECT_EQ(StringBlock::blockOf(15), 1u);
    EXPECT_EQ(StringBlock::blockOf(16), 2u);
}

TEST(StringBlock, WalkFindsEntriesAndRejectsEmptyAbsentAndCutOnes)
{
    // The units are 4 z e r o, 0, 3 t w o, 0, 4 f o u r: 17 in all.
    const std::vector<wchar_t> units = block({L"zero", L"", L"two", L"", L"four"});
    EXPECT_EQ(entryOf(units, 0), L"zero");
    EXPECT_EQ(entryOf(units, 1), std::nullopt) << "empty entry";
    EXPECT_EQ(entryOf(units, 2), L"two");
    EXPECT_EQ(entryOf(units, 4), L"four");
    EXPECT_EQ(entryOf(units, 5), std::nullopt) << "entry beyond the block's data";
    EXPECT_EQ(entryOf(units, 15), std::nullopt);
    // Cutting one unit leaves only "fou" behind the length 4, so entry 4 would run past the data.
    EXPECT_EQ(entryOf(units, 4, sizeof(wchar_t)), std::nullopt) << "an entry cut short is not read past the end";
    // An odd size of 33 bytes still holds all of entry 2.
    EXPECT_EQ(entryOf(units, 2, 1), L"two") << "an odd trailing byte does not matter before it";

    // Sixteen entries of length 1 fill the block; the extra unit 3 after them is not read as a
    // seventeenth entry.
    std::vector<wchar_t> sixteen = block(std::vector<std::wstring>(16, L"x"));
    sixteen.push_back(3);  // data after the 16th entry is never an entry
    EXPECT_EQ(entryOf(sixteen, 15), L"x");
}

struct PlaceholderCase {
    const wchar_t* text;
    const wchar_t* product;
    const wchar_t* company;
    const wchar_t* expected;
};

class Placeholders : public ::testing::TestWithParam<PlaceholderCase> {};

TEST_P(Placeholders, AreFilledAsTheRulesSay)
{
    const PlaceholderCase& c = GetParam();
    // FillPlaceholders takes the text, the product name and the company name.
    EXPECT_EQ(FillPlaceholders(c.text, c.product, c.company), c.expected);
}

// The cases cover these rules: with empty names the text stays as it is; lowercase or unclosed
// names are not placeholders; a name of UNDEFINED is put in like any other.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placeholders,
    ::testing::Values(
        PlaceholderCase{L"[ProductName] and [ProductName]", L"Corvane", L"V", L"Corvane and Corvane"},
        PlaceholderCase{L"(ProductName) by (CompanyName)", L"Corvane", L"Vellacor", L"Corvane by Vellacor"},
        // Both forms: only the bracketed one is a placeholder then.
        PlaceholderCase{L"[ProductName] (ProductName)", L"Corvane", L"V", L"Corvane (ProductName)"},
        PlaceholderCase{L"[CompanyName] (CompanyName) (ProductName)", L"P", L"V", L"V (CompanyName) P"},
        PlaceholderCase{L"Installing [ProductName]", L"UNDEFINED", L"UNDEFINED", L"Installing UNDEFINED"},
        PlaceholderCase{L"[ProductName] [CompanyName]", L"", L"", L"[ProductName] [CompanyName]"},
        PlaceholderCase{L"[productname] [ProductName", L"P", L"V", L"[productname] [ProductName"},
        // A name that holds a placeholder is put in once, not filled again.
        PlaceholderCase{L"[ProductName]!", L"a [ProductName] b", L"V", L"a [ProductName] b!"}));

TEST(ReplaceAll, CountsAndDoesNotRescan)
{
    std::wstring text = L"%A%%A%x%A";
    // The matches are at 0 and 3; the trailing "%A" does not match. Each replacement is skipped
    // over, not searched again, so the count is 2. An empty pattern replaces nothing and returns
    // 0.
    EXPECT_EQ(ReplaceAll(text, L"%A%", L"%A%%A%"), 2u);
    EXPECT_EQ(text, L"%A%%A%%A%%A%x%A");
    EXPECT_EQ(ReplaceAll(text, L"", L"y"), 0u);
}

TEST(ReadingDirection, BareLanguagesStandForTheirDefaultSublanguage)
{
    // A bare primary language gains sublanguage 1 in bits 10 and up: 1 becomes 0x0401 and 0x7E
    // becomes 0x047E. 0x7F is returned as it is, and so is 0x0807, which already has a
    // sublanguage.
    EXPECT_EQ(ReadingDirection::localeFor(1), 0x0401u);
    EXPECT_EQ(ReadingDirection::localeFor(13), 0x040Du);
    EXPECT_EQ(ReadingDirection::localeFor(0x7E), 0x047Eu);
    EXPECT_EQ(ReadingDirection::localeFor(0x7F), 0x007Fu);
    EXPECT_EQ(ReadingDirection::localeFor(0x0807), 0x0807u);
}

TEST(ReadingDirection, SignatureBit123MarksRightToLeft)
{
    LOCALESIGNATURE signature{};
    EXPECT_FALSE(ReadingDirection::isRightToLeft(signature));
    // 0x08000000 is bit 27 of the fourth DWORD, which is bit 96+27 = 123. The same bit in lsUsb[2]
    // is bit 91.
    signature.lsUsb[3] = 0x08000000;
    EXPECT_TRUE(ReadingDirection::isRightToLeft(signature));
    signature = LOCALESIGNATURE{};
    signature.lsUsb[2] = 0x08000000;  // bit 91: another subset
    // Every other bit of the fourth DWORD is set, and still the result is false without bit 123.
    signature.lsUsb[3] = 0xF7FFFFFF;
    EXPECT_FALSE(ReadingDirection::isRightToLeft(signature));

    // This is the value returned for right-to-left; left-to-right gives zero.
    EXPECT_EQ(ReadingDirection::bidiFlags(true), 0x00180000u);
    EXPECT_EQ(ReadingDirection::bidiFlags(false), 0u);
}

TEST(ReadingDirection, SystemLocaleDataDecidesAndAnUnknownLanguageKeepsThePreviousState)
{
    // The second argument is the previous state. A known language decides the result on its own
    // (1033 clears 0x00180000), while the unknown 0x1234 returns the previous state unchanged.
    EXPECT_EQ(ReadingDirection::bidiStateFor(1025, 0), 0x00180000u);
    EXPECT_EQ(ReadingDirection::bidiStateFor(13, 0), 0x00180000u);
    EXPECT_EQ(ReadingDirection::bidiStateFor(1033, 0x00180000), 0u);
    EXPECT_EQ(ReadingDirection::bidiStateFor(0x1234, 0x00180000), 0x00180000u);
    EXPECT_EQ(ReadingDirection::bidiStateFor(0x1234, 0), 0u);
}

}  // namespace
