// The built-ins that steer execution: ":", true and false, break and
// continue, return, exit and exec.
#include "../shell.h"
#include <string.h>

int builtin_args_start(char **argv)
{
    if (argv[1] && strcmp(argv[1], "-?") == 0)
        return 0;
    if (argv[1] && strcmp(argv[1], "--") == 0 && argv[2] && strcmp(argv[2], "-?") == 0)
        return 2;
    return 1;
}

int colon_builtin(int argc, char **argv)
{
    return last_substitution_status;
}

int true_false_builtin(int argc, char **argv)
{
    return argv[0][0] == 'f' ? 1 : 0;
}

int break_continue_builtin(int argc, char **argv)
{
    int first = builtin_args_start(argv);
    int32_t n = first && argv[first] ? arith_evaluate(argv[first]) : 1;
    if (n <= 0) {
        control_state = CONTROL_NONE;
        return 1;
    }
    control_state = argv[0][0] == 'b' ? CONTROL_BREAK : CONTROL_CONTINUE;
    control_value = n;
    return 0;
}

int return_builtin(int argc, char **argv)
{
    int first = builtin_args_start(argv);
    if (first && argv[first])
        exit_status = arith_evaluate(argv[first]);
    control_state = CONTROL_RETURN;
    control_value = exit_status;
    return 0;
}

int exit_builtin(int argc, char **argv)
{
    int first = builtin_args_start(argv);
    if (first && argv[first])
        exit_status = arith_evaluate(argv[first]);
    interactive_top = 0;
    shell_unwind();
}

int exec_builtin(int argc, char **argv)
{
    return -1;
}
