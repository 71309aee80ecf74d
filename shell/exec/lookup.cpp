// What a command name means: a reserved word, an alias, a built-in, a
// function, or a program found along PATH and remembered as a tracked
// alias.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

static NameEntry reserved_entry = { NAME_RESERVED, 0, 0, nullptr, nullptr, nullptr };
// The result for a program found but not tracked; its path is the value.
static NameEntry untracked_entry = { NAME_TRACKED, 0, 0, nullptr, nullptr, nullptr };

static const char *const reserved_words[] = {
    "if", "then", "elif", "else", "fi", "case", "esac", "for", "while", "until", "do", "done",
    "function", "select", "time", "in", "{", "}", "!", "[[", "]]",
};

static bool is_reserved(const char *name)
{
    for (const char *word : reserved_words)
        if (strcmp(word, name) == 0)
            return true;
    return false;
}

static bool still_runnable(const char *path)
{
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111);
}

static bool names_path(const char *name)
{
    return strpbrk(name, "/\\:") != nullptr;
}

NameEntry *command_lookup(const char *name, int flags)
{
    int mask = flags & 0xFF;
    if ((mask & NAME_RESERVED) && is_reserved(name))
        return &reserved_entry;
    NameEntry *entry = name_lookup(name, mask);
    if (entry && entry->kind != NAME_TRACKED)
        return entry;
    bool path_search = flags & CL_PATH;
    if (entry && path_search && !restricted_mode && still_runnable((char *)entry->value))
        return entry;
    if (!(flags & (CL_PATH | CL_DEFAULT_DIRS)))
        return nullptr;
    char *found = command_search(name, flags & ~0xFF, nullptr);
    if (!found)
        return nullptr;
    bool track = ((flags & CL_TRACK) && path_search) || (flags & CL_DEFAULT_DIRS);
    if (!entry && track && !names_path(name))
        entry = name_insert(name, NAME_TRACKED);
    if (!entry) {
        free(untracked_entry.value);
        entry = &untracked_entry;
    } else {
        free(entry->value);
    }
    entry->value = save_string(found);
    return entry;
}
