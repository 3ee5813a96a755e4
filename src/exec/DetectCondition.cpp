/*
 * Parses a detection condition of the form "KIND target [operator comparand]". parseCondition
 * reads the kind word, then splitComparison removes a trailing comparison (quoted or plain), and
 * checkOperatorPlace rejects operators left anywhere else. readTarget then fills in the target,
 * and checkComparand checks that the comparand suits the kind. Each step returns error text, empty
 * on success, and the first error stops the later steps.
 */
#include "exec/DetectCondition.h"

#include "base/TextCase.h"
#include "exec/ComparableVersion.h"
#include "exec/DetectTarget.h"

namespace detection {

namespace {

const wchar_t kBlanks[] = L" \t";
const wchar_t kOperatorCharacters[] = L"<>=!";

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

std::wstring trimmed(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(kBlanks);
    // Blanks are trimmed from both ends; all-blank text gives empty text.
    return first == std::wstring::npos ? std::wstring() : text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The text without its last word, and that word.
std::wstring withoutLastWord(const std::wstring& text, std::wstring& lastWord)
{
    // For example, "a b c" returns "a b" with the last word "c". A single word returns empty text,
    // with the whole text as its last word.
    const size_t blank = text.find_last_of(kBlanks);
    lastWord = blank == std::wstring::npos ? text : text.substr(blank + 1);
    return blank == std::wstring::npos ? std::wstring() : trimmed(text.substr(0, blank));
}

// A word of operator characters only: meant as an operator, whether or not it is one.
bool isOperatorWord(const std::wstring& word)
{
    // For example, "=>" or "==" counts as an operator word, so readOperator reports it as unknown
    // rather than letting it join the target.
    return !word.empty() && word.find_first_not_of(kOperatorCharacters) == std::wstring::npos;
}

Operator operatorOf(const std::wstring& word)
{
    static const struct {
        const wchar_t* text;
        Operator op;
    } kOperators[] = {{L"=", Operator::Equal},        {L"<>", Operator::NotEqual},
                      {L"<", Operator::Less},         {L"<=", Operator::LessOrEqual},
                      {L">", Operator::Greater},      {L">=", Operator::GreaterOrEqual}};
    // Only exact matches count, so "==" and "!=" give None.
    for (const auto& known : kOperators) {
        if (word == known.text) {
            return known.op;
        }
    }
    return Operator::None;
}

bool readKind(const std::wstring& word, Condition& condition)
{
    static const struct {
        const wchar_t* name;
        Kind kind;
        View view;
    } kKinds[] = {{L"REGISTRY", Kind::Registry, View::OfItem}, {L"REGISTRY32", Kind::Registry, View::Bits32},
                  {L"REGISTRY64", Kind::Registry, View::Bits64}, {L"FILE", Kind::File, View::OfItem},
                  {L"PRODUCT", Kind::Product, View::OfItem},    {L"UPGRADE", Kind::Upgrade, View::OfItem}};
    // The kind is matched case-insensitively. Plain REGISTRY keeps the item's own registry view.
    const std::wstring upper = textcase::upper(word);
    for (const auto& known : kKinds) {
        if (upper == known.name) {
            condition.kind = known.kind;
            condition.view = known.view;
            return true;
        }
    }
    return false;
}

std::wstring readOperator(const std::wstring& word, Comparison& comparison)
{
    comparison.op = operatorOf(word);
    return comparison.op == Operator::None
               ? L"unknown operator \"" + word + L"\" (=, <>, <, <=, >, >=)"
               : std::wstring();
}

// A comparand in double quotes, which may hold blanks, after its operator and a blank.
std::wstring splitQuoted(const std::wstring& text, Comparison& comparison, std::wstring& target)
{
    // The search for the opening quote starts before the closing one, so the closing quote is
    // never taken as the opening. A lone " has no opening quote and is an error.
    const size_t open = text.size() < 2 ? std::wstring::npos : text.rfind(L'"', text.size() - 2);
    if (open == std::wstring::npos) {
        return L"a double quote at the end has no opening one";
    }
    // The comparand runs between the last quote before the closing one and the closing quote, so
    // it cannot hold a quote; "" gives an empty comparand. For example, `Version >= "1.0 beta"`
    // gives the comparand 1.0 beta, the operator >= and the target Version.
    comparison.comparand = text.substr(open + 1, text.size() - open - 2);
    comparison.quoted = true;
    std::wstring word;
    target = withoutLastWord(trimmed(text.substr(0, open)), word);
    if (open == 0 || !isBlank(text[open - 1]) || !isOperatorWord(word)) {
        return L"a comparand in double quotes follows an operator and a blank (Version >= \"1.0 beta\")";
    }
    return readOperator(word, comparison);
}

// The last two words, when the second-to-last is an operator; else the whole text is the target.
std::wstring splitPlain(const std::wstring& text, Comparison& comparison, std::wstring& target)
{
    std::wstring last;
    std::wstring operatorWord;
    // For example, `HKLM\Soft\Release >= 528040` gives the comparand 528040, the operator word >=
    // and the target `HKLM\Soft\Release`.
    const std::wstring beforeLast = withoutLastWord(text, last);
    const std::wstring beforeOperator = withoutLastWord(beforeLast, operatorWord);
    if (!beforeLast.empty() && isOperatorWord(operatorWord)) {
        comparison.comparand = last;
        target = beforeOperator;
        if (last.find(L'"') != std::wstring::npos) {
            return L"the comparand " + last + L" holds a double quote that is not closed";
        }
        return readOperator(operatorWord, comparison);
    }
    target = text;
    // With no comparison, the whole text is the target, but a trailing operator word such as
    // "Release >=" is an error.
    return isOperatorWord(last) ? L"the operator " + last + L" has no comparand after it" : std::wstring();
}

// An operator glued to a path or value name: "Release>=528040", "Release>=", ">=528040".
bool holdsGluedOperator(const std::wstring& word, bool last)
{
    // Flags < or > anywhere, = at either end of a word, or = anywhere in the last word. So
    // "Release>=528040" is rejected, while an earlier word such as "a=b" is allowed.
    const bool edge = !word.empty() && (word.front() == L'=' || word.back() == L'=');
    return word.find_first_of(L"<>") != std::wstring::npos || edge || (last && word.find(L'=') != std::wstring::npos);
}

// What is left of the text once a comparison is split off holds no operator: operators stand
// apart by blanks, and only as the second-to-last word; a double quote belongs to a comparand
// at the end.
std::wstring checkOperatorPlace(const std::wstring& target)
{
    // Any quote still left was not at the end of the condition.
    if (target.find(L'"') != std::wstring::npos) {
        return L"a double quote is not closed (a comparand in double quotes ends the condition)";
    }
    std::wstring word;
    std::wstring rest = withoutLastWord(target, word);
    // Walks the words from last to first; last is true only for the first word.
    for (bool last = true;; last = false) {
        if (isOperatorWord(word)) {
            return L"a comparison is the last two words, an operator and its comparand (in double quotes when "
                   L"it has blanks); \"" + word + L"\" stands elsewhere";
        }
        if (holdsGluedOperator(word, last)) {
            return L"\"" + word + L"\": an operator needs a blank on each side";
        }
        if (rest.empty()) {
            return std::wstring();
        }
        rest = withoutLastWord(rest, word);
    }
}

std::wstring splitComparison(const std::wstring& text, Comparison& comparison, std::wstring& target)
{
    // The quoted form is tried only when the text ends with a double quote.
    const std::wstring error = !text.empty() && text.back() == L'"' ? splitQuoted(text, comparison, target)
                                                                    : splitPlain(text, comparison, target);
    if (!error.empty()) {
        return error;
    }
    return target.empty() ? L"the condition names nothing to look for" : checkOperatorPlace(target);
}

// What each kind compares its finding with.
std::wstring checkComparand(const Condition& condition)
{
    const Comparison& comparison = condition.comparison;
    if (comparison.op == Operator::None) {
        return std::wstring();
    }
    const bool version = !comparison.quoted && ComparableVersion::parse(comparison.comparand).has_value();
    // File, product and upgrade conditions need a version comparand under every operator.
    if (condition.kind != Kind::Registry) {
        return version ? std::wstring()
                       : L"the comparand \"" + comparison.comparand + L"\" is not a version (such as 2.1.0.0)";
    }
    // A condition on a registry key alone cannot take a comparison.
    if (condition.keyOnly) {
        return L"a key has no value to compare (a value's path ends without a backslash)";
    }
    const bool equality = comparison.op == Operator::Equal || comparison.op == Operator::NotEqual;
    // A registry value compares with a version under any operator, and with text only under = or
    // <>.
    return version || equality
               ? std::wstring()
               : L"the comparand \"" + comparison.comparand +
                     L"\" is text, which compares only with = or <> (a version or number with any operator)";
}

}  // namespace

ParsedCondition parseCondition(const std::wstring& text)
{
    ParsedCondition parsed;
    const std::wstring whole = trimmed(text);
    std::wstring target;
    // The kind is the first word; with no blank, substr(0, npos) takes the whole text.
    const size_t blank = whole.find_first_of(kBlanks);
    const std::wstring kind = whole.substr(0, blank);
    if (whole.empty()) {
        parsed.error = L"the condition is empty";
    } else if (!readKind(kind, parsed.condition)) {
        parsed.error = L"unknown kind \"" + kind + L"\" (registry, registry32, registry64, file, product, upgrade)";
    } else if (blank == std::wstring::npos) {
        parsed.error = L"the condition names nothing to look for";
    } else {
        parsed.error = splitComparison(trimmed(whole.substr(blank)), parsed.condition.comparison, target);
    }
    // The target is read only after splitting succeeds. checkComparand runs last because it needs
    // the kind, the comparison and the key-only flag that readTarget sets.
    if (parsed.error.empty()) {
        parsed.error = readTarget(target, parsed.condition);
    }
    if (parsed.error.empty()) {
        parsed.error = checkComparand(parsed.condition);
    }
    return parsed;
}

}  // namespace detection
