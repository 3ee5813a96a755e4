/*
 * Writes a wide string as a JSON string literal in one pass, escaping quotation marks, backslashes
 * and control characters.
 */
#include "base/JsonText.h"


namespace JsonText {

std::wstring quoted(const std::wstring& text)
{
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        switch (c) {
        case L'"': out += L"\\\""; break;
        case L'\\': out += L"\\\\"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\t': out += L"\\t"; break;
        default:
            if (c < 0x20) {
                static const wchar_t digits[] = L"0123456789abcdef";
                out += L"\\u00";
                out += digits[(c >> 4) & 0xF];
                out += digits[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out + L"\"";
}

}  // namespace JsonText
