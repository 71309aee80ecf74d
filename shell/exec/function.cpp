// Calling a shell function in a context of its own, and running an
// argument vector through the ordinary simple-command path.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>

int function_depth;

int call_function(NameEntry *entry, char **argv)
{
    if (current_context)
        current_context->name = nullptr;
    ExecContext context;
    context_push(&context, CTX_LOCALS | CTX_OPTIONS);
    context.name = entry->name;
    if (option_on(OPT_KORN)) {
        static const int own_traps[] = { TRAP_EXIT, TRAP_ERR, TRAP_DEBUG };
        for (int n : own_traps) {
            free(trap_table[n].action);
            trap_table[n] = TrapEntry{ TRAP_DEFAULT, nullptr, 0, TRAP_NOT_PENDING };
        }
    }
    var_lookup("@", VL_SCOPED);
    set_positional(argv + 1);
    if (function_depth >= FUNCTION_DEPTH_MAX) {
        shell_error(MSG_RECURSION);
        context_pop(&context);
        exit_status = 1;
        return 1;
    }
    FunctionBody *body = (FunctionBody *)entry->value;
    body->references++;
    function_depth++;
    execute(body->tree, 0);
    function_depth--;
    function_body_release(body);
    if (control_state == CONTROL_RETURN) {
        control_state = CONTROL_NONE;
        exit_status = control_value;
    }
    context_pop(&context);
    return exit_status;
}

// One simple command whose only word is "${_[@]}", quoted: each element of
// _ is one word of the command.
static SyntaxNode *argv_node(void)
{
    static SyntaxNode node;
    static char words[] = { (char)(W_PARAM | W_QUOTED), '_', '[', '@', ']', 0, (char)W_END_WORD, 0 };
    if (!node.type) {
        node.type = N_SIMPLE;
        node.flags = NODE_FLAGS_DEFAULT;
        node.words.chars = words;
    }
    return &node;
}

int run_argv(char **argv)
{
    Variable *v = var_lookup("_", 0);
    var_unset(v);
    var_set_array(v, argv);
    return execute(argv_node(), 0);
}
