// The constants of the setup description file, replaced with what this machine answers:
// the prefix's temporary folder, the language values of the application key, the environment.
#include "lang/ApplicationKey.h"
#include "lang/LanguageSettings.h"

#include "base/TextReplace.h"
#include "lang/Placeholders.h"
#include "setupfile/CConstantReplacer.h"
#include "setupfile/CIniReader.h"
#include "support/TestLog.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The function name under which replaceConstants logs; log.messages filters by it.
const wchar_t* const kFunction = L"CIniReader::replaceConstants";

// The environment variable COMMONPROGRAMFILES of this process, set for one test.
class CommonFilesVariable {
public:
    CommonFilesVariable()
    {
        wchar_t value[MAX_PATH] = {};
        // A variable that is unset or set to an empty string returns 0 here, so saved_ stays empty
        // and the destructor deletes the variable.
        if (GetEnvironmentVariableW(kName, value, MAX_PATH) > 0) {
            saved_ = value;
        }
    }
    // Restores the value seen at construction, or deletes the variable when there was none, so one
    // test's value never reaches the next.
    ~CommonFilesVariable() { SetEnvironmentVariableW(kName, saved_ ? saved_->c_str() : nullptr); }
    // A null value deletes the variable, which is how a case simulates a missing
    // COMMONPROGRAMFILES.
    void set(const wchar_t* value) { SetEnvironmentVariableW(kName, value); }

private:
    static constexpr const wchar_t* kName = L"COMMONPROGRAMFILES";
    std::optional<std::wstring> saved_;
};

// GetTempPathW's result ends in a backslash. That is why "%TEMP%\\setup.msi" is expected as
// "{T}setup.msi": the constant and its backslash together become the folder.
std::wstring temporaryFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, path);
    return path;
}

const wchar_t* const kCommonFiles = L"C:\\Program Files\\Common Files";

// {T} stands for the temporary folder, {C} for the shared folder, {V} for the final value.
std::wstring resolve(std::wstring text, const std::wstring& value = L"")
{
    // {V} is replaced last, so the final value is inserted as it stands and any braces it holds
    // are not resolved again.
    ReplaceAll(text, L"{T}", temporaryFolder());
    ReplaceAll(text, L"{C}", kCommonFiles);
    ReplaceAll(text, L"{V}", value);
    return text;
}

// One substitution case: the stored language values and variable to set up, the input, the
// expected output, the returned count and the expected log.
struct ConstantCase {
    const char* name;
    const wchar_t* value;
    std::optional<DWORD> cdBrowserFlag;  // "LanguageFetchedFromCDBrowser", when stored
    DWORD language;                      // "CurrentLanguage"
    const wchar_t* commonFiles;          // COMMONPROGRAMFILES, or null when it is not set
    const wchar_t* expected;
    // The count is one per kind of constant replaced, not per occurrence. TempTwice replaces two
    // %TEMP% and returns 1. A removed %SETUP_AUTOLANG% counts 0.
    int count;
    std::vector<const wchar_t*> log;  // the entries of replaceConstants, in order
};

// Lets gtest print a case by its name in failure messages instead of as raw bytes.
void PrintTo(const ConstantCase& c, std::ostream* out) { *out << c.name; }

