// The special variables: the table entered at start-up, the hooks that
// run when they are set or read, the import of the environment, and the
// re-initialisation of a forked subshell.
#include "../shell.h"
#include <errno.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <rt/message.h>
#include <rt/path.h>

VariableSeams variable_seams;
Variable *positional_var;
long shell_pid;
long parent_pid;
long last_background_pid;
char *shell_name;

static const char SHELL_VERSION_TEXT[] = "ZQV Korn shell 1.0";

struct SpecialVariable {
    Variable *variable;
    const char *name;
    const char *default_text;
    uint16_t flags;
};

enum SpecialIndex {
    SV_UNDERSCORE, SV_AT, SV_IFS, SV_PATH, SV_MAILCHECK, SV_SECONDS, SV_RANDOM, SV_PWD,
    SV_OLDPWD, SV_HOME, SV_EDITOR, SV_VISUAL, SV_OPTARG, SV_OPTIND, SV_TMOUT, SV_LINENO,
    SV_ERRNO, SV_PS1, SV_PS2, SV_PS3, SV_PS4, SV_LANG, SV_ENV, SV_SHELL, SV_HISTFILE,
    SV_SHELL_VERSION, SV_HISTCMD, SV_TITLEBAR, SV_PATHEXT, SPECIAL_COUNT
};

enum { HOOKS = VF_SET_HOOK | VF_READ_HOOK };

static SpecialVariable special_table[SPECIAL_COUNT] = {
    { nullptr, "_", nullptr, VF_EXPORT },
    { nullptr, "@", nullptr, 0 },
    { nullptr, "IFS", nullptr, VF_PROTECTED },
    { nullptr, "PATH", nullptr, VF_PROTECTED | VF_SET_HOOK },
    { nullptr, "MAILCHECK", "600", VF_INTEGER },
    { nullptr, "SECONDS", "0", VF_INTEGER | HOOKS },
    { nullptr, "RANDOM", nullptr, VF_INTEGER | HOOKS },
    { nullptr, "PWD", nullptr, 0 },
    { nullptr, "OLDPWD", nullptr, 0 },
    { nullptr, "HOME", nullptr, 0 },
    { nullptr, "EDITOR", nullptr, VF_SET_HOOK },
    { nullptr, "VISUAL", nullptr, VF_SET_HOOK },
    { nullptr, "OPTARG", nullptr, 0 },
    { nullptr, "OPTIND", "1", VF_INTEGER | HOOKS },
    { nullptr, "TMOUT", nullptr, VF_INTEGER },
    { nullptr, "LINENO", "0", VF_INTEGER | VF_READ_HOOK },
    { nullptr, "ERRNO", "0", VF_INTEGER | VF_READ_HOOK },
    { nullptr, "PS1", "$ ", 0 },
    { nullptr, "PS2", "> ", 0 },
    { nullptr, "PS3", "#? ", 0 },
    { nullptr, "PS4", "+ ", 0 },
    { nullptr, "LANG", nullptr, VF_MIRROR },
    { nullptr, "ENV", nullptr, VF_PROTECTED },
    { nullptr, "SHELL", nullptr, VF_PROTECTED },
    { nullptr, "HISTFILE", nullptr, VF_PROTECTED | VF_SET_HOOK },
    { nullptr, "SHELL_VERSION", nullptr, VF_PROTECTED },
    { nullptr, "HISTCMD", nullptr, VF_INTEGER },
    { nullptr, "TITLEBAR", nullptr, VF_SET_HOOK },
    { nullptr, "PATHEXT", nullptr, 0 },
};

static const char *const mirrored_names[] = {
    "TMPDIR", "TZ", "PATH", "NLSPATH", "LC_ALL", "LC_CTYPE", "LC_COLLATE", "LC_TIME",
    "LC_NUMERIC", "LC_MONETARY", "LC_MESSAGES", "LOCPATH", "VARIANTS", "ROOTDIR", "LOGNAME",
    "SystemRoot", "Path", "ZR_TRACE_DIR", "ZR_NTSECURITYINFO_OFF", "ZR_NTSECURITYINFO_SID_TERSE",
    "SHELL", "COMSPEC", "ComSpec", "DUALCASE", "DEBUGSIG", "DEBUGFTYPE", "SHELL_KILL",
    "SHELL_ERASE", "SHELL_INTR",
};

