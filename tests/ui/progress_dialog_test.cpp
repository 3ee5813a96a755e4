// The progress dialog on its own two threads, seen from the main thread as a user sees it.
#include "ui/ModalAnswerer.h"
#include "ui/ProgressWindow.h"
#include "ui/ThreadStartHold.h"
#include "ui/UiTestEnvironment.h"

#include "registry/CRegistryUtils.h"
#include "support/Deadline.h"
#include "support/TestLog.h"
#include "support/TestPlatform.h"
#include "ui/CDlgManager.h"
#include "ui/CProgressDialog.h"

#include <gtest/gtest.h>

namespace {

namespace pw = progresswindow;

// Source names under which the TestLog groups messages; the close tests match the log lines of
// these two methods.
const wchar_t* const kShow = L"CProgressDialog::ShowDialog";
const wchar_t* const kClose = L"CProgressDialog::CloseDialog";

// Reads the state back through the registry utility singleton; tests compare it with the state
// given to ShowDialog, and with 0 after a close.
int storedState()
{
    return CRegistryUtils::getInstance().getProgressDlgState();
}

// A window rectangle given in dialog units, in pixels of that dialog.
RECT dialogUnits(HWND dialog, RECT rect)
{
    // MapDialogRect converts using the dialog's own font, so expected pixel sizes follow that
    // font. For example, with a horizontal base unit of 6 pixels, 250 units become 250*6/4 = 375
    // pixels.
    MapDialogRect(dialog, &rect);
    return rect;
}

int widthOf(const RECT& rect)
{
    // Only widths are compared, because the left and right edges depend on where the window sits.
    return rect.right - rect.left;
}

std::wstring caption(HWND window)
{
    // Zero-filled so that a failed GetWindowTextW yields an empty string; captions longer than 255
    // characters come back cut short.
    wchar_t buffer[256] = {};
    GetWindowTextW(window, buffer, 256);
    return buffer;
}

class ProgressDialog : public uitest::UiTest {};

// Shown: caption, text, picture, topmost, centred, and the dialog, the text line and the bar 100
// pixels wider than the template; "ProgressDlgState" holds the state. Closed: the threads end in
// the logged order, the window goes and the state is 0.
TEST_F(ProgressDialog, ShowsAndClosesOnItsOwnThreads)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    CProgressDialog dialog;
    // Made before ShowDialog so that the show's own lines are among its messages; later tests make
    // it after the show to see only later lines.
    const TestLog log;
    // The third argument is the state that ShowDialog stores; storedState must read 1001 once the
    // window is up.
    dialog.ShowDialog(L"Progress probe", L"Installing Tolvane Suite", 1001, 0, 0);
    // waitFor finds the window by its caption and may give nullptr, so the checks below are
    // guarded by an assert.
    const HWND window = pw::waitFor(L"Progress probe");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(storedState(), 1001);
    EXPECT_EQ(pw::text(window), L"Installing Tolvane Suite");
    // The window belongs to a thread other than the test's, so it is not the main thread that
    // pumps its messages.
    EXPECT_NE(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());
    EXPECT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    // Under the default language the window is not mirrored; the mirrored case is
    // ArabicAndHebrewAreMirrored.
    EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL, 0);
    EXPECT_NE(SendDlgItemMessageW(window, 1001, STM_GETICON, 0, 0), 0) << "no picture";

    RECT client, bar, line;
    GetClientRect(window, &client);
    GetWindowRect(GetDlgItem(window, 1000), &bar);
    GetWindowRect(GetDlgItem(window, 1006), &line);
    // Each expected width is the template rectangle mapped to pixels plus 100. With the 6-pixel
    // base unit above, the client area would be 375 + 100 = 475 pixels wide.
    EXPECT_EQ(widthOf(client), widthOf(dialogUnits(window, RECT{0, 0, 250, 54})) + 100);
    EXPECT_EQ(widthOf(bar), widthOf(dialogUnits(window, RECT{7, 33, 243, 47})) + 100);
    EXPECT_EQ(widthOf(line), widthOf(dialogUnits(window, RECT{32, 19, 243, 31})) + 100);

    RECT frame, area;
    GetWindowRect(window, &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // The tolerance of 1 covers integer halving when a width or height is odd.
    EXPECT_NEAR((frame.left + frame.right) / 2, (area.left + area.right) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, (area.top + area.bottom) / 2, 1);

    dialog.CloseDialog();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(dialog.isDisplayed());
    EXPECT_EQ(storedState(), 0);
    // The state is stored before the threads start, and the dialog thread is started before the
    // progress thread.
    EXPECT_EQ(log.messages(kShow),
              (std::vector<std::wstring>{L"strTitle=\"Progress probe\", strText=\"Installing Tolvane Suite\", state=1001, "
                                         L"bDisplayed=FALSE",
                                         L"setProgressDlgState returned true", L"Before Showdialog call",
                                         L"Starting threads", L"Starting dialog thread....",
                                         L"Starting progress thread...", L"done..."}));
    // The progress thread is stopped first. The dialog thread then gets WM_CLOSE and WM_QUIT, and
    // the wait for it is bounded at 5 s.
    EXPECT_EQ(log.messages(kClose),
              (std::vector<std::wstring>{L"Closing threads", L"Waiting for progress thread to quit",
                                         L"Progress thread is dead", L"Stopping dialog thread, sending WM_CLOSE",
                                         L"Stopping dialog thread, sending WM_QUIT",
                                         L"Waiting for dialog thread to quit (you have 5 seconds...)",
                                         L"Dialog thread is dead (or 5 seconds elapsed... we can't wait forever, can "
                                         L"we? :))",
                                         L"Threads closed"}));
    const std::vector<std::wstring> dialogThread = log.messages(L"DialogThread");
    ASSERT_EQ(dialogThread.size(), 3u);
    EXPECT_EQ(dialogThread[0], L"Dialog thread started");
    // rfind with position 0 is a prefix test; only the prefix is compared because the error code
    // after it varies.
    EXPECT_EQ(dialogThread[1].rfind(L"ERROR: DoModal returned -1, errCode: ", 0), 0u) << "WM_QUIT ends the dialog";
    EXPECT_EQ(dialogThread[2], L"Dialog thread stopped");
    EXPECT_EQ(log.messages(L"ProgressThread"),
              (std::vector<std::wstring>{L"Progress bar thread started", L"Progress bar thread stopped"}));
    // One line per progress thread, giving the roll-back mode it ran in.
    EXPECT_EQ(log.messages(L"CProgressDialog::LoopProgress"), std::vector<std::wstring>{L"rollBackMode=FALSE"});
}

