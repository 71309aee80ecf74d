// Running the program: BEGIN, the main rules over every record, END, and
// exit from anywhere, which unwinds to here and still runs END.
#include "awk.h"
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

void main_input_to_stdin();

static jmp_buf exit_jump;
static int exit_status = -1;

// The calls an exit leaves never return: the elements of their local
// arrays would meet the arrays of later calls at the same depth.
static void drop_local_elements()
{
    for (uint32_t i = 0; i < symbol_chain_count; i++) {
        ValueNode *n = symbol_chains[i];
        while (n) {
            ValueNode *next = n->next;
            if ((n->flags & VF_ELEMENT) && n->ref->depth)
                delete_element(n);
            n = next;
        }
    }
}

void awk_exit(int status)
{
    exit_status = status & 255;
    if (call_depth)
        drop_local_elements();
    call_depth = 0;
    for_in_depth = 0;
    next_pending = 0;
    longjmp(exit_jump, 1);
}

static void remove_keywords()
{
    for (uint32_t i = 0; i < symbol_chain_count; i++) {
        ValueNode *n = symbol_chains[i];
        while (n) {
            ValueNode *next = n->next;
            if (n->kind == T_KEYWORD) {
                remove_symbol(n);
                free_node(n);
            }
            n = next;
        }
    }
}

static void fill_environ(char **envp)
{
    ValueNode *array = as_array(var_ENVIRON);
    for (char **e = envp; e && *e; e++) {
        const char *eq = strchr(*e, '=');
        size_t nlen = eq ? (size_t)(eq - *e) : strlen(*e);
        const char *value = eq ? eq + 1 : "";
        ValueNode *el = element(array, *e, nlen, 1);
        assign(el, string_value(value, (int32_t)strlen(value), 0));
    }
}

[[noreturn]] void runprogram(char **envp)
{
    remove_keywords();
    if (environ_used)
        fill_environ(envp);
    if (!setjmp(exit_jump)) {
        phase = T_BEGIN;
        runpatterns(program.rules);
        if (program.main_rules) {
            phase = 0;
            while (nextrecord())
                runpatterns(program.rules);
        }
    }
    if (phase != T_END && program.main_rules) {
        phase = T_END;
        if (!setjmp(exit_jump)) {
            main_input_to_stdin();
            runpatterns(program.rules);
        }
    }
    output_close_all();
    exit(exit_status >= 0 ? exit_status : input_status);
}
