// The findings of small setup description files: each case gives a file and exactly the findings
// (line, severity, key) it must produce, in both encodings the profile API reads.
#include "CheckFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

const std::wstring& kSuite = CheckFixture::cleanSuite();
// withSuiteId looks for this exact line in the suite. Whole-file cases append it at the end of
// their own [Settings] section.
const std::wstring kSuiteId = CheckFixture::kSuiteIdLine;

// The clean suite with its suite_id line (line 11) replaced by `line`.
std::wstring withSuiteId(const std::wstring& line)
{
    // The replacement works on a copy, so kSuite stays unchanged for the other cases.
    std::wstring text = kSuite;
    // If kSuiteId were not in the text, find would return npos and replace would throw
    // std::out_of_range. Passing L"" removes the line entirely, so every line after it moves up by
    // one.
    return text.replace(text.find(kSuiteId), kSuiteId.size(), line);
}
// Lines 14-17: a [Repair] item without findings; a case's own lines start at line 18, inside it.
const std::wstring kRepair =
    L"[Repair]\r\n"
    L"name_1=R\r\n"
    L"mode_1=REPAIRMSI\r\n"
    L"upgrade_1={A5304A07-7E49-4FB7-92B9-335FAAD5A2CC}\r\n";

// Lines 14-18: a program of [Repair] fetched from the web (its file is not beside the setup file).
const std::wstring kFetched =
    L"[Repair]\r\n"
    L"name_1=R\r\n"
    L"mode_1=INSTALL\r\n"
    L"exec_1=fetched.exe\r\n"
    L"url_1=https://example.com/suite/fetched.exe\r\n";
// 64 hexadecimal digits with both letter cases. FetchedWithItsHash expects no finding, so mixed
// case is accepted. substr(1) leaves 63 digits, which HashThatIsNoSha256 expects to be rejected.
const std::wstring kHash = L"0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789abcdef";

// Each case is one setup file and the exact list of findings it must give. Its line numbers count
// from the start of the whole file.
struct Case {
    // Streamed with a failing comparison; since all cases run inside one test, this is the only
    // label for a mismatch.
    const char* name;
    std::wstring text;  // appended to kSuite, unless `whole`
    // Each entry reads "line severity key", in the order summary lists the findings. Repeats
    // count: SuccessCodesNotCodes expects the same entry twice. An empty list means the file must
    // give no finding.
    std::vector<std::wstring> expected;
    bool whole = false;
};

