/*
 * Copies the pattern one character at a time, putting the argument in place of each "%" that is
 * followed by a digit from 1 to 9 with an argument.
 */
#include "ui/TextArguments.h"

std::wstring FillArguments(const std::wstring& pattern, std::initializer_list<std::wstring> arguments)
{
    std::wstring text;
    text.reserve(pattern.size());
    for (size_t at = 0; at < pattern.size(); ++at) {
        const wchar_t next = at + 1 < pattern.size() ? pattern[at + 1] : L'\0';
        const size_t index = static_cast<size_t>(next - L'1');
        if (pattern[at] == L'%' && next >= L'1' && next <= L'9' && index < arguments.size()) {
            text += arguments.begin()[index];
            // Skips the digit just used.
            ++at;
        } else {
            text += pattern[at];
        }
    }
    return text;
}
