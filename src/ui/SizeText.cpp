/*
 * Writes a byte count in the largest of four units that it fills, using the language's patterns,
 * with one cut-down decimal below ten units.
 */
#include "ui/SizeText.h"

#include "base/DecimalText.h"
#include "ui/TextArguments.h"

namespace {

constexpr unsigned long long kKilobyte = 1024;
constexpr int kLargestUnit = 3;

const std::wstring& pattern(const SizeUnits& units, int unit)
{
    switch (unit) {
    case 0:
        return units.bytes;
    case 1:
        return units.kilobytes;
    case 2:
        return units.megabytes;
    default:
        return units.gigabytes;
    }
}

}  // namespace

std::wstring FormatSize(unsigned long long bytes, const SizeUnits& units)
{
    int unit = 0;
    unsigned long long unitBytes = 1;
    // For example, 1572864 bytes steps to 1536 KB, then to 1 MB, and stops there because 1 < 1024.
    while (unit < kLargestUnit && bytes / unitBytes >= kKilobyte) {
        unitBytes *= kKilobyte;
        ++unit;
    }
    const unsigned long long whole = bytes / unitBytes;
    std::wstring number = DecimalText(whole);
    // Continuing that example: 524288 bytes are left over, and 524288 * 10 / 1048576 = 5, so it
    // shows "1.5 MB".
    if (unit > 0 && whole < 10) {
        // The rest is below a gigabyte: ten times it stays far within 64 bits.
        const unsigned long long tenths = bytes % unitBytes * 10 / unitBytes;
        number += units.decimalSeparator + DecimalText(tenths);
    }
    return FillArguments(pattern(units, unit), {number});
}