const Case kCases[] = {
    // Keys no part of Setup reads.
    {"SettingInOtherLetterCase", L"APP_NAME=x\r\n", {L"14 error APP_NAME"}},
    {"ItemKeyInOtherLetterCase", kRepair + L"FromVersion_1=1.0\r\n", {L"18 error FromVersion_1"}},
    {"StartingKeyInOtherLetterCaseLeavesTheItemWithoutName",
     kRepair + L"Name_2=B\r\nmode_2=REPAIRMSI\r\nupgrade_2={A5304A07-7E49-4FB7-92B9-335FAAD5A2CC}\r\n",
     {L"18 error Name_2", L"18 warning Name_2"}},
    {"UnknownKey", kRepair + L"wiat_1=no\r\n", {L"18 error wiat_1"}},
    {"KeyOfAnotherSection", kRepair + L"path_1=C:\\x\r\n", {L"18 error path_1"}},
    {"ItemKeyWithoutUnderscore", kRepair + L"wait=FALSE\r\n", {L"18 error wait"}},
    {"LineWithoutEquals", L"verbose\r\n", {L"14 error verbose"}},
    {"UnknownSection", L"[Instal]\r\nname_1=x\r\n", {L"14 error [Instal]"}},
    {"BlankAndCommentLinesKeepTheNumbering", L"\r\n; a note\r\n\r\nAPP_NAME=x\r\n", {L"17 error APP_NAME"}},
    // Lines, sections and items.
    {"LineBeforeTheFirstItem",
     L"[Repair]\r\nexec_1=r.exe\r\nname_1=R\r\nmode_1=REPAIRMSI\r\nupgrade_1={A5304A07-7E49-4FB7-92B9-335FAAD5A2CC}\r\n",
     {L"15 error exec_1"}},
    {"SettingGivenTwice", L"app_name=Other\r\n", {L"14 warning app_name"}},
    {"ItemKeyGivenTwice", kRepair + L"args_1=/a\r\nargs_1=/b\r\n", {L"19 warning args_1"}},
    {"EmptyRepairSection", L"[Repair]\r\n", {L"14 warning [Repair]"}},
    {"ItemWithoutMode", L"[Repair]\r\nname_1=R\r\n", {L"15 error name_1"}},
    {"InstallItemWithoutExec", L"[Repair]\r\nname_1=R\r\nmode_1=INSTALLMSI\r\n", {L"15 error name_1"}},
    {"RepairItemWithoutUpgrade", L"[Repair]\r\nname_1=R\r\nmode_1=REPAIRMSI\r\n", {L"15 error name_1"}},
    {"ItemStartedByDependencyHasNoName",
     L"[Repair]\r\ndependency_1=R\r\nmode_1=REPAIRMSI\r\nupgrade_1={A5304A07-7E49-4FB7-92B9-335FAAD5A2CC}\r\n",
     {L"15 warning dependency_1"}},
    // Values.
    {"ModeOutsideTheFive", L"[Repair]\r\nname_1=R\r\nmode_1=INSTAL\r\n", {L"16 error mode_1"}},
    {"ModeInAnyLetterCase", L"[Repair]\r\nname_1=R\r\nmode_1=msiExec\r\nupgrade_1={A5304A07-7E49-4FB7-92B9-335FAAD5A2CC}\r\n", {}},
    {"WaitNo", kRepair + L"wait_1=no\r\n", {L"18 error wait_1"}},
    {"WaitFalseInAnyLetterCase", kRepair + L"wait_1=false\r\n", {}},
    {"SwitchSettings", L"verbose=yes\r\nlog_append=1\r\n", {L"14 error verbose", L"15 error log_append"}},
    {"ItemSwitches", kRepair + L"64bit_1=yes\r\nverbose_1=on\r\n", {L"18 error 64bit_1", L"19 error verbose_1"}},
    {"BothBitnessSwitches", kRepair + L"64bit_1=TRUE\r\n32bit_1=true\r\n", {L"19 error 32bit_1"}},
    {"VitalAndSuccessCodes", kRepair + L"vital_1=TRUE\r\nsuccess_codes_1=1, 1638,-1073741819\r\n", {}},
    {"VitalWord", kRepair + L"vital_1=yes\r\n", {L"18 error vital_1"}},
    {"SuccessCodesNotCodes", kRepair + L"success_codes_1=1638;1641,0x10\r\n",
     {L"18 error success_codes_1", L"18 error success_codes_1"}},
    {"SuccessCodesThatKeepTheirMeaning", kRepair + L"success_codes_1=5,-1\r\n",
     {L"18 warning success_codes_1", L"18 warning success_codes_1"}},
    {"RebootWord", kRepair + L"reboot_1=later\r\n", {L"18 error reboot_1"}},
    {"RebootFalseNotWrittenFalse", kRepair + L"reboot_1=FALSE\r\n", {L"18 warning reboot_1"}},
    {"RebootWords", kRepair + L"reboot_1=auto\r\nreboot_1=False\r\n", {L"19 warning reboot_1"}},
    {"CodesNotGuidsInBraces",
     L"upgrade=A5304A07-7E49-4FB7-92B9-335FAAD5A2CC\r\n" + kRepair + L"check_1={A5304A07-7E49-4FB7-92B9-335FAAD5A2C}\r\n",
     {L"14 error upgrade", L"19 error check_1"}},
    {"VersionThatDoesNotParse", kRepair + L"fromVersion_1=v2\r\ntoVersion_1=3\r\n", {L"18 error fromVersion_1"}},
    {"CommaVersionParses", kRepair + L"fromVersion_1=1, 0, 0, 31\r\ntoVersion_1=1.0.0.31\r\n", {}},
    {"FromVersionAboveToVersion", kRepair + L"fromVersion_1=2.0\r\ntoVersion_1=1.9\r\n", {L"19 error toVersion_1"}},
    {"FromVersionWithoutToVersion", kRepair + L"fromVersion_1=1.0\r\n", {L"18 error fromVersion_1"}},
    {"TotalSizeNotDecimal", L"total_size=1MB\r\ninstall_disc=C:\\\r\n", {L"14 error total_size"}},
    {"TotalSizeWithoutInstallDisc", L"total_size=1000\r\n", {L"14 warning total_size"}},
    {"ConstantInOtherLetterCase", L"common_files=%CommonProgramFiles%\\Suite\r\n", {L"14 warning common_files"}},
    {"TempWithoutBackslash", L"common_files=%TEMP%Suite\r\n", {L"14 warning common_files"}},
    // Files.
    {"ExecNotBesideTheFile", L"[Repair]\r\nname_1=R\r\nmode_1=INSTALL\r\nexec_1=missing.exe\r\n", {L"17 error exec_1"}},
    // Setup starts a program by its full path, quoted: a blank in its name is no concern.
    {"ExecWithBlank", L"[Repair]\r\nname_1=R\r\nmode_1=INSTALL\r\nexec_1=my tool.exe\r\n", {}},
    {"DependencyWithoutBinary", L"[Dependencies]\r\ndependency_1=D\r\npath_1=C:\\x\r\n", {L"15 error dependency_1"}},
    {"DependencyBinaryMalformed", L"[Dependencies]\r\ndependency_1=D\r\nbinary_1=C:\\a|b.exe\r\n", {L"16 error binary_1"}},
    {"DependencyRelativePath", L"[Dependencies]\r\ndependency_1=D\r\npath_1=x\r\nbinary_1=y.exe\r\n", {L"16 warning path_1"}},
    {"DependencyPathBesideUpgrade",
     L"[Dependencies]\r\ndependency_1=D\r\nupgrade_1={A5304A07-7E49-4FB7-92B9-335FAAD5A2CC}\r\npath_1=C:\\x\r\n",
     {L"17 warning path_1"}},
    {"DependencyStartedByNameHasNoName",
     L"[Dependencies]\r\nname_1=D\r\nupgrade_1={A5304A07-7E49-4FB7-92B9-335FAAD5A2CC}\r\n", {L"15 warning name_1"}},
    {"LogFolderCannotExist", L"log_filename=C:\\lo|gs\\setup.log\r\n", {L"14 error log_filename"}},
    {"LogFileIsAFolder", L"log_filename=C:\\logs\\\r\n", {L"14 error log_filename"}},
    {"LogEnabledWithoutFile", L"log_enabled=TRUE\r\n", {L"14 warning log_enabled"}},
    {"FinishDialogFilesOutsideTheInstalledFolder", L"readme_file=C:\\readme.txt\r\napplication_file=a:b.exe\r\n",
     {L"14 error readme_file", L"15 error application_file"}},
    // Detection conditions.
    {"DetectUnknownKind", kRepair + L"detect_1=msi {A5304A07-7E49-4FB7-92B9-335FAAD5A2CC}\r\n", {L"18 error detect_1"}},
    {"DetectUnknownRoot", kRepair + L"detect_1=registry HKXX\\Vendor\\Release\r\n", {L"18 error detect_1"}},
    {"DetectUnknownOperator", kRepair + L"detect_1=registry HKLM\\Vendor\\Release => 528040\r\n",
     {L"18 error detect_1"}},
    {"DetectComparandNotAVersion", kRepair + L"detect_1=file C:\\Vendor\\driver.sys >= new\r\n",
     {L"18 error detect_1"}},
    {"DetectTextWithAnOrderingOperator", kRepair + L"detect_1=registry HKLM\\Vendor\\Edition < \"Pro\"\r\n",
     {L"18 error detect_1"}},
    {"DetectWellFormed",
     kRepair + L"detect_1=registry64 HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Runtimes\\x64\\Version >= v14.30\r\n",
     {}},
    {"DetectWithAConstant", kRepair + L"detect_1=file %TEMP%\\Vendor\\driver.sys >= 2.1\r\n", {}},
    // Files fetched from the web: the file need not be beside the setup file, its SHA-256 must be
    // known before the download.
    {"FetchedWithItsHash", kFetched + L"sha256_1=" + kHash + L"\r\n", {}},
    {"FetchedWithoutAHashInAnUnsealedSuite", kFetched, {L"18 error url_1"}},
    {"FetchedOverPlainHttp",
     L"[Repair]\r\nname_1=R\r\nmode_1=INSTALL\r\nexec_1=fetched.exe\r\nurl_1=http://example.com/f.exe\r\n"
     L"sha256_1=" + kHash + L"\r\n",
     {L"18 warning url_1"}},
    {"UrlThatIsNoWebAddress",
     L"[Repair]\r\nname_1=R\r\nmode_1=INSTALL\r\nexec_1=fetched.exe\r\nurl_1=C:\\media\\f.exe\r\n"
     L"sha256_1=" + kHash + L"\r\n",
     {L"18 error url_1"}},
    {"HashThatIsNoSha256", kFetched + L"sha256_1=" + kHash.substr(1) + L"\r\n", {L"19 error sha256_1"}},
    {"HashWithoutUrl", kRepair + L"sha256_1=" + kHash + L"\r\n", {L"18 warning sha256_1"}},
    {"UrlWithoutExec",
     L"[Repair]\r\nname_1=R\r\nmode_1=INSTALL\r\nurl_1=https://example.com/f.exe\r\nsha256_1=" + kHash + L"\r\n",
     {L"15 error name_1", L"17 error url_1"}},
    // Programs of [Install] without a detection; a program with an upgrade code and a package have one.
    {"ProgramItemsWithoutDetection",
     L"[Install]\r\nname_1=A\r\nmode_1=INSTALL\r\nexec_1=a.exe\r\n"
     L"name_2=B\r\nmode_2=install\r\nexec_2=a.exe\r\nupgrade_2={A5304A07-7E49-4FB7-92B9-335FAAD5A2CC}\r\n"
     L"name_3=C\r\nmode_3=INSTALLMSI\r\nexec_3=a.exe\r\n"
     L"name_4=D\r\nmode_4=Install\r\nexec_4=a.exe\r\ndetect_4=\r\n"
     L"[UnInstall]\r\nname_1=A\r\nmode_1=INSTALL\r\nexec_1=a.exe\r\n"
     L"[Settings]\r\napp_name=S\r\napp_version=1\r\n" + kSuiteId,
     {L"2 warning name_1", L"12 warning name_4"}, true},
    // The suite.
    {"NoInstallSection", L"[Settings]\r\napp_name=S\r\napp_version=1\r\n" + kSuiteId, {L"1 error [Install]"}, true},
    {"EmptyInstallSection", L"[Install]\r\n[Settings]\r\napp_name=S\r\napp_version=1\r\n" + kSuiteId,
     {L"1 error [Install]"}, true},
    {"NoUnInstallSection",
     L"[Settings]\r\napp_name=S\r\napp_version=1\r\n" + kSuiteId +
         L"[Install]\r\nname_1=A\r\nmode_1=INSTALL\r\nexec_1=a.exe\r\n",
     {L"5 warning [UnInstall]", L"6 warning name_1"}, true},
    {"NoNameAndNoVersion", kSuite.substr(0, kSuite.find(L"app_name")) + L"company_name=C\r\n",
     {L"10 warning app_name", L"10 error app_version"}, true},
    {"VersionZero", L"app_version=0.0\r\n", {L"14 warning app_version", L"14 error app_version"}},
    // The suite's identity: Setup refuses a suite_id that is no GUID in braces (an empty one too),
    // and reads one under another letter case of the key as none.
    {"NoSuiteId", withSuiteId(L""), {L"10 warning suite_id"}, true},
    {"EmptySuiteId", withSuiteId(L"suite_id=\r\n"), {L"11 error suite_id"}, true},
    {"SuiteIdInOtherLetterCase", withSuiteId(L"Suite_ID={0A1B2C3D-4E5F-6789-ABCD-EF0123456789}\r\n"),
     {L"10 warning suite_id", L"11 error Suite_ID"}, true},
    {"SuiteIdInLowerCase", withSuiteId(L"suite_id={0a1b2c3d-4e5f-6789-abcd-ef0123456789}\r\n"), {}, true},
    {"SuiteIdWithoutBraces", withSuiteId(L"suite_id=0A1B2C3D-4E5F-6789-ABCD-EF0123456789\r\n"),
     {L"11 error suite_id"}, true},
    {"SuiteIdNotHexadecimal", withSuiteId(L"suite_id={0A1B2C3D-4E5F-6789-ABCD-EF012345678G}\r\n"),
     {L"11 error suite_id"}, true},
    {"SuiteIdGivenTwiceTheLastWins", L"suite_id={0A1B2C3D-4E5F-6789-ABCD-EF01234567}\r\n",
     {L"14 warning suite_id", L"14 error suite_id"}},
};

