/*
 * Holds a suite's GUID, either the built-in default or one parsed and normalised to upper-case
 * hex, and builds from it the suite's registry key paths, its folder under Windows\Installer and
 * its RunOnce value name. Every derived name embeds the GUID as stored, so the normalisation in
 * parse keeps differently cased spellings of one GUID on the same keys.
 */
#include "base/SuiteIdentity.h"


namespace {

bool isHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

}  // namespace

const wchar_t* const SuiteIdentity::kDefaultGuid = L"{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}";
const wchar_t* const SuiteIdentity::kCompanyKey = L"Software\\Brennik";

SuiteIdentity::SuiteIdentity() : guid_(kDefaultGuid) {}

std::optional<SuiteIdentity> SuiteIdentity::parse(const std::wstring& text)
{
    // Braces at 0 and 37, hyphens at 9, 14, 19 and 24, hexadecimal digits everywhere else.
    if (text.size() != 38 || text.front() != L'{' || text.back() != L'}') {
        return std::nullopt;
    }
    std::wstring guid = text;
    for (size_t i = 1; i + 1 < guid.size(); ++i) {
        const bool hyphen = i == 9 || i == 14 || i == 19 || i == 24;
        if (hyphen ? guid[i] != L'-' : !isHexDigit(guid[i])) {
            return std::nullopt;
        }
        // Lower-case digits become upper case, so two spellings of one GUID yield identical keys
        // and folders.
        if (guid[i] >= L'a' && guid[i] <= L'f') {
            guid[i] = static_cast<wchar_t>(guid[i] - L'a' + L'A');
        }
    }
    return SuiteIdentity(guid);
}

bool SuiteIdentity::isDefault() const
{
    // Exact comparison suffices because parse upper-cases, so a parsed copy of the default GUID is
    // also default.
    return guid_ == kDefaultGuid;
}

std::wstring SuiteIdentity::applicationKey() const
{
    return std::wstring(kCompanyKey) + L"\\" + guid_;
}

std::wstring SuiteIdentity::uninstallKey() const
{
    return L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + guid_;
}

std::wstring SuiteIdentity::permanentFolderIn(const std::wstring& windowsDir) const
{
    return windowsDir + L"\\Installer\\" + guid_;
}

std::wstring SuiteIdentity::restartAskedKey() const
{
    return L"Software\\" + guid_ + L".RestartAsked";
}

std::wstring SuiteIdentity::stoppedBusyKey() const
{
    return L"Software\\" + guid_ + L".StoppedBusy";
}

std::wstring SuiteIdentity::runOnceValueName(const std::wstring& programName) const
{
    // The default suite keeps the bare program name; any other suite appends its GUID, so each
    // suite gets its own value name.
    return isDefault() ? programName : programName + L" " + guid_;
}
