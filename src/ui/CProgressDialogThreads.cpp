// The main thread's side of the progress dialog: showing, closing, freezing and thawing.
#include "ui/CProgressDialog.h"

#include "base/SequencerStates.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "registry/CRegistryUtils.h"

namespace {

// Gives the words for a flag in the log lines.
const wchar_t* boolText(bool value)
{
    return value ? L"TRUE" : L"FALSE";
}

// "ProgressDlgState" holds one of the states whose bar may be frozen: install, uninstall, repair.
bool freezableState(int state)
{
    return state == STATE_INSTALL || state == STATE_UNINSTALL || state == STATE_REPAIR;
}

// Upper bound on each wait for the dialog thread: for its readiness and for its end.
constexpr DWORD kDialogThreadWaitMs = 5000;

}  // namespace

// Order: the two values, then the texts, then the registry state, then the threads only when
// hidden, so a second call while shown changes texts and state but starts no further threads.
void CProgressDialog::ShowDialog(const std::wstring& title, const std::wstring& text, int state, int value1,
                                 int value2)
{
    const wchar_t* const fn = L"CProgressDialog::ShowDialog";
    try {
        SETUP_LOGF(fn, L"strTitle=\"%s\", strText=\"%s\", state=%d, bDisplayed=%s", title.c_str(), text.c_str(),
                             state, boolText(bDisplayed));
        values_[0] = value1;
        values_[1] = value2;
        updateTexts(title, text);
        try {
            // Has its own try, so that a failed registry write still lets the threads start.
            const bool stored = CRegistryUtils::getInstance().setProgressDlgState(state);
            SETUP_LOG(fn, stored ? L"setProgressDlgState returned true" : L"setProgressDlgState returned false");
        } catch (...) {
            SETUP_LOG(fn, L"ERROR: Unknown exception caught!");
        }
        SETUP_LOG(fn, L"Before Showdialog call");
        if (!bDisplayed) {
            startThreads();
        }
    } catch (...) {
        SETUP_LOG(fn, L"Unknown exception caught!");
    }
}

void CProgressDialog::updateTexts(const std::wstring& title, const std::wstring& text)
{
    // The dialog thread reads the texts while it creates the window; change them after that, or
    // not at all when it is still not done.
    if (bDisplayed && WaitForSingleObject(dialogReady_.get(), kDialogThreadWaitMs) != WAIT_OBJECT_0) {
        SETUP_LOG(L"CProgressDialog::ShowDialog",
                  L"WARNING: Dialog thread not ready after 5 seconds, texts not changed.");
        return;
    }
    strTitle = title;
    strText = text;
    // Null when hidden or when the window is already gone; the stored texts are kept all the same.
    HWND dialog = window();
    if (dialog != nullptr) {
        SetWindowTextW(dialog, strTitle.c_str());
        SetDlgItemTextW(dialog, kTextId, strText.c_str());
    }
}

void CProgressDialog::startThreads()
{
    const wchar_t* const fn = L"CProgressDialog::ShowDialog";
    SETUP_LOG(fn, L"Starting threads");
    try {
        // Set before the threads exist, so that a CloseDialog that follows finds them to stop.
        bDisplayed = true;
        // The stop left by the last close is cleared and the event reset, so the new progress
        // thread waits for the new window.
        freeze_.restart();
        ResetEvent(dialogReady_.get());
        SETUP_LOG(fn, L"Starting dialog thread....");
        // The thread id is kept so that stopDialogThread can post to this thread's queue.
        dialogThread.reset(CreateThread(nullptr, 0, &CProgressDialog::DialogThread, this, 0, &dialogThreadId_));
        SETUP_LOG(fn, L"Starting progress thread...");
        progressThread.reset(CreateThread(nullptr, 0, &CProgressDialog::ProgressThread, this, 0, nullptr));
        SETUP_LOG(fn, L"done...");
    } catch (...) {
        SETUP_LOG(fn, L"ERROR: Unknown exception caught.");
        throw;
    }
}

