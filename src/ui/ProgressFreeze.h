#pragma once
#include "base/ScopedHandle.h"

#include <windows.h>

// The waits of the progress thread between the steps of its bar, and what ends or holds them:
// the stop of the dialog and the freeze of the bar.
//
// The thread that shows and closes the dialog freezes, thaws and stops; it alone keeps the count
// of freezes. The progress thread only waits here. While the bar is frozen its waits park it,
// between two steps and holding no lock, until the last thaw or the stop; a freeze returns once
// the thread is parked. The thread is never held anywhere else, so that a freeze can never leave
// a lock (the log's, the heap's, the window system's) taken.
class ProgressFreeze {
public:
    ProgressFreeze();
    ProgressFreeze(const ProgressFreeze&) = delete;
    ProgressFreeze& operator=(const ProgressFreeze&) = delete;

    // Before a progress thread starts: not stopped, not frozen.
    void restart();
    // Freezes the bar once more and returns the number of freezes there were before. Returns
    // once the progress thread is parked, or at once when `progressThread` has ended; -1 (with
    // the error of the wait) when it cannot wait for either, and the freeze is undone.
    int freeze(HANDLE progressThread);
    // Takes back one freeze and returns the number there were; 0, and nothing done, when the
    // bar is not frozen. The last thaw lets the bar move on.
    int thaw();
    // Takes back every freeze and returns the number there were.
    int thawAll();
    // Ends the waits of the progress thread, a parked one included, now and until restart().
    void stop();

    bool stopped() const;
    // The progress thread's wait: `ms` milliseconds, or until `signal` (when given) is set, or
    // until the stop. Time spent parked does not count towards `ms`.
    void wait(DWORD ms, HANDLE signal = nullptr);

private:
    void setDepth(int depth);
    void park();

    UniqueHandle stop_;
    UniqueHandle frozen_;  // set while depth_ > 0
    UniqueHandle thawed_;  // set while depth_ == 0
    UniqueHandle parked_;  // set by the progress thread while it is parked
    int depth_ = 0;
};
