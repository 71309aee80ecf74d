// Pathname expansion: each word with unquoted pattern characters becomes
// the sorted names of the files it matches, found one path component at a
// time with opendir and fnmatch; other words only lose their quoting
// backslashes.
#include "../shell.h"
#include <dirent.h>
#include <fnmatch.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

// The path being built, grown as names are added.
struct GlobPath {
    char *data;
    size_t capacity;
};

static void path_reserve(GlobPath *p, size_t n)
{
    if (n + 2 <= p->capacity)
        return;
    p->capacity = n + 64;
    p->data = (char *)check_alloc(realloc_or_free(p->data, p->capacity));
}

static void path_put(GlobPath *p, size_t at, char c)
{
    path_reserve(p, at + 1);
    p->data[at] = c;
    p->data[at + 1] = 0;
}

static bool pattern_char(const char *p)
{
    return *p == '*' || *p == '?' || *p == '['
        || ((*p == '@' || *p == '+' || *p == '!') && p[1] == '(');
}

bool has_glob_chars(const char *word)
{
    for (const char *p = word; *p; p++) {
        if (*p == '\\') {
            if (!*++p)
                break;
        } else if (pattern_char(p)) {
            return true;
        }
    }
    return false;
}

static bool separator_at(const char *p, size_t in_component)
{
    return *p == '/' || (p[0] == '\\' && p[1] == '\\') || (*p == ':' && in_component == 1);
}

// The end of the component that starts at p (before its separator), and
// how many unescaped pattern characters it holds.
static const char *component_end(const char *p, int *specials)
{
    *specials = 0;
    size_t n = 0;
    while (*p && !separator_at(p, n)) {
        if (*p == '\\' && p[1]) {
            p += 2;
        } else {
            *specials += pattern_char(p);
            p++;
        }
        n++;
    }
    return p;
}

static void add_path(ExpansionResult *r, const char *path)
{
    expansion_add_word(r, save_string(path));
}

static void add_if_exists(ExpansionResult *r, GlobPath *gp, size_t out, bool just_matched)
{
    if (just_matched && !option_on(OPT_MARKDIRS)) {
        add_path(r, gp->data);
        return;
    }
    struct stat st;
    if (stat(gp->data, &st) != 0)
        return;
    if (option_on(OPT_MARKDIRS) && S_ISDIR(st.st_mode) && out > 0 && gp->data[out - 1] != '/')
        path_put(gp, out, '/');
    add_path(r, gp->data);
}

static void glob_walk(ExpansionResult *r, GlobPath *gp, size_t out, const char *pattern,
                      bool just_matched);

static bool ignored(const char *name)
{
    Variable *v = var_find("FIGNORE");
    const char *fignore = v ? var_text(v, 0) : var_unset_text;
    return !text_is_unset(fignore) && fnmatch(fignore, name, FNM_PERIOD) == 0;
}

static void read_directory(ExpansionResult *r, GlobPath *gp, size_t out, const char *component,
                           const char *rest)
{
    if (control_state != CONTROL_NONE)
        return;
    if (out == 0)
        strcpy(gp->data, ".");
    DIR *d = opendir(gp->data);
    gp->data[out] = 0;
    if (!d)
        return;
    while (struct dirent *e = readdir(d)) {
        const char *name = e->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        if (fnmatch(component, name, FNM_PERIOD) != 0 || ignored(name))
            continue;
        size_t n = strlen(name);
        path_reserve(gp, out + n);
        memcpy(gp->data + out, name, n + 1);
        glob_walk(r, gp, out + n, rest, true);
        gp->data[out] = 0;
    }
    closedir(d);
}

static void glob_walk(ExpansionResult *r, GlobPath *gp, size_t out, const char *pattern,
                      bool just_matched)
{
    while (*pattern) {
        int specials;
        const char *end = component_end(pattern, &specials);
        if (specials) {
            size_t n = (size_t)(end - pattern);
            char *component = (char *)check_alloc(malloc(n + 1));
            memcpy(component, pattern, n);
            component[n] = 0;
            path_reserve(gp, out + 1);
            read_directory(r, gp, out, component, end);
            free(component);
            return;
        }
        for (const char *p = pattern; p < end; p++) {
            if (*p == '\\' && p + 1 < end)
                p++;
            path_put(gp, out++, *p);
        }
        pattern = end;
        if (*pattern) {
            path_put(gp, out++, *pattern);
            pattern += *pattern == '\\' ? 2 : 1;
        }
        just_matched = false;
    }
    add_if_exists(r, gp, out, just_matched);
}

static int by_bytes(const void *a, const void *b)
{
    return strcmp(*(char *const *)a, *(char *const *)b);
}

int glob_one(ExpansionResult *r, const char *pattern)
{
    if (strcmp(pattern, "[") == 0)
        return 0;
    uint32_t first = r->word_count;
    GlobPath gp = {};
    path_reserve(&gp, strlen(pattern));
    gp.data[0] = 0;
    glob_walk(r, &gp, 0, pattern, false);
    free(gp.data);
    uint32_t added = r->word_count - first;
    qsort(r->words + first, added, sizeof(char *), by_bytes);
    return (int)added;
}

static char *without_backslashes(char *word)
{
    char *out = word;
    for (const char *p = word; *p; p++) {
        if (*p == '\\' && p[1])
            p++;
        *out++ = *p;
    }
    *out = 0;
    return word;
}

// Without a pattern among the words the vector stays as it is.
static bool any_pattern(const ExpansionResult *r, bool globbing)
{
    for (uint32_t i = 0; globbing && i < r->word_count; i++)
        if (has_glob_chars(r->words[i]))
            return true;
    return false;
}

void glob_words(ExpansionResult *r, int flags)
{
    bool globbing = (flags & XF_GLOB) && !option_on(OPT_NOGLOB);
    if (!any_pattern(r, globbing)) {
        for (uint32_t i = 0; i < r->word_count; i++)
            without_backslashes(r->words[i]);
        expansion_end_words(r);
        return;
    }
    char **old = r->words;
    uint32_t count = r->word_count;
    r->words = nullptr;
    r->word_count = r->word_capacity = 0;
    for (uint32_t i = 0; i < count; i++) {
        char *word = old[i];
        bool pattern = globbing && has_glob_chars(word);
        if (pattern && glob_one(r, word) > 0) {
            free(word);
        } else if (pattern && (flags & XF_DROP_UNMATCHED)) {
            free(word);
        } else {
            expansion_add_word(r, without_backslashes(word));
        }
    }
    free(old);
    expansion_end_words(r);
}