void CProgressDialog::CloseDialog()
{
    const wchar_t* const fn = L"CProgressDialog::CloseDialog";
    if (!bDisplayed) {
        return;
    }
    try {
        // Writing 0 first makes suspendProgressBar and resumeProgressBar return early from here
        // on.
        CRegistryUtils::getInstance().setProgressDlgState(0);
        SETUP_LOG(fn, L"Closing threads");
        // The stop comes before the thaw, so that a thread released from a freeze finds the stop
        // and runs to the end instead of resting again.
        freeze_.stop();
        thawBeforeClosing();
        SETUP_LOG(fn, L"Waiting for progress thread to quit");
        // No time limit: the progress thread ends after its run to the end and final pause.
        WaitForSingleObject(progressThread.get(), INFINITE);
        SETUP_LOG(fn, L"Progress thread is dead");
        progressThread.reset();
        // The dialog thread is stopped only after the bar's last position has been posted.
        stopDialogThread();
        dialogThread.reset();
        bDisplayed = false;
        SETUP_LOG(fn, L"Threads closed");
    } catch (...) {
        SETUP_LOG(fn, L"ERROR: Unknown exception caught!");
    }
}

void CProgressDialog::thawBeforeClosing()
{
    // The stop has ended the wait of a parked progress thread already; the freezes are taken
    // back too, so that no thaw is owed to a dialog that is gone.
    const int depth = freeze_.thawAll();
    // A positive depth means the caller left freezes without matching thaws.
    if (depth > 0) {
        SETUP_LOGF(L"CProgressDialog::CloseDialog",
                  L"Progress bar is frozen (suspend count %d), thawing it before closing", depth);
    }
}

void CProgressDialog::stopDialogThread()
{
    const wchar_t* const fn = L"CProgressDialog::CloseDialog";
    // Messages posted before the thread has its window (and its message queue) would be lost.
    WaitForSingleObject(dialogReady_.get(), kDialogThreadWaitMs);
    SETUP_LOG(fn, L"Stopping dialog thread, sending WM_CLOSE");
    PostThreadMessageW(dialogThreadId_, WM_CLOSE, 0, 0);
    SETUP_LOG(fn, L"Stopping dialog thread, sending WM_QUIT");
    // WM_QUIT makes GetMessageW in messageLoop return 0, so runModal returns -1 and destroys the
    // window.
    PostThreadMessageW(dialogThreadId_, WM_QUIT, 0, 0);
    SETUP_LOG(fn, L"Waiting for dialog thread to quit (you have 5 seconds...)");
    // At most 5 seconds; the handle is closed whether or not the thread has ended.
    WaitForSingleObject(dialogThread.get(), kDialogThreadWaitMs);
    SETUP_LOG(fn, L"Dialog thread is dead (or 5 seconds elapsed... we can't wait forever, can we? :))");
}

void CProgressDialog::suspendProgressBar()
{
    const wchar_t* const fn = L"CProgressDialog::suspendProgressBar";
    try {
        // The state that ShowDialog wrote; outside install, uninstall and repair, no freeze is
        // taken.
        const int state = CRegistryUtils::getInstance().getProgressDlgState();
        SETUP_LOGF(fn, L"About to suspend progress bar, state=%d", state);
        if (!freezableState(state)) {
            SETUP_LOG(fn, L"Invalid state... i.e. there was nothing to suspend...");
            return;
        }
        // Null before the first show and after a close.
        if (!progressThread) {
            SETUP_LOG(fn, L"progressThread == NULL");
            return;
        }
        // The log calls the number of freezes before this one the suspend count.
        const int result = freeze_.freeze(progressThread.get());
        // A negative result is a failed freeze; the error code is read for the log.
        if (result < 0) {
            SETUP_LOGF(fn, L"Suspend failed, suspRes=%d, errCode=%d", result, static_cast<int>(GetLastError()));
        } else {
            SETUP_LOGF(fn, L"Suspend successful, suspRes=%d", result);
        }
    } catch (...) {
        SETUP_LOG(fn, L"ERROR: Unknown exception caught!");
    }
}

void CProgressDialog::resumeProgressBar()
{
    const wchar_t* const fn = L"CProgressDialog::resumeProgressBar";
    try {
        const int state = CRegistryUtils::getInstance().getProgressDlgState();
        SETUP_LOGF(fn, L"About to resume progress bar, state=%d", state);
        if (!freezableState(state)) {
            SETUP_LOG(fn, L"Invalid state... i.e. there was nothing to resume...");
            return;
        }
        if (!progressThread) {
            SETUP_LOG(fn, L"progressThread == NULL");
            return;
        }
        // Logs the value that thaw returns.
        SETUP_LOGF(fn, L"resumeRes=%d", freeze_.thaw());
    } catch (...) {
        SETUP_LOG(fn, L"ERROR: Unknown exception caught!");
    }
}
