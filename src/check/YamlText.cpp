/*
 * Quotes a text as a YAML double-quoted scalar, escaping quotes, backslashes and control
 * characters.
 */
#include "check/YamlText.h"

#include "log/Format.h"

std::wstring yamlString(const std::wstring& text)
{
    std::wstring out = L"\"";
    for (const wchar_t c : text) {
        if (c == L'"' || c == L'\\') {
            out += L'\\';
            out += c;
        } else if (c < 0x20 || c == 0x7F) {
            // Example: a tab (9) becomes "\x09" and DEL becomes "\x7F"; characters from 0x80 up
            // are kept.
            out += Format(L"\\x%02X", static_cast<unsigned>(c));
        } else {
            out += c;
        }
    }
    return out + L"\"";
}
