// Waiting with a limit: a deadline counted from the object's creation, and a condition checked
// until it holds or the deadline passes.
#pragma once
#include <windows.h>

#include <functional>

class Deadline {
public:
    explicit Deadline(DWORD timeoutMs);

    bool passed() const;
    // The milliseconds left; 0 once the deadline has passed.
    DWORD remainingMs() const;
    // Checks `condition` every `stepMs` until it holds (true) or the deadline passes (false).
    bool waitUntil(const std::function<bool()>& condition, DWORD stepMs = 50) const;

private:
    DWORD elapsedMs() const;

    DWORD start_;
    DWORD timeoutMs_;
};

// Checks `condition` every `stepMs` until it holds (true) or `timeoutMs` have passed (false).
bool waitUntil(const std::function<bool()>& condition, DWORD timeoutMs, DWORD stepMs = 50);