// Showing a shown dialog changes its texts and the stored state, and starts no further threads.
TEST_F(ProgressDialog, ShowingAgainOnlyChangesTextsAndState)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    CProgressDialog dialog;
    const TestLog log;
    dialog.ShowDialog(L"Progress probe A", L"Installing", 1001);
    const HWND window = pw::waitFor(L"Progress probe A");
    ASSERT_NE(window, nullptr);
    dialog.ShowDialog(L"Progress probe B", L"Repairing", 1003);
    // The second show reuses the first window: waiting for the new caption finds the same handle.
    EXPECT_EQ(pw::waitFor(L"Progress probe B"), window);
    EXPECT_EQ(pw::text(window), L"Repairing");
    EXPECT_EQ(storedState(), 1003);
    dialog.CloseDialog();
    // Each start message appearing once shows that the second show began no threads.
    EXPECT_EQ(log.count(L"Starting threads", kShow), 1u);
    EXPECT_EQ(log.count(L"Progress bar thread started", L"ProgressThread"), 1u);
    EXPECT_EQ(log.count(L"Dialog thread started", L"DialogThread"), 1u);

    // Closed, the same object shows again on new threads.
    dialog.ShowDialog(L"Progress probe C", L"Installing", 1001);
    EXPECT_NE(pw::waitFor(L"Progress probe C"), nullptr);
    dialog.CloseDialog();
    // The count covers the whole log, so 2 means the reshow after a close started exactly one more
    // set of threads.
    EXPECT_EQ(log.count(L"Starting threads", kShow), 2u);
}

