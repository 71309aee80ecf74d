// The shell's Win32 host layer: what the pure modules reach through
// host.h.
#include "host.h"
#include <signal.h>
#include <rt/fork.h>
#include <rt/owner_lock.h>
#include <windows.h>

// A lock its holder may take again: a message printed while printing (a
// failing allocation, say) must not deadlock its own thread.
static OwnerLock print_lock;

void host_print_lock(void) { owner_lock_take(&print_lock); }
void host_print_unlock(void) { owner_lock_give(&print_lock); }

static DWORD main_thread;

// A forked child starts with its parent's records, but it has a main
// thread of its own and no other thread, so the printer is free.
static void record_in_child(void)
{
    owner_lock_reset(&print_lock);
    main_thread = GetCurrentThreadId();
}

void host_record_main_thread(void)
{
    main_thread = GetCurrentThreadId();
    fork_child_reset_add(record_in_child);
}

int host_on_main_thread(void)
{
    return main_thread == 0 || GetCurrentThreadId() == main_thread;
}

void host_end_thread(void)
{
    if (print_lock.owner == (long)GetCurrentThreadId())
        owner_lock_reset(&print_lock);
    ExitThread(1);
}

void host_set_error_mode(int critical_boxes)
{
    SetErrorMode(critical_boxes ? 0 : SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

void host_hangup_self(void)
{
    signal(SIGHUP, SIG_DFL);
    raise(SIGHUP);
}
