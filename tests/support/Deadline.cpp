/*
 * Measures time against one GetTickCount reading taken at construction and polls a condition until
 * it holds or the time limit is exceeded.
 */
#include "support/Deadline.h"

Deadline::Deadline(DWORD timeoutMs) : start_(GetTickCount()), timeoutMs_(timeoutMs) {}

DWORD Deadline::elapsedMs() const
{
    // Unsigned DWORD subtraction wraps, so the difference stays right even when the tick counter
    // rolls over between the two readings.
    return GetTickCount() - start_;
}

bool Deadline::passed() const
{
    // Strictly greater: at exactly timeoutMs the deadline has not yet passed.
    return elapsedMs() > timeoutMs_;
}

DWORD Deadline::remainingMs() const
{
    const DWORD elapsed = elapsedMs();
    return elapsed < timeoutMs_ ? timeoutMs_ - elapsed : 0;
}

bool Deadline::waitUntil(const std::function<bool()>& condition, DWORD stepMs) const
{
    while (!condition()) {
        // The condition is tested before the deadline, so it gets at least one check even with a
        // timeout of 0, and a condition true at the last check wins.
        if (passed()) {
            return false;
        }
        Sleep(stepMs);
    }
    return true;
}

bool waitUntil(const std::function<bool()>& condition, DWORD timeoutMs, DWORD stepMs)
{
    return Deadline(timeoutMs).waitUntil(condition, stepMs);
}
