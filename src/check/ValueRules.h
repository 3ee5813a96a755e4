#pragma once
#include <string>

// What a value must look like for Setup to read it as its author meant.
namespace ValueRules {

// A GUID in braces: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, hexadecimal digits.
bool isBracedGuid(const std::wstring& value);
// Decimal numbers joined by "." or "," (blanks around a number allowed, as in "1, 0, 0, 31").
bool isVersion(const std::wstring& value);
// Decimal digits only.
bool isDecimal(const std::wstring& value);
// A word of a switch: the value in upper case is one of the words (separated by "|").
bool isOneOf(const std::wstring& value, const std::wstring& words);
// Text that looks like one of the constants but is not replaced: another letter case, or
// "%TEMP%" without the backslash that must follow it. Empty when there is none.
std::wstring looseConstant(const std::wstring& written);
// Characters no file or folder name may hold (a drive's colon aside).
bool hasInvalidPathCharacters(const std::wstring& path);
// "C:\..." or "\\server\...".
bool isAbsolutePath(const std::wstring& path);

}  // namespace ValueRules
