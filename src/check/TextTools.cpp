/*
 * Small text helpers; the comparison and the edit distance both upper-case through textcase::upper
 * first, so letter case never counts.
 */
#include "check/TextTools.h"

#include "base/TextCase.h"

#include <algorithm>
#include <vector>

namespace TextTools {

std::wstring trim(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(L" \t");
    // Empty or all-blank text gives the empty string.
    if (first == std::wstring::npos) {
        return std::wstring();
    }
    // Example: for " ab\t", first is 1 and the last non-blank is at 2, so the length is 2-1+1 = 2
    // and the result is "ab".
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

bool sameIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    return textcase::upper(a) == textcase::upper(b);
}

// Optimal-string-alignment distance: d[i][j] is the distance between the first i letters of x and
// the first j of y, and a swap of two neighbours costs 1, so "form" to "FROM" is 1.
size_t editDistance(const std::wstring& a, const std::wstring& b)
{
    const std::wstring x = textcase::upper(a);
    const std::wstring y = textcase::upper(b);
    // The table takes (|x|+1)·(|y|+1) entries. Row 0 and column 0 hold the cost of building a
    // prefix from nothing.
    std::vector<std::vector<size_t>> d(x.size() + 1, std::vector<size_t>(y.size() + 1));
    for (size_t i = 0; i <= x.size(); ++i) {
        d[i][0] = i;
    }
    for (size_t j = 0; j <= y.size(); ++j) {
        d[0][j] = j;
    }
    for (size_t i = 1; i <= x.size(); ++i) {
        for (size_t j = 1; j <= y.size(); ++j) {
            const size_t cost = x[i - 1] == y[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[x.size()][y.size()];
}

std::wstring quoted(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

}  // namespace TextTools
