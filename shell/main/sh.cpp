// sh: reads a -c string, a script or standard input and parses it command
// by command.  Until the executor exists nothing is run: syntax errors are
// reported with the shell's messages and status.
#include "../shell.h"
#include "command_line.h"
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

static char stderr_buffer[256];

static void open_shell_input(void)
{
    shell_input = fdopen(0, "r");
    if (shell_input)
        return;
    if (errno != EBADF) {
        shell_error(MSG_READING);
        exit(1);
    }
    shell_input = stdin;
}

// A script on a close-on-exec descriptor of 10 or above, out of the way of
// the descriptors its commands redirect.
static FILE *open_script(const char *path, int *status)
{
    struct stat st;
    if (stat(path, &st) != 0) {
        shell_error(MSG_NOT_FOUND, path);
        *status = 127;
        return nullptr;
    }
    int fd = open(path, O_RDONLY);
    FILE *f = fd >= 0 ? fdopen(fd_move_high(fd), "r") : nullptr;
    if (!f) {
        shell_error(MSG_CANNOT_OPEN_SCRIPT, path);
        *status = 126;
    }
    return f;
}

static void read_commands(ExecContext *top)
{
    for (;;) {
        SyntaxNode *tree = parse_line(top);
        tree_free(top->view.input.tree);
        top->view.input.tree = nullptr;
        if (!tree && (top->view.input.kind & IN_EOF))
            return;
    }
}

int main(int argc, char **argv)
{
    setvbuf(stderr, stderr_buffer, _IOLBF, sizeof stderr_buffer);
    if (workbuf_default_capacity < 260)
        workbuf_default_capacity = 260;
    workbuf_reset();
    traps_init(1);
    open_shell_input();
    shell_name = argv[0];
    CommandLine line;
    parse_command_line(argc, argv, &line);

    InputView &in = top_context.view.input;
    FILE *script = nullptr;
    if (line.script) {
        int status;
        script = open_script(line.script, &status);
        if (!script)
            return status;
    }
    context_push(&top_context, CTX_INPUT | CTX_PROCESS);
    if (script) {
        in.kind = KIND_SCRIPT;
        in.source.stream = script;
        top_context.name = save_string(line.script);
        shell_name = (char *)top_context.name;
    } else if (line.command) {
        in.kind = KIND_COMMAND_STRING;
        in.source.string = line.command;
        if (line.operand_count > 0)
            shell_name = line.operands[0];
    } else {
        in.kind = KIND_STDIN_TOP;
        in.source.stream = shell_input;
    }
    struct stat st;
    if (fstat(0, &st) != 0 || !S_ISREG(st.st_mode))
        in.kind |= IN_NOT_REGULAR;
    read_commands(&top_context);
    exit_status = 0;
    context_pop(&top_context);
    return exit_status;
}
