/*
 * Reads the target part of a condition into a Condition according to its kind, returning why it
 * cannot be read or an empty text. A registry target splits into a root, a key and a value name,
 * or marks the key alone. A file target is checked for forbidden characters and for being a full
 * path. A product or upgrade code must be a GUID in braces and is stored in upper case. The file
 * and code readers set target before they check it.
 */
#include "exec/DetectTarget.h"

#include "base/TextCase.h"

namespace detection {

namespace {

bool isAsciiLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool isHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

bool readRoot(const std::wstring& name, HKEY& root)
{
    static const struct {
        const wchar_t* shortName;
        const wchar_t* longName;
        HKEY root;
    } kRoots[] = {{L"HKLM", L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                  {L"HKCU", L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                  {L"HKCR", L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
                  {L"HKU", L"HKEY_USERS", HKEY_USERS}};
    // Roots match in any letter case and in short or long form, so "hklm" and "HKEY_LOCAL_MACHINE"
    // give the same root.
    const std::wstring upper = textcase::upper(name);
    for (const auto& known : kRoots) {
        if (upper == known.shortName || upper == known.longName) {
            root = known.root;
            return true;
        }
    }
    return false;
}

bool endsWith(const std::wstring& text, const wchar_t* end)
{
    const std::wstring tail = end;
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The key below the root: "HKLM\Key\Sub\" names the key, "HKLM\Key\Sub\\" its default value,
// anything else the value after the last backslash.
std::wstring readKeyAndValue(const std::wstring& path, Condition& condition)
{
    std::wstring& key = condition.target;
    // The double backslash is tested first, since such a path also ends in one backslash. For
    // example, "Key\Sub\\" gives key "Key\Sub" and an empty value name, which reads the default
    // value.
    if (endsWith(path, L"\\\\")) {
        key = path.substr(0, path.size() - 2);
    } else if (endsWith(path, L"\\")) {
        key = path.substr(0, path.size() - 1);
        condition.keyOnly = true;
    } else {
        // "Key\Sub\Release" gives key "Key\Sub" and value "Release". With no backslash, last + 1
        // wraps to 0, so the whole path becomes the value name and the empty key is refused below.
        const size_t last = path.rfind(L'\\');
        key = last == std::wstring::npos ? std::wstring() : path.substr(0, last);
        condition.valueName = path.substr(last + 1);
    }
    if (key.empty()) {
        return L"the condition names no key below the registry root (HKLM\\Key\\Value)";
    }
    // This catches "\Key" and "Key\\Sub", which hold an empty key name.
    if (key.front() == L'\\' || key.find(L"\\\\") != std::wstring::npos) {
        return L"the key \"" + key + L"\" holds an empty name between two backslashes";
    }
    return std::wstring();
}

std::wstring readRegistry(const std::wstring& target, Condition& condition)
{
    const size_t backslash = target.find(L'\\');
    // With no backslash, substr takes the whole text as the root, so "HKLM" alone passes readRoot
    // and is refused by the next check.
    const std::wstring root = target.substr(0, backslash);
    if (!readRoot(root, condition.root)) {
        return L"unknown registry root \"" + root + L"\" (HKLM, HKCU, HKCR, HKU)";
    }
    if (backslash == std::wstring::npos) {
        return L"the condition names no key below the registry root (HKLM\\Key\\Value)";
    }
    return readKeyAndValue(target.substr(backslash + 1), condition);
}

bool hasInvalidPathCharacters(const std::wstring& path)
{
    for (size_t i = 0; i < path.size(); ++i) {
        const wchar_t c = path[i];
        // Codes below 32 are control characters. A colon may stand only at index 1, as the
        // drive's: "C:\a" passes, "C:\a:b" does not.
        if (c < 32 || std::wstring(L"<>\"|?*").find(c) != std::wstring::npos || (c == L':' && i != 1)) {
            return true;
        }
    }
    return false;
}

// "C:\...", "\\server\share\..." or a path that starts with an environment variable, which is
// expanded when the condition is looked up.
bool isFullPath(const std::wstring& path)
{
    const bool drive = path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == L':' && path[2] == L'\\';
    // The first two characters end in "\\" only when the path starts with two backslashes; a
    // shorter path fails. A leading '%' is accepted here and checked again after expansion in
    // lookAtFile.
    return drive || endsWith(path.substr(0, 2), L"\\\\") || (!path.empty() && path[0] == L'%');
}

std::wstring readFile(const std::wstring& target, Condition& condition)
{
    condition.target = target;
    if (hasInvalidPathCharacters(target)) {
        return L"the path \"" + target + L"\" holds a character no path may hold (< > \" | ? * or a colon after the drive)";
    }
    return isFullPath(target) ? std::wstring()
                              : L"the path \"" + target + L"\" is not a full path (C:\\... or \\\\server\\share\\...)";
}

bool isBracedGuid(const std::wstring& text)
{
    // 38 characters: two braces, 32 hex digits and 4 dashes at indices 9, 14, 19 and 24, which is
    // the 8-4-4-4-12 layout.
    if (text.size() != 38 || text.front() != L'{' || text.back() != L'}') {
        return false;
    }
    for (size_t i = 1; i < 37; ++i) {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? text[i] != L'-' : !isHexDigit(text[i])) {
            return false;
        }
    }
    return true;
}

std::wstring readCode(const std::wstring& target, Condition& condition)
{
    // The code is stored in upper case even when it is then refused; the check below takes hex
    // digits in either case.
    condition.target = textcase::upper(target);
    if (isBracedGuid(target)) {
        return std::wstring();
    }
    // The article follows the kind: "a product" or "an upgrade".
    return L"\"" + target + L"\" is not a" + (condition.kind == Kind::Product ? L" product" : L"n upgrade") +
           L" code (a GUID in braces: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX})";
}

}  // namespace

std::wstring readTarget(const std::wstring& target, Condition& condition)
{
    switch (condition.kind) {
    case Kind::Registry:
        return readRegistry(target, condition);
    case Kind::File:
        return readFile(target, condition);
    case Kind::Product:
    case Kind::Upgrade:
        return readCode(target, condition);
    }
    // Reached only for a kind value outside the enum, and it reports no error.
    return std::wstring();
}

}  // namespace detection
