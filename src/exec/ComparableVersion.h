#pragma once
#include <optional>
#include <string>
#include <vector>

// A version as a detection condition compares it: decimal numbers joined by ".", with a leading
// "v" allowed on either side ("v14.40.33810.00", as the C++ runtime writes its version). A plain
// number is a version of one part, so numbers and versions compare alike; missing parts count
// as 0 ("1.2" equals "1.2.0.0"). Stricter than CVersion, which reads anything: here a text that
// is not such a version is none.
class ComparableVersion {
public:
    explicit ComparableVersion(unsigned long long number) : parts_{number} {}

    // Nothing for a text that is not a version: empty, a part that is not decimal digits ("1.x",
    // "1..2", "1."), a part above 64 bits, blanks.
    static std::optional<ComparableVersion> parse(const std::wstring& text);

    // Below 0, 0 or above 0 as `a` is lower than, equal to or higher than `b`, part by part.
    static int compare(const ComparableVersion& a, const ComparableVersion& b);

private:
    ComparableVersion() = default;

    std::vector<unsigned long long> parts_;
};
