// The walk over a syntax tree: lists, and-or lists, conditionals, loops,
// braces and function definitions; simple commands go to e_cmd.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// A list is a chain of N_LIST nodes down the right; the chain ends at a
// node of another type, or at a list with redirections of its own.
static int run_list(SyntaxNode *node, int tested)
{
    exit_status = execute(node->left, tested);
    SyntaxNode *rest = node->right;
    while (rest && rest->type == N_LIST && !rest->redirections) {
        exit_status = execute(rest->left, tested);
        rest = rest->right;
    }
    return execute(rest, tested);
}

static int run_if(SyntaxNode *node, int tested)
{
    while (node) {
        int status = execute(node->left, EX_TESTED);
        if (control_state)
            return exit_status;
        SyntaxNode *branches = node->right;
        if (!branches)
            return 0;
        if (status == 0)
            return branches->left ? execute(branches->left, tested) : 0;
        SyntaxNode *other = branches->right;
        if (!other)
            return 0;
        if (other->type != N_ELIF)
            return execute(other, tested);
        node = other;
    }
    return 0;
}

bool loop_should_end(void)
{
    if (control_state == CONTROL_BREAK || control_state == CONTROL_CONTINUE) {
        int state = control_state;
        if (--control_value > 0)
            return true;
        control_state = CONTROL_NONE;
        return state == CONTROL_BREAK;
    }
    return control_state != CONTROL_NONE;
}

static int run_while(SyntaxNode *node, bool until)
{
    int status = 0;
    for (;;) {
        int condition = execute(node->left, EX_TESTED);
        if (control_state) {
            if (loop_should_end())
                break;
            continue;
        }
        if ((condition == 0) == until)
            break;
        exit_status = 0;
        status = execute(node->right, 0);
        if (loop_should_end())
            break;
    }
    return status;
}

// $(<file): what descriptor 0 holds goes to standard output as it is.
static int copy_input(void)
{
    fflush(stdout);
    char chunk[4096];
    int n;
    while ((n = read(0, chunk, sizeof chunk)) > 0)
        if (write(1, chunk, (size_t)n) != n)
            return 1;
    return n < 0 ? 1 : 0;
}

static int run_node(SyntaxNode *node, int flags)
{
    int tested = flags & EX_TESTED;
    switch (node->type) {
    case N_AND:
        return execute(node->left, EX_TESTED) == 0 && !control_state ? execute(node->right, tested)
                                                                      : exit_status;
    case N_OR:
        return execute(node->left, EX_TESTED) != 0 && !control_state ? execute(node->right, tested)
                                                                      : exit_status;
    case N_LIST:
        return run_list(node, tested);
    case N_IF:
        return run_if(node, tested);
    case N_WHILE:
    case N_UNTIL:
        return run_while(node, node->type == N_UNTIL);
    case N_CASE:
        return run_case(node);
    case N_FOR:
        return run_for(node);
    case N_SELECT:
        return run_select(node);
    case N_BRACE:
        return execute(node->left, tested);
    case N_NOT:
        return execute(node->left, EX_TESTED) == 0 ? 1 : 0;
    case N_FUNCTION:
    case N_FUNCTION_PAREN:
        define_function(node);
        return 0;
    case N_SIMPLE: {
        int status = e_cmd(node, flags);
        exit_status = status;
        TrapEntry *debug = &trap_table[TRAP_DEBUG];
        if (debug->state == TRAP_ACTION && debug->pending != TRAP_RUNNING)
            debug->pending = TRAP_PENDING;
        if (status != 0 && !tested) {
            TrapEntry *err = &trap_table[TRAP_ERR];
            if (err->state == TRAP_ACTION && err->pending != TRAP_RUNNING)
                err->pending = TRAP_PENDING;
            if (option_on(OPT_ERREXIT) && !errexit_suppressed) {
                interactive_top = 0;
                shell_unwind();
            }
        }
        return status;
    }
    case N_REDIRECTS:
        return 0;
    case N_COPY_INPUT:
        return copy_input();
    case N_SUBSHELL:
        // Until jobs exist a subshell runs in the shell's own process; an
        // exit ends only the subshell.
        return run_as_subshell(node->left, tested);
    case N_TIME:
        return execute(node->left, tested);
    case N_PIPE:
    case N_BACKGROUND:
    case N_COPROCESS:
        shell_error(MSG_PIPELINES_LATER);
        return 1;
    default:
        fatal_error(MSG_EXECUTE_INTERNAL, (int)node->type);
    }
}

int execute(SyntaxNode *node, int flags)
{
    run_pending_traps();
    if (!node || control_state)
        return exit_status;
    ExecContext context;
    context_push(&context, CTX_DESCRIPTORS);
    context.line = node->line;
    exec_redirections_kept = 0;
    int status = 0;
    if (node->type != N_SIMPLE && node->redirections)
        status = apply_redirections(node->redirections);
    if (status == 0)
        status = run_node(node, flags);
    exit_status = status;
    undo_redirections(node->redirections);
    context_pop(&context);
    run_pending_traps();
    return exit_status;
}
