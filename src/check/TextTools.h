#pragma once
#include <string>

// Small text helpers of the checker.
namespace TextTools {

// Without blanks and tabs at either end.
std::wstring trim(const std::wstring& text);
bool sameIgnoringCase(const std::wstring& a, const std::wstring& b);
// The number of single-letter edits (insert, delete, replace, swap of neighbours) from a to b,
// letter case ignored.
size_t editDistance(const std::wstring& a, const std::wstring& b);
// The text in quotation marks, for a message.
std::wstring quoted(const std::wstring& text);

}  // namespace TextTools
