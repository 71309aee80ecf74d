// trap: which operand is the action and which are names, and the setting
// of each named trap.  The trap table and its names are the traps module's.
#include "../shell.h"
#include <string.h>

int trap_builtin(int argc, char **argv)
{
    int i = 1;
    if (i < argc && argv[i][0] == '-' && argv[i][1]) {
        if (strcmp(argv[i], "--") != 0)
            return builtin_usage(MSG_TRAP_USAGE, argv[i][1] == '?' ? 0 : argv[i][1]);
        i++;
    }
    if (i >= argc) {
        for (int n = 1; n < TRAP_COUNT && !control_state; n++)
            trap_print(n);
        return 0;
    }
    // A first operand that names a trap makes the action "-".
    const char *action = "-";
    if (trap_number(argv[i]) < 0)
        action = argv[i++];
    if (i >= argc)
        return builtin_usage(MSG_TRAP_USAGE, 0);
    int state = !*action ? TRAP_IGNORE : strcmp(action, "-") == 0 ? TRAP_DEFAULT : TRAP_ACTION;
    for (; i < argc; i++) {
        int n = trap_number(argv[i]);
        if (n < 0) {
            // A bad name is reported but is no error of the shell's count.
            shell_warning(MSG_BAD_TRAP_NAME, argv[i]);
            return 1;
        }
        // Signal 0 does not exist as a trap: 0 names the exit trap.
        trap_set(n == 0 ? TRAP_EXIT : n, state, state == TRAP_ACTION ? action : nullptr);
    }
    return 0;
}
