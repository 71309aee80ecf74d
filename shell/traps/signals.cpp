// The signal table: names without "SIG" and the messages of job status
// lines, and the lookup of a trap's name or number.
#include "../shell.h"
#include <ctype.h>
#include <string.h>

struct SignalRow {
    const char *name;
    const char *message;
};

static const SignalRow signal_rows[TRAP_SIGNALS] = {
    { "NULL", "1735##Null signal" },           { "HUP", "1736##Hangup" },
    { "INT", "431##Interrupt" },               { "QUIT", "1738##Quit" },
    { "ILL", "1739##Illegal instruction" },    { "TRAP", "1740##Trap" },
    { "ABRT", "1741##Abort" },                 { "EMT", "1742##Emulator trap" },
    { "FPE", "1743##Floating point exception" }, { "KILL", "1744##Killed" },
    { "BUS", "1745##Bus error" },              { "SEGV", "1746##Segmentation violation" },
    { "SYS", "1747##Bad system call" },        { "PIPE", "1748##Pipe broken" },
    { "ALRM", "1749##Alarm clock" },           { "TERM", "1750##Terminated" },
    { "USR1", "1751##User-defined signal 1" }, { "USR2", "1752##User-defined signal 2" },
    { "CLD", "1753##Death of child" },         { "PWR", "1754##Power failure" },
    { "WINCH", "1759##Window size change" },   { "URG", "1760##Urgent I/O" },
    { "POLL", "1761##Pollable event" },        { "STOP", "1719##Stopped" },
    { "TSTP", "1756##Stopped (user)" },        { "CONT", "1755##Continued" },
    { "TTIN", "1757##Stopped (tty input)" },   { "TTOU", "1758##Stopped (tty output)" },
    { "VTALRM", "1762##Virtual timer expiry" }, { "PROF", "1673##Profiling timer expiry" },
    { "XCPU", "1674##CPU time limit" },        { "XFSZ", "1675##File size limit" },
    { "IO", "1676##I/O possible" },
};

static const char *const pseudo_names[] = { "EXIT", "ERR", "DEBUG" };

const char *signal_name(int n)
{
    if (n >= 0 && n < TRAP_SIGNALS)
        return signal_rows[n].name;
    if (n >= TRAP_EXIT && n < TRAP_COUNT)
        return pseudo_names[n - TRAP_EXIT];
    return nullptr;
}

const char *signal_message(int n)
{
    return n >= 0 && n < TRAP_SIGNALS ? signal_rows[n].message : nullptr;
}

static bool same_ignoring_case(const char *given, const char *name)
{
    for (; *given && *name; given++, name++)
        if (toupper((unsigned char)*given) != *name)
            return false;
    return *given == *name;
}

int trap_number(const char *name)
{
    if (isdigit((unsigned char)name[0])) {
        int32_t n = parse_decimal(name);
        return n >= 0 && n < TRAP_COUNT ? (int)n : -1;
    }
    for (int n = TRAP_EXIT; n < TRAP_COUNT; n++)
        if (same_ignoring_case(name, pseudo_names[n - TRAP_EXIT]))
            return n;
    if (strncmp(name, "SIG", 3) == 0)
        name += 3;
    for (int n = 0; n < TRAP_SIGNALS; n++)
        if (same_ignoring_case(name, signal_rows[n].name))
            return n;
    return -1;
}
