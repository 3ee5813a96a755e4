/*
 * Holds Setup's language state in one lazily created object: it maps the resource library once,
 * records the chosen language as numbers under the application key in HKEY_CURRENT_USER, and sets
 * the calling thread's locale. Each language setter opens the key, sets the locale, and only on
 * success records the language and updates the reading-direction state. The key name is guarded by
 * namesMutex_, the locale and direction are atomics, and the log must exist before this object.
 */
#include "lang/CLangUtilities.h"

#include "lang/ProgramFolder.h"
#include "lang/ReadingDirection.h"
#include "lang/ResourceLookup.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "regkey/Registry.h"
#include "regkey/RegistryPaths.h"

namespace {

const wchar_t* const kCurrentLanguage = L"CurrentLanguage";
const wchar_t* const kCurrentSubLanguage = L"CurrentSubLanguage";
const wchar_t* const kFromCdBrowser = L"LanguageFetchedFromCDBrowser";

// The language values of the application key; raises Registry::reg_open_key_failure.
Registry::number_map openLanguageValues(const std::wstring& applicationKey)
{
    // Opened anew on each call, so a key changed by useSuite takes effect at the next call.
    return Registry::number_map(HKEY_CURRENT_USER, applicationKey, Registry::default_access);
}

}  // namespace

const wchar_t* const CLangUtilities::kFailedToLoad = L"FAILED TO LOAD RESOURCE";

void CLangUtilities::useSuite(const SuiteIdentity& suite)
{
    std::lock_guard<std::mutex> lock(namesMutex_);
    applicationKey_ = suite.applicationKey();
}

std::wstring CLangUtilities::applicationKey() const
{
    std::lock_guard<std::mutex> lock(namesMutex_);
    return applicationKey_;
}

CLangUtilities& CLangUtilities::getInstance()
{
    // The log parses the setup file when it is created, and a value holding the language
    // constant asks for this object: the log must exist before this object starts to.
    CLog::getInstance();
    // Built once, thread-safely, on the first call; fileBeside may give an empty path, which
    // leaves the resource handle null.
    static CLangUtilities instance(ProgramFolder::fileBeside(L"Ombrisk.dll"));
    return instance;
}

CLangUtilities::CLangUtilities(const std::wstring& libraryPath)
    : resourceHandle_(libraryPath.empty() ? nullptr : ResourceLookup::loadResourcesOnly(libraryPath.c_str()))
{
    const wchar_t* const function = L"CLangUtilities::CLangUtilities";
    if (resourceHandle_ != nullptr) {
        SETUP_LOG(function, L"Successfully loaded Ombrisk.dll ...");
    } else {
        SETUP_LOG(function, L"ERROR: Failed to load Ombrisk.dll ...");
    }
}

// The key is opened before the locale is touched, so an unreadable key returns false with the
// thread locale unchanged.
bool CLangUtilities::setCurrentLanguage()
{
    const wchar_t* const function = L"CLangUtilities::setCurrentLanguage";
    SETUP_LOG(function, L"Setting thread locales language to the same current selected locale "
                        L"(Start->Control Panel->Regional and Langauge Options)");
    try {
        Registry::number_map values = openLanguageValues(applicationKey());
        const LANGID language = GetUserDefaultLangID();
        if (!setThrdLocale(MAKELCID(language, SORT_DEFAULT))) {
            SETUP_LOG(function, L"Failed to change ThreadLocale");
            return false;
        }
        // Recorded only after the locale was set, so a refused locale leaves the stored language
        // as it was.
        values[kCurrentLanguage] = language;
        noteReadingDirection(language);
        SETUP_LOGF(function, L"Successfully changed ThreadLocale %d", language);
        return true;
    } catch (...) {
        SETUP_LOG(function, L"ERROR: Unknown exception caught.");
        return false;
    }
}

bool CLangUtilities::setCurrentLanguage(unsigned lang, unsigned sublang)
{
    const wchar_t* const function = L"CLangUtilities::setCurrentLanguage";
    SETUP_LOGF(function, L"Setting thread locales language to Lang:%d SubLang:%d", lang, sublang);
    try {
        Registry::number_map values = openLanguageValues(applicationKey());
        // The key is opened even for lang 0, so an unreadable key returns false before the
        // fallback; otherwise the parts are combined, e.g. lang 7 with sublang 2 gives (2 << 10) |
        // 7 = 0x807.
        if (lang == 0) {
            SETUP_LOG(function, L"LanguageId == 0 (setting to default language)...");
            return setCurrentLanguage();
        }
        const bool localeSet = sublang == 1 ? setThrdLocale(static_cast<LCID>(lang)) : setThrdLocale(lang, sublang);
        if (!localeSet) {
            SETUP_LOG(function, L"Failed to change ThreadLocale");
            return false;
        }
        // The raw lang is stored; CurrentSubLanguage is written only when given separately, and an
        // earlier one is otherwise left in place.
        values[kCurrentLanguage] = lang;
        if (sublang != 1) {
            values[kCurrentSubLanguage] = sublang;
        }
        noteReadingDirection(lang);
        SETUP_LOGF(function, L"Successfully changed ThreadLocale %d", lang);
        return true;
    } catch (...) {
        SETUP_LOG(function, L"ERROR: Unknown exception caught.");
        return false;
    }
}

