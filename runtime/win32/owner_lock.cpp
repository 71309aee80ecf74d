// The owner lock: spins with Sleep(0), which lets a holder on the same
// processor run.
#include <rt/owner_lock.h>
#include <windows.h>

void owner_lock_take(OwnerLock *lock)
{
    LONG me = (LONG)GetCurrentThreadId();
    if (lock->owner == me) {
        lock->depth++;
        return;
    }
    while (InterlockedCompareExchange((volatile LONG *)&lock->owner, me, 0) != 0)
        Sleep(0);
    lock->depth = 1;
}

// On x86 a plain store already has release order; a locked exchange here
// would cost as much as the whole of a small free.
void owner_lock_give(OwnerLock *lock)
{
    if (--lock->depth == 0)
        __atomic_store_n(&lock->owner, 0, __ATOMIC_RELEASE);
}

void owner_lock_reset(OwnerLock *lock)
{
    lock->depth = 0;
    __atomic_store_n(&lock->owner, 0, __ATOMIC_RELEASE);
}
