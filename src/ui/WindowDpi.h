#pragma once
#include <windows.h>

// The pixel density a window is drawn for. Windows before 10 (version 1607) know one density for
// the whole system; later ones one per monitor, for a program that declares itself aware of it.
namespace WindowDpi {

inline constexpr UINT kStandard = 96;
// WM_DPICHANGED (Windows 8.1 on): wParam the new density, lParam the suggested window rectangle.
inline constexpr UINT kChangedMessage = 0x02E0;

// `pixels` laid out for the standard density, in pixels at `dpi`.
int scale(int pixels, UINT dpi);

// The system's density: the screen's logical pixels per inch.
UINT system();

// The density of the window's monitor where Windows tells it, otherwise the system's.
UINT of(HWND window);

// Asks Windows (10 version 1703 on) not to rescale the dialog on a move to a monitor of another
// density: the dialog re-lays itself out (DpiLayout), fonts included.
void takeOverRescaling(HWND dialog);

}  // namespace WindowDpi
