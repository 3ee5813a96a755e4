// Localised strings and dialog templates from the built Ombrisk.dll, with the names filled in.
#include "lang/ApplicationKey.h"
#include "lang/LanguageSettings.h"
#include "resources/resource_library.h"

#include "lang/CLangUtilities.h"
#include "base/TextReplace.h"
#include "lang/Placeholders.h"
#include "lang/ProgramFolder.h"
#include "support/TestFiles.h"
#include "support/TestLog.h"
#include "support/TestPlatform.h"
#include "ui/PictureLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using resource_library::kLanguages;
using resource_library::Language;

// This is the text LoadStr is expected to return for any string it cannot load: an empty entry, a
// missing block, a language the library lacks, or no library at all.
const std::wstring kFailed = L"FAILED TO LOAD RESOURCE";

// Members are built in declaration order. lang_ is the process-wide singleton, so every test sets
// its own language and the names again. library_ maps the same library separately, so that
// expected texts are read without going through CLangUtilities.
class LocalisedStrings : public appkey::FreshKey {
protected:
    // Before the language object: creating it may create the log.
    const bool logEnabled_ = TestLog::enable(langtest::kSettings);
    CLangUtilities& lang_ = CLangUtilities::getInstance();
    resource_library::DataModule library_{L"Ombrisk.dll"};

    void SetUp() override
    {
        // The base fixture is set up first. An ASSERT failing here stops the test before it can
        // use a null resource handle.
        appkey::FreshKey::SetUp();
        ASSERT_NE(lang_.getResourceHandle(), nullptr);
        ASSERT_NE(library_.get(), nullptr);
        // The same two names are set on the singleton for every test, so that expected() can put
        // them into the raw library text by hand.
        lang_.setProductName(L"Corvane");
        lang_.setCompanyName(L"Vellacor");
    }

    // The library's own text, with the names put in by hand.
    std::wstring expected(UINT id, const Language& language)
    {
        // A string the library lacks becomes empty text here, which never equals kFailed, so a
        // missing string fails the test instead of matching. The language's parenthesised flag
        // picks which of the two placeholder forms is replaced.
        std::wstring text = resource_library::loadString(library_.get(), id, language.id).value_or(L"");
        const wchar_t* product = language.parenthesised ? L"(ProductName)" : L"[ProductName]";
        const wchar_t* company = language.parenthesised ? L"(CompanyName)" : L"[CompanyName]";
        ReplaceAll(text, product, L"Corvane");
        ReplaceAll(text, company, L"Vellacor");
        return text;
    }
};

class StringsOfLanguage : public LocalisedStrings, public ::testing::WithParamInterface<Language> {};

TEST_P(StringsOfLanguage, ComeFromTheCurrentLanguageWithTheNamesFilledIn)
{
    const Language& language = GetParam();
    ASSERT_TRUE(lang_.setCurrentLanguage(language.id, 1));
    // For each id, the loaded text must match the hand-filled library text, and neither
    // placeholder name may be left in it, in either bracket form.
    for (UINT id : {100u, 143u, 144u, 146u, 149u, 170u}) {
        const std::wstring text = lang_.LoadStr(id);
        EXPECT_EQ(text, expected(id, language)) << "string " << id;
        EXPECT_EQ(text.find(L"ProductName"), std::wstring::npos) << "string " << id;
        EXPECT_EQ(text.find(L"CompanyName"), std::wstring::npos) << "string " << id;
    }
    // Setting the language also sets the reading direction, which must follow the language's
    // rightToLeft flag.
    EXPECT_EQ(lang_.isRTL(), language.rightToLeft);
}

