// The download's window on its own thread, shown through the dialog manager and answered through
// its button, as a person at the screen would.
#include "ui/DownloadWindow.h"
#include "ui/ProgressWindow.h"
#include "ui/ThreadStartHold.h"
#include "ui/UiTestEnvironment.h"

#include "base/RunSwitches.h"
#include "support/Deadline.h"
#include "support/TestLog.h"
#include "support/TestPlatform.h"
#include "ui/CDlgManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace dw = downloadwindow;

constexpr unsigned long long KB = 1024;
constexpr unsigned long long MB = 1024 * KB;

const wchar_t* const kItem = L"Runtime 2.0";
const wchar_t* const kBegin = L"CDlgManager::beginDownload";
const wchar_t* const kCancelled = L"Download cancelled by the user";

class DownloadDialog : public uitest::UiTest {
protected:
    // Begins the item's download and finds its window as a person sees it; null when none came.
    static HWND begin(CDlgManager& manager, const wchar_t* item = kItem)
    {
        manager.beginDownload(L"Download probe", item);
        return dw::waitFor(L"Download probe").window;
    }
};

// Shown: on a thread of its own, topmost, centred, without a system menu, the suite's name as its
// caption, the item's line, nothing done yet, and Cancel. The numbers handed over appear in the
// bytes line and the bar, which runs a marquee while the total is unknown. Ended, the window is
// gone when endDownload returns.
TEST_F(DownloadDialog, ShowsTheItemAndTheNumbersOnAThreadOfItsOwn)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    CDlgManager manager;
    const TestLog log;
    manager.beginDownload(L"Download probe", kItem);
    const WindowSnapshot shown = dw::waitFor(L"Download probe");
    const HWND window = shown.window;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(shown.text, L"Downloading Runtime 2.0\n0 bytes (0 bytes/s)");
    EXPECT_EQ(shown.buttons, std::vector<std::wstring>{L"Cancel"});
    EXPECT_TRUE(shown.topmost());
    EXPECT_EQ(shown.style & WS_SYSMENU, 0);
    EXPECT_FALSE(shown.layoutRtl());
    EXPECT_NE(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());
    RECT frame, area;
    GetWindowRect(window, &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_NEAR((frame.left + frame.right) / 2, (area.left + area.right) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, (area.top + area.bottom) / 2, 1);

    EXPECT_TRUE(manager.showDownloadProgress(MB + MB / 2, 10 * MB, 512 * KB));
    EXPECT_TRUE(dw::showsBytesLine(window, L"1.5 MB of 10 MB (512 KB/s)"));
    EXPECT_EQ(progresswindow::barPosition(window), 150);
    EXPECT_FALSE(dw::marquee(window));

    EXPECT_TRUE(manager.showDownloadProgress(15 * MB, 0, MB + MB / 2));
    EXPECT_TRUE(dw::showsBytesLine(window, L"15 MB (1.5 MB/s)"));
    EXPECT_TRUE(dw::marquee(window));
    EXPECT_TRUE(manager.showDownloadProgress(15 * MB, 20 * MB, MB));
    EXPECT_TRUE(dw::showsBytesLine(window, L"15 MB of 20 MB (1.0 MB/s)"));
    EXPECT_FALSE(dw::marquee(window));
    EXPECT_EQ(progresswindow::barPosition(window), 750);

    manager.endDownload();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(log.messages(kBegin),
              std::vector<std::wstring>{L"==> beginDownload() caption=\"Download probe\", item=\"Runtime 2.0\""});
    EXPECT_EQ(log.messages(L"CDlgManager::endDownload"), std::vector<std::wstring>{L"<== endDownload()"});
    EXPECT_FALSE(log.contains(kCancelled));
    EXPECT_TRUE(manager.showDownloadProgress(20 * MB, 20 * MB, MB)) << "a closed window was cancelled";
}

// Numbers handed over faster than the window shows them: each call answers at once, and the
// window ends on the latest numbers.
TEST_F(DownloadDialog, AFloodOfNumbersEndsOnTheLatest)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    CDlgManager manager;
    const HWND window = begin(manager);
    ASSERT_NE(window, nullptr);
    for (unsigned long long done = 1; done <= 3000; ++done) {
        ASSERT_TRUE(manager.showDownloadProgress(done * KB, 3000 * KB, done));
    }
    EXPECT_TRUE(dw::showsBytesLine(window, L"2.9 MB of 2.9 MB (2.9 KB/s)"));
    EXPECT_EQ(progresswindow::barPosition(window), 1000);
    manager.endDownload();
}

