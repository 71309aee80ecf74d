// Stand-ins for the built-in handlers that later work builds: each reports
// that the command is not available and fails.  Delete a definition here
// when its real handler lands.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

static int missing(void)
{
    shell_error(MSG_BUILTIN_MISSING);
    return 1;
}

#define STAND_IN(handler) \
    int handler(int argc, char **argv) { return missing(); }

STAND_IN(test_builtin)
STAND_IN(conditional_builtin)
STAND_IN(dot_builtin)
STAND_IN(command_builtin)
STAND_IN(eval_builtin)
STAND_IN(shift_builtin)
STAND_IN(time_builtin)
STAND_IN(times_builtin)
STAND_IN(trap_builtin)
STAND_IN(alias_builtin)
STAND_IN(unalias_builtin)
STAND_IN(cd_builtin)
STAND_IN(pwd_builtin)
STAND_IN(umask_builtin)
STAND_IN(read_builtin)
STAND_IN(typeset_builtin)
STAND_IN(set_builtin)
STAND_IN(unset_builtin)
STAND_IN(getopts_builtin)
STAND_IN(jobs_builtin)
STAND_IN(kill_builtin)
STAND_IN(wait_builtin)
STAND_IN(printf_builtin)
STAND_IN(uname_builtin)
STAND_IN(gset_builtin)
STAND_IN(gvar_builtin)
STAND_IN(ghist_builtin)
STAND_IN(dlg_builtin)
STAND_IN(tb_builtin)

// The alias built-in's worker, until the built-in itself exists.
void alias_define(const char *name, const char *text, int flags)
{
    NameEntry *e = name_lookup(name, NAME_ALIAS);
    if (!e)
        e = name_insert(name, NAME_ALIAS);
    else
        free(e->value);
    e->value = save_string(text);
    e->flags = (uint8_t)flags;
}
