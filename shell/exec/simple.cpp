// One simple command: its words, redirections and assignments, then the
// built-in, function or program its name means.
#include "../shell.h"
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <rt/report.h>

jmp_buf builtin_jump;

enum { LOOKUP_KINDS = NAME_SPECIAL | NAME_REGULAR | NAME_UTILITY | NAME_FUNCTION | NAME_TRACKED,
       COMMAND_KINDS = NAME_SPECIAL | NAME_REGULAR | NAME_UTILITY | NAME_TRACKED };

// Variable records live as long as the shell: every command sets $_ and
// needs no search for it.
static Variable *underscore(void)
{
    static Variable *v;
    if (!v)
        v = var_lookup("_", 0);
    return v;
}

static const char *trace_prefix(ExpansionResult *x)
{
    Variable *v = var_find("PS4");
    const char *text = v ? var_text(v, 0) : var_unset_text;
    if (text_is_unset(text))
        return save_string("+ ");
    return save_string(expand_string(x, text, 0));
}

static void trace_words(const char *prefix, char **words, uint32_t count)
{
    trace_add("%s", prefix);
    for (uint32_t i = 0; i < count; i++)
        trace_add("%s ", words[i]);
    trace_end();
}

static int assignment_flags(const char *name)
{
    NameEntry *entry = name_lookup(name, NAME_SPECIAL);
    if (!entry) {
        current_context->flags |= CTX_LOCALS;
        return XF_TILDE | XF_LOCAL | XF_EXPORT;
    }
    if (strcmp(name, "exec") == 0)
        return XF_TILDE | XF_EXPORT;
    return XF_TILDE;
}

// After a utility built-in an interrupt in its default state abandons the
// line; a trapped one runs its trap.
static void after_utility(void (*saved_handler)(int), const char *saved_name)
{
    fflush(stdout);
    stderr_flush();
    signal(SIGINT, saved_handler);
    program_name = saved_name;
    TrapEntry *interrupt = &trap_table[SIGINT];
    if (!interrupt->pending)
        return;
    if (interrupt->state == TRAP_DEFAULT) {
        control_state = CONTROL_NONE;
        shell_unwind();
    }
    run_pending_traps();
}

static void utility_interrupt(int)
{
    trap_signal_handler(SIGINT);
}

static int run_builtin(NameEntry *entry, int argc, char **argv)
{
    if (entry->kind != NAME_UTILITY)
        return ((BuiltinHandler)entry->value)(argc, argv);
    void (*saved_handler)(int) = signal(SIGINT, utility_interrupt);
    const char *saved_name = program_name;
    int status;
    int jumped = setjmp(builtin_jump);
    if (jumped)
        status = jumped - 1;
    else
        status = ((BuiltinHandler)entry->value)(argc, argv);
    after_utility(saved_handler, saved_name);
    return status;
}

// A file that no program format fits runs as a script of this shell, in a
// forked copy that restarts in place (or in place for exec).
static int run_as_script(const char *path, char **argv, int flags)
{
    if (!(flags & EX_REPLACE) && fork_for_job(flags, path) != 0)
        return (flags & EX_BACKGROUND) ? 0 : exit_status;
    restart_as_script(path, argv);
}