unsigned short CLangUtilities::getCurrentLanguageId()
{
    const wchar_t* const function = L"CLangUtilities::getCurrentLanguageId";
    try {
        Registry::number_map values = openLanguageValues(applicationKey());
        return LOWORD(values.read(kCurrentLanguage));
    } catch (const Registry::reg_open_key_failure& failure) {
        SETUP_LOG(function, Widen(failure.what(), CP_ACP));
    } catch (...) {
        SETUP_LOG(function, L"ERROR: Unknown exception caught!");
    }
    // 0xFFFF marks an unknown language; LoadDialogTemplate treats it, like 0, as a cue to use the
    // thread locale.
    return 0xFFFF;
}

// Zero sets the user's default directly, bypassing setLocale, and resets lastLocale_ to 0 so the
// next explicit locale counts as a change.
bool CLangUtilities::setThrdLocale(LCID lcid)
{
    if (lcid != 0) {
        return setLocale(lcid);
    }
    if (!SetThreadLocale(MAKELCID(GetUserDefaultLangID(), SORT_DEFAULT))) {
        const DWORD error = GetLastError();
        SETUP_LOGF(L"CLangUtilities::setThrdLocale",
                  L"ERROR: SetThreadLocale() failed, error code %d returned.", error);
        return false;
    }
    lastLocale_.store(0);
    return true;
}

bool CLangUtilities::setThrdLocale(unsigned lang, unsigned sublang)
{
    const LANGID language = static_cast<LANGID>((sublang << 10) | lang);
    return setLocale(MAKELCID(language, SORT_DEFAULT));
}

// Only the language half of lcid reaches SetThreadLocale, while checkLCID and lastLocale_ see the
// full value.
bool CLangUtilities::setLocale(LCID lcid)
{
    if (!SetThreadLocale(MAKELCID(LOWORD(lcid), SORT_DEFAULT))) {
        const DWORD error = GetLastError();
        SETUP_LOGF(L"CLangUtilities::setThrdLocale",
                  L"ERROR: SetThreadLocale() failed, error code %d returned.", error);
        return false;
    }
    // Checked before the store, so it compares with the previous locale; its result only drives
    // the log entry.
    checkLCID(lcid);
    lastLocale_.store(lcid);
    return true;
}

void CLangUtilities::noteReadingDirection(unsigned language)
{
    // A state another thread sets meanwhile is not overwritten with one computed from the state
    // before it: the exchange fails and the state is computed again.
    DWORD state = bidiState_.load();
    // On failure, even a spurious one, the exchange reloads state, so the next pass recomputes
    // from the current value.
    while (!bidiState_.compare_exchange_weak(state, ReadingDirection::bidiStateFor(language, state))) {
    }
}

bool CLangUtilities::checkLCID(LCID lcid)
{
    if (lcid == lastLocale_.load()) {
        return false;
    }
    SETUP_LOG(L"CLangUtilities::checkLCID",
              L"LCID differs from lastLocale_ (last set locale), i.e. language is set or changed.");
    return true;
}

DWORD CLangUtilities::getBidiState()
{
    const DWORD state = bidiState_.load();
    const bool rightToLeft = state == ReadingDirection::kRightToLeftFlags;
    SETUP_LOGF(L"CLangUtilities::getBidiState",
              L"Returning BiDi state: %s (%d).", rightToLeft ? L"MB_RIGHT | MB_RTLREADING" : L"LTR", state);
    return state;
}

bool CLangUtilities::isRTL()
{
    const bool rightToLeft = getBidiState() == ReadingDirection::kRightToLeftFlags;
    SETUP_LOG(L"CLangUtilities::isRTL", rightToLeft ? L"Is RTL" : L"Is LTR");
    return rightToLeft;
}

bool CLangUtilities::langRetrievedFromCDBrowser()
{
    try {
        Registry::number_map values = openLanguageValues(applicationKey());
        // Any exception while opening or reading gives false, and only a stored 1 counts as true.
        const DWORD value = values.read(kFromCdBrowser);
        SETUP_LOGF(L"CLangUtilities::langRetrievedFromCDBrowser",
                  L"langRetrievedFromCDBrowser returns %d i.e. %s", value, value == 1 ? L"TRUE" : L"FALSE");
        return value == 1;
    } catch (...) {
        return false;
    }
}

bool CLangUtilities::setLangRetrievedFromCDBrowser(bool fromCdBrowser)
{
    SETUP_LOGF(L"CLangUtilities::setLangRetrievedFromCDBrowser",
              L"setLangRetrievedFromCDBrowser to %s", fromCdBrowser ? L"TRUE (1)" : L"FALSE (0)");
    try {
        Registry::number_map values = openLanguageValues(applicationKey());
        values[kFromCdBrowser] = fromCdBrowser ? 1 : 0;
        return true;
    } catch (...) {
        return false;
    }
}
