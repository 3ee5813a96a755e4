/*
 * Substitutes the setup file's constants in a value, each kind only when its text appears, and
 * logs under the parser's function name. The three replace steps ask virtual functions for the
 * machine's answers, so a derived class can supply them. The language answers come from a
 * LanguageSource held in a function-local static that setLanguageSource fills.
 */
#include "setupfile/CConstantReplacer.h"

#include "base/TextReplace.h"
#include "log/CLog.h"
#include "log/Format.h"

#include <vector>

namespace {

// The entries belong to the parser's operation that asks for the substitution.
const wchar_t* const kFunction = L"CIniReader::replaceConstants";
const wchar_t* const kTemp = L"%TEMP%";
const wchar_t* const kAutoLang = L"%SETUP_AUTOLANG%";
const wchar_t* const kCommonFiles = L"%COMMONPROGRAMFILES%";
const wchar_t* const kCommonFilesVariable = L"COMMONPROGRAMFILES";

bool contains(const std::wstring& value, const wchar_t* constant)
{
    return value.find(constant) != std::wstring::npos;
}

}  // namespace

int CConstantReplacer::substitute(std::wstring& value)
{
    int nrOfReplacements = 0;
    // The count is of kinds handled, not occurrences: two "%TEMP%" in one value count once.
    if (contains(value, kTemp) && replaceTemporaryFolder(value)) {
        nrOfReplacements = 1;
    }
    // A step that returns false adds nothing to the count, though the language step still strips
    // its constant.
    if (contains(value, kAutoLang) && replaceLanguage(value)) {
        ++nrOfReplacements;
    }
    if (contains(value, kCommonFiles) && replaceCommonProgramFiles(value)) {
        ++nrOfReplacements;
    }
    if (nrOfReplacements > 0) {
        SETUP_LOGF(kFunction, L"strData=\"%s\", nrOfReplacements=%d", value.c_str(), nrOfReplacements);
    }
    return nrOfReplacements;
}

bool CConstantReplacer::replaceTemporaryFolder(std::wstring& value)
{
    SETUP_LOG(kFunction, L"Found %");
    DWORD error = ERROR_SUCCESS;
    const std::optional<std::wstring> folder = temporaryFolder(error);
    if (!folder) {
        SETUP_LOGF(kFunction, L"ERROR: GetTempPathW() failed, error code %d returned. Value left unchanged.",
                                    static_cast<int>(error));
        return false;
    }
    SETUP_LOG(kFunction, L"Temp Path: ");
    SETUP_LOG(kFunction, *folder);
    // Only "%TEMP%" followed by a backslash is replaced, and the folder's own trailing backslash
    // takes its place; a bare "%TEMP%" stays.
    ReplaceAll(value, std::wstring(kTemp) + L"\\", *folder);
    SETUP_LOG(kFunction, L"New String: ");
    SETUP_LOG(kFunction, value);
    return true;
}

bool CConstantReplacer::replaceLanguage(std::wstring& value)
{
    SETUP_LOG(kFunction, L"Found %SETUP_AUTOLANG%");
    if (!languageFromCdBrowser()) {
        SETUP_LOG(kFunction,
                  L"No language code was retrieved from CD Browser, removing %SETUP_AUTOLANG% from value.");
        // The constant is removed even though false is returned, so the value keeps no unresolved
        // "%SETUP_AUTOLANG%".
        ReplaceAll(value, kAutoLang, L"");
        return false;
    }
    SETUP_LOG(kFunction, L"Language code was retrieved from CD Browser, replacing with current language code.");
    // Example: language 1031 gives "/L1031"; without a currentLanguage function the id is 0 and
    // "/L0" results.
    ReplaceAll(value, kAutoLang, Format(L"/L%d", static_cast<int>(currentLanguageId())));
    return true;
}

bool CConstantReplacer::replaceCommonProgramFiles(std::wstring& value)
{
    SETUP_LOG(kFunction, L"Found %");
    DWORD error = ERROR_SUCCESS;
    const std::optional<std::wstring> folder = commonProgramFiles(error);
    if (!folder) {
        SETUP_LOG(kFunction, error == ERROR_ENVVAR_NOT_FOUND
                                 ? L"ERROR: COMMONPROGRAMFILES environment variable was not found..."
                                 : L"ERROR: Getting COMMONPROGRAMFILES environment variable value operation failed...");
        return false;
    }
    SETUP_LOG(kFunction, L"CommonProgramFiles path: ");
    SETUP_LOG(kFunction, *folder);
    ReplaceAll(value, kCommonFiles, *folder);
    SETUP_LOG(kFunction, L"New String: ");
    SETUP_LOG(kFunction, value);
    return true;
}

std::optional<std::wstring> CConstantReplacer::temporaryFolder(DWORD& error)
{
    // The first call returns the size needed including the terminator, and the second returns the
    // length without it, so length < size means the path fit.
    DWORD size = GetTempPathW(0, nullptr);
    while (size != 0) {
        std::vector<wchar_t> buffer(size + 1);
        const DWORD length = GetTempPathW(size, buffer.data());
        if (length == 0) {
            break;
        }
        if (length < size) {
            return std::wstring(buffer.data(), length);
        }
        // A second result of size or more is the room now needed; the loop tries again with one
        // more, and stops when a call returns 0.
        size = length + 1;  // the folder grew between the two calls
    }
    error = GetLastError();
    return std::nullopt;
}

namespace {

CConstantReplacer::LanguageSource& languageSource()
{
    static CConstantReplacer::LanguageSource source;
    return source;
}

}  // namespace

void CConstantReplacer::setLanguageSource(LanguageSource source)
{
    languageSource() = std::move(source);
}

bool CConstantReplacer::languageFromCdBrowser()
{
    const LanguageSource& source = languageSource();
    // An unset function counts as no choice by a CD browser.
    return source.chosenByCdBrowser && source.chosenByCdBrowser();
}

unsigned short CConstantReplacer::currentLanguageId()
{
    const LanguageSource& source = languageSource();
    return source.currentLanguage ? source.currentLanguage() : 0;
}

std::optional<std::wstring> CConstantReplacer::commonProgramFiles(DWORD& error)
{
    // The error is cleared first so that the value read at the end comes from these calls.
    SetLastError(ERROR_SUCCESS);
    DWORD size = GetEnvironmentVariableW(kCommonFilesVariable, nullptr, 0);
    while (size != 0) {
        std::vector<wchar_t> buffer(size + 1);
        const DWORD length = GetEnvironmentVariableW(kCommonFilesVariable, buffer.data(), size);
        if (length == 0) {
            break;
        }
        if (length < size) {
            // The buffer holds size + 1 zeroed characters, so the text up to the terminator is the
            // variable's value.
            return std::wstring(buffer.data());
        }
        // A result of size or more is the room needed including the terminator, and it is used as
        // is for the next try.
        size = length;  // the variable grew between the two calls
    }
    error = GetLastError();
    return std::nullopt;
}
