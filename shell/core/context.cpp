// Execution contexts: what each kind of nesting saves when pushed and puts
// back when popped, and the unwinding after exit or a fatal error.
#include "../shell.h"
#include "../host/host.h"
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int control_state;
int control_value;
int unwind_guard_depth;
ExecContext *current_context;
ExecContext top_context;
int interactive_top;
jmp_buf main_jump;
FILE *shell_input;

static const int saved_traps[3] = { TRAP_EXIT, TRAP_ERR, TRAP_DEBUG };

// The saved entries own copies of their actions, so that a trap changed
// while the context runs cannot free what the context will put back.
static void save_options(OptionView *v)
{
    memcpy(v->options, option_flags, OPTION_COUNT);
    for (int i = 0; i < 3; i++) {
        v->traps[i] = trap_table[saved_traps[i]];
        v->traps[i].action = save_string(v->traps[i].action);
    }
}

void context_push(ExecContext *c, uint32_t flags)
{
    c->flags = flags;
    c->line = 0;
    c->name = nullptr;
    c->saved_variables = nullptr;
    if (flags & CTX_INPUT) {
        memset(&c->view.input, 0, sizeof c->view.input);
    } else if (flags & CTX_DESCRIPTORS) {
        for (int &fd : c->view.descriptors.saved)
            fd = FD_SAVED_UNTOUCHED;
        c->view.descriptors.heredoc_file = nullptr;
    } else if (flags & CTX_OPTIONS) {
        save_options(&c->view.options);
    }
    c->previous = current_context;
    current_context = c;
}

static void pop_input(ExecContext *c);

static void pop_process_level(ExecContext *c)
{
    if (interactive_top && (c->flags & CTX_PROCESS))
        longjmp(main_jump, 1);
    // The process ends here: the tree goes first, and with it the
    // here-document files of a command that failed to parse.
    if (c->flags & CTX_INPUT)
        pop_input(c);
    refuse_top_exit();
    run_pending_traps();
    TrapEntry *exit_trap = &trap_table[TRAP_EXIT];
    if (exit_trap->state == TRAP_ACTION && exit_trap->pending)
        run_trap(TRAP_EXIT);
    if (c->flags & CTX_PROCESS)
        functions_delete_all();
    if (hangup_exit)
        host_hangup_self();
    shell_exit(exit_status);
}

static void pop_input(ExecContext *c)
{
    InputView *in = &c->view.input;
    if ((in->kind & IN_SOURCE) == IN_STREAM && in->source.stream && in->source.stream != shell_input)
        fclose(in->source.stream);
    in->source.stream = nullptr;
    tree_free(in->tree);
    in->tree = nullptr;
    free(in->line);
    in->line = nullptr;
    in->line_room = 0;
}

static void pop_descriptors(ExecContext *c)
{
    DescriptorView *d = &c->view.descriptors;
    if (c->flags & CTX_HEREDOC_FILE) {
        temp_file_remove(d->heredoc_file);
        d->heredoc_file = nullptr;
    }
    if (!(c->flags & CTX_FDS_SAVED))
        return;
    for (int fd = 0; fd < 10; fd++) {
        int saved = d->saved[fd];
        if (saved == FD_SAVED_UNTOUCHED)
            continue;
        if (saved == FD_SAVED_CLOSED) {
            close(fd);
            continue;
        }
        if (fd == 1)
            fflush(stdout);
        else if (fd == 2)
            stderr_flush();
        dup2(saved, fd);
        close(saved);
    }
}

static void free_saved_traps(OptionView *v)
{
    for (TrapEntry &t : v->traps)
        free(t.action);
}

// With korn on a function's options and EXIT, ERR and DEBUG traps are its
// own: the caller's come back, and the function's EXIT trap runs now.
static void restore_options(OptionView *v)
{
    if (!option_on(OPT_KORN)) {
        free_saved_traps(v);
        return;
    }
    free(trap_table[0].action);
    trap_table[0] = trap_table[TRAP_EXIT];
    for (int i = 1; i < 3; i++)
        free(trap_table[saved_traps[i]].action);
    for (int i = 0; i < 3; i++)
        trap_table[saved_traps[i]] = v->traps[i];
    memcpy(option_flags, v->options, OPTION_COUNT);
    if (trap_table[0].state == TRAP_ACTION)
        run_trap(0);
    else
        trap_table[0].pending = TRAP_NOT_PENDING;
    free(trap_table[0].action);
    trap_table[0] = TrapEntry{ TRAP_DEFAULT, nullptr, 0, TRAP_NOT_PENDING };
}

void context_pop(ExecContext *c)
{
    uint32_t flags = c->flags;
    if (flags & CTX_TRAP_RUNNING) {
        for (int n = TRAP_ERR; n <= TRAP_DEBUG; n++)
            if (trap_table[n].pending == TRAP_RUNNING)
                trap_table[n].pending = TRAP_NOT_PENDING;
    }
    if (flags & (CTX_PROCESS | CTX_SUBSHELL))
        pop_process_level(c);
    if (flags & CTX_INPUT)
        pop_input(c);
    if (flags & CTX_DESCRIPTORS)
        pop_descriptors(c);
    if (flags & CTX_LOCALS)
        locals_restore(c);
    current_context = c->previous;
    if (flags & CTX_JUMP)
        longjmp(c->view.jump, 1);
    if (flags & CTX_OPTIONS)
        restore_options(&c->view.options);
    if ((flags & CTX_INPUT) && (c->view.input.lex_flags & CTXL_HEAP))
        free(c);
}

void shell_unwind(void)
{
    if (!host_on_main_thread())
        host_end_thread();
    if (shell_input)
        clearerr(shell_input);
    clearerr(stdout);
    // An abort is caught by a guard below and the shell goes on: the EXIT
    // trap is not due yet.
    TrapEntry *exit_trap = &trap_table[TRAP_EXIT];
    if (!interactive_top && !option_on(OPT_KORN) && control_state != CONTROL_ABORT && !unwind_guard_depth
        && exit_trap->state == TRAP_ACTION && exit_trap->pending)
        run_trap(TRAP_EXIT);
    // An interactive top level that is not leaving goes back to its
    // prompt; an exit clears interactive_top before it unwinds.
    if (control_state == CONTROL_NONE) {
        control_state = interactive_top ? CONTROL_ABORT : CONTROL_EXIT;
        control_value = exit_status;
    }
    while (current_context)
        context_pop(current_context);
    shell_exit(exit_status);
}

void shell_exit(int status)
{
    // A trace line an interrupt left open is not lost with the shell.
    trace_end();
    exit(status);
}