// Parameterised by encoding, so every case in kCases is checked once as ANSI text and once as
// UTF-16.
class Findings : public ::testing::TestWithParam<CheckFixture::Encoding> {};

TEST_P(Findings, EachFileGivesExactlyItsFindings)
{
    // All cases share one test body rather than one test each. A mismatch reports the case name
    // but does not stop the loop.
    for (const Case& c : kCases) {
        // A new fixture for each case, so nothing written by an earlier case stays in the file
        // being checked.
        CheckFixture file;
        // a.exe exists beside the setup file, so items whose exec names it raise no missing-file
        // error. missing.exe and fetched.exe are never created; that is how ExecNotBesideTheFile
        // gets its error.
        file.touch(L"a.exe");
        // Exists so ExecWithBlank checks only the blank in the name, not whether the file is
        // there.
        file.touch(L"my tool.exe");
        // The encoding from GetParam decides how the same text is written to disk.
        file.write(c.whole ? c.text : kSuite + c.text, GetParam());
        // EXPECT rather than ASSERT, so the remaining cases still run after one fails. Vectors
        // compare element by element, so both order and count must match.
        EXPECT_EQ(c.expected, CheckFixture::summary(file.check())) << c.name;
    }
}

// Two instances of the test, one per encoding.
INSTANTIATE_TEST_SUITE_P(Encodings, Findings,
                         ::testing::Values(CheckFixture::Encoding::Ansi, CheckFixture::Encoding::Utf16),
                         [](const ::testing::TestParamInfo<CheckFixture::Encoding>& info) {
                             // The returned name becomes part of the test's name, which gtest
                             // requires to be alphanumeric; hence plain "Ansi" and "Utf16".
                             return info.param == CheckFixture::Encoding::Ansi ? "Ansi" : "Utf16";
                         });

