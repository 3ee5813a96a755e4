/*
 * Reads the download window's item line, bytes line and progress-bar style through
 * CDownloadDialog's control IDs. It also waits, with deadlines, for the window to appear or for a
 * text to show.
 */
#include "ui/DownloadWindow.h"

#include "support/Deadline.h"
#include "ui/CDownloadDialog.h"

#include <commctrl.h>

namespace downloadwindow {

namespace {

std::wstring textOf(HWND window, int id)
{
    // Texts longer than 511 characters come back cut short.
    wchar_t buffer[512] = {};
    GetDlgItemTextW(window, id, buffer, 512);
    return buffer;
}

}  // namespace

WindowSnapshot waitFor(const std::wstring& caption)
{
    // Matches on the caption alone, since the second argument is empty.
    return Responder::waitFor(caption, L"", 30000);
}

std::wstring itemLine(HWND window)
{
    return textOf(window, CDownloadDialog::kItemLineId);
}

std::wstring bytesLine(HWND window)
{
    return textOf(window, CDownloadDialog::kBytesLineId);
}

bool marquee(HWND window)
{
    return (GetWindowLongW(GetDlgItem(window, CDownloadDialog::kProgressBarId), GWL_STYLE) & PBS_MARQUEE) != 0;
}

testing::AssertionResult showsBytesLine(HWND window, const std::wstring& line)
{
    // Polls every 10 ms for up to 5 s. The line is read once more for the message because it may
    // have changed since the last poll.
    if (waitUntil([&] { return bytesLine(window) == line; }, 5000, 10)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the bytes line reads " << testing::PrintToString(bytesLine(window));
}

}  // namespace downloadwindow
