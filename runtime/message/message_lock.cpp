// The lock over the catalogue's lookup state.
#include "message_impl.h"
#include <rt/fork.h>
#include <windows.h>

static volatile LONG lock_owner;
static int lock_depth;
static bool reset_registered;

// A forked child has one thread: whoever held the lock in the parent is
// not there.
static void lock_fork_reset(void)
{
    lock_owner = 0;
    lock_depth = 0;
}

void message_lock(void)
{
    LONG me = (LONG)GetCurrentThreadId();
    if (lock_owner == me) {
        lock_depth++;
        return;
    }
    while (InterlockedCompareExchange(&lock_owner, me, 0) != 0)
        Sleep(0);
    lock_depth = 1;
    if (!reset_registered)
        reset_registered = fork_child_reset_add(lock_fork_reset) == 0;
}

void message_unlock(void)
{
    if (--lock_depth == 0)
        InterlockedExchange(&lock_owner, 0);
}
