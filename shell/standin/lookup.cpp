// Stand-in for command_lookup until the simple-command executor brings the
// real one: reserved words, the table, tracked aliases and the search.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

static NameEntry reserved_entry = { NAME_RESERVED, 0, 0, nullptr, nullptr, nullptr };
static NameEntry path_entry = { NAME_TRACKED, 0, 0, nullptr, nullptr, nullptr };

static bool still_runnable(const char *path)
{
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111);
}

NameEntry *command_lookup(const char *name, int flags)
{
    if ((flags & NAME_RESERVED) && reserved_token(name))
        return &reserved_entry;
    NameEntry *e = name_lookup(name, flags & 0xFF);
    if (e && e->kind != NAME_TRACKED)
        return e;
    if (e) {
        restricted_name_check(name);
        if ((flags & CS_PATH) && still_runnable((const char *)e->value))
            return e;
    }
    char *found = command_search(name, flags & ~0xFF, nullptr);
    if (!found)
        return nullptr;
    bool track = ((flags & CS_TRACK) && (flags & CS_PATH)) || system_directory_hits;
    if (!e && track && !strchr(name, '/'))
        e = name_insert(name, NAME_TRACKED);
    if (!e)
        e = &path_entry;
    free(e->value);
    e->value = save_string(found);
    return e;
}
