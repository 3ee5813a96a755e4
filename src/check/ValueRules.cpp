/*
 * Stateless checks of value text that the value checks call. Each tells whether a value has the
 * form Setup expects; looseConstant also returns the offending text.
 */
#include "check/ValueRules.h"

#include "base/TextCase.h"
#include "check/TextTools.h"

#include <cwctype>

namespace ValueRules {

bool isBracedGuid(const std::wstring& value)
{
    static const wchar_t pattern[] = L"{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
    // The value must be exactly as long as the pattern, 38 characters: sizeof counts the
    // terminating null, hence the -1.
    if (value.size() != sizeof pattern / sizeof pattern[0] - 1) {
        return false;
    }
    for (size_t i = 0; i < value.size(); ++i) {
        // An x position takes a hex digit of either case; every other position must match the
        // brace or hyphen exactly.
        const bool ok = pattern[i] == L'x' ? std::iswxdigit(value[i]) != 0 : value[i] == pattern[i];
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool isDecimal(const std::wstring& value)
{
    // Empty text is not decimal, so isVersion rejects "1..2" and a trailing ".".
    if (value.empty()) {
        return false;
    }
    for (wchar_t c : value) {
        if (c < L'0' || c > L'9') {
            return false;
        }
    }
    return true;
}

bool isVersion(const std::wstring& value)
{
    size_t start = 0;
    for (;;) {
        // "." and "," both separate the numbers, and each piece is trimmed first. With "1.2." the
        // last piece is empty, so the result is false. When end is npos, substr takes the rest of
        // the text.
        const size_t end = value.find_first_of(L".,", start);
        if (!isDecimal(TextTools::trim(value.substr(start, end - start)))) {
            return false;
        }
        if (end == std::wstring::npos) {
            return true;
        }
        start = end + 1;
    }
}

bool isOneOf(const std::wstring& value, const std::wstring& words)
{
    // Only the value is upper-cased, so the words must be written in upper case.
    const std::wstring upper = textcase::upper(value);
    size_t start = 0;
    for (;;) {
        const size_t end = words.find(L'|', start);
        if (words.substr(start, end - start) == upper) {
            return true;
        }
        if (end == std::wstring::npos) {
            return false;
        }
        start = end + 1;
    }
}

std::wstring looseConstant(const std::wstring& written)
{
    const std::wstring upper = textcase::upper(written);
    for (const wchar_t* constant : {L"%TEMP%", L"%SETUP_AUTOLANG%", L"%COMMONPROGRAMFILES%"}) {
        const std::wstring name = constant;
        // Occurrences are found in the upper-cased copy, so any letter case matches, and the first
        // offending one is returned. For example "%temp%\x" gives "%temp%", and "%TEMP%x" gives
        // "%TEMP%" for the missing backslash.
        for (size_t at = upper.find(name); at != std::wstring::npos; at = upper.find(name, at + 1)) {
            const std::wstring asWritten = written.substr(at, name.size());
            if (asWritten != name) {
                return asWritten;
            }
            // At the very end of the text, compare looks at zero characters and differs from "\\",
            // so a trailing "%TEMP%" is reported too.
            if (name == L"%TEMP%" && written.compare(at + name.size(), 1, L"\\") != 0) {
                return asWritten;
            }
        }
    }
    return std::wstring();
}

bool hasInvalidPathCharacters(const std::wstring& path)
{
    // A colon is allowed only at index 1: "C:\a" passes, while "a:b" fails.
    const bool driveColon = path.size() >= 2 && path[1] == L':';
    for (size_t i = 0; i < path.size(); ++i) {
        const wchar_t c = path[i];
        // Control characters below 32 fail, as do the listed reserved characters.
        if (c < 32 || std::wstring(L"<>\"|?*").find(c) != std::wstring::npos || (c == L':' && !(driveColon && i == 1))) {
            return true;
        }
    }
    return false;
}

bool isAbsolutePath(const std::wstring& path)
{
    const bool drive = path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    // "C:x" and "\foo" are not absolute. A drive needs a letter, a colon and a slash of either
    // kind; the other form is a "\\" prefix.
    return drive || path.compare(0, 2, L"\\\\") == 0;
}

}  // namespace ValueRules
