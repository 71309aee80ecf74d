// The shell's variables as environments: the mirror of selected variables
// in the runtime's own environ, and the environment handed to children.
// Both hold one search-path entry, spelled PATH, from the variable PATH:
// the runtime's own rule for its environ, whatever other spellings of the
// name the shell holds as variables.
#include "../shell.h"
#include <stdlib.h>
#include <string.h>
#include <rt/startup.h>

enum { ENVIRON_GROWTH = 16 };

static char **mirror;
static size_t mirror_count;
static size_t mirror_capacity;

static bool path_spelling(const char *name) { return strcasecmp(name, "PATH") == 0; }

void environ_reset(void)
{
    for (size_t i = 0; i < mirror_count; i++)
        free(mirror[i]);
    mirror_count = 0;
    if (!mirror) {
        mirror = (char **)check_alloc(malloc(ENVIRON_GROWTH * sizeof *mirror));
        mirror_capacity = ENVIRON_GROWTH;
    }
    mirror[0] = nullptr;
    environ = mirror;
}

static bool entry_named(const char *entry, const char *name, bool any_case)
{
    size_t n = strlen(name);
    int differs = any_case ? strncasecmp(entry, name, n) : strncmp(entry, name, n);
    return differs == 0 && entry[n] == '=';
}

void environ_put(const char *name, const char *value)
{
    if (!mirror)
        environ_reset();
    bool path = path_spelling(name);
    if (path && strcmp(name, "PATH") != 0)
        return;
    size_t kept = 0;
    for (size_t i = 0; i < mirror_count; i++) {
        if (entry_named(mirror[i], name, path))
            free(mirror[i]);
        else
            mirror[kept++] = mirror[i];
    }
    mirror_count = kept;
    if (value) {
        if (mirror_count + 1 >= mirror_capacity) {
            mirror_capacity += ENVIRON_GROWTH;
            mirror = (char **)check_alloc(realloc(mirror, mirror_capacity * sizeof *mirror));
        }
        size_t n = strlen(name), m = strlen(value);
        char *entry = (char *)check_alloc(malloc(n + m + 2));
        memcpy(entry, name, n);
        entry[n] = '=';
        memcpy(entry + n + 1, value, m + 1);
        mirror[mirror_count++] = entry;
    }
    mirror[mirror_count] = nullptr;
    environ = mirror;
}

char **child_environment(ExpansionResult *result)
{
    for (Variable *head : variable_table) {
        for (Variable *v = head; v; v = v->next) {
            if (!(v->flags & VF_EXPORT) || !var_element(v, 0))
                continue;
            if (path_spelling(v->name) && strcmp(v->name, "PATH") != 0)
                continue;
            const char *text = var_text(v, 0);
            size_t n = strlen(v->name), m = strlen(text);
            char *entry = (char *)check_alloc(malloc(n + m + 2));
            memcpy(entry, v->name, n);
            entry[n] = '=';
            memcpy(entry + n + 1, text, m + 1);
            expansion_add_word(result, entry);
        }
    }
    expansion_add_word(result, nullptr);
    result->word_count--;
    return result->words;
}
