#pragma once
#include <string>

// How a language writes amounts of data: a pattern per unit in which "%1" stands for the number
// ("%1 bytes", "%1 KB", "%1 MB", "%1 GB" in English; "%1 o", "%1 Ko" ... in French), and the sign
// between a number's whole part and its tenths ("." in English, "," in French).
struct SizeUnits {
    std::wstring bytes;
    std::wstring kilobytes;
    std::wstring megabytes;
    std::wstring gigabytes;
    std::wstring decimalSeparator;
};

// `bytes` in the largest unit it fills at least once (a kilobyte is 1024 bytes; gigabytes are
// the largest unit), cut down, never rounded up, so that an amount short of another is never shown
// as equal to it: below 10 units with tenths ("1,5 Mo"), otherwise and in bytes whole ("15 Mo",
// "512 o").
std::wstring FormatSize(unsigned long long bytes, const SizeUnits& units);