static int mirror_ready;
static int locale_hooks_armed;
static time_t seconds_start;

static bool is(Variable *v, int which) { return v == special_table[which].variable; }

static bool locale_name(const char *name)
{
    return strcmp(name, "LANG") == 0 || strncmp(name, "LC_", 3) == 0;
}

// Read hooks replace element 0 directly: a store would run the hooks again.
static void put_quietly(Variable *v, int32_t number)
{
    VariableElement *e = var_element(v, 0);
    if (!e) {
        uint16_t saved = v->flags;
        v->flags &= (uint16_t)~(VF_SET_HOOK | VF_MIRROR | VF_READONLY | VF_PROTECTED);
        var_set_number(v, 0, number);
        v->flags = saved;
        return;
    }
    e->value.number = number;
}

static int32_t current_value(Variable *v)
{
    VariableElement *e = var_element(v, 0);
    return e && (v->flags & VF_INTEGER) ? e->value.number : 0;
}

static void editor_changed(Variable *v)
{
    const char *visual = var_text(special_table[SV_VISUAL].variable, 0);
    if (is(v, SV_EDITOR) && *visual)
        return;
    const char *s = var_text(v, 0);
    size_t n = strlen(s);
    if (n >= 2 && strcmp(s + n - 2, "vi") == 0)
        option_set(option_by_name("vi"), 1);
    else if (n >= 5 && strcmp(s + n - 4, "macs") == 0 && (s[n - 5] == 'e' || s[n - 5] == 'g'))
        option_set(option_by_name(s[n - 5] == 'e' ? "emacs" : "gmacs"), 1);
}

// The shell's own character classes stay those of start-up: only the
// other categories follow the variables.
static void locale_changed(void)
{
    char *saved = save_string(setlocale(LC_CTYPE, nullptr));
    if (!setlocale(LC_ALL, "")) {
        stderr_hold();
        fputs(message_text("4912##Cannot set locale: The internationalization variable "
                           "settings are invalid."), stderr);
        fputc('\n', stderr);
        stderr_release();
    }
    if (saved)
        setlocale(LC_CTYPE, saved);
    free(saved);
}

static int32_t context_line(void)
{
    for (ExecContext *c = current_context; c; c = c->previous)
        if (c->name && !(c->flags & CTX_DESCRIPTORS))
            return (int32_t)c->line;
    return 0;
}

static void read_hook(Variable *v)
{
    if (is(v, SV_SECONDS))
        put_quietly(v, (int32_t)(time(nullptr) - seconds_start));
    else if (is(v, SV_RANDOM))
        put_quietly(v, rand());
    else if (is(v, SV_ERRNO))
        put_quietly(v, errno);
    else if (is(v, SV_LINENO))
        put_quietly(v, context_line());
}

static void call(void (*seam)(void))
{
    if (seam)
        seam();
}

static void set_hook(Variable *v)
{
    if (is(v, SV_PATH))
        call(variable_seams.drop_tracked_aliases);
    else if (is(v, SV_RANDOM))
        srand((unsigned)current_value(v));
    else if (is(v, SV_SECONDS))
        seconds_start = time(nullptr) - current_value(v);
    else if (is(v, SV_OPTIND) && current_value(v) == 1)
        call(variable_seams.getopts_restart);
    else if (is(v, SV_EDITOR) || is(v, SV_VISUAL))
        editor_changed(v);
    else if (is(v, SV_HISTFILE))
        call(variable_seams.history_file_changed);
    else if (is(v, SV_TITLEBAR))
        call(variable_seams.title_changed);
    else if (locale_hooks_armed && locale_name(v->name))
        locale_changed();
}

void var_run_hook(Variable *v, int reason)
{
    if (reason == HOOK_READ) {
        if (v->flags & VF_READ_HOOK)
            read_hook(v);
        return;
    }
    if ((v->flags & VF_MIRROR) && mirror_ready) {
        const char *text = var_text(v, 0);
        environ_put(v->name, text_is_unset(text) ? nullptr : text);
    }
    if (v->flags & VF_SET_HOOK)
        set_hook(v);
}

