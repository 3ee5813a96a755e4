// A hang check that does not depend on how fast the machine is: work runs on a thread of its own
// and names each step it begins; the test's thread gives every step a bound of its own, far above
// what the step takes on the slowest machine and far below "for ever". A step still running past
// its bound fails the test and ends the test program at once (its threads may hold what the next
// tests need); however many steps the work has, a slow machine only makes it longer.
#pragma once
#include <windows.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

class HangWatch {
public:
    explicit HangWatch(DWORD stepBoundMs) : stepBoundMs_(stepBoundMs) {}

    // Runs `work` on a thread of its own and watches its steps until it returns.
    void watch(const std::function<void()>& work);
    // Called from the work's thread: runs `step`, named `what`, within the default bound or
    // `boundMs` (for a step that waits up to a time of its own by design).
    void step(const std::wstring& what, const std::function<void()>& step, DWORD boundMs = 0);

private:
    void begin(const std::wstring& what, DWORD boundMs);
    [[noreturn]] void hung(const std::wstring& what, DWORD boundMs);

    const DWORD stepBoundMs_;
    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned long steps_ = 0;  // steps begun or ended: a change the watcher waits for
    std::wstring current_;     // the step running now, or the gap after the last one
    DWORD currentBoundMs_ = 0;
    bool done_ = false;
};