// A dialog thread that has not made its window 5 s after the first ShowDialog keeps the second
// from changing the texts it reads: the window comes with the first texts, and the second call
// stores its state and logs that the texts stayed.
TEST_F(ProgressDialog, ShowingAgainLeavesTheTextsToALateDialogThread)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    CProgressDialog dialog;
    const TestLog log;
    {
        // While this object is in scope the new dialog thread is held at its start; leaving the
        // block releases it.
        const ThreadStartHold hold;
        dialog.ShowDialog(L"Progress probe A", L"Installing", 1001);
        // Confirms the thread was really caught, so the next ShowDialog meets a dialog thread
        // without a window.
        ASSERT_TRUE(ThreadStartHold::waitForHeldThread(5000)) << "the dialog thread was not held";
        dialog.ShowDialog(L"Progress probe B", L"Repairing", 1003);
    }
    // The window can only appear after the hold is released, so the wait is long.
    ASSERT_TRUE(waitUntil([&] { return dialog.window() != nullptr && IsWindowVisible(dialog.window()); }, 30000));
    EXPECT_EQ(caption(dialog.window()), L"Progress probe A");
    EXPECT_EQ(pw::text(dialog.window()), L"Installing");
    EXPECT_EQ(storedState(), 1003);
    EXPECT_TRUE(log.contains(L"WARNING: Dialog thread not ready after 5 seconds, texts not changed.", kShow));
    dialog.CloseDialog();
}

// Closing a hidden dialog does nothing: no log line, "ProgressDlgState" untouched.
TEST_F(ProgressDialog, ClosingAHiddenDialogDoesNothing)
{
    // Preset to a nonzero value so that "untouched" cannot be confused with the 0 a real close
    // writes.
    ASSERT_TRUE(CRegistryUtils::getInstance().setProgressDlgState(1002));
    CProgressDialog dialog;
    const TestLog log;
    dialog.CloseDialog();
    EXPECT_TRUE(log.messages(kClose).empty());
    EXPECT_EQ(storedState(), 1002);
}

// Suspensions count: two freezes need two thaws before the bar moves again.
TEST_F(ProgressDialog, TwoSuspendsNeedTwoResumes)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    CProgressDialog dialog;
    dialog.ShowDialog(L"Progress probe", L"Installing", 1001);
    const HWND window = pw::waitFor(L"Progress probe");
    ASSERT_NE(window, nullptr);
    // The bar must be seen moving first; otherwise a standing bar after a freeze would prove
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return pw::barPosition(window) >= 1; }, 5000)) << "the bar does not move";

    // Made after the show so that only the suspend and resume lines are compared.
    const TestLog log;
    dialog.suspendProgressBar();
    dialog.suspendProgressBar();
    // leavesPositionWithinMs gives how long the bar usually takes to leave its position;
    // barStaysFor checks that it stays put at least that long.
    EXPECT_TRUE(pw::barStaysFor(window, pw::leavesPositionWithinMs(window)));
    dialog.resumeProgressBar();
    EXPECT_TRUE(pw::barStaysFor(window, pw::leavesPositionWithinMs(window))) << "one resume thawed two suspends";
    dialog.resumeProgressBar();
    EXPECT_TRUE(pw::barMovesFrom(window, pw::barPosition(window)));
    dialog.CloseDialog();
    // The logged numbers are counts before each call: 0 then 1 for the two suspends, 2 then 1 for
    // the two resumes.
    EXPECT_EQ(log.messages(L"CProgressDialog::suspendProgressBar"),
              (std::vector<std::wstring>{L"About to suspend progress bar, state=1001", L"Suspend successful, suspRes=0",
                                         L"About to suspend progress bar, state=1001", L"Suspend successful, suspRes=1"}));
    EXPECT_EQ(log.messages(L"CProgressDialog::resumeProgressBar"),
              (std::vector<std::wstring>{L"About to resume progress bar, state=1001", L"resumeRes=2",
                                         L"About to resume progress bar, state=1001", L"resumeRes=1"}));
}

// A dialog shown with state 0 (a verbose item's, a roll-back's) cannot be frozen.
TEST_F(ProgressDialog, NothingToSuspendWithoutAModeState)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    CProgressDialog dialog;
    dialog.ShowDialog(L"Progress probe", L"Item", 0);
    const HWND window = pw::waitFor(L"Progress probe");
    ASSERT_NE(window, nullptr);
    const TestLog log;
    dialog.suspendProgressBar();
    // The bar keeps moving, because the suspend with state 0 was refused.
    EXPECT_TRUE(pw::barMovesFrom(window, pw::barPosition(window)));
    dialog.resumeProgressBar();
    dialog.CloseDialog();
    EXPECT_EQ(log.messages(L"CProgressDialog::suspendProgressBar"),
              (std::vector<std::wstring>{L"About to suspend progress bar, state=0",
                                         L"Invalid state... i.e. there was nothing to suspend..."}));
    EXPECT_EQ(log.messages(L"CProgressDialog::resumeProgressBar"),
              (std::vector<std::wstring>{L"About to resume progress bar, state=0",
                                         L"Invalid state... i.e. there was nothing to resume..."}));
}

