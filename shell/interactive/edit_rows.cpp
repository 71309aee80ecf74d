// The line editor's host rows filled from the shell: options, variables,
// aliases, completion by pathname expansion, traps, the printer and the
// console that the shell's input reads.
#include "../shell.h"
#include "../edit/edit.h"
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// The console rows write through standard error's stream, which the
// printer on other threads shares: each write is made under its lock.
static void (*console_write_char)(int c);
static int (*console_cursor_shortcut)(int c);

static void write_char_whole(int c)
{
    stderr_hold();
    console_write_char(c);
    stderr_release();
}

static void row_release(void)
{
    stderr_release();
}

static int cursor_shortcut_whole(int c)
{
    stderr_hold();
    int moved = console_cursor_shortcut(c);
    stderr_release();
    return moved;
}

static int shell_option(int which)
{
    static const int numbers[] = { OPT_VI, OPT_EMACS, OPT_GMACS, OPT_NOERRORBELLS,
                                   OPT_TABCOMPLETE, OPT_MARKDIRS };
    return which >= 0 && which < (int)(sizeof numbers / sizeof *numbers) ? numbers[which] : -1;
}

static int option(int which)
{
    int n = shell_option(which);
    return n >= 0 && option_on(n);
}

static void set_option(int which, int value)
{
    int n = shell_option(which);
    if (n >= 0)
        option_flags[n] = value ? 1 : 0;
}

static const char *alias(const char *name)
{
    NameEntry *e = name_lookup(name, NAME_ALIAS);
    return e ? (const char *)e->value : nullptr;
}

// A fatal error in the expansion comes back here, reported already.
static int expand(const char *word, char ***matches)
{
    ExpansionResult x = {};
    int count = -1;
    char *pattern = save_string(word);
    ExecContext catcher;
    context_push(&catcher, CTX_JUMP);
    if (setjmp(catcher.view.jump) == 0) {
        count = glob_one(&x, pattern);
        catcher.flags = 0;
        context_pop(&catcher);
    }
    free(pattern);
    if (count > 0) {
        char **v = (char **)check_alloc(malloc(sizeof *v * (size_t)count));
        for (int i = 0; i < count; i++)
            v[i] = save_string(x.words[x.word_count - count + i]);
        *matches = v;
    }
    expansion_free(&x);
    if (count < 0)
        control_state = CONTROL_NONE;
    return count;
}

static void expansion_free_matches(char **matches, int count)
{
    for (int i = 0; i < count; i++)
        free(matches[i]);
    free(matches);
}

static int pending_traps(void)
{
    return pending_trap_count != 0;
}

// The interrupt key abandons the line (the editor does that); a trap set
// for the signal runs as for a signal from outside.  Raising the signal
// itself would end a shell whose handlers are not in place yet.
static void raise_signal(int signal)
{
    if (signal <= 0 || signal >= TRAP_SIGNALS)
        return;
    TrapEntry &t = trap_table[signal];
    if (t.action && *t.action && !t.pending) {
        t.pending = TRAP_PENDING;
        pending_trap_count++;
    }
}

static void waiting_key(int on)
{
    __atomic_store_n(&editor_waiting_key, on, __ATOMIC_SEQ_CST);
}

static void report(const char *format, va_list args)
{
    shell_print(format, args);
}

static void deliver(const char *line)
{
    workbuf_set(line);
}

static int history_list(char *buffer, int size)
{
    return history_dialog(buffer, size);
}

static void no_memory(const char *what)
{
    check_alloc(nullptr);
}

void edit_rows_install(FILE *input)
{
    edit_host.option = option;
    edit_host.set_option = set_option;
    edit_host.variable = variable_or_null;
    edit_host.alias = alias;
    edit_host.expand = expand;
    edit_host.expansion_free = expansion_free_matches;
    edit_host.pending_traps = pending_traps;
    edit_host.run_traps = run_pending_traps;
    edit_host.raise_signal = raise_signal;
    edit_host.waiting_key = waiting_key;
    edit_host.report = report;
    edit_host.deliver = deliver;
    edit_host.history_dialog = history_list;
    edit_host.no_memory = no_memory;
    edit_console_rows(&edit_host, input);
    console_write_char = edit_host.write_char;
    console_cursor_shortcut = edit_host.cursor_shortcut;
    edit_host.write_char = write_char_whole;
    edit_host.cursor_shortcut = cursor_shortcut_whole;
    edit_host.row_hold = stderr_hold;
    edit_host.row_release = row_release;
}

bool editor_wanted(FILE *stream)
{
    return stream == shell_input && interactive_top
           && (option_on(OPT_VI) || option_on(OPT_EMACS) || option_on(OPT_GMACS))
           && isatty(fileno(stream)) && isatty(2);
}
