// Stand-in for the traps module's names and listing: the signal names
// without their messages.
#include "../shell.h"

// The signal names, until the trap table's own module brings them with
// their messages.
static const char *const signal_names[TRAP_SIGNALS] = {
    "NULL", "HUP", "INT", "QUIT", "ILL", "TRAP", "ABRT", "EMT", "FPE", "KILL", "BUS",
    "SEGV", "SYS", "PIPE", "ALRM", "TERM", "USR1", "USR2", "CLD", "PWR", "WINCH", "URG",
    "POLL", "STOP", "TSTP", "CONT", "TTIN", "TTOU", "VTALRM", "PROF", "XCPU", "XFSZ", "IO",
};
static const char *const pseudo_names[] = { "EXIT", "ERR", "DEBUG" };

static bool same_ignoring_case(const char *given, const char *name)
{
    for (; *given && *name; given++, name++) {
        char c = *given >= 'a' && *given <= 'z' ? (char)(*given - 32) : *given;
        if (c != *name)
            return false;
    }
    return *given == *name;
}

int trap_number(const char *name)
{
    if (*name >= '0' && *name <= '9') {
        int32_t n = parse_decimal(name);
        return n >= 0 && n < TRAP_COUNT ? (int)n : -1;
    }
    for (int i = 0; i < 3; i++)
        if (same_ignoring_case(name, pseudo_names[i]))
            return TRAP_EXIT + i;
    if (name[0] == 'S' && name[1] == 'I' && name[2] == 'G')
        name += 3;
    for (int n = 0; n < TRAP_SIGNALS; n++)
        if (same_ignoring_case(name, signal_names[n]))
            return n;
    return -1;
}

void trap_print(int n)
{
    const TrapEntry &t = trap_table[n];
    if (t.state == TRAP_DEFAULT)
        return;
    const char *action = t.state == TRAP_IGNORE ? "" : t.action ? t.action : ":";
    const char *name = n >= TRAP_EXIT ? pseudo_names[n - TRAP_EXIT] : signal_names[n];
    printf("trap -- %s %s\n", quote_for_reinput(action), name);
}
