// Running pending traps at the shell's safe points, and one trap's action
// in an input context of its own.
#include "../shell.h"
#include <signal.h>
#include <stdlib.h>
#include <string.h>

char *volatile toolbar_command;

static int take_count(void)
{
    return __atomic_exchange_n(&pending_trap_count, 0, __ATOMIC_SEQ_CST);
}

static void add_count(int n)
{
    __atomic_fetch_add(&pending_trap_count, n, __ATOMIC_SEQ_CST);
}

static uint8_t mark_of(int n)
{
    return __atomic_load_n(&trap_table[n].pending, __ATOMIC_SEQ_CST);
}

static void set_mark(int n, uint8_t mark)
{
    __atomic_store_n(&trap_table[n].pending, mark, __ATOMIC_SEQ_CST);
}

// A trap or a queued command never runs inside a command being parsed: the
// parse would go on in the middle of the action's own.
static bool parsing_now(void)
{
    ExecContext *c = current_context;
    return c && (c->flags & CTX_INPUT) && (c->view.input.kind & IN_PARSING);
}

static int run_text(const char *text, uint32_t extra_flags)
{
    ExecContext *context = (ExecContext *)check_alloc(calloc(1, sizeof *context));
    context_push(context, CTX_INPUT | extra_flags);
    context->view.input.kind = KIND_TRAP | IN_REPEAT;
    context->view.input.source.string = text;
    context->view.input.lex_flags = CTXL_HEAP;
    int status = read_eval_loop(context);
    context_pop(context);
    return status;
}

// Toolbar commands run unless a parse is under way; false when one waits.
static bool run_toolbar_commands(void)
{
    while (toolbar_command) {
        if (parsing_now())
            return false;
        char *text = __atomic_exchange_n(&toolbar_command, nullptr, __ATOMIC_SEQ_CST);
        if (!text)
            break;
        control_state = CONTROL_NONE;
        stderr_hold();
        fprintf(stderr, "%s\n", text);
        stderr_release();
        run_text(text, 0);
        free(text);
    }
    return true;
}

void run_pending_traps(void)
{
    if (traps_running || __atomic_load_n(&pending_trap_count, __ATOMIC_SEQ_CST) <= 0)
        return;
    workbuf_save();
    traps_running = 1;
    bool toolbar_deferred = false;
    int deferred;
    do {
        take_count();
        deferred = 0;
        toolbar_deferred = !run_toolbar_commands();
        for (int n = 0; n < TRAP_COUNT; n++) {
            if (n == TRAP_EXIT)
                continue;
            uint8_t mark = mark_of(n);
            if (mark == TRAP_NOT_PENDING || mark == TRAP_RUNNING)
                continue;
            run_trap(n);
            if (mark_of(n) == TRAP_DEFERRED)
                deferred++;
        }
    } while (__atomic_load_n(&pending_trap_count, __ATOMIC_SEQ_CST) > deferred);
    traps_running = 0;
    workbuf_restore();
    if (toolbar_deferred)
        add_count(1);
}

static void default_action(int n)
{
    if (n == SIGHUP) {
        hangup_exit = 1;
        interactive_top = 0;
    }
    exit_status = 128 + n;
    shell_unwind();
}

void run_trap(int n)
{
    if (n < 0 || n >= TRAP_COUNT)
        return;
    TrapEntry *e = &trap_table[n];
    if ((n == SIGINT || n == SIGQUIT) && mark_of(n) == TRAP_PENDING && interactive_top)
        stderr_text("\n");
    set_mark(n, TRAP_NOT_PENDING);
    if (e->state == TRAP_DEFAULT) {
        // Only the signals the shell catches by default end it here; a
        // child's end (18) raised by the job code has no default action.
        if (n == SIGHUP || n == SIGINT || n == SIGQUIT || n == SIGALRM || n == SIGTERM)
            default_action(n);
        return;
    }
    if (e->state != TRAP_ACTION)
        return;
    if (e->action && strcmp(e->action, "jobs -n") == 0) {
        job_notices();
        return;
    }
    if (parsing_now()) {
        set_mark(n, TRAP_DEFERRED);
        add_count(1);
        return;
    }
    int saved_status = exit_status;
    int saved_state = control_state;
    int saved_value = control_value;
    control_state = CONTROL_NONE;
    uint32_t extra = 0;
    if (n == TRAP_ERR || n == TRAP_DEBUG) {
        set_mark(n, TRAP_RUNNING);
        extra = CTX_TRAP_RUNNING;
    }
    // The action's text may be replaced by a trap it sets: run a copy.
    char *text = save_string(e->action ? e->action : "");
    run_text(text, extra);
    free(text);
    if (control_state != CONTROL_BREAK && control_state != CONTROL_CONTINUE) {
        control_state = saved_state;
        control_value = saved_value;
    }
    exit_status = saved_status;
}
