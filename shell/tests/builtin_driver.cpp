// shbuiltin NAME ARG... [; NAME ARG...]...: runs built-in handlers with NAME
// as argv[0] and the arguments after it, one command after another as a
// shell would, and exits with the status of the last, so the built-ins can
// be tried as users run them before sh runs commands.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern char **environ;

namespace {

struct DriverRow {
    const char *name;
    int (*handler)(int argc, char **argv);
};

const DriverRow driver_rows[] = {
    { "test", test_builtin }, { "[", test_builtin }, { "[[", conditional_builtin },
    { "printf", printf_builtin }, { "uname", uname_builtin }, { "umask", umask_builtin },
    { "cd", cd_builtin }, { "pwd", pwd_builtin },
};

int run_command(char **argv, int argc)
{
    for (const DriverRow &row : driver_rows) {
        if (strcmp(row.name, argv[0]) == 0) {
            int status = row.handler(argc, argv);
            fflush(stdout);
            return status;
        }
    }
    fprintf(stderr, "shbuiltin: no built-in %s\n", argv[0]);
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    static char stderr_buffer[256];
    setvbuf(stderr, stderr_buffer, _IOLBF, sizeof stderr_buffer);
    workbuf_reset();
    traps_init(1);
    variables_init(environ);
    if (argc < 2) {
        fputs("usage: shbuiltin name [argument ...]\n", stderr);
        return 2;
    }
    int status = 0;
    for (char **command = argv + 1; *command;) {
        char **end = command;
        while (*end && strcmp(*end, ";") != 0)
            end++;
        char *separator = *end;
        *end = nullptr;
        status = run_command(command, (int)(end - command));
        if (status < 0)
            return 127;
        command = separator ? end + 1 : end;
    }
    return status;
}