// The library is mapped for its resources alone: every language's dialog templates still come from
// its own entry, mirrored for a right-to-left language.
TEST_P(StringsOfLanguage, DialogTemplatesComeFromTheLanguagesOwnEntry)
{
    const Language& language = GetParam();
    ASSERT_TRUE(lang_.setCurrentLanguage(language.id, 1));
    for (WORD id : {104, 146}) {
        const DLGTEMPLATE* found = lang_.LoadDialogTemplate(id);
        ASSERT_NE(found, nullptr) << "dialog " << id;
        // The entry is looked up under the exact language id. The pointer comparison then shows
        // that LoadDialogTemplate returned that very resource, not another language's.
        HRSRC own = FindResourceExW(lang_.getResourceHandle(), RT_DIALOG, MAKEINTRESOURCEW(id), language.id);
        ASSERT_NE(own, nullptr) << "dialog " << id;
        EXPECT_EQ(static_cast<const void*>(found), LockResource(LoadResource(lang_.getResourceHandle(), own)));
        const DWORD exStyle = reinterpret_cast<const DWORD*>(found)[2];  // DLGTEMPLATEEX: after version and helpID
        EXPECT_EQ((exStyle & WS_EX_LAYOUTRTL) != 0, language.rightToLeft) << "dialog " << id;
    }
}

// One instance runs for each entry of kLanguages.
INSTANTIATE_TEST_SUITE_P(AllLanguages, StringsOfLanguage, ::testing::ValuesIn(kLanguages));

TEST_F(LocalisedStrings, SublanguageWithoutItsOwnEntryGetsThePrimaryLanguage)
{
    // 0x0807 has no entry of its own, so the expected text is read from the primary-language entry
    // 0x0007. The second check rules out the English "Cancel".
    ASSERT_TRUE(lang_.setCurrentLanguage(0x0807, 1));
    EXPECT_EQ(lang_.LoadStr(101), resource_library::loadString(library_.get(), 101, 0x0007).value());
    EXPECT_NE(lang_.LoadStr(101), L"Cancel");
}

TEST_F(LocalisedStrings, EmptyEntryAndMissingBlockGiveTheFailureText)
{
    ASSERT_TRUE(lang_.setCurrentLanguage(1033, 1));
    const TestLog log;
    // Strings come in blocks of 16: 163 is in block 163/16+1 = 11 at index 163%16 = 3, and 120 is
    // in block 120/16+1 = 8. 4000 lies in block 251.
    EXPECT_EQ(lang_.LoadStr(163), kFailed) << "block 11 exists, entry 3 is empty";
    EXPECT_EQ(lang_.LoadStr(120), kFailed) << "block 8 does not exist";
    EXPECT_EQ(lang_.LoadStr(4000), kFailed);
    // Entry 4 of block 11 is read correctly even though the empty entry 3 comes before it.
    EXPECT_EQ(lang_.LoadStr(164), L"Show the readme file") << "the entry after the empty one";
    const std::vector<std::wstring> messages = log.messages(L"CLangUtilities::LoadStr");
    EXPECT_EQ(messages.front(), L"[1] stringID=163, currLangID=1033");
    // The last log message belongs to the load of 164, whose text "Show the readme file" has 20
    // characters. The size it records is the size of a pointer, so the expected text is built from
    // sizeof(void*).
    EXPECT_EQ(messages.back(), L"sizeof=" + std::to_wstring(sizeof(void*)) + L", wcslen=20");
}

TEST_F(LocalisedStrings, ALanguageTheLibraryLacksGivesTheFailureText)
{
    ASSERT_TRUE(lang_.setCurrentLanguage(0x0439, 1));  // Hindi
    EXPECT_EQ(lang_.LoadStr(100), kFailed);
}

TEST_F(LocalisedStrings, NamesStayUndefinedUntilTheyAreSet)
{
    // This is a separate instance, not the singleton, so no name has been set yet and both
    // placeholders come out as UNDEFINED.
    CLangUtilities fresh(ProgramFolder::fileBeside(L"Ombrisk.dll"));
    ASSERT_TRUE(fresh.setCurrentLanguage(1033, 1));
    EXPECT_EQ(fresh.LoadStr(146), L"Installing UNDEFINED");
    EXPECT_EQ(fresh.LoadStr(158),
              L"Please make sure that no UNDEFINED phone is connected to your computer before proceeding.");
    // Only the product name is set; the company name stays UNDEFINED.
    fresh.setProductName(L"Corvane");
    EXPECT_EQ(fresh.LoadStr(146), L"Installing Corvane");
}

