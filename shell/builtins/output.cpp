// The end of a built-in's output on the shell's standard output: text that
// could not be written is reported rather than lost without a word.
#include "../shell.h"

int builtin_output_status(int status)
{
    if (fflush(stdout) == 0 && !ferror(stdout))
        return status;
    shell_error("1362##!writing");
    // The stream outlives the built-in; the next command starts clean.
    clearerr(stdout);
    return status ? status : 1;
}
