/*
 * Builds the values of the deployment descriptions and checks command-line values against winget's
 * rules. A value taken from the setup file or the command line is kept only when its length fits.
 * Otherwise a placeholder takes its place and a warning names what to fill in. The identifier and
 * URL checks reject blanks, control characters and the characters forbidden in file names.
 */
#include "check/DeployFacts.h"

#include "setupfile/SuiteIdSetting.h"

#include <cwctype>
#include <string>

namespace {

const wchar_t kForbidden[] = L"\\/:*?\"<>|";

bool hasForbidden(const std::wstring& text)
{
    for (const wchar_t c : text) {
        // Control characters below 0x20 count as forbidden along with the listed characters.
        if (c < 0x20 || std::wstring(kForbidden).find(c) != std::wstring::npos) {
            return true;
        }
    }
    return false;
}

bool isIdPart(const std::wstring& part)
{
    // A part must have 1 to 32 characters, with no forbidden character and no space, tab, no-break
    // space or ideographic space.
    if (part.empty() || part.size() > 32 || hasForbidden(part)) {
        return false;
    }
    for (const wchar_t c : part) {
        if (c == L' ' || c == L'\t' || c == 0x00A0 || c == 0x3000) {
            return false;
        }
    }
    return true;
}

// The text when it fits in [least, most] characters, else the placeholder and a warning.
std::wstring fit(const std::wstring& text, size_t least, size_t most, const std::wstring& placeholder,
                 const std::wstring& what, std::vector<std::wstring>& warnings)
{
    // For example, a publisher "A" with least 2 gets "does not fit (2 to 256 characters)". An
    // empty text gets "is not given".
    if (text.size() >= least && text.size() <= most) {
        return text;
    }
    warnings.push_back(what + (text.empty() ? std::wstring(L" is not given") : L" does not fit (" +
                                   std::to_wstring(least) + L" to " + std::to_wstring(most) + L" characters)") +
                       L": fill in \"" + placeholder + L"\"");
    return placeholder;
}

}  // namespace

bool DeployFacts::isPackageId(const std::wstring& text)
{
    // Besides the limits on each part, the whole identifier is limited to 128 characters.
    if (text.size() > 128) {
        return false;
    }
    size_t parts = 0;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find(L'.', start);
        // Empty parts fail, so "A..B", ".A" and "A." are refused. The last part runs to the end of
        // the text.
        if (!isIdPart(text.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start))) {
            return false;
        }
        ++parts;
        if (dot == std::wstring::npos) {
            // "Contoso.Suite" gives 2 parts and passes. "Suite" alone gives 1 and fails.
            return parts >= 2 && parts <= 8;
        }
        start = dot + 1;
    }
}

bool DeployFacts::isHttpsUrl(const std::wstring& text)
{
    const std::wstring scheme = L"https://";
    if (text.size() <= scheme.size() || text.size() > 2048) {
        return false;
    }
    for (size_t i = 0; i < scheme.size(); ++i) {
        // The scheme is compared without regard to case, lowering only the text's letters because
        // the constant is already lower case.
        if (towlower(text[i]) != scheme[i]) {
            return false;
        }
    }
    return text.find_first_of(L" \t\r\n\"") == std::wstring::npos;
}

DeployFacts DeployFacts::of(const SetupFileModel& model, const Given& given)
{
    DeployFacts facts;
    std::vector<std::wstring>& warnings = facts.warnings;
    facts.packageId = given.id.empty() ? L"FillIn.PackageIdentifier" : given.id;
    if (given.id.empty()) {
        warnings.push_back(L"PackageIdentifier is not given: fill in \"FillIn.PackageIdentifier\" (--id Publisher.Product)");
    }
    const std::wstring publisher = given.publisher.empty() ? model.settingValue(L"company_name") : given.publisher;
    facts.publisher = fit(publisher, 2, 256, L"FillIn Publisher", L"Publisher (--publisher or company_name)", warnings);
    facts.name = fit(model.settingValue(L"app_name"), 2, 256, L"FillIn PackageName", L"PackageName (app_name)", warnings);
    const std::wstring version = model.settingValue(L"app_version");
    facts.version = fit(hasForbidden(version) ? std::wstring() : version, 1, 128, L"0.0.0.0",
                        L"PackageVersion (app_version)", warnings);
    const std::wstring description = L"Installs " + facts.name;
    // The description falls back to the name alone when "Installs " would push it past 256
    // characters.
    facts.shortDescription = description.size() <= 256 ? description : facts.name;
    facts.license = L"FillIn License";
    // The setup file has no license, so this warning is always present.
    warnings.push_back(L"License is not known to the setup file: fill in \"FillIn License\"");
    facts.url = given.url.empty() ? L"https://example.invalid/FillIn/Suite.zip" : given.url;
    if (given.url.empty()) {
        warnings.push_back(L"InstallerUrl is not given: fill in \"" + facts.url + L"\" (--url https://.../Suite.zip)");
    }
    // 64 zeros is the length of a SHA-256 in hexadecimal, which keeps the manifest's shape while
    // the real hash is missing.
    facts.sha256 = given.archiveSha256.empty() ? std::wstring(64, L'0') : given.archiveSha256;
    if (given.archiveSha256.empty()) {
        warnings.push_back(L"InstallerSha256 is not given: fill in the zeros (--archive path\\Suite.zip)");
    }
    const SetupEntry* suiteId = model.setting(SuiteIdSetting::kKey);
    // The suite_id is taken as written, or as null when absent. SuiteIdSetting turns it into a
    // suite whose GUID comes back in braces and upper case.
    facts.suiteGuid = SuiteIdSetting::of(suiteId ? &suiteId->written : nullptr).suite.guid();
    return facts;
}
