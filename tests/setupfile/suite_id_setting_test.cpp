/*
 * Checks SuiteIdSetting::readFrom against a table of [Settings] sections, each written to a
 * scratch Setup.ini. For every case it compares four results: the resolved suite GUID, whether
 * suite_id was given, whether it was refused as malformed, and the raw text after the equals sign.
 * For given, well-formed values it also parses the same file with CFileParser and expects the
 * parser's suite_id to equal that raw text, so the two readers agree. A file that does not exist
 * reads as the default suite.
 */
#include "setupfile/CFileParser.h"
#include "setupfile/SuiteIdSetting.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: `guid` is what the suite resolves to, `given` says whether the exact key
// suite_id appeared, `malformed` says whether its value was refused, and `written` is the raw
// value.
struct SettingCase {
    const wchar_t* what;
    const wchar_t* settings;  // the lines of [Settings]
    const wchar_t* guid;      // the suite it names
    bool given;
    bool malformed;
    const wchar_t* written;
};

const wchar_t* const kDefault = L"{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}";
const wchar_t* const kOther = L"{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}";

// A refused value keeps kDefault but still reports given with its raw text. For a key given twice,
// the later line wins. A key that merely ends in suite_id does not count.
const SettingCase kCases[] = {
    {L"none", L"app_name=A\r\n", kDefault, false, false, L""},
    {L"in small letters", L"suite_id={0a1b2c3d-4e5f-6789-abcd-ef0123456789}\r\n", kOther, true, false,
     L"{0a1b2c3d-4e5f-6789-abcd-ef0123456789}"},
    {L"spaces around the equals sign", L"suite_id = {0A1B2C3D-4E5F-6789-ABCD-EF0123456789}\r\n", kOther, true,
     false, L"{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}"},
    {L"given twice: the last", L"suite_id={11111111-2222-3333-4444-555555555555}\r\nsuite_id={0A1B2C3D-4E5F-6789-ABCD-EF0123456789}\r\n",
     kOther, true, false, L"{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}"},
    {L"without braces: refused, not the default", L"suite_id=0A1B2C3D-4E5F-6789-ABCD-EF0123456789\r\n", kDefault,
     true, true, L"0A1B2C3D-4E5F-6789-ABCD-EF0123456789"},
    {L"empty: refused", L"suite_id=\r\n", kDefault, true, true, L""},
    {L"a name: refused", L"suite_id=My Suite\r\n", kDefault, true, true, L"My Suite"},
    // Constants are not replaced in an identity: one that holds one is no GUID.
    {L"a constant: refused", L"suite_id=%LANGUAGE%\r\n", kDefault, true, true, L"%LANGUAGE%"},
    {L"another key that ends so", L"old_suite_id={0A1B2C3D-4E5F-6789-ABCD-EF0123456789}\r\n", kDefault, false,
     false, L""},
};

TEST(SuiteIdSetting, ReadFromTheSettingsAsTheParserReadsThem)
{
    testfiles::ScratchDir dir{L"suiteid"};
    const std::wstring path = dir / L"Setup.ini";
    for (const SettingCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // The [Install] section after [Settings] ends the settings lines of each case; the file is
        // rewritten for every case.
        testfiles::writeText(path, std::wstring(L"[Settings]\r\n") + c.settings + L"[Install]\r\nname_1=A\r\n");
        const SuiteIdSetting setting = SuiteIdSetting::readFrom(path);
        EXPECT_EQ(c.guid, setting.suite.guid());
        EXPECT_EQ(c.given, setting.given);
        EXPECT_EQ(c.malformed, setting.malformed);
        EXPECT_EQ(c.written, setting.written);
        // The parser cross-check runs only for rows where suite_id was given and accepted.
        if (c.given && !c.malformed) {
            CFileParser parser(path);
            parser.ParseIniFile();
            EXPECT_EQ(c.written, parser.GetSetting(L"suite_id"));
        }
    }
}

TEST(SuiteIdSetting, AMissingFileIsTheDefaultSuite)
{
    const SuiteIdSetting setting = SuiteIdSetting::readFrom(L"C:\\no such folder\\Setup.ini");
    EXPECT_TRUE(setting.suite.isDefault());
    EXPECT_FALSE(setting.given);
}

}  // namespace
