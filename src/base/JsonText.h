#pragma once
#include <string>

namespace JsonText {

// A text as a JSON string: in quotation marks, with quotation marks, backslashes and control
// characters escaped.
std::wstring quoted(const std::wstring& text);

}  // namespace JsonText
