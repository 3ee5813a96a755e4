// SetupCheck.exe --deploy: winget's manifest and Intune's description of a suite, read back as
// winget and Microsoft Graph read them, and what it refuses to write.
#include "CheckFixture.h"
#include "WingetSchema.h"

#include "base/ExitCodeTable.h"
#include "base/Sha256.h"
#include "base/SuiteIdentity.h"
#include "log/Format.h"
#include "support/FlatJson.h"
#include "support/FlatYaml.h"
#include "support/SetupCheckRun.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Settings appended by a test land in [Settings] after app_version, whose 2.5.1 the manifests must
// repeat as PackageVersion and as the detection rule's value.
const wchar_t kSections[] =
    L"[Install]\r\nname_1=A\r\nmode_1=INSTALL\r\nexec_1=a.exe\r\n"
    L"[UnInstall]\r\nname_1=A\r\nmode_1=UNINSTALLMSI\r\nupgrade_1={A5304A07-7E49-4FB7-92B9-335FAAD5A2CC}\r\n"
    L"[Settings]\r\napp_version=2.5.1\r\n";
const wchar_t kGuid[] = L"{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}";

// A suite whose descriptions are written into its folder's "out".
struct Deployed {
    CheckFixture suite;
    SetupCheckRun run;

    // Writes the file in UTF-16, creates a.exe and a Suite.zip with known content, then runs
    // SetupCheck with "--deploy out", so every member reads the finished output.
    Deployed(const std::wstring& settings, const std::wstring& arguments)
    {
        suite.write(kSections + settings, CheckFixture::Encoding::Utf16);
        suite.touch(L"a.exe");
        testfiles::writeBytes(suite.dir / L"Suite.zip", "the suite's zip");
        run = SetupCheckRun::in(suite.dir.path(), L"--deploy out " + arguments);
    }

    // UTF-8 without a byte-order mark, widened.
    std::wstring text(const std::wstring& name) const
    {
        const std::string bytes = testfiles::readBytes(suite.dir / (L"out\\" + name));
        // rfind at position 0 tests only the prefix, so this fails when the file starts with the
        // UTF-8 byte-order mark.
        EXPECT_FALSE(bytes.rfind("\xEF\xBB\xBF", 0) == 0) << "a byte-order mark";
        std::wstring wide(bytes.size(), L'\0');
        // UTF-8 never needs more wide characters than it has bytes, so one pass with this size is
        // enough. With MB_ERR_INVALID_CHARS, any invalid sequence makes the call return 0, which
        // leaves wide empty.
        wide.resize(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                        &wide[0], static_cast<int>(wide.size())));
        // An empty file also converts to nothing, so an empty result counts as a failure only when
        // there were bytes.
        EXPECT_TRUE(bytes.empty() || !wide.empty()) << "not UTF-8";
        return wide;
    }

    // Each YAML file must parse cleanly and break no schema rule of its kind; the values are
    // returned even when these checks fail, so the later expectations still run.
    FlatDocument yaml(const std::wstring& name, WingetSchema::File file) const
    {
        const FlatYaml read = FlatYaml::read(text(name));
        EXPECT_EQ(std::vector<std::wstring>(), read.errors) << name;
        EXPECT_EQ(std::vector<std::wstring>(), WingetSchema::faults(file, read.values)) << name;
        return read.values;
    }

    // The JSON output is checked only for parse errors; no schema is applied to it.
    FlatDocument json(const std::wstring& name) const
    {
        const FlatJson read = FlatJson::read(text(name));
        EXPECT_EQ(std::vector<std::wstring>(), read.errors) << name;
        return read.values;
    }
};

// The manifest's InstallerSha256 is compared in upper case, so the lower-case hex from Sha256::hex
// is raised first.
std::wstring upperHex(const std::string& bytes)
{
    std::wstring hex = Sha256::hex(*Sha256::of(bytes.data(), bytes.size()));
    std::transform(hex.begin(), hex.end(), hex.begin(), [](wchar_t c) { return static_cast<wchar_t>(towupper(c)); });
    return hex;
}

