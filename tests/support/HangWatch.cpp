/*
 * Runs the work on a worker thread while the calling thread waits on a condition variable. Each
 * step the worker begins or ends raises steps_ and sets a new name and bound under the mutex. The
 * watcher restarts its timed wait on every change, and a wait that times out with nothing changed
 * is reported as a hang.
 */
#include "support/HangWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

void HangWatch::watch(const std::function<void()>& work)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Reset under the lock before the worker starts, so done_ from an earlier watch cannot end
        // this one at once.
        done_ = false;
        current_ = L"the start of the work";
        currentBoundMs_ = stepBoundMs_;
    }
    // The worker captures `work` by reference; the join below keeps it alive until the worker is
    // done.
    std::thread worker([&] {
        work();
        const std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        changed_.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done_) {
        // The count and bound are taken before waiting. Any change of steps_ ends the wait early,
        // and the loop then starts a new wait with the new bound.
        const unsigned long seen = steps_;
        const DWORD boundMs = currentBoundMs_;
        if (!changed_.wait_for(lock, std::chrono::milliseconds(boundMs),
                               [&] { return done_ || steps_ != seen; })) {
            hung(current_, boundMs);
        }
    }
    lock.unlock();
    worker.join();
}

void HangWatch::step(const std::wstring& what, const std::function<void()>& step, DWORD boundMs)
{
    begin(what, boundMs != 0 ? boundMs : stepBoundMs_);
    step();
    // What the work does between two steps (a pause, a look at the window) is bounded too.
    begin(L"the work after " + what, stepBoundMs_);
}

void HangWatch::begin(const std::wstring& what, DWORD boundMs)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    current_ = what;
    currentBoundMs_ = boundMs;
    ++steps_;
    changed_.notify_all();
}

void HangWatch::hung(const std::wstring& what, DWORD boundMs)
{
    std::string name;
    for (const wchar_t c : what) {
        // Non-ASCII characters become '?' so the name fits gtest's narrow message.
        name += c < 0x80 ? static_cast<char>(c) : '?';
    }
    ADD_FAILURE() << name << " still running after " << boundMs << " ms: it hangs";
    std::fflush(stdout);
    // The process ends at once; the endless sleep keeps the [[noreturn]] promise should
    // termination not take effect immediately.
    TerminateProcess(GetCurrentProcess(), 1);
    for (;;) {
        Sleep(INFINITE);
    }
}
