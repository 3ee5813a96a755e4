// The few threading services that the compiler's run-time support asks of a POSIX thread library:
// one-time initialisation (the unwinder's tables), thread-local keys (the exception state of each
// thread) and the guards of function-local statics. Setup answers them with Windows' own
// primitives, so that the program does not carry the whole thread library (about 30 KB of a
// download that users fetch) for four functions. Mutexes still come from the library.
#include <windows.h>

#include <cerrno>

namespace {

// Thread-local keys: Windows' fiber-local storage calls a slot's callback with the thread's value
// when the thread ends, which is when a key's destructor must run. One callback per slot, since
// the callback is told the value alone.
constexpr LONG kKeys = 4;
void (*keyDestructors[kKeys])(void*);
LONG keysUsed = 0;

template <int Slot>
VOID WINAPI threadEnds(PVOID value)
{
    if (value != nullptr && keyDestructors[Slot] != nullptr) {
        keyDestructors[Slot](value);
    }
}

const PFLS_CALLBACK_FUNCTION keyCallbacks[kKeys] = {threadEnds<0>, threadEnds<1>, threadEnds<2>, threadEnds<3>};

// Statics: the first byte of a guard says "initialised", the second "being initialised"; a thread
// that finds a static being initialised by another waits until that one is done or has failed.
SRWLOCK guardLock = SRWLOCK_INIT;
CONDITION_VARIABLE guardDone = CONDITION_VARIABLE_INIT;

volatile char* guardBytes(void* guard)
{
    return static_cast<volatile char*>(guard);
}

}  // namespace

extern "C" {

int pthread_once(long* once, void (*init)(void))
{
    static_assert(sizeof(long) == sizeof(LONG), "a once flag is a Windows LONG");
    volatile LONG* const state = reinterpret_cast<volatile LONG*>(once);
    for (;;) {
        const LONG found = InterlockedCompareExchange(state, 1, 0);
        if (found == 0) {
            init();
            InterlockedExchange(state, 2);
            return 0;
        }
        if (found == 2) {
            return 0;
        }
        SwitchToThread();
    }
}

int pthread_key_create(unsigned* key, void (*destructor)(void*))
{
    const LONG slot = InterlockedIncrement(&keysUsed) - 1;
    if (slot >= kKeys) {
        return EAGAIN;
    }
    keyDestructors[slot] = destructor;
    const DWORD index = FlsAlloc(keyCallbacks[slot]);
    if (index == FLS_OUT_OF_INDEXES) {
        return EAGAIN;
    }
    *key = index;
    return 0;
}

void* pthread_getspecific(unsigned key)
{
    return FlsGetValue(key);
}

int pthread_setspecific(unsigned key, const void* value)
{
    return FlsSetValue(key, const_cast<void*>(value)) ? 0 : ENOMEM;
}

int __cxa_guard_acquire(void* guard)
{
    volatile char* const bytes = guardBytes(guard);
    if (__atomic_load_n(&bytes[0], __ATOMIC_ACQUIRE) != 0) {
        return 0;
    }
    AcquireSRWLockExclusive(&guardLock);
    for (;;) {
        if (bytes[0] != 0) {
            ReleaseSRWLockExclusive(&guardLock);
            return 0;
        }
        if (bytes[1] == 0) {
            bytes[1] = 1;
            ReleaseSRWLockExclusive(&guardLock);
            return 1;
        }
        SleepConditionVariableSRW(&guardDone, &guardLock, INFINITE, 0);
    }
}

void __cxa_guard_release(void* guard)
{
    volatile char* const bytes = guardBytes(guard);
    AcquireSRWLockExclusive(&guardLock);
    bytes[1] = 0;
    __atomic_store_n(&bytes[0], 1, __ATOMIC_RELEASE);
    ReleaseSRWLockExclusive(&guardLock);
    WakeAllConditionVariable(&guardDone);
}

void __cxa_guard_abort(void* guard)
{
    AcquireSRWLockExclusive(&guardLock);
    guardBytes(guard)[1] = 0;
    ReleaseSRWLockExclusive(&guardLock);
    WakeAllConditionVariable(&guardDone);
}

}  // extern "C"
