// command, type and whence: one handler, chosen by the name's first letter.
// command with a command runs it past functions and aliases (the executor
// does that when the handler returns minus the words it used); the other
// forms describe what each name means.
#include "../shell.h"
#include <string.h>

namespace {

enum {
    ALL_KINDS = NAME_ALIAS | NAME_RESERVED | NAME_SPECIAL | NAME_FUNCTION | NAME_REGULAR
                | NAME_UTILITY | NAME_TRACKED | CL_PATH,
    PATH_KINDS = NAME_TRACKED | CL_PATH
};

// The kinds in the order -a tries them.
const int kind_order[] = { NAME_ALIAS, NAME_RESERVED, NAME_SPECIAL, NAME_FUNCTION,
                           NAME_REGULAR | NAME_UTILITY, PATH_KINDS };

struct Describe {
    bool all, skip_functions, paths_only, verbose, run_default_path, describe;
};

const char *usage_of(char which)
{
    switch (which) {
    case 't': return "1400##type command ...";
    case 'w': return "1407##whence [-v] command ...";
    default: return "1374##command [-pvV] command ...";
    }
}

// The letters each form takes; type takes none.
const char *letters_of(char which)
{
    switch (which) {
    case 't': return "";
    case 'w': return "afpv";
    default: return "pvV";
    }
}

void set_letter(Describe *d, char which, char letter)
{
    switch (letter) {
    case 'a': d->all = true; break;
    case 'f': d->skip_functions = true; break;
    case 'p':
        if (which == 'c')
            d->run_default_path = true;
        else
            d->paths_only = true;
        break;
    case 'v': d->describe = true; d->verbose = which == 'w'; break;
    case 'V': d->describe = true; d->verbose = true; break;
    }
}

int describe_one(const char *name, const Describe &d)
{
    int kinds = d.paths_only ? PATH_KINDS : ALL_KINDS;
    if (d.skip_functions)
        kinds &= ~NAME_FUNCTION;
    int verbosity = d.verbose ? 1 : 0;
    if (!d.all)
        return describe_command(name, verbosity, 1, kinds) != 0;
    bool found = false;
    for (int kind : kind_order) {
        if ((kind & kinds) != kind || !command_lookup(name, kind))
            continue;
        describe_command(name, verbosity, 1, kind);
        found = true;
    }
    return !found;
}

} // namespace

int command_builtin(int argc, char **argv)
{
    char which = argv[0][0];
    const char *usage = usage_of(which);
    Describe d = { false, false, false, which == 't', false, which != 'c' };
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1]; i++) {
        if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        }
        for (const char *p = argv[i] + 1; *p; p++) {
            if (*p == '?')
                return builtin_usage(usage, 0);
            if (!strchr(letters_of(which), *p))
                return builtin_usage(usage, *p);
            set_letter(&d, which, *p);
        }
    }
    if (!d.describe) {
        if (i >= argc)
            return builtin_usage(usage, 0);
        exit_status = d.run_default_path;
        return -i;
    }
    if (i >= argc && which != 'w')
        return builtin_usage(usage, 0);
    int failures = 0;
    for (; i < argc; i++)
        failures += describe_one(argv[i], d);
    return failures;
}
