/*
 * Checks a flattened winget manifest against a table of rules for one of three manifest files.
 * rulesOf joins the common rules with those of the chosen file. faults maps each path in the
 * document to its rule by turning list indices into [*], and reports unknown paths and values that
 * break a rule's type, length or pattern. It then reports each required field that is absent.
 * Faults come back as text: document faults in document order first, then missing fields in rule
 * order.
 */
#include "WingetSchema.h"

#include <algorithm>
#include <regex>

namespace {

enum class Type { String, Integer };

// One field of the schema: its path with list indices written as [*], whether its value is text or
// a number, its length range and an optional regex.
struct Rule {
    const wchar_t* path;  // "[*]": any item of a list
    Type type;
    // least and most bound the value's length in wchar_t units, both inclusive.
    size_t least;
    size_t most;
    const wchar_t* pattern;  // ECMAScript, nullptr: any
    bool required;
};

const wchar_t kId[] = L"^[^\\.\\s\\\\/:\\*\\?\"<>\\|\\x01-\\x1f]{1,32}(\\.[^\\.\\s\\\\/:\\*\\?\"<>\\|\\x01-\\x1f]{1,32}){1,7}$";
const wchar_t kVersion[] = L"^[^\\\\/:\\*\\?\"<>\\|\\x01-\\x1f]+$";
const wchar_t kLocale[] = L"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$";
const wchar_t kManifestVersion[] = L"^1\\.10\\.0$";
const wchar_t kUrl[] = L"^([Hh][Tt][Tt][Pp][Ss]?)://.+$";
const wchar_t kSha256[] = L"^[A-Fa-f0-9]{64}$";
// Rejects 0 and leading zeros; a minus sign is allowed, so negative codes pass.
const wchar_t kReturnCode[] = L"^-?[1-9][0-9]*$";  // an integer, not zero
const wchar_t kInstallerType[] =
    L"^(msix|msi|appx|exe|zip|inno|nullsoft|wix|burn|pwa|portable|advinstExe|advinstMsi)$";
const wchar_t kNestedType[] = L"^(msix|msi|appx|exe|inno|nullsoft|wix|burn|portable|advinstExe|advinstMsi)$";
const wchar_t kResponse[] =
    L"^(packageInUse|packageInUseByApplication|installInProgress|fileInUse|missingDependency|diskFull|"
    L"insufficientMemory|invalidParameter|noNetwork|contactSupport|rebootRequiredToFinish|"
    L"rebootRequiredForInstall|rebootInitiated|cancelledByUser|alreadyInstalled|downgrade|blockedByPolicy|"
    L"systemNotSupported|custom)$";
// Used as the upper length bound where a field sets none.
const size_t kAny = 100000;

// rulesOf starts every file's rules from these three fields.
const Rule kCommon[] = {
    {L"PackageIdentifier", Type::String, 1, 128, kId, true},
    {L"PackageVersion", Type::String, 1, 128, kVersion, true},
    {L"ManifestVersion", Type::String, 1, kAny, kManifestVersion, true},
};

const Rule kVersionRules[] = {
    {L"DefaultLocale", Type::String, 1, 20, kLocale, true},
    {L"ManifestType", Type::String, 1, kAny, L"^version$", true},
};

// Many of these paths reach into lists, so they match only after general() has turned each index
// into [*].
const Rule kInstallerRules[] = {
    {L"InstallerType", Type::String, 1, kAny, kInstallerType, false},
    {L"NestedInstallerType", Type::String, 1, kAny, kNestedType, false},
    {L"NestedInstallerFiles[*].RelativeFilePath", Type::String, 1, 512, nullptr, false},
    {L"Platform[*]", Type::String, 1, kAny, L"^(Windows\\.Desktop|Windows\\.Universal)$", false},
    {L"Scope", Type::String, 1, kAny, L"^(user|machine)$", false},
    {L"ElevationRequirement", Type::String, 1, kAny, L"^(elevationRequired|elevationProhibited|elevatesSelf)$", false},
    {L"InstallModes[*]", Type::String, 1, kAny, L"^(interactive|silent|silentWithProgress)$", false},
    {L"InstallerSwitches.Silent", Type::String, 1, 512, nullptr, false},
    {L"InstallerSwitches.SilentWithProgress", Type::String, 1, 512, nullptr, false},
    {L"InstallerSwitches.Log", Type::String, 1, 512, nullptr, false},
    {L"ExpectedReturnCodes[*].InstallerReturnCode", Type::Integer, 1, 11, kReturnCode, false},
    {L"ExpectedReturnCodes[*].ReturnResponse", Type::String, 1, kAny, kResponse, false},
    {L"AppsAndFeaturesEntries[*].DisplayName", Type::String, 1, 256, nullptr, false},
    {L"AppsAndFeaturesEntries[*].DisplayVersion", Type::String, 1, 128, nullptr, false},
    {L"AppsAndFeaturesEntries[*].Publisher", Type::String, 1, 256, nullptr, false},
    {L"AppsAndFeaturesEntries[*].ProductCode", Type::String, 1, 255, nullptr, false},
    {L"AppsAndFeaturesEntries[*].InstallerType", Type::String, 1, kAny, kInstallerType, false},
    {L"Installers[*].Architecture", Type::String, 1, kAny, L"^(x86|x64|arm|arm64|neutral)$", true},
    {L"Installers[*].InstallerUrl", Type::String, 1, 2048, kUrl, true},
    {L"Installers[*].InstallerSha256", Type::String, 1, kAny, kSha256, true},
    {L"ManifestType", Type::String, 1, kAny, L"^installer$", true},
};

const Rule kLocaleRules[] = {
    {L"PackageLocale", Type::String, 1, 20, kLocale, true},
    {L"Publisher", Type::String, 2, 256, nullptr, true},
    {L"PackageName", Type::String, 2, 256, nullptr, true},
    {L"License", Type::String, 3, 512, nullptr, true},
    {L"ShortDescription", Type::String, 3, 256, nullptr, true},
    {L"ManifestType", Type::String, 1, kAny, L"^defaultLocale$", true},
};

// Each file's own rules hold ManifestType with a pattern naming that file, so a manifest checked
// as the wrong kind fails on that field.
std::vector<Rule> rulesOf(WingetSchema::File file)
{
    std::vector<Rule> rules(std::begin(kCommon), std::end(kCommon));
    switch (file) {
    case WingetSchema::File::Version: rules.insert(rules.end(), std::begin(kVersionRules), std::end(kVersionRules)); break;
    case WingetSchema::File::Installer:
        rules.insert(rules.end(), std::begin(kInstallerRules), std::end(kInstallerRules));
        break;
    case WingetSchema::File::DefaultLocale:
        rules.insert(rules.end(), std::begin(kLocaleRules), std::end(kLocaleRules));
        break;
    }
    return rules;
}

// "List[3].Key" -> "List[*].Key"
std::wstring general(const std::wstring& path)
{
    // Built once. Only indices made of digits are replaced, so "Installers[0].InstallerUrl"
    // becomes "Installers[*].InstallerUrl" and matches the rule's path.
    static const std::wregex index(L"\\[[0-9]+\\]");
    return std::regex_replace(path, index, L"[*]");
}

std::wstring fault(const std::wstring& path, const FlatValue& value, const Rule& rule)
{
    // A quoted value must meet a String rule and an unquoted one an Integer rule; a mismatch
    // either way is reported before length and pattern are checked.
    if ((rule.type == Type::String) != value.quoted) {
        return path + L": not a " + (rule.type == Type::String ? L"string" : L"number");
    }
    // A 250-character name passes PackageName's bound of 256, while 259 characters would fail
    // here.
    if (value.text.size() < rule.least || value.text.size() > rule.most) {
        return path + L": " + std::to_wstring(value.text.size()) + L" characters";
    }
    // regex_search relies on the patterns' own ^ and $ to cover the whole value; the regex is
    // compiled anew on each call.
    if (rule.pattern && !std::regex_search(value.text, std::wregex(rule.pattern))) {
        return path + L": \"" + value.text + L"\" does not match " + rule.pattern;
    }
    // An empty text means no fault, and faults drops it.
    return L"";
}

}  // namespace

namespace WingetSchema {

std::vector<std::wstring> faults(File file, const FlatDocument& document)
{
    const std::vector<Rule> rules = rulesOf(file);
    std::vector<std::wstring> found;
    for (const auto& [path, value] : document) {
        const std::wstring wanted = general(path);
        // Compares exactly and with case, so "installers[*]..." matches no rule; the first rule
        // with the same path wins.
        const auto rule = std::find_if(rules.begin(), rules.end(), [&](const Rule& r) { return wanted == r.path; });
        const std::wstring what = rule == rules.end() ? path + L": not a field of the schema" : fault(path, value, *rule);
        if (!what.empty()) {
            found.push_back(what);
        }
    }
    for (const Rule& rule : rules) {
        std::wstring first = rule.path;
        // A list field counts as present when its item [0] exists; later items are never required.
        if (const size_t star = first.find(L"[*]"); star != std::wstring::npos) {
            first.replace(star, 3, L"[0]");
        }
        if (rule.required && document.count(first) == 0) {
            found.push_back(first + L": required, missing");
        }
    }
    return found;
}

}  // namespace WingetSchema
