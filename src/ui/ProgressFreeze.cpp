#include "ui/ProgressFreeze.h"

#include <algorithm>

namespace {

HANDLE manualResetEvent(bool set)
{
    return CreateEventW(nullptr, TRUE, set ? TRUE : FALSE, nullptr);
}

// The progress thread waits for the stop, the freeze and the awaited signal in this order: a
// wait that several of them end reports the first, so that a freeze always parks the thread
// before it goes on to a step.
constexpr DWORD kFrozen = WAIT_OBJECT_0 + 1;

}  // namespace

ProgressFreeze::ProgressFreeze()
    : stop_(manualResetEvent(false)),
      frozen_(manualResetEvent(false)),
      thawed_(manualResetEvent(true)),
      parked_(manualResetEvent(false))
{
}

void ProgressFreeze::restart()
{
    ResetEvent(stop_.get());
    ResetEvent(parked_.get());
    setDepth(0);
}

int ProgressFreeze::freeze(HANDLE progressThread)
{
    const int previous = depth_;
    setDepth(previous + 1);
    // A thread parked by an earlier freeze and not yet gone on after its thaw counts as parked:
    // before its next step it waits again, sees the freeze and parks again.
    const HANDLE parkedOrEnded[] = {parked_.get(), progressThread};
    if (WaitForMultipleObjects(2, parkedOrEnded, FALSE, INFINITE) == WAIT_FAILED) {
        const DWORD error = GetLastError();
        setDepth(previous);
        SetLastError(error);
        return -1;
    }
    return previous;
}

int ProgressFreeze::thaw()
{
    const int previous = depth_;
    if (previous > 0) {
        setDepth(previous - 1);
    }
    return previous;
}

int ProgressFreeze::thawAll()
{
    const int previous = depth_;
    setDepth(0);
    return previous;
}

void ProgressFreeze::stop()
{
    SetEvent(stop_.get());
}

bool ProgressFreeze::stopped() const
{
    return WaitForSingleObject(stop_.get(), 0) == WAIT_OBJECT_0;
}

void ProgressFreeze::wait(DWORD ms, HANDLE signal)
{
    const HANDLE wakers[] = {stop_.get(), frozen_.get(), signal};
    const DWORD count = signal != nullptr ? 3 : 2;
    DWORD left = ms;
    for (;;) {
        const DWORD start = GetTickCount();
        if (WaitForMultipleObjects(count, wakers, FALSE, left) != kFrozen) {
            return;
        }
        left -= std::min(GetTickCount() - start, left);
        park();
    }
}

void ProgressFreeze::setDepth(int depth)
{
    depth_ = depth;
    // Reset before set: the two are never set together, so that a parked thread stays parked.
    if (depth > 0) {
        ResetEvent(thawed_.get());
        SetEvent(frozen_.get());
    } else {
        ResetEvent(frozen_.get());
        SetEvent(thawed_.get());
    }
}

void ProgressFreeze::park()
{
    SetEvent(parked_.get());
    const HANDLE releases[] = {stop_.get(), thawed_.get()};
    WaitForMultipleObjects(2, releases, FALSE, INFINITE);
    ResetEvent(parked_.get());
}
