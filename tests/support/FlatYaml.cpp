/*
 * Reads the narrow YAML subset line by line. `parent` holds the top-level key whose own line ended
 * in ':', and `index` holds the list item under it. Indented or "- " lines take their path from
 * these two, then the rest of the line is split at ": " and checked by scalar(). Anything
 * unreadable or repeated goes to `errors`, and reading continues with the next line.
 */
#include "support/FlatYaml.h"

#include <cwctype>

namespace {

// A double-quoted scalar from its opening quote; the position after it.
bool quotedScalar(const std::wstring& text, size_t& at, std::wstring& value)
{
    for (++at; at < text.size() && text[at] != L'"'; ++at) {
        wchar_t c = text[at];
        if (c == L'\\' && at + 1 < text.size()) {
            c = text[++at];
            const size_t digits = c == L'x' ? 2 : c == L'u' ? 4 : 0;
            if (digits != 0) {
                c = static_cast<wchar_t>(std::stoul(text.substr(at + 1, digits), nullptr, 16));
                at += digits;
            } else if (c == L'n' || c == L't' || c == L'r') {
                c = c == L'n' ? L'\n' : c == L't' ? L'\t' : L'\r';
            } else if (c != L'"' && c != L'\\' && c != L'/') {
                return false;
            }
        }
        value += c;
    }
    // True only when the closing quote was found; `at` then moves past it, e.g. for "\"ab\"" it
    // ends at 4, the text's size.
    return at++ < text.size();
}

bool scalar(const std::wstring& text, FlatValue& value)
{
    if (text.empty()) {
        return false;
    }
    if (text[0] != L'"') {
        value.text = text;
        // A plain scalar is refused if it holds any YAML indicator character, so a string that
        // needs quoting cannot pass unquoted.
        return text.find_first_of(L"\"'#:{}[]&*!|>%@`") == std::wstring::npos;
    }
    size_t at = 0;
    value.quoted = true;
    // A quoted scalar must end at its closing quote; any text after it is refused.
    return quotedScalar(text, at, value.text) && at == text.size();
}

}  // namespace

FlatYaml FlatYaml::read(const std::wstring& text)
{
    FlatYaml yaml;
    std::wstring parent;  // the top-level key whose value is a mapping or list
    int index = -1;       // the list item being read, -1: none
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        end = end == std::wstring::npos ? text.size() : end;
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == L'#') {
            continue;
        }
        std::wstring path;
        // "- " under a parent starts the next item, e.g. "Tags:" then "- a" gives "Tags[0]".
        if (line.rfind(L"- ", 0) == 0 && !parent.empty()) {
            path = parent + L"[" + std::to_wstring(++index) + L"]";
            line = line.substr(2);
        } else if (line.rfind(L"  ", 0) == 0 && !parent.empty()) {
            path = index < 0 ? parent : parent + L"[" + std::to_wstring(index) + L"]";
            line = line.substr(2);
        } else if (line[0] == L' ' || line[0] == L'-') {
            yaml.errors.push_back(L"not read: " + line);
            continue;
        } else {
            // A line at the left margin ends any parent mapping or list.
            parent.clear();
            index = -1;
        }
        const size_t colon = line.find(L": ");
        FlatValue value;
        if (colon == std::wstring::npos && line.back() == L':' && path.empty()) {
            parent = line.substr(0, line.size() - 1);
            continue;
        }
        const std::wstring key = colon == std::wstring::npos ? L"" : line.substr(0, colon);
        // A list item without ": ", like "- a", has no key and is stored at the item's own path.
        const std::wstring full = key.empty() ? path : path.empty() ? key : path + L"." + key;
        if (!scalar(colon == std::wstring::npos ? line : line.substr(colon + 2), value) ||
            !yaml.values.emplace(full, value).second) {
            yaml.errors.push_back(L"not read or given twice: " + line);
        }
    }
    return yaml;
}