std::wstring at(const FlatDocument& document, const std::wstring& path)
{
    const auto found = document.find(path);
    // A missing path yields a marker text instead of an empty one, so the failure message names
    // the path.
    return found == document.end() ? L"<missing " + path + L">" : found->second.text;
}

// What the manifest and the description say, for a suite that gives everything and one that gives
// little: the placeholders are valid too, and a warning names each one.
struct DeployCase {
    const char* name;
    const wchar_t* settings;
    const wchar_t* arguments;
    const wchar_t* id;
    const wchar_t* appName;
    const wchar_t* publisher;
    const wchar_t* guid;
    bool archiveGiven;
    // Each warning is one line of the error output, and the test counts newlines, so no other
    // output line may appear.
    std::vector<const wchar_t*> warned;  // the fields the warnings name
};

// A name that fits winget's 256 characters, though "Installs " and the name would not.
const std::wstring kLongName(250, L'N');
// 250 characters plus the 9 of "Installs " would be 259, more than the 256 that ShortDescription
// and DisplayName allow.
const std::wstring kLongNameSettings = L"app_name=" + kLongName + L"\r\ncompany_name=Company\r\n";

// The first case writes its suite id in small letters, yet ProductCode and the paths carry the
// upper-case kGuid. Its quotes, backslash, tab and non-ASCII letters exercise escaping in YAML and
// JSON. The last case passes no arguments, so placeholders fill the fields and each field named in
// warned gets one warning.
const DeployCase kCases[] = {
    {"everything_given", L"suite_id={0a1b2c3d-4e5f-6789-abcd-ef0123456789}\r\napp_name=Dé \"Quoted\" \\Suite\tü\r\n"
                         L"company_name=Maker \"Ü\"\r\n",
     L"--id Maker.Suite --url https://example.com/dl/Suite.zip --archive Suite.zip", L"Maker.Suite",
     L"Dé \"Quoted\" \\Suite\tü", L"Maker \"Ü\"", kGuid, true, {L"License"}},
    {"publisher_over_company", L"app_name=Suite\r\ncompany_name=Company\r\n",
     L"--id A.B.C --publisher \"Given Publisher\" --url https://example.com/s.zip --archive Suite.zip", L"A.B.C",
     L"Suite", L"Given Publisher", SuiteIdentity::kDefaultGuid, true, {L"License"}},
    {"long_name", kLongNameSettings.c_str(), L"--id A.B --url https://example.com/s.zip --archive Suite.zip", L"A.B",
     kLongName.c_str(), L"Company", SuiteIdentity::kDefaultGuid, true, {L"License"}},
    {"placeholders", L"app_name=S\r\n", L"", L"FillIn.PackageIdentifier", L"FillIn PackageName", L"FillIn Publisher",
     SuiteIdentity::kDefaultGuid, false,
     {L"PackageIdentifier", L"Publisher", L"PackageName", L"License", L"InstallerUrl", L"InstallerSha256"}},
};

class Deploy : public testing::TestWithParam<DeployCase> {};

