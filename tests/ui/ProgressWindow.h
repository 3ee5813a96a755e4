// The progress dialog's window as a test sees it from the main thread.
#pragma once
#include <windows.h>

#include <string>

namespace progresswindow {

// The visible progress dialog with this caption, waiting up to 30 s; null when none came.
HWND waitFor(const std::wstring& caption);
int barPosition(HWND dialog);
std::wstring text(HWND dialog);
// Whether the bar stays where it is for `periodMs` (longer than the bar's rests, so that a
// moving bar is seen moving).
bool barStaysFor(HWND dialog, DWORD periodMs);
// The time within which a moving bar surely leaves its present position: two and a half of the
// timetable's rests at that position (2.5 s near the start of the bar).
DWORD leavesPositionWithinMs(HWND dialog);
// Waits until the bar shows another position than `from`.
bool barMovesFrom(HWND dialog, int from, DWORD timeoutMs = 8000);
// The bar's position once the bar has handled every message posted to it before the call (a
// position asked for at once is answered ahead of them); -1 when the bar does not get there
// within 5 s.
int settledBarPosition(HWND dialog);

}  // namespace progresswindow
