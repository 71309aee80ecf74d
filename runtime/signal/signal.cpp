// The signal table, delivery, the console control handler, raise and abort.
// kill, which needs user32 and privileges, is in kill.cpp, so that the
// descriptor layer's SIGPIPE pulls in nothing beyond kernel32.
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>
#include <rt/fd.h>
#include <rt/fork.h>
#include <rt/signal.h>
#include <windows.h>

SignalTable signal_table;
ConsoleCtrlCalls console_ctrl_calls;

static volatile unsigned long console_interrupts;
static volatile int console_handler_registered;

sigset_t signal_bit(int sig) { return 1ul << (sig % 32); }
static const sigset_t UNBLOCKABLE = 1ul << SIGKILL;

static sigset_t load(volatile sigset_t *word) { return __atomic_load_n(word, __ATOMIC_SEQ_CST); }
static void store(volatile sigset_t *word, sigset_t v) { __atomic_store_n(word, v, __ATOMIC_SEQ_CST); }
void signal_set_bits(volatile sigset_t *word, sigset_t bits) { __atomic_fetch_or(word, bits, __ATOMIC_SEQ_CST); }
// Clears the bits and returns those that were set.
static sigset_t take_bits(volatile sigset_t *word, sigset_t bits)
{
    return __atomic_fetch_and(word, ~bits, __ATOMIC_SEQ_CST) & bits;
}

void signal_wakeup(void)
{
    HANDLE e = signal_table.wakeup_event;
    if (e)
        SetEvent(e);
}

void deliver_signals(void)
{
    signal_wakeup();
    sigset_t saved = load(&signal_table.blocked);
    for (;;) {
        sigset_t ready = load(&signal_table.pending) & ~saved;
        if (!ready)
            break;
        for (int sig = 0; sig < NSIG; sig++) {
            sigset_t bit = signal_bit(sig);
            // The other thread may have taken the signal since the pass began.
            if (!(ready & bit) || !take_bits(&signal_table.pending, bit))
                continue;
            sighandler_t h = signal_table.actions[sig].sa_handler;
            if (h == SIG_IGN)
                continue;
            if (h == SIG_DFL)
                _exit(256 + sig);
            store(&signal_table.blocked, signal_table.actions[sig].sa_mask & ~UNBLOCKABLE);
            h(sig);
            store(&signal_table.blocked, saved);
        }
    }
}

int __stdcall console_ctrl_handler(unsigned long event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    if (console_ctrl_calls.before_delivery)
        console_ctrl_calls.before_delivery();
    interrupted_flag = 1;
    if (signal_table.actions[SIGINT].sa_handler != SIG_IGN)
        signal_set_bits(&signal_table.pending, signal_bit(SIGINT));
    deliver_signals();
    __atomic_fetch_add(&console_interrupts, 1, __ATOMIC_SEQ_CST);
    return TRUE;
}

unsigned long console_interrupt_count(void)
{
    return __atomic_load_n(&console_interrupts, __ATOMIC_SEQ_CST);
}

// Polled: the wait is short and rare (a foreground child's Ctrl-C death),
// and a handle here would have to be remade in every forked child.
enum { INTERRUPT_POLL_MS = 5 };

int console_interrupt_wait(unsigned long seen, unsigned long timeout_ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (console_interrupt_count() != seen)
            return 1;
        if (!console_handler_registered || signal_table.actions[SIGINT].sa_handler == SIG_IGN)
            return 0;
        if (GetTickCount() - start >= timeout_ms)
            return 0;
        Sleep(INTERRUPT_POLL_MS);
    }
}

// A process whose descriptor 0 is the absent placeholder has no console.
// A forked child has the parent's table, but the registration was the
// parent's: the child registers its own on its next sigaction.  Signals
// that reached the parent and wait there, blocked or not yet delivered, and
// a console interrupt it has not consumed are the parent's too.
void signal_fork_reset(void)
{
    signal_table.handler_installed = 0;
    console_handler_registered = 0;
    signal_table.pending = 0;
    interrupted_flag = 0;
}

static void install_console_handler(void)
{
    if (signal_table.handler_installed)
        return;
    signal_table.handler_installed = 1;
    fork_child_reset_add(signal_fork_reset);
    if (fd_handle(0) != FD_ABSENT)
        console_handler_registered =
            SetConsoleCtrlHandler((PHANDLER_ROUTINE)console_ctrl_handler, TRUE) != 0;
}

extern "C" int sigaction(int sig, const struct sigaction *act, struct sigaction *oact)
{
    install_console_handler();
    if (sig < 0 || sig >= NSIG) {
        errno = EINVAL;
        return -1;
    }
    if (oact)
        *oact = signal_table.actions[sig];
    if (act)
        signal_table.actions[sig] = *act;
    return 0;
}

extern "C" sighandler_t signal(int sig, sighandler_t handler)
{
    struct sigaction act = { handler, 0, 0 }, old;
    if (sigaction(sig, &act, &old) != 0)
        return SIG_ERR;
    return old.sa_handler;
}

extern "C" int sigprocmask(int how, const sigset_t *set, sigset_t *oset)
{
    if (how < SIG_BLOCK || how > SIG_SETMASK) {
        errno = EINVAL;
        return -1;
    }
    if (oset)
        *oset = load(&signal_table.blocked);
    if (!set)
        return 0;
    sigset_t s = *set;
    switch (how) {
    case SIG_BLOCK:
        signal_set_bits(&signal_table.blocked, s & ~UNBLOCKABLE);
        break;
    case SIG_UNBLOCK:
        take_bits(&signal_table.blocked, s);
        break;
    default:
        store(&signal_table.blocked, s & ~UNBLOCKABLE);
        break;
    }
    return 0;
}

extern "C" int raise(int sig)
{
    if (sig < 0 || sig >= NSIG) {
        errno = EINVAL;
        return -1;
    }
    fork_child_reset_add(signal_fork_reset);
    signal_set_bits(&signal_table.pending, signal_bit(sig));
    deliver_signals();
    return 0;
}

extern "C" void abort(void)
{
    write(2, "ABORT\r\n", 7);
    _exit(-1);
}

void catch_signal(sighandler_t handler)
{
    if (signal(SIGINT, SIG_IGN) == SIG_IGN)
        return;
    struct sigaction act;
    act.sa_handler = handler;
    sigfillset(&act.sa_mask);
    act.sa_flags = 0;
    sigaction(SIGINT, &act, nullptr);
}

void exit_by_signal(int sig)
{
    _exit(256 + sig);
}
