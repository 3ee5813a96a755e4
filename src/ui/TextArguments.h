#pragma once
#include <initializer_list>
#include <string>

// Fills arguments into a localised text: "%1" to "%9" stand for the first to the ninth argument,
// in whatever order the language puts them ("%1 of %2", "%2 中的 %1"). A number without an
// argument and every other "%" stay as they are; the arguments' own text is never searched.
std::wstring FillArguments(const std::wstring& pattern, std::initializer_list<std::wstring> arguments);
