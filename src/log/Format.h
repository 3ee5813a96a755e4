#pragma once
#include <cstdarg>
#include <string>
#include <vector>

// printf-style formatting into a wide string, with the C runtime's wide conventions:
// "%s" takes a wide string, "%I64d" a 64-bit integer.
std::wstring Format(const wchar_t* format, ...);
// The same with the values of a variable argument list (used once: a copy is taken).
std::wstring FormatList(const wchar_t* format, va_list values);

// Wide <-> ANSI conversions in a given code page. ANSI text is held as NUL-terminated bytes: the
// program has no other use for narrow strings, and their library code would weigh on its size.
using AnsiText = std::vector<char>;
std::wstring Widen(const char* text, unsigned codePage);
AnsiText Narrow(const std::wstring& text, unsigned codePage);
