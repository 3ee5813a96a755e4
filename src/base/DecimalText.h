#pragma once
#include <string>

// The number in decimal digits, written without the C library's formatting (std::to_wstring and
// the printf family bring its floating-point code into the program).
std::wstring DecimalText(unsigned long long value);
