// Choosing the language: the thread locale, the values of the application key, the reading
// direction and the CD-browser flag, on the registry of the Wine prefix.
#include "lang/ApplicationKey.h"
#include "lang/LanguageSettings.h"

#include "lang/CLangUtilities.h"
#include "support/TestLog.h"

#include <gtest/gtest.h>

namespace {

// The log source whose messages the tests read back, so only lines written inside
// setCurrentLanguage are compared.
const wchar_t* const kSetLanguage = L"CLangUtilities::setCurrentLanguage";

// Deriving from FreshKey gives each test an absent application key at the start and restores the
// thread locale and removes the key at the end.
class LanguageSelection : public appkey::FreshKey {
protected:
    // Before the language object: creating it may create the log.
    const bool logEnabled_ = TestLog::enable(langtest::kSettings);
    // Members initialise in declaration order, so logEnabled_ must stay above lang_ for the log to
    // be switched on before the language object is created.
    CLangUtilities& lang_ = CLangUtilities::getInstance();

    void SetUp() override
    {
        appkey::FreshKey::SetUp();
        // The member initialiser cannot assert, so the result of enabling the log is only checked
        // here, after the base has cleared the key.
        ASSERT_TRUE(logEnabled_) << "the test program's setup file did not switch the log on";
    }
};

// On a fresh key the stored language reads 0, and setCurrentLanguage(0, 1) takes the
// default-language path: it stores the user's default language ID and sets the thread locale from
// it.
TEST_F(LanguageSelection, FreshKeyReadsZeroAndFallsThroughToTheSystemLanguage)
{
    const TestLog log;
    EXPECT_EQ(lang_.getCurrentLanguageId(), 0);
    EXPECT_EQ(appkey::number(L"CurrentLanguage"), 0u) << "reading creates the value with 0";

    // Start-up applies the stored language with sublanguage 1.
    ASSERT_TRUE(lang_.setCurrentLanguage(lang_.getCurrentLanguageId(), 1));
    const LANGID system = GetUserDefaultLangID();
    EXPECT_EQ(appkey::number(L"CurrentLanguage"), system);
    // With sublanguage 1 no CurrentSubLanguage value is written, as in the 1033 case below. Only
    // the 7/2 case stores one.
    EXPECT_EQ(appkey::number(L"CurrentSubLanguage"), std::nullopt);
    EXPECT_EQ(GetThreadLocale(), MAKELCID(system, SORT_DEFAULT));
    EXPECT_EQ(lang_.getCurrentLanguageId(), system);
    EXPECT_EQ(log.messages(kSetLanguage),
              (std::vector<std::wstring>{
                  L"Setting thread locales language to Lang:0 SubLang:1",
                  L"LanguageId == 0 (setting to default language)...",
                  L"Setting thread locales language to the same current selected locale "
                  L"(Start->Control Panel->Regional and Langauge Options)",
                  L"Successfully changed ThreadLocale " + std::to_wstring(system),
              }));
}

TEST_F(LanguageSelection, CommandLineCodeIsStoredWithTheCdBrowserFlag)
{
    EXPECT_FALSE(lang_.langRetrievedFromCDBrowser()) << "nothing stored yet reads as not from a CD browser";

    ASSERT_TRUE(lang_.setCurrentLanguage(1033, 1));
    ASSERT_TRUE(lang_.setLangRetrievedFromCDBrowser(true));

    // 1033 is 0x0409, so the thread locale is that language with the default sort.
    EXPECT_EQ(GetThreadLocale(), 0x0409u);
    EXPECT_EQ(appkey::number(L"CurrentLanguage"), 1033u);
    EXPECT_EQ(appkey::number(L"CurrentSubLanguage"), std::nullopt);
    EXPECT_EQ(appkey::number(L"LanguageFetchedFromCDBrowser"), 1u);
    EXPECT_EQ(lang_.getCurrentLanguageId(), 1033);
    EXPECT_TRUE(lang_.langRetrievedFromCDBrowser());
    // String 101 of the resources chosen for 1033 is the English "Cancel".
    EXPECT_EQ(lang_.LoadStr(101), L"Cancel");

    ASSERT_TRUE(lang_.setLangRetrievedFromCDBrowser(false));
    EXPECT_EQ(appkey::number(L"LanguageFetchedFromCDBrowser"), 0u);
    EXPECT_FALSE(lang_.langRetrievedFromCDBrowser());
}

TEST_F(LanguageSelection, SublanguageFormSetsTheCombinedLocaleAndStoresBothParts)
{
    ASSERT_TRUE(lang_.setCurrentLanguage(7, 2));
    // The pair combines as MAKELANGID(7, 2) = (2 << 10) | 7 = 0x0807, with the default sort.
    EXPECT_EQ(GetThreadLocale(), 0x0807u);
    EXPECT_EQ(appkey::number(L"CurrentLanguage"), 7u);
    EXPECT_EQ(appkey::number(L"CurrentSubLanguage"), 2u);
    EXPECT_FALSE(lang_.isRTL());
}

// One case: a language/sublanguage pair, the thread locale it must yield, and whether it reads
// right to left.
struct Direction {
    unsigned lang;
    unsigned sublang;
    LCID locale;  // the thread locale that results
    bool rightToLeft;
};

// Lets gtest print a failing case's parameter as "lang/sublang" instead of raw bytes.
void PrintTo(const Direction& d, std::ostream* out) { *out << d.lang << "/" << d.sublang; }

class ReadingDirectionOfLanguage : public LanguageSelection, public ::testing::WithParamInterface<Direction> {};

TEST_P(ReadingDirectionOfLanguage, FollowsTheLocaleSignature)
{
    const Direction& d = GetParam();
    // Start from the opposite direction, so that a stale state cannot pass.
    ASSERT_TRUE(lang_.setCurrentLanguage(d.rightToLeft ? 1033 : 1025, 1));
    ASSERT_EQ(lang_.isRTL(), !d.rightToLeft);

    const TestLog log;
    ASSERT_TRUE(lang_.setCurrentLanguage(d.lang, d.sublang));
    EXPECT_EQ(GetThreadLocale(), d.locale);
    // 0x00180000 is MB_RIGHT (0x80000) | MB_RTLREADING (0x100000), the 1572864 that the log line
    // names.
    EXPECT_EQ(lang_.getBidiState(), d.rightToLeft ? 0x00180000u : 0u);
    EXPECT_EQ(lang_.isRTL(), d.rightToLeft);
    // A message box of Setup ORs the state into its type.
    EXPECT_EQ((MB_OK | MB_ICONHAND | MB_TOPMOST | lang_.getBidiState()) & (MB_RIGHT | MB_RTLREADING),
              d.rightToLeft ? static_cast<UINT>(MB_RIGHT | MB_RTLREADING) : 0u);
    EXPECT_TRUE(log.contains(d.rightToLeft ? L"Returning BiDi state: MB_RIGHT | MB_RTLREADING (1572864)."
                                                     : L"Returning BiDi state: LTR (0)."));
    EXPECT_TRUE(log.contains(d.rightToLeft ? L"Is RTL" : L"Is LTR"));
}

// Neutral numbers combine with their sublanguage as well: MAKELANGID(1, 1) = 0x0401, (13, 1) =
// 0x040D and (1, 2) = 0x0801, so they read right to left like the full IDs.
INSTANTIATE_TEST_SUITE_P(Languages, ReadingDirectionOfLanguage,
                         ::testing::Values(Direction{1025, 1, 0x0401, true},   // Arabic (Saudi Arabia)
                                           Direction{1037, 1, 0x040D, true},   // Hebrew
                                           Direction{1, 1, 0x0401, true},      // Arabic, neutral
                                           Direction{13, 1, 0x040D, true},     // Hebrew, neutral
                                           Direction{1, 2, 0x0801, true},      // Arabic (Iraq)
                                           Direction{1031, 1, 0x0407, false},  // German
                                           Direction{7, 2, 0x0807, false},     // German (Switzerland)
                                           Direction{1041, 1, 0x0411, false}));

// A pair for which SetThreadLocale fails, so setCurrentLanguage must report failure.
struct Refused {
    unsigned lang;
    unsigned sublang;
};

class RefusedLocale : public LanguageSelection, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedLocale, ChangesNothingAndReportsTheError)
{
    // Arabic is set first so that the test can see that a refused pair leaves the right-to-left
    // state, the locale and the stored values as they were.
    ASSERT_TRUE(lang_.setCurrentLanguage(1025, 1));
    const TestLog log;

