// trap [action] [name ...]: lists the traps, or sets each named one.
#include "../shell.h"
#include <string.h>
#include <rt/message.h>

static int usage(void)
{
    shell_error(MSG_USAGE_OF_BUILTIN, message_text(MSG_TRAP_USAGE));
    return 2;
}

int trap_builtin(int argc, char **argv)
{
    int i = 1;
    if (argv[i] && argv[i][0] == '-' && strcmp(argv[i], "-") != 0) {
        if (strcmp(argv[i], "--") != 0)
            return usage();
        i++;
    }
    if (!argv[i]) {
        for (int n = 1; n < TRAP_COUNT && !control_state; n++)
            trap_print(n);
        return 0;
    }
    const char *action = "-";
    if (trap_number(argv[i]) < 0)
        action = argv[i++];
    if (!argv[i])
        return usage();
    int state = !*action ? TRAP_IGNORE : strcmp(action, "-") == 0 ? TRAP_DEFAULT : TRAP_ACTION;
    for (; argv[i]; i++) {
        int n = trap_number(argv[i]);
        if (n == 0)
            n = TRAP_EXIT;
        if (n < 0) {
            shell_warning(MSG_BAD_TRAP_NAME, argv[i]);
            return 1;
        }
        trap_set(n, state, state == TRAP_ACTION ? action : nullptr);
    }
    return 0;
}
