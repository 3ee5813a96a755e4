#include "ui/ThreadStartHold.h"

#include "support/Deadline.h"

#include <atomic>

namespace {

constexpr DWORD kLongestHoldMs = 30000;

std::atomic<bool> holding{false};
std::atomic<int> held{0};

// Set while threads may go on; lives as long as the program.
HANDLE release()
{
    static const HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    return event;
}

void NTAPI onThreadEvent(PVOID, DWORD reason, PVOID)
{
    if (reason == DLL_THREAD_ATTACH && holding.load()) {
        ++held;
        WaitForSingleObject(release(), kLongestHoldMs);
    }
}

}  // namespace

// The linker puts the callbacks of the .CRT$XL* sections into the program's TLS directory.
extern "C" {
__attribute__((section(".CRT$XLT"), used)) PIMAGE_TLS_CALLBACK threadStartHoldCallback = &onThreadEvent;
}

ThreadStartHold::ThreadStartHold()
{
    held.store(0);
    ResetEvent(release());
    holding.store(true);
}

ThreadStartHold::~ThreadStartHold()
{
    holding.store(false);
    SetEvent(release());
}

bool ThreadStartHold::waitForHeldThread(DWORD timeoutMs)
{
    return waitUntil([] { return held.load() != 0; }, timeoutMs, 10);
}
