/*
 * Reads the progress dialog's bar and text through control IDs 1000 and 1006. It also judges
 * movement by polling the bar's position against deadlines derived from ProgressTimetable's rests.
 */
#include "ui/ProgressWindow.h"

#include "support/Deadline.h"
#include "support/Responder.h"
#include "ui/ProgressTimetable.h"

#include <commctrl.h>

namespace progresswindow {

HWND waitFor(const std::wstring& caption)
{
    return Responder::waitFor(caption, L"", 30000).window;
}

int barPosition(HWND dialog)
{
    return static_cast<int>(SendMessageW(GetDlgItem(dialog, 1000), PBM_GETPOS, 0, 0));
}

std::wstring text(HWND dialog)
{
    wchar_t buffer[512] = {};
    GetDlgItemTextW(dialog, 1006, buffer, 512);
    return buffer;
}

bool barStaysFor(HWND dialog, DWORD periodMs)
{
    const int position = barPosition(dialog);
    // True only when no poll within the period saw a position different from the starting one.
    return !waitUntil([&] { return barPosition(dialog) != position; }, periodMs);
}

DWORD leavesPositionWithinMs(HWND dialog)
{
    // Two and a half rests in integer arithmetic: a rest of 1000 ms gives 1000 * 5 / 2 = 2500 ms.
    return ProgressTimetable::restMs(barPosition(dialog), false) * 5 / 2;
}

bool barMovesFrom(HWND dialog, int from, DWORD timeoutMs)
{
    return waitUntil([&] { return barPosition(dialog) != from; }, timeoutMs);
}

int settledBarPosition(HWND dialog)
{
    // A step the progress thread never sets (it sets 1), posted behind the messages waiting:
    // once the bar reports it, they have all been handled.
    HWND bar = GetDlgItem(dialog, 1000);
    // Picks a step that differs from the present one (3 if it is 2, otherwise 2), so the change
    // can only come from this message.
    const LRESULT marker = SendMessageW(bar, PBM_GETSTEP, 0, 0) == 2 ? 3 : 2;
    // Posted, not sent: a sent message would be handled ahead of the queued ones and prove nothing
    // about them.
    if (!PostMessageW(bar, PBM_SETSTEP, static_cast<WPARAM>(marker), 0)) {
        return -1;
    }
    // Polls every 1 ms; -1 when the marker is not reported within 5 s.
    if (!waitUntil([&] { return SendMessageW(bar, PBM_GETSTEP, 0, 0) == marker; }, 5000, 1)) {
        return -1;
    }
    return barPosition(dialog);
}

}  // namespace progresswindow
