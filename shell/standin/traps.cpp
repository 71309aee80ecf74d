// Stand-in for the trap table until signals and trap actions are built:
// entries are kept and listed in their records, but no signal handler is
// installed and an action is marked done without running it.
#include "../shell.h"
#include <stdlib.h>

TrapEntry trap_table[TRAP_COUNT];
volatile int pending_trap_count;
int traps_running;
int hangup_exit;

void traps_init(int at_start)
{
    for (int n = 0; n < TRAP_COUNT; n++) {
        if (!at_start && trap_table[n].locked)
            continue;
        free(trap_table[n].action);
        trap_table[n] = TrapEntry{ TRAP_DEFAULT, nullptr, 0, TRAP_NOT_PENDING };
    }
    trap_table[TRAP_EXIT].pending = TRAP_PENDING;
    pending_trap_count = 0;
}

int trap_set(int n, int state, const char *action)
{
    if (n < 0 || n >= TRAP_COUNT || trap_table[n].locked)
        return -1;
    char *copy = save_string(action);
    free(trap_table[n].action);
    trap_table[n].state = (uint32_t)state;
    trap_table[n].action = copy;
    return 0;
}

void run_pending_traps(void)
{
}

void run_trap(int n)
{
    if (n >= 0 && n < TRAP_COUNT)
        trap_table[n].pending = TRAP_NOT_PENDING;
}
