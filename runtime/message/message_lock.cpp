// The lock over the catalogue's lookup state.
#include "message_impl.h"
#include <rt/fork.h>
#include <rt/owner_lock.h>

static OwnerLock lock;
static bool reset_registered;

// A forked child has one thread: whoever held the lock in the parent is
// not there.
static void lock_fork_reset(void) { owner_lock_reset(&lock); }

void message_lock(void)
{
    owner_lock_take(&lock);
    if (!reset_registered)
        reset_registered = fork_child_reset_add(lock_fork_reset) == 0;
}

void message_unlock(void) { owner_lock_give(&lock); }
