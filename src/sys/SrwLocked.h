#pragma once
#include <windows.h>

// Holds a slim reader/writer lock, exclusively, for the object's life.
class SrwLocked {
public:
    explicit SrwLocked(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ~SrwLocked() { ReleaseSRWLockExclusive(&lock_); }
    SrwLocked(const SrwLocked&) = delete;
    SrwLocked& operator=(const SrwLocked&) = delete;

private:
    SRWLOCK& lock_;
};