// The names are written by the sequencer while a dialog thread may be loading texts: every text
// holds one whole name, never a name half written.
TEST_F(LocalisedStrings, NamesSetWhileAnotherThreadLoadsTextsComeWhole)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    CLangUtilities shared(ProgramFolder::fileBeside(L"Ombrisk.dll"));
    ASSERT_TRUE(shared.setCurrentLanguage(1033, 1));
    // Long enough to live outside the string object, so that a write moves it.
    const std::wstring names[] = {L"Corvane", L"Corvane Professional Edition for Phones and Tablets of Every Maker"};
    shared.setProductName(names[0]);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // The writer alternates between the short and the long name until the reader is done.
        for (int round = 0; !done.load(); ++round) {
            shared.setProductName(names[round % 2]);
        }
    });
    int torn = 0;
    for (int round = 0; round < 2000; ++round) {
        const std::wstring text = shared.LoadStr(146);
        // A text equal to neither whole form counts as torn; the bool adds 0 or 1 to the count.
        torn += text != L"Installing " + names[0] && text != L"Installing " + names[1];
    }
    // The writer is stopped and joined before the check, because it uses names and shared by
    // reference.
    done.store(true);
    writer.join();
    EXPECT_EQ(torn, 0);
}

TEST_F(LocalisedStrings, WithoutTheLibraryEveryStringIsTheFailureText)
{
    testfiles::ScratchDir empty(L"nolib");
    const TestLog log;
    // The scratch folder is empty, so the path names a file that does not exist.
    CLangUtilities missing(empty / L"Ombrisk.dll");
    EXPECT_EQ(missing.getResourceHandle(), nullptr);
    EXPECT_TRUE(log.contains(L"ERROR: Failed to load Ombrisk.dll ..."));
    ASSERT_TRUE(missing.setCurrentLanguage(1033, 1));
    // Every id from 100 to 170 fails, including those that load when the library is present.
    for (UINT id = 100; id <= 170; ++id) {
        EXPECT_EQ(missing.LoadStr(id), kFailed) << "string " << id;
    }
    EXPECT_TRUE(log.contains(L"resourceHandle_ == NULL"));
    EXPECT_EQ(missing.LoadDialogTemplate(146), nullptr) << "the program itself holds no dialogs";
}

TEST_F(LocalisedStrings, TheLibraryIsLoadedFromTheProgramsFolderNotTheCurrentOne)
{
    // A library of that name planted in the current folder, without texts, is not picked up.
    testfiles::ScratchDir planted(L"plant");
    // A library without these texts is planted under the same name and made the current folder
    // while the object is built. LoadStr(100) giving "OK" then shows the real library beside the
    // program was used.
    ASSERT_TRUE(testfiles::copy(testfiles::binDir() + L"Pictavo.dll", planted / L"Ombrisk.dll"));
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(planted.path().c_str()));
    CLangUtilities fromFolder(ProgramFolder::fileBeside(L"Ombrisk.dll"));
    // The current folder is restored before any ASSERT that could end the test early, so later
    // tests run in the folder they expect.
    SetCurrentDirectoryW(previous);
    ASSERT_TRUE(fromFolder.setCurrentLanguage(1033, 1));
    EXPECT_EQ(fromFolder.LoadStr(100), L"OK");
}