    EXPECT_FALSE(lang_.setCurrentLanguage(GetParam().lang, GetParam().sublang));
    EXPECT_EQ(GetThreadLocale(), 0x0401u);
    EXPECT_EQ(appkey::number(L"CurrentLanguage"), 1025u);
    EXPECT_EQ(appkey::number(L"CurrentSubLanguage"), std::nullopt);
    EXPECT_TRUE(lang_.isRTL()) << "the reading direction stays that of the last language set";
    // Error 87 is ERROR_INVALID_PARAMETER, the code SetThreadLocale gives for these pairs.
    EXPECT_TRUE(log.contains(L"ERROR: SetThreadLocale() failed, error code 87 returned."));
    EXPECT_TRUE(log.contains(L"Failed to change ThreadLocale"));
}

INSTANTIATE_TEST_SUITE_P(Locales, RefusedLocale, ::testing::Values(Refused{0x1234, 1}, Refused{0x3FF, 0}));

TEST_F(LanguageSelection, CheckLcidComparesWithTheLocaleLastSet)
{
    // checkLCID is true only when its argument differs from the locale last set through
    // setThrdLocale. When they are equal it logs nothing.
    ASSERT_TRUE(lang_.setThrdLocale(0x0409));
    const TestLog log;
    EXPECT_FALSE(lang_.checkLCID(0x0409));
    EXPECT_TRUE(log.messages().empty());
    EXPECT_TRUE(lang_.checkLCID(0x0407));
    EXPECT_TRUE(log.contains(L"LCID differs from lastLocale_ (last set locale), i.e. language is set or "
                                       L"changed."));

    // The zero argument sets the user's default and records 0.
    ASSERT_TRUE(lang_.setThrdLocale(0x0407));
    ASSERT_TRUE(lang_.setThrdLocale(LCID{0}));
    EXPECT_EQ(GetThreadLocale(), MAKELCID(GetUserDefaultLangID(), SORT_DEFAULT));
    // After a zero argument the recorded last locale is 0, not the default locale that was
    // actually applied, so 0 compares equal.
    EXPECT_FALSE(lang_.checkLCID(0));
}

