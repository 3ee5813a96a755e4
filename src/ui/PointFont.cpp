/*
 * Creates screen fonts sized in tenths of a point for a given density.
 */
#include "ui/PointFont.h"

#include <cwchar>

// For example, 90 tenths at 96 dpi gives 96 * 90 / 720 = 12, so a height of -12; the division cuts
// down.
int PointFontHeight(int tenthsOfPoint, int dotsPerInch)
{
    // 72 points to the inch, 10 tenths to the point.
    return -(dotsPerInch * tenthsOfPoint / 720);
}

UniqueFont CreatePointFont(int tenthsOfPoint, const wchar_t* faceName, UINT dotsPerInch)
{
    LOGFONTW font{};
    font.lfHeight = PointFontHeight(tenthsOfPoint, static_cast<int>(dotsPerInch));
    font.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return UniqueFont(CreateFontIndirectW(&font));
}