static void enter_specials(void)
{
    for (SpecialVariable &row : special_table) {
        Variable *v = var_lookup(row.name, VL_STATIC);
        row.variable = v;
        v->flags |= row.flags | VF_SPECIAL;
        if (row.default_text && !v->elements)
            var_set_text(v, 0, row.default_text);
    }
    positional_var = special_table[SV_AT].variable;
}

// An integer variable evaluates its imported value: a value that is no
// valid expression is reported and skipped instead of ending the shell.
static void import_value(Variable *v, int32_t index, const char *value)
{
    ExecContext catcher;
    context_push(&catcher, CTX_JUMP);
    if (setjmp(catcher.view.jump) == 0) {
        var_set_text(v, index, value);
        v->flags |= VF_EXPORT;
        current_context = catcher.previous;   // popping a jump context would jump
        return;
    }
    control_state = CONTROL_NONE;
}

static char *ifs_from_environment;

static void import_entry(const char *entry)
{
    const char *eq = strchr(entry, '=');
    if (!eq || !environment_name_ok(entry, (size_t)(eq - entry)))
        return;
    size_t n = (size_t)(eq - entry);
    char *name = (char *)check_alloc(malloc(n + 1));
    memcpy(name, entry, n);
    name[n] = 0;
    if (strcmp(name, "IFS") == 0) {
        free(ifs_from_environment);
        ifs_from_environment = save_string(eq + 1);
    }
    int32_t index = 0;
    char *bracket = strchr(name, '[');
    if (bracket) {
        *bracket = 0;
        name[n - 1] = 0;
        index = parse_decimal(bracket + 1);
    }
    if (index >= 0)
        import_value(var_lookup(name, 0), index, eq + 1);
    free(name);
}

static void unset_unexported(void)
{
    for (Variable *head : variable_table)
        for (Variable *v = head; v; v = v->next)
            if (!(v->flags & VF_EXPORT) && v->elements)
                var_unset(v);
}

static void set_current_directory(void)
{
    char buffer[1024];
    int ok = variable_seams.current_directory
                 ? variable_seams.current_directory(buffer, sizeof buffer)
                 : getcwd(buffer, sizeof buffer) != nullptr;
    if (ok)
        var_set_text(special_table[SV_PWD].variable, 0, buffer);
}

static void set_defaults(void)
{
    Variable *path = special_table[SV_PATH].variable;
    if (!path->elements) {
        char buffer[1024];
        system_path(SP_DEFAULT_PATH, buffer, sizeof buffer - 3);
        strcat(buffer, ";.");
        var_set_text(path, 0, buffer);
    }
    shell_pid = getpid();
    parent_pid = getppid();
    var_set_text(special_table[SV_IFS].variable, 0, " \t\n");
    set_current_directory();
    Variable *ppid = var_lookup("PPID", VL_STATIC);
    ppid->flags &= (uint16_t)~VF_READONLY;
    ppid->flags |= VF_INTEGER;
    var_set_number(ppid, 0, (int32_t)parent_pid);
    ppid->flags |= VF_READONLY;
    srand((unsigned)seconds_start);
    char version[128];
    snprintf(version, sizeof version, "%s %s", SHELL_VERSION_TEXT, __DATE__ " " __TIME__);
    var_set_text(special_table[SV_SHELL_VERSION].variable, 0, version);
}

void variables_init(char **environment)
{
    if (!environment)
        unset_unexported();
    locale_hooks_armed = 0;
    enter_specials();
    for (const char *name : mirrored_names)
        var_lookup(name, VL_STATIC)->flags |= VF_MIRROR;
    for (char **e = environment; e && *e; e++)
        import_entry(*e);
    set_defaults();
    environ_reset();
    mirror_ready = 1;
    for (Variable *head : variable_table)
        for (Variable *v = head; v; v = v->next)
            if (v->flags & VF_MIRROR)
                var_run_hook(v, HOOK_INITIAL);
    for (Variable *head : variable_table)
        for (Variable *v = head; v; v = v->next)
            if (v->flags & VF_MIRROR && locale_name(v->name))
                v->flags |= VF_SET_HOOK;
    locale_hooks_armed = 1;
}