// The Cancel button, Escape, and a close of the window each cancel: showDownloadProgress answers
// false from then on, the button is greyed, the log tells it once however often the person
// presses, and the window stays until endDownload closes it.
TEST_F(DownloadDialog, CancelMakesTheProgressCallAnswerFalse)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    const struct {
        const char* name;
        std::function<bool(HWND)> act;
    } ways[] = {
        {"the Cancel button", [](HWND window) { return Responder::pressByCaption(window, L"Cancel"); }},
        {"Escape", [](HWND window) { return PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0) != FALSE; }},
        {"the window's close", [](HWND window) { return PostMessageW(window, WM_CLOSE, 0, 0) != FALSE; }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        CDlgManager manager;
        const TestLog log;
        const HWND window = begin(manager);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(manager.showDownloadProgress(MB, 10 * MB, KB));

        ASSERT_TRUE(way.act(window));
        EXPECT_TRUE(waitUntil([&] { return !manager.showDownloadProgress(2 * MB, 10 * MB, KB); }, 5000));
        EXPECT_FALSE(manager.showDownloadProgress(3 * MB, 10 * MB, KB));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDCANCEL)));
        ASSERT_TRUE(way.act(window)) << "a second time";
        EXPECT_FALSE(manager.showDownloadProgress(4 * MB, 10 * MB, KB));
        EXPECT_TRUE(dw::showsBytesLine(window, L"4.0 MB of 10 MB (1.0 KB/s)"));
        EXPECT_TRUE(IsWindowVisible(window));

        manager.endDownload();
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(log.count(kCancelled, L"CDownloadDialog::cancel"), 1u);
    }
}

// Under /quiet nothing is shown and nothing asked: the progress calls answer true. Under /passive
// and in an attended run the window comes.
TEST_F(DownloadDialog, ShownUnlessQuiet)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    const struct {
        const char* name;
        Attendance attendance;
        const wchar_t* caption;
        bool shown;
    } cases[] = {
        {"quiet", Attendance::Quiet, L"Download probe quiet", false},
        {"passive", Attendance::Passive, L"Download probe passive", true},
        {"attended", Attendance::Interactive, L"Download probe attended", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDlgManager manager;
        manager.setAttendance(c.attendance, false);
        const TestLog log;
        manager.beginDownload(c.caption, kItem);
        // beginDownload returns once the window is up: one not there by now does not come.
        const HWND window = Responder::waitFor(c.caption, L"", c.shown ? 30000 : 1000).window;
        EXPECT_EQ(window != nullptr, c.shown);
        EXPECT_TRUE(manager.showDownloadProgress(MB, 10 * MB, KB));
        if (window != nullptr) {
            EXPECT_TRUE(dw::showsBytesLine(window, L"1.0 MB of 10 MB (1.0 KB/s)"));
        }
        manager.endDownload();
        EXPECT_EQ(log.contains(L"Unattended: beginDownload() not shown: Downloading Runtime 2.0", kBegin), !c.shown);
        EXPECT_TRUE(log.contains(L"<== endDownload()", L"CDlgManager::endDownload"));
    }
}

// A second item's download while the first one's window is up replaces the window, and the first
// one's cancel does not carry over.
TEST_F(DownloadDialog, ASecondItemReplacesTheWindow)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    CDlgManager manager;
    const HWND first = begin(manager);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(Responder::press(first, IDCANCEL));
    ASSERT_TRUE(waitUntil([&] { return !manager.showDownloadProgress(MB, 10 * MB, KB); }, 5000));

    const HWND second = begin(manager, L"Driver pack");
    EXPECT_FALSE(IsWindow(first));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(dw::itemLine(second), L"Downloading Driver pack");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(second, IDCANCEL)));
    EXPECT_TRUE(manager.showDownloadProgress(MB, 10 * MB, KB));
    manager.endDownload();
    EXPECT_FALSE(IsWindow(second));
}

// A window thread held at its start past beginDownload's wait: the numbers handed over meanwhile
// are shown once the window comes, and endDownload still closes it.
TEST_F(DownloadDialog, ALateWindowShowsTheNumbersHandedOverMeanwhile)
{
    SKIP_UNLESS_CONCURRENT_THREADS_RELIABLE();
    CDlgManager manager;
    const TestLog log;
    {
        const ThreadStartHold hold;
        manager.beginDownload(L"Download probe", kItem);
        ASSERT_TRUE(ThreadStartHold::waitForHeldThread(5000)) << "the window's thread was not held";
        EXPECT_TRUE(manager.showDownloadProgress(MB + MB / 2, 10 * MB, 512 * KB));
    }
    const HWND window = dw::waitFor(L"Download probe").window;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(dw::showsBytesLine(window, L"1.5 MB of 10 MB (512 KB/s)"));
    manager.endDownload();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(log.contains(L"WARNING: the window is not on the screen after 5 seconds", L"CDownloadDialog::show"));
}

}  // namespace