// Constants are matched case-sensitively. Every %SETUP_AUTOLANG% becomes "/L" plus
// CurrentLanguage, e.g. 1031 gives "/L1031". %TEMP% without a following backslash is counted but
// left in place. %PATH% is not a constant.
const ConstantCase kCases[] = {
    {"TempFolderAndFileName", L"%TEMP%\\setup.msi", {}, 0, kCommonFiles, L"{T}setup.msi", 1,
     {L"Found %", L"Temp Path: ", L"{T}", L"New String: ", L"{V}", L"strData=\"{V}\", nrOfReplacements=1"}},
    {"TempTwice", L"%TEMP%\\a.msi;%TEMP%\\b.msi", {}, 0, kCommonFiles, L"{T}a.msi;{T}b.msi", 1,
     {L"Found %", L"Temp Path: ", L"{T}", L"New String: ", L"{V}", L"strData=\"{V}\", nrOfReplacements=1"}},
    {"TempLowerCaseIsNoConstant", L"%temp%\\a.msi", {}, 0, kCommonFiles, L"%temp%\\a.msi", 0, {}},
    {"TempWithoutBackslashCountsButStays", L"%TEMP%a.msi", {}, 0, kCommonFiles, L"%TEMP%a.msi", 1,
     {L"Found %", L"Temp Path: ", L"{T}", L"New String: ", L"{V}", L"strData=\"{V}\", nrOfReplacements=1"}},
    {"LanguageFromCdBrowser", L"/qb %SETUP_AUTOLANG% /x %SETUP_AUTOLANG%", 1, 1031, kCommonFiles,
     L"/qb /L1031 /x /L1031", 1,
     {L"Found %SETUP_AUTOLANG%",
      L"Language code was retrieved from CD Browser, replacing with current language code.",
      L"strData=\"{V}\", nrOfReplacements=1"}},
    {"LanguageNotFromCdBrowserIsRemoved", L"/qb %SETUP_AUTOLANG% /x", 0, 1031, kCommonFiles, L"/qb  /x", 0,
     {L"Found %SETUP_AUTOLANG%",
      L"No language code was retrieved from CD Browser, removing %SETUP_AUTOLANG% from value."}},
    {"LanguageFlagNeverStoredIsRemoved", L"%SETUP_AUTOLANG%", {}, 1031, kCommonFiles, L"", 0,
     {L"Found %SETUP_AUTOLANG%",
      L"No language code was retrieved from CD Browser, removing %SETUP_AUTOLANG% from value."}},
    {"LanguageLowerCaseIsNoConstant", L"%setup_autolang%", 1, 1031, kCommonFiles, L"%setup_autolang%", 0, {}},
    {"SharedFolder", L"%COMMONPROGRAMFILES%\\Vellacor\\a.dll", {}, 0, kCommonFiles, L"{C}\\Vellacor\\a.dll", 1,
     {L"Found %", L"CommonProgramFiles path: ", L"{C}", L"New String: ", L"{V}",
      L"strData=\"{V}\", nrOfReplacements=1"}},
    {"SharedFolderVariableMissing", L"%COMMONPROGRAMFILES%\\a.dll", {}, 0, nullptr,
     L"%COMMONPROGRAMFILES%\\a.dll", 0,
     {L"Found %", L"ERROR: COMMONPROGRAMFILES environment variable was not found..."}},
    {"AllThreeInOrder", L"%TEMP%\\a %SETUP_AUTOLANG% %COMMONPROGRAMFILES%\\b", 1, 1033, kCommonFiles,
     L"{T}a /L1033 {C}\\b", 3,
     {L"Found %", L"Temp Path: ", L"{T}", L"New String: ", L"{T}a %SETUP_AUTOLANG% %COMMONPROGRAMFILES%\\b",
      L"Found %SETUP_AUTOLANG%",
      L"Language code was retrieved from CD Browser, replacing with current language code.", L"Found %",
      L"CommonProgramFiles path: ", L"{C}", L"New String: ", L"{V}", L"strData=\"{V}\", nrOfReplacements=3"}},
    {"NoConstant", L"msiexec /i \"a b.msi\" %PATH%", 1, 1033, kCommonFiles, L"msiexec /i \"a b.msi\" %PATH%", 0,
     {}},
};

// The base fixture's SetUp runs first. The case's numbers are then stored through
// appkey::setNumber, and COMMONPROGRAMFILES is set or removed for this test.
class ConstantSubstitution : public appkey::FreshKey, public ::testing::WithParamInterface<ConstantCase> {
protected:
    // Initialized when the fixture is constructed, before SetUp, which asserts on it so a missing
    // log fails loudly instead of as a log mismatch.
    const bool logEnabled_ = TestLog::enable(langtest::kSettings);
    // Its destructor restores COMMONPROGRAMFILES when the fixture is destroyed, after the test.
    CommonFilesVariable commonFiles_;

    void SetUp() override
    {
        appkey::FreshKey::SetUp();
        ASSERT_TRUE(logEnabled_) << "the test program's setup file did not switch the log on";
        const ConstantCase& c = GetParam();
        // The flag is stored only when the case gives one, so LanguageFlagNeverStoredIsRemoved
        // sees it absent rather than 0.
        if (c.cdBrowserFlag) {
            appkey::setNumber(L"LanguageFetchedFromCDBrowser", *c.cdBrowserFlag);
        }
        appkey::setNumber(L"CurrentLanguage", c.language);
        // A null commonFiles deletes the variable, which SharedFolderVariableMissing relies on for
        // its "not found" error.
        commonFiles_.set(c.commonFiles);
    }
};

TEST_P(ConstantSubstitution, ReplacesAsTheTableSays)
{
    const ConstantCase& c = GetParam();
    std::wstring value = c.value;
    const TestLog log;
    EXPECT_EQ(CIniReader::replaceConstants(value), c.count);
    EXPECT_EQ(value, resolve(c.expected));

    std::vector<std::wstring> expectedLog;
    for (const wchar_t* message : c.log) {
        // {V} in a log entry stands for the value after substitution, e.g. the final "strData=..."
        // line echoes the result.
        expectedLog.push_back(resolve(message, value));
    }
    EXPECT_EQ(log.messages(kFunction), expectedLog);

    // The parser applies the same to every value it reads, and to values only.
    EXPECT_EQ(CIniReader::getValue(std::wstring(L"key=") + c.value), resolve(c.expected));
}

