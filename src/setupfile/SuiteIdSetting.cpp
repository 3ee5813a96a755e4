/*
 * Scans the raw Settings lines itself, keeping the last suite_id line. It hands the text after its
 * first "=" to of, which records that the setting was given, its written text, and either the
 * parsed identity or malformed.
 */
#include "setupfile/SuiteIdSetting.h"

#include "setupfile/CIniReader.h"

const wchar_t* const SuiteIdSetting::kKey = L"suite_id";

SuiteIdSetting SuiteIdSetting::readFrom(const std::wstring& setupFile)
{
    CIniReader reader(setupFile);
    const std::wstring* last = nullptr;
    for (const std::wstring& line : reader.readSection(L"Settings")) {
        // The key must match exactly, and a "suite_id" line with no "=" is ignored.
        if (CIniReader::hasSeparator(line, L'=') && CIniReader::getKey(line, L'=') == kKey) {
            // Points into the reader's list, which stays valid while reader lives and is not read
            // again.
            last = &line;
        }
    }
    if (last == nullptr) {
        return of(nullptr);
    }
    // Cut directly rather than through getValue, so no constants are replaced.
    const std::wstring value = last->substr(last->find(L'=') + 1);
    return of(&value);
}

SuiteIdSetting SuiteIdSetting::of(const std::wstring* written)
{
    SuiteIdSetting setting;
    if (written == nullptr) {
        return setting;
    }
    setting.given = true;
    setting.written = *written;
    const std::optional<SuiteIdentity> parsed = SuiteIdentity::parse(*written);
    if (parsed) {
        setting.suite = *parsed;
    } else {
        setting.malformed = true;
    }
    return setting;
}
