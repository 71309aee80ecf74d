/* A spin lock that its holder may take again: for state that another
   thread touches rarely (the shell's dialog and toolbar threads), where a
   system lock object would need creating before the first use and again in
   a forked child. */
#ifndef RT_OWNER_LOCK_H
#define RT_OWNER_LOCK_H

#include <rt/cdefs.h>

RT_BEGIN
typedef struct OwnerLock {
    volatile long owner;   /* the holder's thread id, 0 when free */
    int depth;             /* takes by the holder not yet given back */
} OwnerLock;

void owner_lock_take(OwnerLock *lock);
void owner_lock_give(OwnerLock *lock);
/* Frees the lock whoever holds it: for a forked child, which has one
   thread, so a holder in the parent is not there. */
void owner_lock_reset(OwnerLock *lock);
RT_END

#endif