// The resource libraries are mapped for their resources: a library whose start-up code would
// leave a marker (the test's planted library) runs none of it, neither as the texts nor as the
// pictures.
TEST_F(LocalisedStrings, NoCodeOfAResourceLibraryRuns)
{
    testfiles::ScratchDir folder(L"codelib");
    ASSERT_TRUE(testfiles::copy(testfiles::binDir() + L"PlantedLibrary.dll", folder / L"Ombrisk.dll"));
    {
        // The inner scope destroys the object, releasing the library, before the check for the
        // marker file.
        CLangUtilities texts(folder / L"Ombrisk.dll");
        EXPECT_NE(texts.getResourceHandle(), nullptr);
    }
    EXPECT_FALSE(testfiles::exists(folder / L"Ombrisk.dll.loaded"));

    const std::wstring pictures = testfiles::binDir() + L"PlantedPictures.dll";
    ASSERT_TRUE(testfiles::copy(testfiles::binDir() + L"PlantedLibrary.dll", pictures));
    {
        // The picture library is given a bare name, so the copy is placed in the test binaries'
        // folder. A loadError of 0 means it was mapped; bitmap 112 is not in it.
        const PictureLibrary library(L"PlantedPictures.dll");
        EXPECT_EQ(library.loadError(), 0u);
        EXPECT_FALSE(library.bitmap(112));
    }
    EXPECT_FALSE(testfiles::exists(pictures + L".loaded"));
    // Both the copy and any marker are deleted, so the next run starts from the same files.
    DeleteFileW(pictures.c_str());
    DeleteFileW((pictures + L".loaded").c_str());
}

// ---------------------------------------------------------------- dialog templates

struct DialogCase {
    // The language id passed to setCurrentLanguage.
    unsigned language;
    LANGID entry;  // the library's entry the template must come from
    // Whether the template must carry the right-to-left layout style.
    bool mirrored;
};

// gtest prints a case as its language number alone.
void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.language; }

// A dialog procedure is required to create the dialog. Returning FALSE for every message leaves
// each one to default handling.
INT_PTR CALLBACK ignoreMessages(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

class DialogTemplates : public LocalisedStrings, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogTemplates, ComeFromTheCurrentLanguageAndMakeADialog)
{
    const DialogCase& c = GetParam();
    ASSERT_TRUE(lang_.setCurrentLanguage(c.language, 1));
    // The thread's language pointing elsewhere must not matter.
    SetThreadLocale(MAKELCID(c.mirrored ? 0x0409 : 0x0401, SORT_DEFAULT));
    for (WORD id : {104, 146}) {
        const DLGTEMPLATE* found = lang_.LoadDialogTemplate(id);
        ASSERT_NE(found, nullptr) << "dialog " << id;
        HRSRC own = FindResourceExW(lang_.getResourceHandle(), RT_DIALOG, MAKEINTRESOURCEW(id), c.entry);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(static_cast<const void*>(found), LockResource(LoadResource(lang_.getResourceHandle(), own)))
            << "dialog " << id;
        const DWORD exStyle = reinterpret_cast<const DWORD*>(found)[2];  // DLGTEMPLATEEX: after version and helpID
        EXPECT_EQ((exStyle & WS_EX_LAYOUTRTL) != 0, c.mirrored) << "dialog " << id;
    }
    // A real dialog is built from template 104, and the extended style of its window is read back
    // to check the mirroring. The dialog is destroyed at once.
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), lang_.LoadDialogTemplate(104), nullptr,
                                             ignoreMessages, 0);
    ASSERT_NE(dialog, nullptr) << "error " << GetLastError();
    EXPECT_EQ((GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0, c.mirrored);
    DestroyWindow(dialog);
}

// Only 0x0809 has an entry of its own. 0x0807, 1025 and 1037 are expected to fall back to the
// primary-language entries 0x0007, 0x0001 and 0x000D, and only the last two are mirrored.
INSTANTIATE_TEST_SUITE_P(Languages, DialogTemplates,
                         ::testing::Values(DialogCase{1033, 0x0409, false}, DialogCase{2057, 0x0809, false},
                                           DialogCase{0x0807, 0x0007, false}, DialogCase{1025, 0x0001, true},
                                           DialogCase{1037, 0x000D, true}));

TEST_F(LocalisedStrings, ALanguageTheLibraryLacksStillGetsADialog)
{
    ASSERT_TRUE(lang_.setCurrentLanguage(0x0439, 1));
    // Unlike strings, a dialog is still found for a language the library lacks. An id with no
    // template in any language gives null.
    EXPECT_NE(lang_.LoadDialogTemplate(146), nullptr);
    EXPECT_EQ(lang_.LoadDialogTemplate(999), nullptr);
}

}  // namespace
