/*
 * Exercises CFileParser on setup files written into a scratch folder. Each Parser test writes
 * Setup.ini, parses it with a new parser through parse(), and reads back the section maps, the
 * settings and single item values. The tests cover how lines are grouped into numbered items, how
 * keys and values are cut from a line, and what a missing, reparsed or very long file gives.
 * IniFileName checks the static mapping from a program path to its setup file name.
 */
#include "setupfile/CFileParser.h"
#include "setupfile/ItemOptions.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

using testfiles::ScratchDir;

namespace {

class Parser : public ::testing::Test {
protected:
    ScratchDir dir{L"ini"};
    // path is built from dir, which works only because dir is declared first and is therefore
    // constructed first.
    std::wstring path = dir / L"Setup.ini";

    CFileParser& parse(const std::wstring& content)
    {
        testfiles::writeText(path, content);
        // reset destroys any previous parser, so each parse() call starts from a new object; the
        // returned reference stays valid until the next parse() or the end of the test.
        parser_.reset(new CFileParser(path));
        parser_->ParseIniFile();
        return *parser_;
    }

private:
    std::unique_ptr<CFileParser> parser_;
};

TEST_F(Parser, StartingLinesDelimitItemsWhateverTheSuffixes)
{
    // Items begin at name lines, whatever their suffix: in [Repair], exec_1=y.exe comes after
    // name_2=Y, so it belongs to item 2, and item 1 holds only {name: X}.
    auto& p = parse(L"[Install]\r\nname_1=A\r\nexec_1=a.msi\r\nname_2=B\r\nexec_2=b.msi\r\n"
                    L"[Repair]\r\nname_1=X\r\nname_2=Y\r\nexec_1=y.exe\r\n");
    const EventMap install = p.GetInstallMap();
    ASSERT_EQ(2u, install.size());
    EXPECT_EQ(L"a.msi", CFileParser::GetEventValue(install, 1, L"exec"));
    EXPECT_EQ(L"B", CFileParser::GetEventValue(install, 2, L"name"));

    const EventMap repair = p.GetRepairMap();
    ASSERT_EQ(2u, repair.size());
    EXPECT_EQ(KeyValueMap({{L"name", L"X"}}), repair.at(1));
    EXPECT_EQ(L"y.exe", CFileParser::GetEventValue(repair, 2, L"exec"));
}

// A key is the text before the first "_", but for the one key whose name holds one.
TEST_F(Parser, SuccessCodesIsOneKeyOtherKeysEndAtTheFirstUnderscore)
{
    // exec_old_1 is cut at its first '_' and gives "exec"; only the lower-case success_codes is
    // kept whole, so Success_Codes_1 becomes the key "Success".
    auto& p = parse(L"[Install]\r\nname_1=A\r\nsuccess_codes_1=1,1638\r\nexec_old_1=old.exe\r\n"
                    L"Success_Codes_1=2\r\n");
    const EventMap install = p.GetInstallMap();
    EXPECT_EQ(L"1,1638", CFileParser::GetEventValue(install, 1, L"success_codes"));
    EXPECT_EQ(L"old.exe", CFileParser::GetEventValue(install, 1, L"exec"));
    EXPECT_EQ(L"2", CFileParser::GetEventValue(install, 1, L"Success"));
}

// A detection condition reaches the item with the setup file's constants replaced, as every value does.
TEST_F(Parser, DetectConditionArrivesWithItsConstantsReplaced)
{
    wchar_t temp[MAX_PATH] = {};
    // GetTempPathW returns a path that ends with a backslash, and the expected text below has only
    // one backslash before "Vendor".
    GetTempPathW(MAX_PATH, temp);
    wchar_t common[MAX_PATH] = {};
    ASSERT_NE(0u, GetEnvironmentVariableW(L"COMMONPROGRAMFILES", common, MAX_PATH));
    // The value of COMMONPROGRAMFILES is used as it stands, followed by the backslash written in
    // the file.
    auto& p = parse(L"[Install]\r\nname_1=A\r\ndetect_1=file %TEMP%\\Vendor\\driver.sys >= 2.1\r\n"
                    L"name_2=B\r\ndetect_2=file %COMMONPROGRAMFILES%\\Vendor\\driver.sys\r\n"
                    L"[UnInstall]\r\nname_1=A\r\ndetect_1=registry HKLM\\SOFTWARE\\Vendor\\Language = %SETUP_AUTOLANG%1\r\n");
    EXPECT_EQ(L"file " + std::wstring(temp) + L"Vendor\\driver.sys >= 2.1", ItemOptions::read(p.GetInstallMap(), 1).detect);
    EXPECT_EQ(L"file " + std::wstring(common) + L"\\Vendor\\driver.sys", ItemOptions::read(p.GetInstallMap(), 2).detect);
    // %SETUP_AUTOLANG% is replaced by nothing in this run, which leaves "= 1".
    EXPECT_EQ(L"registry HKLM\\SOFTWARE\\Vendor\\Language = 1", ItemOptions::read(p.GetUnInstallMap(), 1).detect);
}

TEST_F(Parser, LinesBeforeTheFirstItemFormItemZeroWhichComesFirst)
{
    // exec_5 comes before any line that starts an item, so it forms item 0, which the map orders
    // ahead of item 1.
    auto& p = parse(L"[UnInstall]\r\nexec_5=early.exe\r\nname_1=A\r\n");
    const EventMap uninstall = p.GetUnInstallMap();
    ASSERT_EQ(2u, uninstall.size());
    EXPECT_EQ(0, uninstall.begin()->first);
    EXPECT_EQ(L"early.exe", CFileParser::GetEventValue(uninstall, 0, L"exec"));
}

TEST_F(Parser, StartingKeysAreCaseInsensitiveStoredKeysAreNot)
{
    // NAME_1 still starts item 1 but is stored as "NAME", so looking up "name" gives "".
    // fromVersion and FromVersion stay two separate keys, and dependency_2 and Dependency_3 each
    // start an item, giving 3 items.
    auto& p = parse(L"[Install]\r\nNAME_1=Upper\r\nfromVersion_1=1.0\r\nFromVersion_1=2.0\r\n"
                    L"dependency_2=D\r\nDependency_3=E\r\n");
    const EventMap install = p.GetInstallMap();
    ASSERT_EQ(3u, install.size());
    EXPECT_EQ(L"", CFileParser::GetEventValue(install, 1, L"name"));
    EXPECT_EQ(L"Upper", CFileParser::GetEventValue(install, 1, L"NAME"));
    EXPECT_EQ(L"1.0", CFileParser::GetEventValue(install, 1, L"fromVersion"));
    EXPECT_EQ(L"2.0", CFileParser::GetEventValue(install, 1, L"FromVersion"));
    EXPECT_EQ(L"D", CFileParser::GetEventValue(install, 2, L"dependency"));
}

TEST_F(Parser, DependenciesStartWithDependencyOrName)
{
    // path_1 and binary_1 join the item that dependency_1 started; name_2 starts the second item.
    auto& p = parse(L"[Dependencies]\r\ndependency_1=Runtime\r\npath_1=C:\\x\r\nbinary_1=r.dll\r\n"
                    L"name_2=Other\r\nupgrade_2={1}\r\n");
    EXPECT_EQ(2u, p.GetDependencyMap().size());
    EXPECT_EQ(L"r.dll", p.GetDependencyValue(1, L"binary"));
    EXPECT_EQ(L"{1}", p.GetDependencyValue(2, L"upgrade"));
    // Asking for an item that does not exist gives an empty string, not an error.
    EXPECT_EQ(L"", p.GetDependencyValue(3, L"upgrade"));
}

TEST_F(Parser, LastOccurrenceWinsAndValuesKeepTheirEqualsSigns)
{
    // A line is split at its first '=', so "REBOOT=ReallySuppress X=1" survives whole; the later
    // app_name line replaces the earlier one.
    auto& p = parse(L"[Settings]\r\napp_name=First\r\napp_name=Second\r\nargs=REBOOT=ReallySuppress X=1\r\n"
                    L"[Install]\r\nname_1=A\r\nargs_1=a\r\nargs_1=PROP=\"v=w\"\r\n");
    EXPECT_EQ(L"Second", p.GetSetting(L"app_name"));
    EXPECT_EQ(L"REBOOT=ReallySuppress X=1", p.GetSetting(L"args"));
    EXPECT_EQ(L"PROP=\"v=w\"", CFileParser::GetEventValue(p.GetInstallMap(), 1, L"args"));
    EXPECT_EQ(L"", p.GetSetting(L"missing"));
    // Setting names are matched with case, so APP_NAME finds nothing.
    EXPECT_EQ(L"", p.GetSetting(L"APP_NAME"));
}

TEST_F(Parser, UnsplittableLinesAreSkippedAndTheRestStaysUsable)
{
    // "no separator here" and "junk" have no '=', and "exec=nosuffix.exe" has no item suffix; all
    // three lines are dropped, and the lines around them are still read.
    auto& p = parse(L"[Settings]\r\nno separator here\r\napp_name=Suite\r\n"
                    L"[Install]\r\nname_1=A\r\nexec=nosuffix.exe\r\njunk\r\nexec_1=a.exe\r\n");
    EXPECT_EQ(L"Suite", p.GetSetting(L"app_name"));
    const EventMap install = p.GetInstallMap();
    ASSERT_EQ(1u, install.size());
    // The whole map is compared, so any key coming from a skipped line would fail the test.
    EXPECT_EQ((KeyValueMap{{L"name", L"A"}, {L"exec", L"a.exe"}}), install.at(1));
}

TEST_F(Parser, AMissingFileGivesEmptyMaps)
{
    // The file does not exist; parsing it throws nothing and leaves every map and setting empty.
    CFileParser p(dir / L"absent.ini");
    p.ParseIniFile();
    EXPECT_TRUE(p.GetInstallMap().empty());
    EXPECT_TRUE(p.GetDependencyMap().empty());
    EXPECT_EQ(L"", p.GetSetting(L"app_name"));
}

TEST_F(Parser, ParsingAgainReplacesEverything)
{
    auto& p = parse(L"[Install]\r\nname_1=A\r\nname_2=B\r\n");
    // The same parser reads the rewritten file, and item 2 from the first parse must be gone.
    testfiles::writeText(path, L"[Install]\r\nname_1=C\r\n");
    p.ParseIniFile();
    ASSERT_EQ(1u, p.GetInstallMap().size());
    EXPECT_EQ(L"C", CFileParser::GetEventValue(p.GetInstallMap(), 1, L"name"));
}

TEST_F(Parser, ASectionFarLongerThanFourThousandCharactersLosesNoItem)
{
    std::wstring content = L"[Install]\r\n";
    // Six hundred items of three lines each come to about 47,000 characters in the section.
    const int items = 600;
    for (int i = 1; i <= items; ++i) {
        const std::wstring n = std::to_wstring(i);
        content += L"name_" + n + L"=Component number " + n + L"\r\nexec_" + n + L"=component" + n +
                   L".msi\r\nmode_" + n + L"=INSTALLMSI\r\n";
    }
    auto& p = parse(content);
    const EventMap install = p.GetInstallMap();
    ASSERT_EQ(static_cast<size_t>(items), install.size());
    // The values of the last item show that the section was read to its end.
    EXPECT_EQ(L"component600.msi", CFileParser::GetEventValue(install, items, L"exec"));
    EXPECT_EQ(L"INSTALLMSI", CFileParser::GetEventValue(install, items, L"mode"));
}

TEST(IniFileName, EveryLowerCaseExeBecomesIni)
{
    // Each lower-case "exe" is replaced, including the one in the folder name "a.exe.dir".
    // Upper-case "SETUP.EXE" is left as it is, as is a name with no "exe", and an empty path stays
    // empty.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"C:\\Disk1\\Setup.exe", L"C:\\Disk1\\Setup.ini"},
        {L"D:\\Disk1\\SETUP.EXE", L"D:\\Disk1\\SETUP.EXE"},
        {L"C:\\a.exe.dir\\Setup.exe", L"C:\\a.ini.dir\\Setup.ini"},
        {L"Setup", L"Setup"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, CFileParser::IniFileNameFor(c.first));
    }
}

}  // namespace
