/*
 * Builds the three winget manifest files as text. Each file is framed by head, which writes a
 * comment line, the identifier and the version, and by tail, which writes the manifest type and
 * schema version. field writes one "name: value" line, quoting the value through yamlString and
 * indenting it when asked, which places a key inside the list item opened by a field whose name
 * starts with "- ". installerFile describes a zip that nests Setup.exe, installed machine-wide. It
 * adds the install switches, the return codes from ExitCodeTable, one Apps and Features entry and
 * one x86 installer. The file names all derive from packageId, so the three files belong together.
 */
#include "check/WingetManifest.h"

#include "base/ExitCodeTable.h"
#include "check/ExitCodeNames.h"
#include "check/YamlText.h"
#include "log/Format.h"

#include <windows.h>

#include <set>

namespace {

const wchar_t kManifestVersion[] = L"1.10.0";

// Example: field("- Architecture", "x86") followed by field("InstallerUrl", url, "  ") builds one
// list entry holding both keys.
std::wstring field(const std::wstring& name, const std::wstring& value, const std::wstring& indent = L"")
{
    return indent + name + L": " + yamlString(value) + L"\n";
}

std::wstring head(const DeployFacts& facts, const std::wstring& what)
{
    // The comment line uses name and version as given; only the field values pass through
    // yamlString.
    return L"# " + what + L" of " + facts.name + L" " + facts.version + L", written by SetupCheck --deploy\n" +
           field(L"PackageIdentifier", facts.packageId) + field(L"PackageVersion", facts.version);
}

std::wstring tail(const std::wstring& type)
{
    return field(L"ManifestType", type) + field(L"ManifestVersion", kManifestVersion);
}

// Every code but zero, once each (the rows that share a code agree on its response).
std::wstring expectedReturnCodes()
{
    std::wstring text = L"ExpectedReturnCodes:\n";
    std::set<int> listed;
    for (const ExitCodeRow* row = ExitCodeTable::begin(); row != ExitCodeTable::end(); ++row) {
        // Zero is skipped. For a code shared by several rows, the first row is listed and the
        // later ones are skipped.
        if (row->code == 0 || !listed.insert(row->code).second) {
            continue;
        }
        // The row's meaning is converted from UTF-8 for the comment; the response name comes from
        // ExitCodeNames::winget.
        text += L"# " + std::to_wstring(row->code) + L": " + Widen(row->meaning, CP_UTF8) + L"\n" + L"- InstallerReturnCode: " + std::to_wstring(row->code) + L"\n" +
                field(L"ReturnResponse", ExitCodeNames::winget(row->winget), L"  ");
    }
    return text;
}

std::wstring switches()
{
    // The silent switches ask for no restart, and "<LOGPATH>" is left in the log switch as
    // written.
    return L"InstallModes:\n- \"interactive\"\n- \"silent\"\n- \"silentWithProgress\"\n"
           L"InstallerSwitches:\n" +
           field(L"Silent", L"/quiet /norestart", L"  ") + field(L"SilentWithProgress", L"/passive /norestart", L"  ") +
           field(L"Log", L"/log \"<LOGPATH>\"", L"  ");
}

}  // namespace

namespace WingetManifest {

const wchar_t* const kLocale = L"en-US";

std::wstring versionFileName(const DeployFacts& facts)
{
    return facts.packageId + L".yaml";
}

std::wstring installerFileName(const DeployFacts& facts)
{
    return facts.packageId + L".installer.yaml";
}

std::wstring localeFileName(const DeployFacts& facts)
{
    // kLocale is also written as DefaultLocale and PackageLocale, so the file name and the
    // contents name the same locale.
    return facts.packageId + L".locale." + kLocale + L".yaml";
}

std::wstring versionFile(const DeployFacts& facts)
{
    return head(facts, L"Version") + field(L"DefaultLocale", kLocale) + tail(L"version");
}

// Setup's own manifest asks for administrator rights: Windows raises it when it starts.
std::wstring installerFile(const DeployFacts& facts)
{
    // "- RelativeFilePath" opens the single nested installer entry, and "- DisplayName" opens the
    // single Apps and Features entry.
    return head(facts, L"Installer") + field(L"InstallerType", L"zip") + field(L"NestedInstallerType", L"exe") +
           L"NestedInstallerFiles:\n" + field(L"- RelativeFilePath", L"Setup.exe") + L"Platform:\n- \"Windows.Desktop\"\n" +
           field(L"Scope", L"machine") + field(L"ElevationRequirement", L"elevatesSelf") + switches() +
           expectedReturnCodes() + L"AppsAndFeaturesEntries:\n" + field(L"- DisplayName", facts.name) +
           field(L"DisplayVersion", facts.version, L"  ") + field(L"Publisher", facts.publisher, L"  ") +
           field(L"ProductCode", facts.suiteGuid, L"  ") + field(L"InstallerType", L"exe", L"  ") + L"Installers:\n" +
           field(L"- Architecture", L"x86") + field(L"InstallerUrl", facts.url, L"  ") +
           field(L"InstallerSha256", facts.sha256, L"  ") + tail(L"installer");
}

std::wstring localeFile(const DeployFacts& facts)
{
    return head(facts, L"Default locale") + field(L"PackageLocale", kLocale) + field(L"Publisher", facts.publisher) +
           field(L"PackageName", facts.name) + field(L"License", facts.license) +
           field(L"ShortDescription", facts.shortDescription) + tail(L"defaultLocale");
}

}  // namespace WingetManifest