TEST(FindingMessages, SuggestTheKeyMeantAndShowTheValueAfterSubstitution)
{
    CheckFixture file;
    file.touch(L"a.exe");
    // mode_2 has an unknown value and item 2 has no exec line, yet exactly three findings are
    // asserted. A bad mode is therefore reported alone, with no further finding for that item.
    file.write(kSuite + L"readme_file=%TEMP%\\readme.txt\r\n" + kRepair + L"wiat_1=no\r\nname_2=S\r\nmode_2=Instal\r\n");
    const std::vector<Finding> findings = file.check();
    ASSERT_EQ(3u, findings.size());

    // Zero-filled so the string still ends if GetTempPathW fails and writes nothing.
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    EXPECT_NE(std::wstring::npos,
              findings[0].message.find(L"readme_file \"%TEMP%\\readme.txt\" (read as \"" + std::wstring(temp) +
                                       L"readme.txt\")"))
        << findings[0].message;
    // The suggestion is the bare key "wait", without the item's "_1" suffix.
    EXPECT_NE(std::wstring::npos, findings[1].message.find(L"did you mean \"wait\"?")) << findings[1].message;
    // Compared in full, so any change to the message wording, or to the order in which the five
    // modes are listed, fails here.
    EXPECT_EQ(L"mode_2 \"Instal\" is not a mode (INSTALL, INSTALLMSI, UNINSTALLMSI, REPAIRMSI, MSIEXEC); the item "
              L"would execute nothing and count as a success",
              findings[2].message);
}

