/*
 * Prepends digits, least significant first; the do-while makes 0 give "0".
 */
#include "base/DecimalText.h"

std::wstring DecimalText(unsigned long long value)
{
    std::wstring digits;
    do {
        digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}
