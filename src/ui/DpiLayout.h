#pragma once
#include "ui/GdiHandles.h"

#include <windows.h>

#include <utility>
#include <vector>

// A dialog's layout as laid out for one pixel density, laid out again for another when Windows
// moves the dialog to a monitor of another density (WM_DPICHANGED): every control's rectangle and
// the dialog's font scale from the layout taken, so that moves back and forth do not add up
// rounding.
class DpiLayout {
public:
    // Takes the laid-out dialog: its density, its controls' rectangles and its font.
    void take(HWND dialog, UINT dpi);
    // Moves the dialog to `windowRect` (Windows' suggestion) and lays its controls out for `dpi`,
    // each with the dialog's font at that density; controls with fonts of their own get them
    // back from the dialog afterwards.
    void apply(HWND dialog, UINT dpi, const RECT& windowRect);

    UINT dpi() const { return dpi_; }

private:
    UINT takenDpi_ = 96;
    UINT dpi_ = 96;
    std::vector<std::pair<HWND, RECT>> controls_;
    LOGFONTW font_{};
    bool hasFont_ = false;
    UniqueFont scaledFont_;
};