TEST_P(Deploy, WritesValidManifestAndDescriptionOfTheSuite)
{
    const DeployCase& c = GetParam();
    const Deployed deployed(c.settings, c.arguments);
    // A failed run leaves no files to read, so the test stops here.
    ASSERT_EQ(0u, deployed.run.exitCode) << deployed.run.errors;
    const std::wstring id = c.id;
    const FlatDocument version = deployed.yaml(id + L".yaml", WingetSchema::File::Version);
    const FlatDocument installer = deployed.yaml(id + L".installer.yaml", WingetSchema::File::Installer);
    // The file names follow the package id: <id>.yaml, <id>.installer.yaml and
    // <id>.locale.en-US.yaml.
    const FlatDocument locale = deployed.yaml(id + L".locale.en-US.yaml", WingetSchema::File::DefaultLocale);
    for (const FlatDocument* document : {&version, &installer, &locale}) {
        EXPECT_EQ(id, at(*document, L"PackageIdentifier"));
        EXPECT_EQ(L"2.5.1", at(*document, L"PackageVersion"));
    }
    EXPECT_EQ(at(version, L"DefaultLocale"), at(locale, L"PackageLocale"));
    EXPECT_EQ(c.publisher, at(locale, L"Publisher"));
    EXPECT_EQ(c.appName, at(locale, L"PackageName"));
    EXPECT_EQ(c.guid, at(installer, L"AppsAndFeaturesEntries[0].ProductCode"));
    EXPECT_EQ(L"Setup.exe", at(installer, L"NestedInstallerFiles[0].RelativeFilePath"));
    // Without --archive there is nothing to hash, so the manifest holds 64 zeros, which still
    // match the schema's hex pattern.
    EXPECT_EQ(c.archiveGiven ? upperHex("the suite's zip") : std::wstring(64, L'0'),
              at(installer, L"Installers[0].InstallerSha256"));

    const FlatDocument app = deployed.json(id + L".win32LobApp.json");
    EXPECT_EQ(L"#microsoft.graph.win32LobApp", at(app, L"@odata.type"));
    EXPECT_EQ(c.appName, at(app, L"displayName"));
    EXPECT_EQ(c.publisher, at(app, L"publisher"));
    // The uninstall command runs the Setup.exe kept in the suite's folder under
    // %WINDIR%\Installer, named by the GUID.
    EXPECT_EQ(L"%WINDIR%\\Installer\\" + std::wstring(c.guid) + L"\\Setup.exe /uninstall /quiet /norestart",
              at(app, L"uninstallCommandLine"));
    EXPECT_EQ(L"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + std::wstring(c.guid),
              at(app, L"rules[0].keyPath"));
    EXPECT_EQ(L"2.5.1", at(app, L"rules[0].comparisonValue"));
    // The flat reader gives each value as text, so the JSON boolean is compared as "true".
    EXPECT_EQ(L"true", at(app, L"rules[0].check32BitOn64System"));

    for (const wchar_t* field : c.warned) {
        EXPECT_NE(std::wstring::npos, deployed.run.errors.find(L"warning: " + std::wstring(field))) << field;
    }
    // Every output line ends in a newline, so the number of newlines must equal the number of
    // expected warnings.
    EXPECT_EQ(c.warned.size(), static_cast<size_t>(std::count(deployed.run.errors.begin(), deployed.run.errors.end(),
                                                              L'\n')))
        << deployed.run.errors;
}

INSTANTIATE_TEST_SUITE_P(Suites, Deploy, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DeployCase>& info) { return info.param.name; });

