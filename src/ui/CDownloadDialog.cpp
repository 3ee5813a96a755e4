/*
 * Runs the download's window as a modal dialog on a thread of its own while the caller's thread
 * downloads. show stores the texts, resets the shared state and starts the thread, then waits on
 * the ready event, which OnInitDialog sets, or the thread's end when the window could not be made.
 * update stores the latest numbers under the mutex and keeps at most one refresh message queued;
 * the window's thread reads the numbers in showProgress. close sets the closing flag, posts the
 * close message and joins the thread. Cancel only sets an atomic flag that the downloading thread
 * reads through cancelled.
 */
#include "ui/CDownloadDialog.h"

#include "lang/CLangUtilities.h"
#include "lang/StringIds.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "ui/WindowLayout.h"

#include <commctrl.h>

#include <utility>

namespace {

// The window's own messages: show the latest numbers; close.
constexpr UINT kRefreshMessage = WM_APP + 1;
constexpr UINT kCloseMessage = WM_APP + 2;
// A marquee's step, in milliseconds (0: the bar's default).
constexpr LPARAM kMarqueeStepMs = 0;
// How long show waits for the window to be on the screen before it returns anyway, with a warning
// in the log.
constexpr DWORD kReadyWaitMs = 5000;

}  // namespace

// A manual-reset event that starts unset: once set it stays set, and show resets it before each
// new thread.
CDownloadDialog::CDownloadDialog() : ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

// close joins the window's thread before the members that thread reads are destroyed.
CDownloadDialog::~CDownloadDialog()
{
    close();
}

void CDownloadDialog::show(const std::wstring& caption, const std::wstring& itemName)
{
    const wchar_t* const fn = L"CDownloadDialog::show";
    // A window still shown is closed and its thread joined first, so the fields below are never
    // written while an old thread reads them.
    close();
    CLangUtilities& lang = CLangUtilities::getInstance();
    caption_ = caption;
    itemName_ = itemName;
    cancelText_ = lang.LoadStr(stringid::kCancel);
    wording_ = DownloadWording::ofCurrentLanguage();
    {
        const std::lock_guard<std::mutex> lock(progressMutex_);
        progress_ = DownloadProgress();
    }
    // Reset before the thread starts, so the new window begins with no pending refresh, no cancel
    // and no close.
    refreshPosted_.store(false);
    cancelled_.store(false);
    closing_.store(false);
    ResetEvent(ready_.get());
    thread_.reset(CreateThread(nullptr, 0, &CDownloadDialog::threadMain, this, 0, nullptr));
    // Without a thread, thread_ stays empty and a later close returns at once.
    if (!thread_) {
        SETUP_LOGF(fn, L"ERROR: the window's thread could not be started, errCode: %d",
                             static_cast<int>(GetLastError()));
        return;
    }
    // The wait also ends when the window could not be made, since threadMain sets the event after
    // runModal returns.
    if (WaitForSingleObject(ready_.get(), kReadyWaitMs) != WAIT_OBJECT_0) {
        SETUP_LOG(fn, L"WARNING: the window is not on the screen after 5 seconds");
    }
}

DWORD WINAPI CDownloadDialog::threadMain(LPVOID dialog)
{
    auto* self = static_cast<CDownloadDialog*>(dialog);
    try {
        // runModal returns only when the dialog ends; -1 means it could not be made.
        if (self->runModal(kTemplateId) == -1) {
            SETUP_LOGF(L"CDownloadDialog::threadMain", L"ERROR: the window could not be made, errCode: %d",
                                                             static_cast<int>(GetLastError()));
        }
    } catch (...) {
        SETUP_LOG(L"CDownloadDialog::threadMain", L"ERROR: Unknown exception caught!");
    }
    // Set also when the window failed or ended early, so show does not wait the full 5 seconds for
    // a window that will not come.
    SetEvent(self->ready_.get());
    return 0;
}

void CDownloadDialog::update(const DownloadProgress& progress)
{
    {
        const std::lock_guard<std::mutex> lock(progressMutex_);
        progress_ = progress;
    }
    // exchange gives the previous value: when a refresh is already queued it will read the numbers
    // just stored, so no second message is posted.
    if (refreshPosted_.exchange(true)) {
        return;
    }
    // Without a window yet, the window shows these numbers when it is made.
    HWND dialog = window();
    // With no window yet, or a failed post, the flag is cleared so the next update tries again.
    if (dialog == nullptr || !PostMessageW(dialog, kRefreshMessage, 0, 0)) {
        refreshPosted_.store(false);
    }
}

