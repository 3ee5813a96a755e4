/*
 * Builds the Intune app description as JSON text by hand. Small helpers make indented "name":
 * value members, and json joins the fixed members in order with commas. The return codes come from
 * ExitCodeTable, and the detection rule comes from DeployFacts. Every string value is escaped
 * through FindingReport::jsonString.
 */
#include "check/IntuneApp.h"

#include "base/ExitCodeTable.h"
#include "check/ExitCodeNames.h"
#include "check/FindingReport.h"

#include <set>

namespace {

using FindingReport::jsonString;

// The indent defaults to two spaces, the depth of the top-level members. The value is inserted as
// given, so it must already be JSON text.
std::wstring member(const std::wstring& name, const std::wstring& value, const std::wstring& indent = L"  ")
{
    return indent + jsonString(name) + L": " + value;
}

std::wstring text(const std::wstring& name, const std::wstring& value, const std::wstring& indent = L"  ")
{
    return member(name, jsonString(value), indent);
}

std::wstring returnCodes()
{
    std::wstring list;
    std::set<int> listed;
    // A code that appears in several rows is listed once, with the Intune type of its first row.
    for (const ExitCodeRow* row = ExitCodeTable::begin(); row != ExitCodeTable::end(); ++row) {
        if (listed.insert(row->code).second) {
            // Every entry after the first is preceded by a comma, and each entry starts its own
            // line at four spaces.
            list += std::wstring(list.empty() ? L"" : L",") + L"\n    {\"returnCode\": " + std::to_wstring(row->code) +
                    L", \"type\": " + jsonString(ExitCodeNames::intune(row->intune)) + L"}";
        }
    }
    return member(L"returnCodes", L"[" + list + L"\n  ]");
}

// Setup is a 32-bit program: its entry is in the 32-bit view of the registry.
std::wstring detectionRule(const DeployFacts& facts)
{
    // Six spaces indent the rule's members inside the array's object.
    const std::wstring in = L"      ";
    return member(L"rules", L"[\n    {\n" + text(L"@odata.type", L"#microsoft.graph.win32LobAppRegistryRule", in) +
                                L",\n" + text(L"ruleType", L"detection", in) + L",\n" +
                                member(L"check32BitOn64System", L"true", in) + L",\n" +
                                text(L"keyPath",
                                     L"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
                                         facts.suiteGuid,
                                     in) +
                                L",\n" + text(L"valueName", L"DisplayVersion", in) + L",\n" +
                                text(L"operationType", L"version", in) + L",\n" +
                                text(L"operator", L"greaterThanOrEqual", in) + L",\n" +
                                text(L"comparisonValue", facts.version, in) + L"\n    }\n  ]");
}

std::wstring installExperience()
{
    return member(L"installExperience", L"{\"runAsAccount\": \"system\", \"deviceRestartBehavior\": "
                                        L"\"basedOnReturnCode\"}");
}

}  // namespace

namespace IntuneApp {

std::wstring fileName(const DeployFacts& facts)
{
    // The file is named after the package id, so the package id "Suite" gives
    // "Suite.win32LobApp.json".
    return facts.packageId + L".win32LobApp.json";
}

std::wstring uninstallCommandLine(const DeployFacts& facts)
{
    // %WINDIR% stays unexpanded in the text, and the suite's GUID names the folder under Installer
    // that holds Setup.exe.
    return L"%WINDIR%\\Installer\\" + facts.suiteGuid + L"\\Setup.exe /uninstall /quiet /norestart";
}

// Intune manages Windows 10 from 1607 on, every one of which Setup supports.
std::wstring json(const DeployFacts& facts)
{
    const std::wstring parts[] = {
        text(L"@odata.type", L"#microsoft.graph.win32LobApp"),
        text(L"displayName", facts.name),
        text(L"description", facts.shortDescription),
        text(L"publisher", facts.publisher),
        text(L"displayVersion", facts.version),
        text(L"fileName", L"Setup.intunewin"),
        text(L"setupFilePath", L"Setup.exe"),
        text(L"installCommandLine", L"Setup.exe /quiet /norestart"),
        text(L"uninstallCommandLine", uninstallCommandLine(facts)),
        text(L"applicableArchitectures", L"x86,x64"),
        text(L"minimumSupportedWindowsRelease", L"1607"),
        installExperience(),
        returnCodes(),
        detectionRule(facts),
    };
    std::wstring out = L"{\n";
    for (const std::wstring& part : parts) {
        // Only the first element has the array's own address, so every other part gets a comma and
        // a line break before it.
        out += (&part == parts ? L"" : L",\n") + part;
    }
    return out + L"\n}\n";
}

}  // namespace IntuneApp