// A roll-back dialog starts full and runs its bar backwards.
TEST_F(ProgressDialog, RollBackRunsBackwards)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    CProgressDialog dialog;
    // Set before the show, because the mode is read when the progress thread starts and logs
    // rollBackMode=TRUE.
    dialog.setRollBackMode(true);
    const TestLog log;
    dialog.ShowDialog(L"Progress probe", L"Rolling back", 0);
    const HWND window = pw::waitFor(L"Progress probe");
    ASSERT_NE(window, nullptr);
    // The waits run in sequence, so the bar must pass 100, then 99, then 98, each within 5 s.
    EXPECT_TRUE(waitUntil([&] { return pw::barPosition(window) == 100; }, 5000));
    EXPECT_TRUE(waitUntil([&] { return pw::barPosition(window) == 99; }, 5000));
    EXPECT_TRUE(waitUntil([&] { return pw::barPosition(window) == 98; }, 5000));
    dialog.CloseDialog();
    EXPECT_EQ(log.messages(L"CProgressDialog::LoopProgress"), std::vector<std::wstring>{L"rollBackMode=TRUE"});
}

// Right-to-left languages get the mirrored template.
TEST_F(ProgressDialog, ArabicAndHebrewAreMirrored)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    // A new dialog is made for each language after setLanguage; 1031 is the case expected to stay
    // unmirrored.
    for (const LANGID language : {1025, 1037, 1031}) {
        uitest::setLanguage(language);
        CProgressDialog dialog;
        dialog.ShowDialog(L"Progress probe", L"Installing", 1001);
        const HWND window = pw::waitFor(L"Progress probe");
        ASSERT_NE(window, nullptr);
        const bool mirrored = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
        EXPECT_EQ(mirrored, language != 1031) << "language " << language;
        dialog.CloseDialog();
    }
}

// While a message box is up the main progress bar stands still, and it moves again after the
// answer; after the two error messages it stays frozen until the dialog is closed.
TEST_F(ProgressDialog, BarIsFrozenWhileAMessageBoxIsUp)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    CDlgManager manager;
    // The manager owns this dialog, so the message boxes it shows can freeze the same bar.
    CProgressDialog& progress = *manager.getProgressDialog();
    progress.ShowDialog(L"Progress probe", L"Installing", 1001);
    const HWND window = pw::waitFor(L"Progress probe");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitUntil([&] { return pw::barPosition(window) >= 1; }, 5000)) << "the bar does not move";

    bool stoodStill = false;
    // Runs when a message box appears: it measures the bar while the box is up, then answers Yes.
    const ModalAnswerer answerer([&](HWND box) {
        stoodStill = pw::barStaysFor(window, pw::leavesPositionWithinMs(window));
        return Responder::press(box, IDYES);
    });
    // The answer Yes makes this call return true.
    EXPECT_TRUE(manager.showBRRepairDialog());
    ASSERT_TRUE(answerer.done());
    EXPECT_TRUE(stoodStill) << "the bar moved while the question was up";
    EXPECT_TRUE(pw::barMovesFrom(window, pw::barPosition(window))) << "the bar stayed frozen after the answer";

    const ModalAnswerer ok(ModalAnswerer::press(IDOK));
    EXPECT_TRUE(manager.showNotEnoughDiscSpaceDialog(L""));
    ASSERT_TRUE(ok.done());
    // After the error box is answered the bar stays frozen, holding one suspend.
    EXPECT_TRUE(pw::barStaysFor(window, pw::leavesPositionWithinMs(window))) << "the bar moved after the error message";

    const TestLog log;
    progress.CloseDialog();
    EXPECT_FALSE(IsWindow(window));
    // The close finds the single suspend left by the error message and thaws it before stopping
    // the threads.
    EXPECT_TRUE(log.contains(L"Progress bar is frozen (suspend count 1), thawing it before closing", kClose));
}

}  // namespace
