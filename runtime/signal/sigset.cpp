// Operations on 32-bit signal sets; signal 32 shares bit 0 with signal 0.
#include <errno.h>
#include <signal.h>

static bool bad_signal(int sig)
{
    if (sig >= 0 && sig < NSIG)
        return false;
    errno = EINVAL;
    return true;
}

static sigset_t bit_of(int sig) { return 1ul << (sig % 32); }

extern "C" int sigemptyset(sigset_t *set)
{
    *set = 0;
    return 0;
}

extern "C" int sigfillset(sigset_t *set)
{
    *set = ~0ul;
    return 0;
}

extern "C" int sigaddset(sigset_t *set, int sig)
{
    if (bad_signal(sig))
        return -1;
    *set |= bit_of(sig);
    return 0;
}

extern "C" int sigdelset(sigset_t *set, int sig)
{
    if (bad_signal(sig))
        return -1;
    *set &= ~bit_of(sig);
    return 0;
}

extern "C" int sigismember(const sigset_t *set, int sig)
{
    if (bad_signal(sig))
        return -1;
    return (*set & bit_of(sig)) != 0;
}
