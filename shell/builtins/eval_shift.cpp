// eval runs its operands as one line of commands; shift drops positional
// parameters.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

int eval_builtin(int argc, char **argv)
{
    int first = builtin_args_start(argv);
    if (first == 0)
        return builtin_usage("eval [arg ...]", 0);
    size_t length = 2;
    for (int i = first; i < argc; i++)
        length += strlen(argv[i]) + 1;
    char *text = (char *)check_alloc(malloc(length));
    text[0] = '\0';
    for (int i = first; i < argc; i++) {
        if (i > first)
            strcat(text, " ");
        strcat(text, argv[i]);
    }
    strcat(text, "\n");
    int status = run_string(text, nullptr);
    free(text);
    return status;
}

int shift_builtin(int argc, char **argv)
{
    int first = builtin_args_start(argv);
    if (first == 0)
        return builtin_usage("shift [n]", 0);
    int32_t n = first < argc ? arith_evaluate(argv[first]) : 1;
    int count = var_element_count(positional_var) - 1;
    if (n < 0 || n > count) {
        shell_error("1364##bad shift count %d", (int)n);
        return 1;
    }
    var_array_shift(positional_var, n);
    return 0;
}
