// Command substitution's side in the executor: running a substitution's
// tree with its output in the file the tree names, and parsing backquoted
// text.  Until processes exist the tree runs in the shell's own process.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

// An exit or a fatal error inside ends only the tree: its unwind stops at
// the jump context, with the tree's descriptors put back on the way.  Its
// errors are its own: they do not count against the command around it.
int run_as_subshell(SyntaxNode *tree, int flags)
{
    int saved_state = control_state;
    int saved_interactive = interactive_top;
    int saved_errors = error_count;
    unsigned saved_depth = workbuf_save_depth();
    volatile int status = 0;
    ExecContext catcher;
    context_push(&catcher, CTX_JUMP);
    if (setjmp(catcher.view.jump) == 0) {
        status = execute(tree, flags);
        catcher.flags = 0;
        context_pop(&catcher);
    } else {
        status = exit_status;
        workbuf_restore_to(saved_depth);
    }
    control_state = saved_state;
    interactive_top = saved_interactive;
    error_count = saved_errors;
    exit_status = status;
    return status;
}

static int run_tree(SyntaxNode *tree, int from_backquotes)
{
    return run_as_subshell(tree, 0);
}

// The text as the parser's substitution form: inside double quotes \" is
// a plain quote; the list ends at the ")" appended.
static char *substitution_text(const char *text, int inside_double_quotes)
{
    size_t n = strlen(text);
    char *copy = (char *)check_alloc(malloc(n + 3));
    char *out = copy;
    for (const char *p = text; *p; p++) {
        if (inside_double_quotes && p[0] == '\\' && p[1] == '"')
            p++;
        *out++ = *p;
    }
    strcpy(out, "\n)");
    return copy;
}

static SyntaxNode *backquoted_nodes;

static SyntaxNode *parse_backquote_text(const char *text, int inside_double_quotes)
{
    char *source = substitution_text(text, inside_double_quotes);
    ExecContext context;
    context_push(&context, CTX_INPUT);
    context.view.input.kind = IN_STRING;
    context.view.input.source.string = "";
    context.view.input.position = source;
    SyntaxNode *tree = parse_string(&backquoted_nodes);
    context_pop(&context);
    free(source);
    if (tree)
        add_substitution_output(tree);
    return tree;
}

void executor_init(void)
{
    run_substitution_tree = run_tree;
    parse_backquoted = parse_backquote_text;
}