void CDownloadDialog::close()
{
    if (!thread_) {
        return;
    }
    // The flag covers a window not yet made, which no message can reach: OnInitDialog sees it and
    // ends the dialog at once.
    closing_.store(true);
    HWND dialog = window();
    if (dialog != nullptr) {
        PostMessageW(dialog, kCloseMessage, 0, 0);
    }
    // After this no thread touches the object, so show may reuse it and the destructor may free
    // it.
    WaitForSingleObject(thread_.get(), INFINITE);
    thread_.reset();
}

std::wstring CDownloadDialog::rightToLeftLine(const std::wstring& line)
{
    // U+202B opens a right-to-left embedding and U+202C closes it; the line's own text stays
    // unchanged between the two marks.
    return L"\u202B" + line + L"\u202C";
}

std::wstring CDownloadDialog::lineText(const std::wstring& line) const
{
    return mirrored_ ? rightToLeftLine(line) : line;
}

BOOL CDownloadDialog::OnInitDialog()
{
    HWND dialog = window();
    mirrored_ = (GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    if (mirrored_) {
        for (const int id : {kItemLineId, kBytesLineId, kCancelId}) {
            WindowLayout::readRightToLeft(item(id));
        }
    }
    setTexts();
    // Sets the range 0 to kBarEnd for the positions showBar sets later.
    SendDlgItemMessageW(dialog, kProgressBarId, PBM_SETRANGE32, 0, kBarEnd);
    // False matches the bar as made, so the first showBar switches the marquee on only when the
    // total is unknown.
    marquee_ = false;
    // Cleared so the first showProgress always writes the bytes line.
    shownLine_.clear();
    showProgress();
    // close may have run between show starting the thread and this point, when no close message
    // could reach the window, so the dialog ends here.
    if (closing_.load()) {
        endDialog(0);  // closed before it was made: it ends unseen
    } else {
        WindowLayout::showTopmostCentred(dialog);
    }
    // Wakes show; the thread sets the event once more when the dialog ends, which a manual-reset
    // event allows.
    SetEvent(ready_.get());
    return TRUE;
}

void CDownloadDialog::setTexts()
{
    HWND dialog = window();
    SetWindowTextW(dialog, caption_.c_str());
    SetDlgItemTextW(dialog, kItemLineId, lineText(ItemLine(wording_, itemName_)).c_str());
    SetDlgItemTextW(dialog, kCancelId, cancelText_.c_str());
}

void CDownloadDialog::showProgress()
{
    // Cleared before the numbers are read: numbers stored after the read post a refresh again.
    refreshPosted_.store(false);
    DownloadProgress progress;
    {
        const std::lock_guard<std::mutex> lock(progressMutex_);
        progress = progress_;
    }
    std::wstring line = BytesLine(wording_, progress);
    // The text is set only when it changed, which spares repaints when updates come often.
    if (line != shownLine_) {
        SetDlgItemTextW(window(), kBytesLineId, lineText(line).c_str());
        shownLine_ = std::move(line);
    }
    showBar(progress);
}

void CDownloadDialog::showBar(const DownloadProgress& progress)
{
    HWND bar = item(kProgressBarId);
    // While the total is unknown the bar cannot tell how far the download is: it runs a marquee.
    const bool marquee = !progress.totalKnown();
    if (marquee != marquee_) {
        const LONG style = GetWindowLongW(bar, GWL_STYLE);
        // The marquee style is put on before PBM_SETMARQUEE starts it, and taken off again so
        // PBM_SETPOS shows a position.
        SetWindowLongW(bar, GWL_STYLE, marquee ? style | PBS_MARQUEE : style & ~PBS_MARQUEE);
        SendMessageW(bar, PBM_SETMARQUEE, marquee ? TRUE : FALSE, kMarqueeStepMs);
        marquee_ = marquee;
    }
    if (!marquee) {
        SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(BarPosition(progress)), 0);
    }
}

void CDownloadDialog::cancel()
{
    // The button, Escape and Alt+F4 may all arrive; only the first logs and disables the button.
    if (cancelled_.exchange(true)) {
        return;
    }
    SETUP_LOG(L"CDownloadDialog::cancel", L"Download cancelled by the user");
    // Pressed once is answered: the download ends when its thread next looks.
    EnableWindow(item(kCancelId), FALSE);
}

bool CDownloadDialog::onMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& answer)
{
    switch (message) {
    case kRefreshMessage:
        showProgress();
        break;
    case kCloseMessage:
        // Ending the dialog makes runModal return, which ends threadMain and lets the wait in
        // close finish.
        endDialog(0);
        break;
    case WM_COMMAND:
        // The Cancel button, Escape, and the window's close (Alt+F4), which the dialog turns into
        // Cancel.
        if (LOWORD(wParam) != IDCANCEL) {
            return false;
        }
        cancel();
        break;
    default:
        return false;
    }
    answer = TRUE;
    return true;
}
