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

STAND_IN(gset_builtin)
STAND_IN(gvar_builtin)
STAND_IN(ghist_builtin)
STAND_IN(tb_builtin)
