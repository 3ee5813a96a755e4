/*
 * Parses dotted decimal text strictly into 64-bit unsigned parts. The whole text is rejected when
 * any part is empty, holds anything but digits, or overflows. compare pads the shorter list with
 * zeros and orders the versions numerically, part by part.
 */
#include "exec/ComparableVersion.h"

namespace {

// The decimal digits of [begin, end) as one number; nothing when there are none, when anything
// else is among them, or when the number needs more than 64 bits.
std::optional<unsigned long long> partValue(const std::wstring& text, size_t begin, size_t end)
{
    if (begin == end) {
        return std::nullopt;
    }
    unsigned long long value = 0;
    for (size_t i = begin; i < end; ++i) {
        const wchar_t c = text[i];
        if (c < L'0' || c > L'9') {
            return std::nullopt;
        }
        const unsigned digit = static_cast<unsigned>(c - L'0');
        // Checks that value * 10 + digit still fits before computing it. For example, a 21-digit
        // part is rejected instead of wrapping around.
        if (value > (~0ull - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

std::optional<ComparableVersion> ComparableVersion::parse(const std::wstring& text)
{
    // Only one leading v or V is skipped. "v" alone leaves an empty part and is rejected.
    const size_t start = !text.empty() && (text[0] == L'v' || text[0] == L'V') ? 1 : 0;
    ComparableVersion version;
    // Each dot starts a new part, so "1..2" and "1." produce an empty part and are rejected.
    for (size_t begin = start;;) {
        const size_t dot = text.find(L'.', begin);
        const size_t end = dot == std::wstring::npos ? text.size() : dot;
        const std::optional<unsigned long long> part = partValue(text, begin, end);
        if (!part) {
            return std::nullopt;
        }
        version.parts_.push_back(*part);
        if (dot == std::wstring::npos) {
            return version;
        }
        begin = dot + 1;
    }
}

int ComparableVersion::compare(const ComparableVersion& a, const ComparableVersion& b)
{
    const size_t longest = a.parts_.size() > b.parts_.size() ? a.parts_.size() : b.parts_.size();
    for (size_t i = 0; i < longest; ++i) {
        // Missing parts count as 0, so 1.2 equals 1.2.0.0. Parts compare as numbers, so 1.10 is
        // above 1.9.
        const unsigned long long left = i < a.parts_.size() ? a.parts_[i] : 0;
        const unsigned long long right = i < b.parts_.size() ? b.parts_[i] : 0;
        if (left != right) {
            return left < right ? -1 : 1;
        }
    }
    return 0;
}
