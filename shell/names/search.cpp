// Command search: a name as a path, or along PATH, FPATH or the system's
// default command directories, each candidate tried with the executable
// extensions (find_executable).  Results are in the work buffer.
#include "../shell.h"
#include <ctype.h>
#include <rt/path.h>
#include <stdlib.h>
#include <string.h>

int system_directory_hits;
int command_search_noted;

static char *system_directory_text;      // the default path, split in place
static char *system_directories[SYSTEM_DIRECTORIES_MAX];
static int system_directory_count;

static void split_system_path(void)
{
    if (system_directory_text)
        return;
    char *text = system_path_alloc(SP_DEFAULT_PATH);
    system_directory_text = text && *text ? text : save_string("/bin");
    if (text && !*text)
        free(text);
    char *p = system_directory_text;
    while (system_directory_count < SYSTEM_DIRECTORIES_MAX) {
        system_directories[system_directory_count++] = p;
        char *semicolon = strchr(p, ';');
        if (!semicolon)
            break;
        *semicolon = 0;
        p = semicolon + 1;
    }
}

bool command_name_has_path(const char *name)
{
    return strpbrk(name, "/\\:") != nullptr;
}

const char *variable_or_null(const char *name)
{
    const char *text = var_text(var_find(name), 0);
    return text_is_unset(text) ? nullptr : text;
}

// Windows names: case and the two separators do not matter.
static bool same_directory(const char *a, const char *b, size_t length)
{
    if (strlen(a) != length)
        return false;
    for (size_t i = 0; i < length; i++) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (is_path_separator(x) && is_path_separator(y))
            continue;
        if (tolower(x) != tolower(y))
            return false;
    }
    return true;
}

static bool is_system_directory(const char *directory, size_t length)
{
    for (int i = 0; i < system_directory_count; i++)
        if (same_directory(system_directories[i], directory, length))
            return true;
    return false;
}

// The list of the directory flags given; the later flag wins.
static char *directory_list(int flags)
{
    const char *list = nullptr;
    if (flags & CS_SYSTEM) {
        workbuf_set("");
        for (int i = 0; i < system_directory_count; i++) {
            if (i)
                workbuf_append(";");
            workbuf_append(system_directories[i]);
        }
        return save_string(work_buffer.data);
    }
    if (flags & CS_FPATH)
        list = variable_or_null("FPATH");
    else if (flags & CS_PATH)
        list = variable_or_null("PATH");
    return list ? save_string(list) : nullptr;
}

// Where a resumed search starts: after the first directory beginning
// with the text; null when none matches or none follows.
static const char *resume_point(const char *list, const char *resume_after)
{
    size_t n = strlen(resume_after);
    for (const char *p = list; p; ) {
        const char *semicolon = strchr(p, ';');
        if (strncmp(p, resume_after, n) == 0)
            return semicolon ? semicolon + 1 : nullptr;
        p = semicolon ? semicolon + 1 : nullptr;
    }
    return nullptr;
}

static char *search_directories(const char *start, const char *name, int flags)
{
    for (const char *p = start; p; ) {
        const char *semicolon = strchr(p, ';');
        size_t length = semicolon ? (size_t)(semicolon - p) : strlen(p);
        if (length == 0)
            workbuf_set(".");
        else {
            workbuf_set("");
            workbuf_insert(0, length, p);
        }
        workbuf_path_join(work_buffer.data, name);
        if (find_executable(work_buffer.data, flags)) {
            if (is_system_directory(p, length))
                system_directory_hits++;
            return work_buffer.data;
        }
        p = semicolon ? semicolon + 1 : nullptr;
    }
    return nullptr;
}

char *command_search(const char *name, int flags, const char *resume_after)
{
    split_system_path();
    system_directory_hits = 0;
    if (flags & CS_RESET_NOTE)
        command_search_noted = 0;
    if (command_name_has_path(name)) {
        refuse_restricted_name(name);
        flags = (flags & ~CS_DIRECTORIES) | CS_NAME_FIRST;
    }
    // The name may itself lie in the work buffer, which the search rewrites.
    char *given = save_string(name);
    char *found = nullptr;
    if (flags & CS_NAME_FIRST) {
        workbuf_set(given);
        if (find_executable(work_buffer.data, flags))
            found = work_buffer.data;
    }
    if (!found && (flags & CS_DIRECTORIES)) {
        command_search_noted = 1;
        char *list = directory_list(flags);
        const char *start = list;
        if (list && resume_after)
            start = resume_point(list, resume_after);
        if (start)
            found = search_directories(start, strcmp(given, "[") == 0 ? "test" : given, flags);
        free(list);
    }
    free(given);
    return found;
}

char *program_search(const char *name)
{
    if (!command_name_has_path(name))
        return command_search(name, CS_NAME_FIRST | CS_PATH, nullptr);
    workbuf_set(name);
    return find_executable(work_buffer.data, 0) ? work_buffer.data : nullptr;
}
