/*
 * Parses a comma-separated list of exit codes, sorting each trimmed piece into codes or
 * unreadable, and tests membership with a linear search.
 */
#include "base/ExitCodeList.h"

#include <algorithm>

namespace {

std::wstring trimmed(const std::wstring& text)
{
    const auto first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) {
        return std::wstring();
    }
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

// A decimal number within 32 bits, signed or not; false for anything else.
bool parseCode(const std::wstring& piece, std::uint32_t& code)
{
    const bool negative = !piece.empty() && piece[0] == L'-';
    const std::size_t start = negative ? 1 : 0;
    // A piece takes at most ten digits after the sign, so value stays below 10^10 and cannot
    // overflow 64 bits; the range is checked afterwards.
    if (piece.size() == start || piece.size() - start > 10) {
        return false;
    }
    std::uint64_t value = 0;
    for (std::size_t i = start; i < piece.size(); ++i) {
        if (piece[i] < L'0' || piece[i] > L'9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(piece[i] - L'0');
    }
    // A negative piece may reach -2147483648; a positive one may reach 4294967295.
    const std::uint64_t limit = negative ? 0x80000000ull : 0xFFFFFFFFull;
    if (value > limit) {
        return false;
    }
    // Negatives wrap to two's complement: -1 gives 0x100000000 - 1 = 4294967295, and -0 masks down
    // to 0.
    code = static_cast<std::uint32_t>(negative ? (0x100000000ull - value) & 0xFFFFFFFFull : value);
    return true;
}

}  // namespace

bool ExitCodeList::contains(std::uint32_t code) const
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

ExitCodeList ParseExitCodeList(const std::wstring& text)
{
    ExitCodeList list;
    // Blank text gives an empty list, not one unreadable empty piece.
    if (trimmed(text).empty()) {
        return list;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(L',', start);
        const std::wstring piece = trimmed(text.substr(start, comma == std::wstring::npos ? std::wstring::npos
                                                                                          : comma - start));
        std::uint32_t code = 0;
        if (parseCode(piece, code)) {
            list.codes.push_back(code);
        } else {
            // Empty pieces, as in "1,,2" or after a trailing comma, are kept as unreadable.
            list.unreadable.push_back(piece);
        }
        if (comma == std::wstring::npos) {
            return list;
        }
        start = comma + 1;
    }
}