TEST_F(LanguageSelection, AnApplicationKeyThatCannotBeOpenedFailsEveryOperationQuietly)
{
    // The language is set while the key can still be created, so the thread locale is a known
    // 0x0409 before the key becomes unopenable.
    ASSERT_TRUE(lang_.setCurrentLanguage(1033, 1));
    appkey::UnopenableKey unopenable;
    ASSERT_TRUE(unopenable.refused()) << "the registry still creates the application key";
    const TestLog log;

    // When the key cannot be opened, the stored language reads as 0xFFFF rather than 0, so it is
    // not mistaken for "use the system language".
    EXPECT_EQ(lang_.getCurrentLanguageId(), 0xFFFF);
    EXPECT_TRUE(log.contains(L"Couldn't open key"));
    EXPECT_FALSE(lang_.setCurrentLanguage(1031, 1));
    EXPECT_TRUE(log.contains(L"ERROR: Unknown exception caught."));
    EXPECT_EQ(GetThreadLocale(), 0x0409u) << "nothing is changed when the language cannot be stored";
    EXPECT_FALSE(lang_.setCurrentLanguage());
    EXPECT_FALSE(lang_.langRetrievedFromCDBrowser());
    EXPECT_FALSE(lang_.setLangRetrievedFromCDBrowser(true));
    // Without the application key, string loading gives the failure text rather than a resource
    // string.
    EXPECT_EQ(lang_.LoadStr(101), CLangUtilities::kFailedToLoad);
}

}  // namespace
