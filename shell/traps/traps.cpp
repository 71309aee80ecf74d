// The trap table: its set-up, changes, the handler the signals reach and
// the listing of an entry.
#include "../shell.h"
#include <signal.h>
#include <stdlib.h>

TrapEntry trap_table[TRAP_COUNT];
volatile int pending_trap_count;
int traps_running;
int hangup_exit;

// The signals whose default still goes through the shell's handler, so that
// the shell unwinds (and runs its EXIT trap) rather than just ending.
static bool handled_by_default(int n)
{
    return n == SIGHUP || n == SIGINT || n == SIGQUIT || n == SIGALRM || n == SIGTERM;
}

// The handler runs on the console control thread: one byte and a counter,
// both written atomically, and nothing else.
void trap_signal_handler(int n)
{
    if (n < 0 || n >= TRAP_COUNT)
        return;
    __atomic_store_n(&trap_table[n].pending, (uint8_t)TRAP_PENDING, __ATOMIC_SEQ_CST);
    __atomic_fetch_add(&pending_trap_count, 1, __ATOMIC_SEQ_CST);
}

static void install_action(int n, int state)
{
    struct sigaction act;
    sigemptyset(&act.sa_mask);
    act.sa_flags = 0;
    if (state == TRAP_IGNORE)
        act.sa_handler = SIG_IGN;
    else if (state == TRAP_ACTION || handled_by_default(n))
        act.sa_handler = trap_signal_handler;
    else
        act.sa_handler = SIG_DFL;
    sigaction(n, &act, nullptr);
}

int trap_set(int n, int state, const char *action)
{
    if (n < 0 || n >= TRAP_COUNT || trap_table[n].locked)
        return -1;
    char *copy = action ? save_string(action) : nullptr;
    free(trap_table[n].action);
    trap_table[n].state = (uint32_t)state;
    trap_table[n].action = copy;
    if (n >= 1 && n < TRAP_SIGNALS)
        install_action(n, state);
    return 0;
}

static void reset_entry(int n, int state)
{
    free(trap_table[n].action);
    trap_table[n] = TrapEntry{ (uint32_t)state, nullptr, trap_table[n].locked, TRAP_NOT_PENDING };
}

void traps_init(int at_start)
{
    for (int n = TRAP_EXIT; n < TRAP_COUNT; n++)
        reset_entry(n, TRAP_DEFAULT);
    trap_table[TRAP_EXIT].pending = TRAP_PENDING;
    if (at_start) {
        for (int n = 0; n < TRAP_SIGNALS; n++) {
            struct sigaction current;
            bool ignored = n > 0 && sigaction(n, nullptr, &current) == 0
                           && current.sa_handler == SIG_IGN;
            trap_table[n].locked = 0;
            reset_entry(n, ignored ? TRAP_IGNORE : TRAP_DEFAULT);
            trap_table[n].locked = ignored;
        }
        static const int shell_handled[] = { SIGHUP, SIGINT, SIGQUIT, SIGALRM, SIGTERM };
        for (int n : shell_handled)
            trap_set(n, TRAP_DEFAULT, nullptr);
    } else {
        for (int n = 0; n < TRAP_SIGNALS; n++)
            if (trap_table[n].state == TRAP_ACTION)
                trap_set(n, TRAP_DEFAULT, nullptr);
    }
    __atomic_store_n(&pending_trap_count, 0, __ATOMIC_SEQ_CST);
}

void trap_print(int n)
{
    const TrapEntry *e = &trap_table[n];
    if (e->state == TRAP_DEFAULT)
        return;
    const char *action = e->state == TRAP_IGNORE ? "" : e->action ? e->action : ":";
    char *quoted = save_string(quote_for_reinput(action));
    const char *name = signal_name(n);
    if (name)
        printf("trap -- %s %s\n", quoted, name);
    else
        printf("trap -- %s %d\n", quoted, n);
    free(quoted);
}
