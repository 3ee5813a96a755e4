#pragma once
#include <windows.h>

#include <string>

// The texts Setup shows, read from the built resource library Ombrisk.dll beside the test program.
namespace localised {

// String `id` of Ombrisk.dll in `language` (the lookup falls back to the language's neutral entry,
// as Setup's own does), with its placeholders left in; empty when there is none.
std::wstring ombriskString(unsigned id, LANGID language = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));

// The longest piece of a text that holds no placeholder ("[ProductName]", "(CompanyName)", "%s" ...) and
// no line break: a piece that a window showing the filled-in text is sure to contain.
std::wstring fragment(const std::wstring& text);

}  // namespace localised
