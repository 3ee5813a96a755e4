/*
 * Replaces, counts and returns the occurrences of one text in another, in place.
 */
#include "base/TextReplace.h"

size_t ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to)
{
    if (from.empty()) {
        return 0;
    }
    size_t count = 0;
    // The search resumes after the inserted text, so replacing "a" by "aa" in "aa" makes exactly
    // two replacements and then stops.
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        ++count;
    }
    return count;
}
