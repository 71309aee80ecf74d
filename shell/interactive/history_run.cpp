// fc's running of the editor and of the edited commands, through the
// read-eval loop (which only sh itself links).
#include "../shell.h"
#include "../history/history.h"
#include <stdlib.h>
#include <string.h>

// The editor runs as the command "editor file", found and started as any
// command typed would be; the name is quoted so that blanks in the
// temporary directory stay one word.
static int run_editor(const char *editor, const char *file)
{
    size_t n = strlen(editor) + strlen(file) * 4 + 8;
    char *command = (char *)check_alloc(malloc(n));
    char *p = command + snprintf(command, n, "%s '", editor);
    for (const char *f = file; *f; f++) {
        if (*f == '\'') {
            memcpy(p, "'\\''", 4);
            p += 4;
        } else {
            *p++ = *f;
        }
    }
    strcpy(p, "'\n");
    int status = run_string(command, "fc");
    free(command);
    return status;
}

// The edited file's commands run one after another and join the history.
static int run_commands(const char *file)
{
    FILE *stream = open_high_stream(file, "r");
    if (!stream) {
        shell_error(MSG_CANNOT_OPEN_SCRIPT, file);
        return 1;
    }
    ExecContext *context = (ExecContext *)check_alloc(calloc(1, sizeof *context));
    context_push(context, CTX_INPUT);
    InputView &in = context->view.input;
    in.kind = IN_STREAM | IN_HISTORY | IN_REPEAT;
    if (!history.file)
        in.kind &= ~IN_HISTORY;
    in.source.stream = stream;
    in.lex_flags = CTXL_HEAP;
    context->name = "fc";
    int status = read_eval_loop(context);
    fclose(stream);
    context_pop(context);
    return status;
}

void history_run_install(void)
{
    history_host.run_editor = run_editor;
    history_host.run_commands = run_commands;
}
