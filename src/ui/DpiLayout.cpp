/*
 * Records a dialog's control rectangles and font at one density, and lays them out again for
 * another. Each call to apply scales from the recorded values by the ratio of the two densities.
 * take must come before apply, and the scaled font stays alive in scaledFont_ while the controls
 * use it.
 */
#include "ui/DpiLayout.h"

#include "ui/WindowLayout.h"

#include <utility>

namespace {

int scaled(int value, UINT to, UINT from)
{
    // MulDiv rounds the quotient; for example, 100 scaled to 144 from 96 gives 150.
    return MulDiv(value, static_cast<int>(to), static_cast<int>(from));
}

struct Collection {
    HWND dialog;
    std::vector<std::pair<HWND, RECT>>* controls;
};

// EnumChildWindows visits every descendant, so the parent check keeps direct children only;
// returning TRUE lets the enumeration go on.
BOOL CALLBACK collectControl(HWND control, LPARAM collection)
{
    const auto* into = reinterpret_cast<const Collection*>(collection);
    // The dialog's own controls only: a control's parts (an edit's scroll bars) follow it.
    if (GetParent(control) == into->dialog) {
        into->controls->emplace_back(control, WindowLayout::rectInParent(control));
    }
    return TRUE;
}

}  // namespace

void DpiLayout::take(HWND dialog, UINT dpi)
{
    takenDpi_ = dpi;
    dpi_ = dpi;
    controls_.clear();
    Collection collection{dialog, &controls_};
    EnumChildWindows(dialog, collectControl, reinterpret_cast<LPARAM>(&collection));
    const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    // Without a readable font (null, or GetObjectW short) hasFont_ stays false, and apply leaves
    // every control's font as it is.
    hasFont_ = font != nullptr && GetObjectW(font, sizeof(font_), &font_) == sizeof(font_);
}

void DpiLayout::apply(HWND dialog, UINT dpi, const RECT& windowRect)
{
    dpi_ = dpi;
    SetWindowPos(dialog, nullptr, windowRect.left, windowRect.top, windowRect.right - windowRect.left,
                 windowRect.bottom - windowRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    UniqueFont scaledFont;
    if (hasFont_) {
        LOGFONTW font = font_;
        font.lfHeight = scaled(font_.lfHeight, dpi, takenDpi_);
        font.lfWidth = scaled(font_.lfWidth, dpi, takenDpi_);
        scaledFont = UniqueFont(CreateFontIndirectW(&font));
    }
    for (const auto& [control, taken] : controls_) {
        if (scaledFont) {
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(scaledFont.get()), FALSE);
        }
        // FALSE skips repainting each control as it moves; the single RedrawWindow below repaints
        // the dialog and all its children.
        MoveWindow(control, scaled(taken.left, dpi, takenDpi_), scaled(taken.top, dpi, takenDpi_),
                   scaled(taken.right - taken.left, dpi, takenDpi_), scaled(taken.bottom - taken.top, dpi, takenDpi_),
                   FALSE);
    }
    if (scaledFont) {
        scaledFont_ = std::move(scaledFont);  // the one the controls had before goes
    }
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
