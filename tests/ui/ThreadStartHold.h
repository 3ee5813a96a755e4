// Threads of the test program held at their start, to make a thread of the code under test late.
#pragma once
#include <windows.h>

// While an object lives, every thread that starts in this program waits before it runs its own
// code: the test program's TLS callback holds it there (at most 30 s), under the loader lock, so
// that the holding thread must load no library meanwhile. They all go on when the object goes.
class ThreadStartHold {
public:
    ThreadStartHold();
    ~ThreadStartHold();
    ThreadStartHold(const ThreadStartHold&) = delete;
    ThreadStartHold& operator=(const ThreadStartHold&) = delete;

    // Waits until at least one thread is held; false when none came within `timeoutMs`.
    static bool waitForHeldThread(DWORD timeoutMs);
};
