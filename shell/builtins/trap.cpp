// trap: which operand is the action and which are names, and the setting
// of each named trap.  The trap table and its names are the traps module's.
#include "../shell.h"
#include <stdarg.h>
#include <string.h>

namespace {

const char usage_text[] = "1398##trap [action] [name ...]";

// A bad name is reported but is no error of the shell's count.
void report_uncounted(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    shell_print(format, args);
    va_end(args);
}

} // namespace

int trap_builtin(int argc, char **argv)
{
    int i = 1;
    if (i < argc && argv[i][0] == '-' && argv[i][1]) {
        if (strcmp(argv[i], "--") != 0)
            return builtin_usage(usage_text, argv[i][1] == '?' ? 0 : argv[i][1]);
        i++;
    }
    if (i >= argc) {
        for (int n = 0; n < TRAP_COUNT && !control_state; n++)
            trap_print(n);
        return 0;
    }
    // A first operand that names a trap makes the action "-".
    const char *action = "-";
    if (trap_number(argv[i]) < 0)
        action = argv[i++];
    if (i >= argc)
        return builtin_usage(usage_text, 0);
    int state = !*action ? TRAP_IGNORE : strcmp(action, "-") == 0 ? TRAP_DEFAULT : TRAP_ACTION;
    for (; i < argc; i++) {
        int n = trap_number(argv[i]);
        if (n < 0) {
            report_uncounted("1366##\"%s\" not a valid trap name", argv[i]);
            return 1;
        }
        // Signal 0 does not exist as a trap: 0 names the exit trap.
        trap_set(n == 0 ? TRAP_EXIT : n, state, action);
    }
    return 0;
}
