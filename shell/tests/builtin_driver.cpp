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

// Commands of the driver's own that stand for what sh will do: show prints
// variables as NAME=<value> lines, assign NAME=VALUE... sets them, setargs
// sets the positional parameters, restrict makes the shell restricted as
// "set -r" does, status prints the status of the command before it.
int show_command(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        Variable *v = var_find(argv[i]);
        const char *text = v ? var_text(v, 0) : "";
        printf("%s=<%s>\n", argv[i], text_is_unset(text) ? "" : text);
    }
    return 0;
}

int assign_command(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        char *equals = strchr(argv[i], '=');
        if (equals) {
            *equals = '\0';
            var_set_text(var_lookup(argv[i], 0), 0, equals + 1);
        }
    }
    return 0;
}

int setargs_command(int argc, char **argv)
{
    set_positional(argv + 1);
    return 0;
}

int last_status;

int status_command(int, char **)
{
    printf("status=%d\n", last_status);
    return last_status;
}

int restrict_command(int, char **)
{
    restricted_mode = 1;
    return 0;
}

struct DriverRow {
    const char *name;
    int (*handler)(int argc, char **argv);
};

const DriverRow driver_rows[] = {
    { "test", test_builtin }, { "[", test_builtin }, { "[[", conditional_builtin },
    { "printf", printf_builtin }, { "uname", uname_builtin }, { "umask", umask_builtin },
    { "cd", cd_builtin }, { "pwd", pwd_builtin }, { "read", read_builtin },
    { "show", show_command }, { "restrict", restrict_command },
    { "assign", assign_command }, { "setargs", setargs_command },
    { "status", status_command }, { "getopts", getopts_builtin },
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
        last_status = status;
        if (status < 0)
            return 127;
        command = separator ? end + 1 : end;
    }
    return status;
}
