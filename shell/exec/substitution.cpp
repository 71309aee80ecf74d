// Command substitution's side in the executor: running a substitution's
// tree with its output in the file the tree names, and parsing backquoted
// text.  The tree runs in a forked copy of the shell, except for $(<file),
// which only copies a file.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

static int run_tree(SyntaxNode *tree, int from_backquotes)
{
    int saved_state = control_state;
    int status = execute(tree, tree->type == N_COPY_INPUT ? 0 : EX_FORK);
    control_state = saved_state;
    return status;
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
