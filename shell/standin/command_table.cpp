// Stand-in for the command name table's built-in rows and the program
// search until they exist: the built-ins this shell has so far, and a
// search along PATH that tries PATHEXT's extensions.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

struct BuiltinRow {
    const char *name;     // class letter first: S special, R regular, U utility
    BuiltinHandler handler;
};

static const BuiltinRow builtin_rows[] = {
    { "S:", colon_builtin },           { "Sbreak", break_continue_builtin },
    { "Scontinue", break_continue_builtin }, { "Uecho", print_builtin },
    { "Sexec", exec_builtin },         { "Sexit", exit_builtin },
    { "Rfalse", true_false_builtin },  { "Rlet", let_builtin },
    { "Rprint", print_builtin },       { "Sreturn", return_builtin },
    { "Rtrue", true_false_builtin }, { "Strap", trap_builtin },
    { "Rjobs", jobs_builtin },         { "Rkill", kill_builtin },
    { "Rwait", wait_builtin },
};

static int class_kind(char letter)
{
    return letter == 'S' ? NAME_SPECIAL : letter == 'R' ? NAME_REGULAR : NAME_UTILITY;
}

void register_builtins(void)
{
    for (const BuiltinRow &row : builtin_rows) {
        NameEntry *e = name_insert(row.name + 1, class_kind(row.name[0]));
        e->value = (void *)row.handler;
    }
}

static bool is_file(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

static bool base_has_dot(const char *path)
{
    const char *base = path;
    for (const char *p = path; *p; p++)
        if (*p == '/' || *p == '\\' || *p == ':')
            base = p + 1;
    return strchr(base, '.') != nullptr;
}

// The name in the work buffer gets each extension in turn; a name with a
// "." of its own is tried bare first, one without never.
static bool find_executable(void)
{
    char *name = save_string(work_buffer.data);
    bool found = base_has_dot(name) && is_file(name);
    Variable *v = var_find("PATHEXT");
    const char *list = v ? var_text(v, 0) : var_unset_text;
    if (text_is_unset(list))
        list = ".com;.exe;.ksh;.bat;.cmd;";
    for (const char *p = list; !found && *p;) {
        const char *end = strchr(p, ';');
        size_t n = end ? (size_t)(end - p) : strlen(p);
        if (n) {
            workbuf_set(name);
            char ext[64];
            if (n < sizeof ext) {
                memcpy(ext, p, n);
                ext[n] = 0;
                found = is_file(workbuf_append(ext));
            }
        }
        p += n + (end != nullptr);
    }
    if (!found)
        workbuf_set(name);
    free(name);
    return found;
}

char *command_search(const char *name, int flags, const char *resume_after)
{
    if (strpbrk(name, "/\\:")) {
        if (restricted_mode)
            fatal_error(MSG_RESTRICTED, name);
        workbuf_set(name);
        return find_executable() ? work_buffer.data : nullptr;
    }
    Variable *v = var_find("PATH");
    const char *list = v ? var_text(v, 0) : var_unset_text;
    if (text_is_unset(list))
        list = "";
    for (const char *p = list;;) {
        const char *end = strchr(p, ';');
        size_t n = end ? (size_t)(end - p) : strlen(p);
        char *dir = (char *)check_alloc(calloc(1, n + 2));
        memcpy(dir, p, n);
        workbuf_path_join(n ? dir : ".", name);
        free(dir);
        if (find_executable())
            return work_buffer.data;
        if (!end)
            return nullptr;
        p = end + 1;
    }
}
