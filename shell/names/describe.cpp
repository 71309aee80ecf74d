// What a command name means, in words: the worker of whence, type and
// command -v/-V.
#include "../shell.h"
#include <rt/message.h>
#include <rt/path.h>
#include <stdlib.h>
#include <string.h>

// The path of a program entry, made absolute when asked: in the heap.
static char *program_path(NameEntry *e, int full_path)
{
    const char *path = (const char *)e->value;
    if (!full_path || path_kind(path) != 0)
        return save_string(path);
    workbuf_getcwd();
    return save_string(workbuf_path_join(work_buffer.data, path));
}

static void report(int verbosity, bool found, const char *format, const char *name,
                   const char *text)
{
    if (verbosity <= 0)
        return;
    if (found) {
        printf(message_text(format), name, text);
        putchar('\n');
        return;
    }
    stderr_hold();
    fprintf(stderr, message_text(format), name, text);
    fputc('\n', stderr);
    stderr_release();
}

static void resolved(int verbosity, const char *text)
{
    if (verbosity == 0)
        printf("%s\n", text);
}

static int describe_program(const char *name, NameEntry *e, int verbosity, int full_path)
{
    if (!e->value) {
        report(verbosity, false, MSG_DESCRIBE_NOT_FOUND, name, nullptr);
        return 1;
    }
    char *path = program_path(e, full_path);
    resolved(verbosity, path);
    report(verbosity, true, e->name ? MSG_DESCRIBE_CACHED : MSG_DESCRIBE_PATH, name, path);
    free(path);
    return 0;
}

static const char *builtin_format(NameEntry *e)
{
    switch (e->kind) {
    case NAME_RESERVED: return MSG_DESCRIBE_RESERVED;
    case NAME_SPECIAL: return MSG_DESCRIBE_SPECIAL;
    case NAME_FUNCTION:
        return e->flags & NAMEF_UNDEFINED ? MSG_DESCRIBE_UNDEFINED : MSG_DESCRIBE_FUNCTION;
    case NAME_REGULAR:
    case NAME_UTILITY: return MSG_DESCRIBE_BUILTIN;
    default: return nullptr;
    }
}

int describe_command(const char *name, int verbosity, int full_path, int lookup_flags)
{
    NameEntry *e = command_lookup(name, lookup_flags);
    if (!e) {
        report(verbosity, false, MSG_DESCRIBE_NOT_FOUND, name, nullptr);
        return 1;
    }
    if (e->kind == NAME_TRACKED)
        return describe_program(name, e, verbosity, full_path);
    if (e->kind == NAME_ALIAS) {
        const char *text = (const char *)e->value;
        resolved(verbosity, text);
        report(verbosity, true,
               e->flags & NAMEF_EXPORTED ? MSG_DESCRIBE_EXPORTED_ALIAS : MSG_DESCRIBE_ALIAS,
               name, text);
        return 0;
    }
    const char *format = builtin_format(e);
    resolved(verbosity, name);
    report(verbosity, true, format ? format : MSG_DESCRIBE_CORRUPT, name, nullptr);
    return 0;
}