// Every exit code of Setup is described to both tools, once; a failure that also needs a restart
// is never read as success nor as success with a restart.
TEST(DeployExitCodes, EveryCodeOfSetupIsDescribedOnceAndFailuresNeverReadAsSuccess)
{
    const Deployed deployed(L"app_name=Suite\r\ncompany_name=Company\r\n", L"--id A.B");
    ASSERT_EQ(0u, deployed.run.exitCode) << deployed.run.errors;
    const FlatDocument installer = deployed.yaml(L"A.B.installer.yaml", WingetSchema::File::Installer);
    const FlatDocument app = deployed.json(L"A.B.win32LobApp.json");
    std::map<int, std::wstring> winget;
    // Reads list items while index i exists, so it stops at the first gap; a false result from
    // emplace means a code is listed twice.
    for (int i = 0; installer.count(Format(L"ExpectedReturnCodes[%d].InstallerReturnCode", i)); ++i) {
        const int code = std::stoi(at(installer, Format(L"ExpectedReturnCodes[%d].InstallerReturnCode", i)));
        EXPECT_TRUE(winget.emplace(code, at(installer, Format(L"ExpectedReturnCodes[%d].ReturnResponse", i))).second)
            << code;
    }
    std::map<int, std::wstring> intune;
    for (int i = 0; app.count(Format(L"returnCodes[%d].returnCode", i)); ++i) {
        const int code = std::stoi(at(app, Format(L"returnCodes[%d].returnCode", i)));
        EXPECT_TRUE(intune.emplace(code, at(app, Format(L"returnCodes[%d].type", i))).second) << code;
    }
    std::set<int> codes;
    for (const ExitCodeRow* row = ExitCodeTable::begin(); row != ExitCodeTable::end(); ++row) {
        codes.insert(row->code);
        SCOPED_TRACE(row->code);
        // Code 0 must not be listed for winget, while every other code appears there exactly once;
        // Intune must list every code, 0 included.
        EXPECT_EQ(row->code != 0, winget.count(row->code) == 1);
        EXPECT_EQ(1u, intune.count(row->code));
        // A row with failed items or the Failed ending must read as failed for Intune and as
        // contactSupport or custom for winget, whatever its code.
        if (row->itemsFailed || row->ending == RunEnding::Failed) {
            EXPECT_EQ(L"failed", intune[row->code]);
            EXPECT_TRUE(winget[row->code] == L"contactSupport" || winget[row->code] == L"custom") << winget[row->code];
        }
    }
    // codes holds each distinct code once, 0 among them, so winget has one entry fewer than
    // Intune; shared codes such as 1618 count once.
    EXPECT_EQ(codes.size() - 1, winget.size());
    EXPECT_EQ(codes.size(), intune.size());
    // Spot checks: 3017 and 3018, the restart codes with failed items, must read as failed rather
    // than as a reboot.
    const std::pair<int, const wchar_t*> readings[] = {
        {3010, L"softReboot"}, {1641, L"hardReboot"}, {1618, L"retry"}, {0, L"success"}, {3017, L"failed"}, {3018, L"failed"}};
    for (const auto& [code, type] : readings) {
        EXPECT_EQ(type, intune[code]) << code;
    }
    EXPECT_EQ(L"rebootRequiredToFinish", winget[3010]);
    EXPECT_EQ(L"rebootInitiated", winget[1641]);
    EXPECT_EQ(L"installInProgress", winget[1618]);
}

// What is refused writes nothing: a setup file with errors, values outside winget's rules, an
// archive that cannot be read, a command line that mixes --deploy with another command.
struct Refusal {
    const char* name;
    const wchar_t* settings;
    const wchar_t* arguments;  // after "--deploy out", or the whole line where it starts with "!"
    DWORD exitCode;
    const wchar_t* said;
};

// These rows expect exit code 1 for a refused setup file or argument value, and 2 for a file that
// cannot be read or a command line that is not understood.
const Refusal kRefusals[] = {
    {"setup_file_errors", L"app_version=\r\n", L"--id A.B", 1, L"nothing written: the setup file has errors"},
    {"id_of_one_part", L"", L"--id Suite", 1, L"not a package identifier"},
    {"id_with_blank", L"", L"--id \"A.B C\"", 1, L"not a package identifier"},
    {"plain_http_url", L"", L"--url http://example.com/s.zip", 1, L"not an https URL"},
    {"archive_missing", L"", L"--archive Missing.zip", 2, L"Missing.zip: cannot read the file"},
    {"with_seal", L"", L"--seal Setup.exe", 2, L"usage:"},
    {"with_json", L"", L"--json", 2, L"usage:"},
    {"id_without_deploy", L"", L"!--id A.B", 2, L"usage:"},
};

class DeployRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(DeployRefusal, WritesNothing)
{
    const Refusal& r = GetParam();
    CheckFixture suite;
    // Written in the default ANSI encoding, unlike Deployed's UTF-16; the row's settings land
    // after app_name.
    suite.write(kSections + std::wstring(L"app_name=Suite\r\n") + r.settings);
    suite.touch(L"a.exe");
    // A leading '!' drops the "--deploy out" prefix, so id_without_deploy passes --id on its own.
    const std::wstring arguments = r.arguments[0] == L'!' ? r.arguments + 1 : L"--deploy out " + std::wstring(r.arguments);
    const SetupCheckRun run = SetupCheckRun::in(suite.dir.path(), arguments);
    EXPECT_EQ(r.exitCode, run.exitCode);
    EXPECT_NE(std::wstring::npos, run.errors.find(r.said)) << run.errors;
    // Refusing must not even create the out folder.
    EXPECT_FALSE(testfiles::exists(suite.dir / L"out"));
}

INSTANTIATE_TEST_SUITE_P(Refusals, DeployRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

}  // namespace
