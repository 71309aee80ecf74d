// The read-eval loop every reader shares (scripts, -c strings, standard
// input, eval) and the running of scripts in a context of their own.
#include "../shell.h"
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define MSG_USE_EXIT "1333##Use \"exit\""

static bool reads_prompted_input(ExecContext *context)
{
    InputView &in = context->view.input;
    return interactive_top && (in.kind & IN_SOURCE) == IN_STREAM && in.source.stream == shell_input;
}

int read_eval_loop(ExecContext *context)
{
    int saved_errors = error_count;
    InputView &in = context->view.input;
    bool ran = false;
    bool repeat = in.kind & IN_REPEAT;
    do {
        run_pending_traps();
        tree_free(in.tree);
        in.tree = nullptr;
        history_command_done(context, true);
        if (reads_prompted_input(context))
            show_prompt();
        in.kind |= IN_PARSING;
        SyntaxNode *tree = parse_line(context);
        in.kind &= ~IN_PARSING;
        tmout_line_read();
        history_command_done(context, false);
        if (tree) {
            ran = true;
            exit_status = execute(tree, 0);
            if (interactive_top)
                fflush(stdout);
        }
        if (option_on(OPT_ONECMD))
            break;
    } while (repeat && control_state == CONTROL_NONE && !(in.kind & IN_EOF));
    tree_free(in.tree);
    in.tree = nullptr;
    if (!ran)
        exit_status = 0;
    if ((in.kind & IN_SOURCE) == IN_STREAM && in.source.stream && ferror(in.source.stream)
        && (in.kind & IN_SOURCE) == IN_STREAM && in.source.stream != shell_input) {
        shell_error(MSG_READING_SCRIPT);
        exit_status = 125;
    }
    error_count = saved_errors;
    if (control_state == CONTROL_EXIT)
        shell_unwind();
    return exit_status;
}

int run_string(const char *text, const char *name)
{
    ExecContext *context = (ExecContext *)check_alloc(calloc(1, sizeof *context));
    context_push(context, CTX_INPUT);
    context->view.input.kind = IN_STRING | IN_REPEAT;
    context->view.input.source.string = text;
    context->view.input.lex_flags = CTXL_HEAP;
    context->name = name;
    int status = read_eval_loop(context);
    context_pop(context);
    return status;
}