TEST(FindingMessages, DetectionTellsTheReasonAndWhatAProgramWithoutOneDoes)
{
    CheckFixture file;
    file.touch(L"a.exe");
    // Item 1 has no detect line. Item 2 has one whose root is unknown. The [UnInstall] item also
    // lacks detect but gives no finding, since only [Install] items are warned, as
    // ProgramItemsWithoutDetection also shows.
    file.write(L"[Install]\r\nname_1=Tool\r\nmode_1=INSTALL\r\nexec_1=a.exe\r\n"
               L"name_2=Runtime\r\nmode_2=INSTALL\r\nexec_2=a.exe\r\ndetect_2=registry HKXX\\Vendor\\Release\r\n"
               L"[UnInstall]\r\nname_1=Tool\r\nmode_1=INSTALL\r\nexec_1=a.exe\r\n"
               L"[Settings]\r\napp_name=S\r\napp_version=1\r\n" +
               kSuiteId);
    const std::vector<Finding> findings = file.check();
    // Exactly two findings: item 2's broken detection is not also reported as a missing one.
    ASSERT_EQ(2u, findings.size());
    // The item is named by number, section and mode, not by its key and line as other messages
    // are.
    EXPECT_EQ(L"item 1 of [Install] (mode INSTALL) has no \"detect\": it runs again at every installation and every "
              L"re-run",
              findings[0].message);
    EXPECT_EQ(L"detect_2 \"registry HKXX\\Vendor\\Release\": unknown registry root \"HKXX\" (HKLM, HKCU, HKCR, HKU); "
              L"Setup cannot tell whether the component is present and runs the item",
              findings[1].message);
}