static bool is_directory(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

static int run_program(NameEntry *entry, const char *name, char **argv, int flags)
{
    const char *path = (const char *)entry->value;
    var_set_text(underscore(), 0, path);
    refuse_restricted_name(name);
    ExpansionResult env{};
    char **envp = child_environment(&env);
    fflush(stdout);
    stderr_flush();
    input_offset_sync();
    // With EX_REPLACE the host runs the program, waits and exits with its
    // status; it returns only when the program cannot start.
    int start_flags = (flags & EX_REPLACE) ? START_EXEC : 0;
    long pid = is_directory(path) ? (errno = EACCES, -1)
                                  : start_program(path, argv, envp, start_flags);
    bool text_file = pid < 0 && errno == ERRNO_BAD_FORMAT;
    expansion_free(&env);
    if (text_file)
        return run_as_script(path, argv, flags);
    if (pid < 0) {
        shell_error(MSG_CANNOT_EXECUTE);
        return 126;
    }
    if (flags & EX_BACKGROUND)
        return 0;
    return wait_program(pid);
}

struct Command {
    char **argv;
    int argc;
    int flags;
};

// The entry's kind decides; a negative result of a built-in asks for the
// words after the first k to be run instead.
static int dispatch(Command *c, bool *special_ran)
{
    int lookup = CL_PATH | LOOKUP_KINDS | (option_on(OPT_TRACKALL) ? CL_TRACK : 0);
    for (;;) {
        const char *name = c->argc ? c->argv[0] : ":";
        // Refused before the context takes the name: the message names it.
        refuse_restricted_name(name);
        current_context->name = name;
        current_context->line = 0;
        NameEntry *entry = command_lookup(name, lookup);
        if (!entry) {
            shell_error(MSG_COMMAND_NOT_FOUND);
            return 127;
        }
        if (entry->kind == NAME_FUNCTION) {
            if (entry->flags & NAMEF_UNDEFINED) {
                shell_error(MSG_UNDEFINED_FUNCTION);
                return 127;
            }
            return call_function(entry, c->argv);
        }
        if (entry->kind == NAME_TRACKED)
            return run_program(entry, name, c->argv, c->flags);
        static char colon[] = ":";
        static char *colon_argv[] = { colon, nullptr };
        char **argv = c->argc ? c->argv : colon_argv;
        *special_ran = entry->kind == NAME_SPECIAL;
        int status = run_builtin(entry, c->argc ? c->argc : 1, argv);
        if (status >= 0)
            return status;
        int k = -status;
        if (strcmp(name, "exec") == 0) {
            if (c->argc <= k) {
                exec_redirections_kept = 1;
                return 0;
            }
            c->flags |= EX_LAST;
        } else if (strcmp(name, "command") == 0) {
            lookup = CL_PATH | COMMAND_KINDS | (exit_status ? CL_DEFAULT_DIRS : 0);
        } else if (strcmp(name, "login") == 0 || strcmp(name, "newgrp") == 0) {
            // The program of the built-in's own name replaces the shell.
            lookup = NAME_TRACKED | CL_DEFAULT_DIRS;
            c->flags |= EX_LAST | EX_REPLACE;
            k = 0;
        } else {
            fatal_error(MSG_NEGATIVE_RESULT);
        }
        c->argv += k;
        c->argc -= k;
    }
}

int e_cmd(SyntaxNode *node, int flags)
{
    if (option_on(OPT_NOEXEC))
        return 0;
    ExpansionResult prefix_x{};
    const char *prefix = option_on(OPT_XTRACE) ? trace_prefix(&prefix_x) : nullptr;
    last_substitution_status = 0;
    ExpansionResult words;
    expand_words(&words, node->words.chars, node->words.trees, node->words.nodes,
                 (int)(node->flags & 0xFFFF));
    if (prefix && words.word_count)
        trace_words(prefix, words.words, words.word_count);
    const char *name = words.word_count ? words.words[0] : ":";
    int assign = assignment_flags(name);
    int errors_before = error_count;
    int status = apply_redirections(node->redirections);
    bool special_ran = false;
    if (status == 0) {
        if (node->second_words.chars) {
            if (prefix)
                trace_add("%s", prefix);
            ExpansionResult a;
            expand_words(&a, node->second_words.chars, node->second_words.trees,
                         node->second_words.nodes, assign);
            expansion_free(&a);
            if (prefix)
                trace_end();
        }
        Command c{ words.words, (int)words.word_count, flags };
        status = dispatch(&c, &special_ran);
        flags = c.flags;
    }
    if (words.word_count)
        var_set_text(underscore(), 0, words.words[words.word_count - 1]);
    expansion_free(&words);
    expansion_free(&prefix_x);
    free((void *)prefix);
    if (flags & EX_LAST) {
        interactive_top = 0;
        exit_status = status;
        shell_unwind();
    }
    if (special_ran && error_count != errors_before) {
        exit_status = status;
        shell_unwind();
    }
    return status;
}
