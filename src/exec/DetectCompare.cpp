/*
 * Turns what a probe saw, plus a parsed comparison, into a Finding, without touching the machine.
 * judge settles missing and failed sightings directly and sends a seen value to compare. An
 * unquoted comparand that parses as a version is compared numerically against numbers and
 * versions. Otherwise, = and <> compare as case-insensitive text, and the other operators make the
 * finding undecidable.
 */
#include "exec/DetectCompare.h"

#include "base/TextCase.h"
#include "exec/ComparableVersion.h"
#include "log/Format.h"

#include <optional>

namespace detection {

namespace {

struct Verdict {
    Presence presence;
    std::wstring error;
};

Verdict holding(bool holds)
{
    return {holds ? Presence::Present : Presence::Absent, std::wstring()};
}

Verdict undecidable(const std::wstring& error)
{
    return {Presence::Undecidable, error};
}

// The order of two things (below 0, 0, above 0) against what the operator asks.
bool orderHolds(int order, Operator op)
{
    switch (op) {
    case Operator::Equal:
        return order == 0;
    case Operator::NotEqual:
        return order != 0;
    case Operator::Less:
        return order < 0;
    case Operator::LessOrEqual:
        return order <= 0;
    case Operator::Greater:
        return order > 0;
    case Operator::GreaterOrEqual:
        return order >= 0;
    case Operator::None:
        break;
    }
    // Operator::None holds; compare already returns early for it.
    return true;
}

bool isEquality(Operator op)
{
    return op == Operator::Equal || op == Operator::NotEqual;
}

std::optional<ComparableVersion> versionOf(const FoundValue& value)
{
    if (value.type == FoundValue::Type::Number) {
        // A number becomes a one-part version, so a found 528040 compares numerically with the
        // comparand 528040 under any operator.
        return ComparableVersion(value.number);
    }
    return ComparableVersion::parse(value.text);
}

// A number reads as its decimal digits, text as stored.
Verdict compareTexts(const FoundValue& value, const Comparison& comparison)
{
    const std::wstring text = value.type == FoundValue::Type::Number
                                  ? Format(L"%I64u", static_cast<unsigned long long>(value.number))
                                  : value.text;
    const bool equal = textcase::upper(text) == textcase::upper(comparison.comparand);
    // This is reached only with = or <>. It holds when the texts match for =, and when they differ
    // for <>.
    return holding(equal == (comparison.op == Operator::Equal));
}

// A version comparand against a number or a version; `=` and `<>` compare other text as text.
Verdict compareVersions(const FoundValue& value, const Comparison& comparison, const ComparableVersion& comparand)
{
    const std::optional<ComparableVersion> found = versionOf(value);
    if (found) {
        return holding(orderHolds(ComparableVersion::compare(*found, comparand), comparison.op));
    }
    // Text that is not a version, against a version comparand: = and <> still compare it as text
    // (so "beta" = 1.0 is absent), but an ordering operator cannot be decided.
    if (value.type == FoundValue::Type::Text && isEquality(comparison.op)) {
        return compareTexts(value, comparison);
    }
    return undecidable(L"\"" + value.text + L"\" is not a version or a number, which the comparand \"" +
                       comparison.comparand + L"\" needs");
}

Verdict compare(const FoundValue& value, const Comparison& comparison)
{
    if (comparison.op == Operator::None) {
        return holding(true);
    }
    // For an Other value, the value's text is used as the name of its type in the message.
    if (value.type == FoundValue::Type::Other) {
        return undecidable(L"a " + value.text + L" value cannot be compared");
    }
    // A quoted comparand is never read as a version, so "1.0" in quotes compares as text.
    const std::optional<ComparableVersion> comparand =
        comparison.quoted ? std::nullopt : ComparableVersion::parse(comparison.comparand);
    if (comparand) {
        return compareVersions(value, comparison, *comparand);
    }
    // A found version with a comparand that is not a version cannot be decided, even for =.
    if (value.type == FoundValue::Type::Version || !isEquality(comparison.op)) {
        return undecidable(L"the comparand \"" + comparison.comparand + L"\" is not a version");
    }
    return compareTexts(value, comparison);
}

}  // namespace

Finding judge(const Sighting& sighting, const Comparison& comparison)
{
    switch (sighting.state) {
    case Sighting::State::Missing:
        // A missing target is Absent whatever the comparison, <> included.
        return {Presence::Absent, sighting.found, std::wstring()};
    case Sighting::State::Failed:
        return {Presence::Undecidable, sighting.found, sighting.error};
    case Sighting::State::Seen:
        break;
    }
    const Verdict verdict = compare(sighting.value, comparison);
    return {verdict.presence, sighting.found, verdict.error};
}

}  // namespace detection
