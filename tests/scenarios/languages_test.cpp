/*
 * Runs Setup once per language case as a CD-browser start, answers the disconnect question and the
 * finish dialog in that language, and then checks the captured windows, the log, the stored state
 * and the items run. The instantiation supplies two cases and names each test after its language.
 */
#include "support/Scenario.h"

#include "support/LocalisedText.h"
#include "support/SetupState.h"

#include <algorithm>

namespace scenario {
namespace {

// One case: the argument Setup is started with, the language code its dialogs must use, and
// whether the finish dialog is laid out right to left.
struct LanguageCase {
    const wchar_t* argument;
    LANGID language;
    bool rightToLeft;
};

class LanguageScenario : public ScenarioTest, public testing::WithParamInterface<LanguageCase> {};

// A start from the CD browser with a language: every text is in that language (the disconnect
// question, the finish dialog and its button), the language is kept for later runs, and Arabic
// mirrors the dialogs.
TEST_P(LanguageScenario, DialogsSpeakTheLanguageFromTheCdBrowser)
{
    const LanguageCase& c = GetParam();
    SetupIni ini = suite();
    ini.item(L"Install", program(L"1"));
    write(ini);

    setup().start(c.argument);
    const WindowSnapshot question = answer(kDisconnectDevice, IDOK, c.language);
    const WindowSnapshot finished = finish(c.language);
    EXPECT_EQ(0u, setup().wait());

    ASSERT_NE(nullptr, question.window);
    ASSERT_NE(nullptr, finished.window);
    const std::wstring finishText = localised::ombriskString(kFinishButton, c.language);
    // Without this guard, an empty expected text could match a button with no caption.
    ASSERT_FALSE(finishText.empty());
    EXPECT_NE(finished.buttons.end(), std::find(finished.buttons.begin(), finished.buttons.end(), finishText));
    EXPECT_EQ(c.rightToLeft, finished.layoutRtl());
    EXPECT_TRUE(logHas(std::wstring(L"Setting current language to language code retrieved from CD browser: ") +
                       c.argument));
    EXPECT_TRUE(logHas(c.rightToLeft ? L"BiDi state: 1572864" : L"BiDi state: 0"));
    // value_or(0) makes a missing value fail, since no case uses language 0.
    EXPECT_EQ(static_cast<DWORD>(c.language), setupstate::number(L"CurrentLanguage").value_or(0));
    EXPECT_EQ(1u, setupstate::number(L"LanguageFetchedFromCDBrowser").value_or(0));
    EXPECT_EQ((std::vector<std::wstring>{L"1"}), itemsRun());
}

INSTANTIATE_TEST_SUITE_P(CdBrowser, LanguageScenario,
                         testing::Values(LanguageCase{L"-l1031", 1031, false}, LanguageCase{L"-l1025", 1025, true}),
                         [](const testing::TestParamInfo<LanguageCase>& info) {
                             // Only 1031 gives German; any other code, here 1025, gives Arabic.
                             return info.param.language == 1031 ? std::string("German") : std::string("Arabic");
                         });

}  // namespace
}  // namespace scenario
