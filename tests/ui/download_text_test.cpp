// The download window's texts as pure functions: sizes in a language's units, the bytes line with
// and without a total, the bar's position, and the arguments filled into a localised text. The
// languages' own texts come from the built resource library.
#include "ui/UiTestEnvironment.h"

#include "ui/DownloadText.h"
#include "ui/SizeText.h"
#include "ui/TextArguments.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr unsigned long long KB = 1024;
constexpr unsigned long long MB = 1024 * KB;
constexpr unsigned long long GB = 1024 * MB;

enum Language : LANGID {
    kEnglish = 1033, kGerman = 1031, kFrench = 1036, kRussian = 1049, kFinnish = 1035,
    kArabic = 1025, kHebrew = 1037, kJapanese = 1041,
};

DownloadWording wordingOf(LANGID language)
{
    uitest::setLanguage(language);
    return DownloadWording::ofCurrentLanguage();
}

class DownloadText : public uitest::UiTest {};

// Each unit from the first amount that fills it once; tenths below 10 units, never rounded up;
// gigabytes the largest unit.
TEST_F(DownloadText, SizesTakeTheLargestUnitTheyFillCutDownToATenth)
{
    const SizeUnits units = wordingOf(kEnglish).units;
    const struct {
        unsigned long long bytes;
        const wchar_t* text;
    } cases[] = {
        {0, L"0 bytes"},
        {1, L"1 bytes"},
        {1023, L"1023 bytes"},
        {KB, L"1.0 KB"},
        {KB + 102, L"1.0 KB"},
        {KB + 103, L"1.1 KB"},
        {KB + KB / 2, L"1.5 KB"},
        {10 * KB - 1, L"9.9 KB"},
        {10 * KB, L"10 KB"},
        {100 * KB - 1, L"99 KB"},
        {MB - 1, L"1023 KB"},
        {MB, L"1.0 MB"},
        {MB + MB / 2, L"1.5 MB"},
        {10 * MB - 1, L"9.9 MB"},
        {250 * MB, L"250 MB"},
        {GB - 1, L"1023 MB"},
        {GB, L"1.0 GB"},
        {9 * GB + 9 * GB / 10 + 1, L"9.9 GB"},
        {1023 * GB, L"1023 GB"},
        {1024 * GB, L"1024 GB"},
        {ULLONG_MAX, L"17179869183 GB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatSize(c.bytes, units), c.text) << c.bytes << " bytes";
    }
}

// The same amounts in the units and with the decimal separator of other languages, right to left
// included.
TEST_F(DownloadText, SizesInTheUnitsAndSeparatorOfTheLanguage)
{
    const struct {
        LANGID language;
        unsigned long long bytes;
        const wchar_t* text;
    } cases[] = {
        {kFrench, 512, L"512\u00A0o"},
        {kFrench, KB + KB / 2, L"1,5\u00A0Ko"},
        {kFrench, MB + MB / 2, L"1,5\u00A0Mo"},
        {kFrench, 20 * GB, L"20\u00A0Go"},
        {kRussian, 512, L"512 \u0431\u0430\u0439\u0442"},
        {kRussian, MB + MB / 2, L"1,5 \u041C\u0411"},
        {kFinnish, KB + KB / 2, L"1,5 kt"},
        {kArabic, MB + MB / 2, L"1.5 \u0645\u064A\u062C\u0627\u0628\u0627\u064A\u062A"},
        {kHebrew, 512, L"512 \u05D1\u05EA\u05D9\u05DD"},
        {kHebrew, GB + GB / 2, L"1.5 GB"},
        {kJapanese, 512, L"512 \u30D0\u30A4\u30C8"},
        {kJapanese, MB + MB / 2, L"1.5 MB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatSize(c.bytes, wordingOf(c.language).units), c.text)
            << "language " << c.language << ", " << c.bytes << " bytes";
    }
}

// The bytes line: done of the total with the speed, or done with the speed alone when the total is
// unknown, in the language's own order and words.
TEST_F(DownloadText, BytesLineWithAndWithoutTheTotal)
{
    const struct {
        LANGID language;
        DownloadProgress progress;
        const wchar_t* line;
    } cases[] = {
        {kEnglish, {MB + MB / 2, 10 * MB, 512 * KB}, L"1.5 MB of 10 MB (512 KB/s)"},
        {kEnglish, {15 * MB, 0, MB + MB / 2}, L"15 MB (1.5 MB/s)"},
        {kEnglish, {0, 0, 0}, L"0 bytes (0 bytes/s)"},
        {kFrench, {MB + MB / 2, 10 * MB, 512 * KB}, L"1,5\u00A0Mo sur 10\u00A0Mo (512\u00A0Ko/s)"},
        {kRussian, {MB + MB / 2, 10 * MB, 512 * KB}, L"1,5 \u041C\u0411 \u0438\u0437 10 \u041C\u0411 (512 \u041A\u0411/\u0441)"},
        {kArabic, {MB + MB / 2, 10 * MB, 512 * KB},
         L"1.5 \u0645\u064A\u062C\u0627\u0628\u0627\u064A\u062A \u0645\u0646 10 \u0645\u064A\u062C\u0627\u0628\u0627\u064A\u062A "
         L"(512 \u0643\u064A\u0644\u0648\u0628\u0627\u064A\u062A/\u062B\u0627\u0646\u064A\u0629)"},
        {kHebrew, {15 * MB, 0, MB + MB / 2}, L"15 MB (1.5 MB \u05DC\u05E9\u05E0\u05D9\u05D9\u05D4)"},
        {kJapanese, {MB + MB / 2, 10 * MB, 512 * KB}, L"1.5 MB / 10 MB (512 KB/\u79D2)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BytesLine(wordingOf(c.language), c.progress), c.line) << "language " << c.language;
    }
}

TEST_F(DownloadText, ItemLineNamesTheItemInTheLanguagesOrder)
{
    EXPECT_EQ(ItemLine(wordingOf(kEnglish), L"Runtime 2.0"), L"Downloading Runtime 2.0");
    EXPECT_EQ(ItemLine(wordingOf(kGerman), L"Runtime 2.0"), L"Runtime 2.0 wird heruntergeladen");
    EXPECT_EQ(ItemLine(wordingOf(kArabic), L"Runtime 2.0"), L"\u062C\u0627\u0631\u064D \u062A\u0646\u0632\u064A\u0644 Runtime 2.0");
}

// The bar's thousandths of the total, cut down: full only when all is done, empty while the total
// is unknown.
TEST_F(DownloadText, BarShowsTheShareDone)
{
    const struct {
        DownloadProgress progress;
        int position;
    } cases[] = {
        {{0, 10 * MB, 0}, 0},
        {{MB + MB / 2, 10 * MB, 0}, 150},
        {{10 * MB - 1, 10 * MB, 0}, 999},
        {{10 * MB, 10 * MB, 0}, kBarEnd},
        {{11 * MB, 10 * MB, 0}, kBarEnd},
        {{15 * MB, 0, 0}, 0},
        {{ULLONG_MAX / 2, ULLONG_MAX, 0}, 500},
        {{ULLONG_MAX - 1, ULLONG_MAX, 0}, 999},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BarPosition(c.progress), c.position) << c.progress.done << " of " << c.progress.total;
    }
}

// Arguments in any order; a number without an argument and any other "%" stay; an argument's
// own "%2" is not filled again.
TEST(TextArguments, FillsEachNumberOnceInAnyOrder)
{
    const struct {
        const wchar_t* pattern;
        const wchar_t* first;
        const wchar_t* second;
        const wchar_t* text;
    } cases[] = {
        {L"%1 of %2", L"A", L"B", L"A of B"},
        {L"%2 \u4E2D\u7684 %1", L"A", L"B", L"B \u4E2D\u7684 A"},
        {L"%1 and %1", L"A", L"B", L"A and A"},
        {L"%1 (%3)", L"A", L"B", L"A (%3)"},
        {L"100% %1%", L"A", L"B", L"100% A%"},
        {L"%1 then %2", L"50%2", L"B", L"50%2 then B"},
        {L"%", L"A", L"B", L"%"},
        {L"", L"A", L"B", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FillArguments(c.pattern, {c.first, c.second}), c.text)
            << "pattern " << testing::PrintToString(std::wstring(c.pattern));
    }
}

}  // namespace