// Each instantiation is named by its case name, so a failure reads e.g.
// Cases/ConstantSubstitution.TempTwice.
INSTANTIATE_TEST_SUITE_P(Cases, ConstantSubstitution, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ConstantCase>& info) { return info.param.name; });

// The shared folder's value itself holds "%TEMP%", yet it stays literal. %TEMP% is replaced before
// %COMMONPROGRAMFILES%, so the inserted text is not searched again. Two kinds are replaced, giving
// 2.
TEST(ConstantSubstitutionOrder, TheSharedFolderIsNotSearchedForTheTemporaryFolder)
{
    TestLog::enable(langtest::kSettings);
    CommonFilesVariable commonFiles;
    commonFiles.set(L"%TEMP%\\shared");
    std::wstring value = L"%COMMONPROGRAMFILES%\\a;%TEMP%\\b";
    EXPECT_EQ(CIniReader::replaceConstants(value), 2);
    EXPECT_EQ(value, L"%TEMP%\\shared\\a;" + temporaryFolder() + L"b");
}

// ------------------------------------------------- answers the real machine does not give

class FailingMachine : public CConstantReplacer {
public:
    DWORD tempError = 0;           // GetTempPathW fails with it when not 0
    unsigned short language = 0;   // the stored language
    DWORD commonFilesError = 0;    // reading the variable fails with it when not 0

protected:
    // Returns a fixed folder ending in a backslash, or no folder with tempError set, so the
    // failure branch can be reached on any machine.
    std::optional<std::wstring> temporaryFolder(DWORD& error) override
    {
        error = tempError;
        return tempError != 0 ? std::nullopt : std::optional<std::wstring>(L"C:\\T\\");
    }
    // Always reports a language from the CD browser, so %SETUP_AUTOLANG% is always replaced and
    // the stored number alone decides the text.
    bool languageFromCdBrowser() override { return true; }
    unsigned short currentLanguageId() override { return language; }
    std::optional<std::wstring> commonProgramFiles(DWORD& error) override
    {
        error = commonFilesError;
        return commonFilesError != 0 ? std::nullopt : std::optional<std::wstring>(L"C:\\C");
    }
};

// The language 0xFFFF is written in decimal: "/qb%SETUP_AUTOLANG%" becomes "/qb/L65535", counted
// once.
TEST(ConstantSubstitutionFailures, UnreadableLanguageBecomesL65535)
{
    TestLog::enable(langtest::kSettings);
    FailingMachine machine;
    machine.language = 0xFFFF;
    std::wstring value = L"/qb%SETUP_AUTOLANG%";
    EXPECT_EQ(machine.substitute(value), 1);
    EXPECT_EQ(value, L"/qb/L65535");
}

// ERROR_ACCESS_DENIED is 5, which is why the message reads "error code 5". The %TEMP% step fails
// and logs, but substitution goes on: the shared folder is still replaced, and that alone gives
// the count 1.
TEST(ConstantSubstitutionFailures, UnknownTemporaryFolderLeavesTheValueAndIsLogged)
{
    TestLog::enable(langtest::kSettings);
    FailingMachine machine;
    machine.tempError = ERROR_ACCESS_DENIED;
    std::wstring value = L"%TEMP%\\a %COMMONPROGRAMFILES%";
    const TestLog log;
    EXPECT_EQ(machine.substitute(value), 1);
    EXPECT_EQ(value, L"%TEMP%\\a C:\\C");
    const std::vector<std::wstring> messages = log.messages(kFunction);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], L"Found %");
    EXPECT_EQ(messages[1], L"ERROR: GetTempPathW() failed, error code 5 returned. Value left unchanged.");
}

// An error other than a missing variable logs a failure message instead of "not found", leaves the
// value as it was and counts 0.
TEST(ConstantSubstitutionFailures, UnreadableSharedFolderOtherThanMissingIsLoggedAsAFailure)
{
    TestLog::enable(langtest::kSettings);
    FailingMachine machine;
    machine.commonFilesError = ERROR_ACCESS_DENIED;
    std::wstring value = L"%COMMONPROGRAMFILES%\\a";
    const TestLog log;
    EXPECT_EQ(machine.substitute(value), 0);
    EXPECT_EQ(value, L"%COMMONPROGRAMFILES%\\a");
    EXPECT_EQ(log.messages(kFunction),
              (std::vector<std::wstring>{
                  L"Found %", L"ERROR: Getting COMMONPROGRAMFILES environment variable value operation failed..."}));
}

}  // namespace
