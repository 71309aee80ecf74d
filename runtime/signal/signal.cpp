// The signal table, delivery, the console control handler, raise, kill and abort.
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>
#include <rt/fd.h>
#include <rt/signal.h>
#include <rt/users.h>
#include <windows.h>

SignalTable signal_table;

enum : unsigned long { EXIT_BY_KILL = 256 + SIGKILL };

static sigset_t bit_of(int sig) { return 1ul << (sig % 32); }
static const sigset_t UNBLOCKABLE = 1ul << SIGKILL;

static sigset_t load(volatile sigset_t *word) { return __atomic_load_n(word, __ATOMIC_SEQ_CST); }
static void store(volatile sigset_t *word, sigset_t v) { __atomic_store_n(word, v, __ATOMIC_SEQ_CST); }
static void set_bits(volatile sigset_t *word, sigset_t bits) { __atomic_fetch_or(word, bits, __ATOMIC_SEQ_CST); }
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
            sigset_t bit = bit_of(sig);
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
    interrupted_flag = 1;
    if (signal_table.actions[SIGINT].sa_handler != SIG_IGN)
        set_bits(&signal_table.pending, bit_of(SIGINT));
    deliver_signals();
    return TRUE;
}

// A process whose descriptor 0 is the absent placeholder has no console.
static void install_console_handler(void)
{
    if (signal_table.handler_installed)
        return;
    signal_table.handler_installed = 1;
    if (fd_handle(0) != FD_ABSENT)
        SetConsoleCtrlHandler((PHANDLER_ROUTINE)console_ctrl_handler, TRUE);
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
        set_bits(&signal_table.blocked, s & ~UNBLOCKABLE);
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
    set_bits(&signal_table.pending, bit_of(sig));
    deliver_signals();
    return 0;
}

static int errno_from_open_failure(DWORD err)
{
    if (err == ERROR_ACCESS_DENIED)
        errno = EACCES;
    else if (err == ERROR_INVALID_PARAMETER)
        errno = ESRCH;
    else
        errno = EINVAL;
    return -1;
}

struct WindowSearch {
    DWORD pid;
    HWND found;
};

static BOOL CALLBACK match_window(HWND w, LPARAM arg)
{
    WindowSearch *s = (WindowSearch *)arg;
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner != s->pid)
        return TRUE;
    s->found = w;
    return FALSE;
}

static int terminate_process(DWORD pid)
{
    HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
    DWORD err = h ? 0 : GetLastError();
    bool privileged = false;
    if (!h && err == ERROR_ACCESS_DENIED) {
        privileged = set_privilege("SeDebugPrivilege", 1) != 0;
        h = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
        err = h ? 0 : GetLastError();
    }
    int result = 0;
    if (!h)
        result = errno_from_open_failure(err);
    else {
        if (!TerminateProcess(h, EXIT_BY_KILL))
            result = errno_from_open_failure(GetLastError());
        CloseHandle(h);
    }
    if (privileged) {
        int keep = errno;
        set_privilege("SeDebugPrivilege", 0);
        errno = keep;
    }
    return result;
}

extern "C" int kill(pid_t pid, int sig)
{
    if (pid == -1 || sig < 0 || sig >= NSIG) {
        errno = EINVAL;
        return -1;
    }
    DWORD self = GetCurrentProcessId();
    DWORD target = pid == 0 ? self : (DWORD)pid;
    if (sig == SIGKILL)
        return terminate_process(target);
    if (target == self) {
        if (signal_table.actions[sig].sa_handler != SIG_IGN)
            set_bits(&signal_table.pending, bit_of(sig));
        deliver_signals();
        return 0;
    }
    if (sig == 0) {
        HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, target);
        if (!h)
            return errno_from_open_failure(GetLastError());
        CloseHandle(h);
        return 0;
    }
    if (sig != SIGHUP && sig != SIGTERM) {
        errno = EINVAL;
        return -1;
    }
    WindowSearch search = { target, nullptr };
    EnumWindows(match_window, (LPARAM)&search);
    if (!search.found)
        return terminate_process(target);
    if (!PostMessageA(search.found, WM_CLOSE, 0, 0)) {
        errno = EACCES;
        return -1;
    }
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
