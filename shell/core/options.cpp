// The shell's 30 options: one byte each, found by letter or name, listed,
// and set through one function that keeps the editing modes exclusive.
#include "../shell.h"
#include "../host/host.h"
#include <string.h>

unsigned char option_flags[OPTION_COUNT];

// Listing order, which is also the order of $-.
const OptionRow option_table[OPTION_COUNT] = {
    { "allexport", OPT_ALLEXPORT, 'a' },
    { "bgnice", OPT_BGNICE, 0 },
    { "criterror", OPT_CRITERROR, 'X' },
    { "emacs", OPT_EMACS, 0 },
    { "errexit", OPT_ERREXIT, 'e' },
    { "guierror", OPT_GUIERROR, 0 },
    { "gmacs", OPT_GMACS, 0 },
    { "ignoreeof", OPT_IGNOREEOF, 0 },
    { "interactive", OPT_INTERACTIVE, 'i' },
    { "keyword", OPT_KEYWORD, 'k' },
    { "korn", OPT_KORN, 'K' },
    { "logical", OPT_LOGICAL, 0 },
    { "login", OPT_LOGIN, 'L' },
    { "markdirs", OPT_MARKDIRS, 0 },
    { "monitor", OPT_MONITOR, 'm' },
    { "noclobber", OPT_NOCLOBBER, 'C' },
    { "noerrorbells", OPT_NOERRORBELLS, 0 },
    { "noexec", OPT_NOEXEC, 'n' },
    { "noglob", OPT_NOGLOB, 'f' },
    { "nolog", OPT_NOLOG, 0 },
    { "notify", OPT_NOTIFY, 'b' },
    { "nounset", OPT_NOUNSET, 'u' },
    { "privileged", OPT_PRIVILEGED, 'p' },
    { "tabcomplete", OPT_TABCOMPLETE, 0 },
    { "trackall", OPT_TRACKALL, 'h' },
    { "verbose", OPT_VERBOSE, 'v' },
    { "vi", OPT_VI, 0 },
    { "warnstopped", OPT_WARNSTOPPED, 0 },
    { "xtrace", OPT_XTRACE, 'x' },
    { nullptr, OPT_ONECMD, 't' },
};

unsigned char *option_by_letter(int letter)
{
    if (letter == 0)
        return nullptr;
    for (const OptionRow &row : option_table)
        if (row.letter == letter)
            return &option_flags[row.byte];
    return nullptr;
}

unsigned char *option_by_name(const char *name)
{
    for (const OptionRow &row : option_table) {
        if (!row.name)
            continue;
        if (!name)
            printf("%co %s\n", option_flags[row.byte] ? '-' : '+', row.name);
        else if (strcmp(row.name, name) == 0)
            return &option_flags[row.byte];
    }
    return nullptr;
}

void option_set(unsigned char *byte, int value)
{
    int n = (int)(byte - option_flags);
    if (value && (n == OPT_VI || n == OPT_EMACS || n == OPT_GMACS))
        option_flags[OPT_VI] = option_flags[OPT_EMACS] = option_flags[OPT_GMACS] = 0;
    *byte = (unsigned char)value;
    if (n == OPT_NOTIFY) {
        if (value)
            trap_set(SIGNAL_CHILD, TRAP_ACTION, "jobs -n");
        else
            trap_set(SIGNAL_CHILD, TRAP_DEFAULT, nullptr);
    } else if (n == OPT_CRITERROR) {
        host_set_error_mode(value);
    }
}

char *option_letters(char *out)
{
    char *p = out;
    for (const OptionRow &row : option_table)
        if (row.letter && option_flags[row.byte])
            *p++ = row.letter;
    *p = 0;
    return out;
}