TEST(FindingMessages, SuiteIdNamesTheValueAndTheFormOrWhatTheDefaultIdentityShares)
{
    CheckFixture file;
    file.touch(L"a.exe");
    // The GUID is correct apart from the missing braces, so the form is the only reason for the
    // error.
    file.write(withSuiteId(L"suite_id=0A1B2C3D-4E5F-6789-ABCD-EF0123456789\r\n"));
    const std::vector<Finding> invalid = file.check();
    ASSERT_EQ(1u, invalid.size());
    EXPECT_EQ(L"suite_id \"0A1B2C3D-4E5F-6789-ABCD-EF0123456789\" is not a GUID in braces: it must look like "
              L"{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}; Setup refuses the file and runs nothing",
              invalid[0].message);

    // Rewrites the same fixture's file. check reads it again, so the second result reflects only
    // the new text.
    file.write(withSuiteId(L""));
    const std::vector<Finding> missing = file.check();
    ASSERT_EQ(1u, missing.size());
    // A missing suite_id is explained in terms of what it shares with other suites, unlike the
    // invalid case above, which states the form and that Setup runs nothing.
    EXPECT_EQ(L"suite_id is missing: the suite shares the default identity (installed-programs entry, permanent "
              L"folder, state) with every suite that has no suite_id, so two such suites on one machine overwrite "
              L"each other; give it a suite_id of its own (a new GUID in braces)",
              missing[0].message);
}

TEST(FindingMessages, Utf16TextKeepsItsCharactersAndLineNumbers)
{
    CheckFixture file;
    file.touch(L"a.exe");
    file.write(kSuite + L"company_name=Gr\u00fc\u00dfe \u0416\r\nwait=\u00e9\r\n", CheckFixture::Encoding::Utf16);
    const std::vector<Finding> findings = file.check();
    ASSERT_EQ(1u, findings.size());
    EXPECT_EQ(15, findings[0].line);
    // The key is quoted back exactly as written.
    EXPECT_EQ(L"wait: no part of Setup reads \"wait\" in [Settings]", findings[0].message);
}

}  // namespace
