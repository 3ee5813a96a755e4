#pragma once
#include "base/ScopedHandle.h"
#include "ui/DialogWindow.h"
#include "ui/DownloadText.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

// The download's window (dialog template 147): the item that downloads, a bar, the bytes done of
// the total with the speed, and a Cancel button; always on top, without a system menu.
//
// The window runs on a thread of its own, so that it paints and answers while the thread that
// downloads waits on the network. That thread shows the window, hands it the numbers, reads
// whether Cancel was pressed and closes it: one thread makes all four calls. The window formats
// the numbers itself when it gets to them, the latest only.
class CDownloadDialog : public DialogWindow {
public:
    static constexpr unsigned kTemplateId = 147;
    // The template's controls, top to bottom.
    enum Control : int { kItemLineId = 1010, kProgressBarId = 1000, kBytesLineId = 1011, kCancelId = IDCANCEL };

    // A line as a mirrored window shows it: inside a right-to-left embedding, so that a line that
    // opens with a number or a Latin word still reads from the right where a control takes the
    // reading order from its text rather than from its right-to-left reading style.
    static std::wstring rightToLeftLine(const std::wstring& line);

    CDownloadDialog();
    // The window's thread uses the object: it is closed first.
    ~CDownloadDialog() override;

    // Shows the window in Setup's current language, a shown one closed first, and returns once it
    // is on the screen (at most 5 s later), or could not be made.
    void show(const std::wstring& caption, const std::wstring& itemName);
    // Hands the window the numbers; it shows the latest when it gets to its messages.
    void update(const DownloadProgress& progress);
    // Whether the person pressed Cancel (or Escape, or closed the window) since it was shown.
    bool cancelled() const { return cancelled_.load(); }
    // Closes the window at once and waits for its thread to end; nothing when none is shown.
    void close();

protected:
    BOOL OnInitDialog() override;
    bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& answer) override;

private:
    static DWORD WINAPI threadMain(LPVOID dialog);
    void setTexts();
    std::wstring lineText(const std::wstring& line) const;
    void showProgress();
    void showBar(const DownloadProgress& progress);
    void cancel();

    // Set by show before the thread starts, read by the thread.
    std::wstring caption_;
    std::wstring itemName_;
    std::wstring cancelText_;
    DownloadWording wording_;

    std::mutex progressMutex_;
    DownloadProgress progress_;
    // A refresh waits in the window's queue: further numbers need no message of their own.
    std::atomic<bool> refreshPosted_{false};
    std::atomic<bool> cancelled_{false};
    // Set by close: a window made after it ends at once.
    std::atomic<bool> closing_{false};

    // The window's thread alone.
    std::wstring shownLine_;
    bool marquee_ = false;
    bool mirrored_ = false;

    UniqueHandle ready_;
    UniqueHandle thread_;
};
